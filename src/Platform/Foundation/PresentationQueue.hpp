#pragma once

// The requests a window shows the user one at a time: alerts, confirmations and sheets. Model
// and view-model code queues them here without knowing how they are drawn; the window's
// presenter shows `current` and answers it, and the next request waits its turn (first in,
// first out). Each request hears its answer exactly once: an alert that it was closed, a
// confirmation the button chosen, a sheet its typed result (none: cancelled or withdrawn).
//
//     platform::PresentationQueue queue;
//     queue.confirm({"Remove the spectrum?", "This cannot be undone."},
//                   {{"Remove", ConfirmationButton::Role::destructive}, {"Cancel", ConfirmationButton::Role::cancel}},
//                   [](std::optional<std::size_t> chosen) { if (chosen == 0) remove(); });
//     queue.presentSheet<double>("dynamicRange", 50.0, [](std::optional<double> range) { ... });
//     // the presenter, once the sheet closes with OK:
//     queue.finish(std::any(42.0));
//
// Main thread only; answers run on the thread that gives them, before `finish` returns.

#include <any>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "Platform/Foundation/UserAlert.hpp"
#include "Platform/Observation/Subjects.hpp"

namespace platform {

/// One button of a confirmation.
struct ConfirmationButton {
    enum class Role { accept, destructive, cancel };
    std::string title;
    Role role = Role::accept;
    friend bool operator==(const ConfirmationButton&, const ConfirmationButton&) = default;
};

/// One request as the presenter sees it.
struct PresentationRequest {
    enum class Kind { alert, confirmation, sheet };
    /// Told apart by this number only (counted up per queue, from 1).
    std::uint64_t id = 0;
    Kind kind = Kind::alert;
    /// Names the request: the object name of its box, or the sheet the presenter makes.
    std::string name;
    /// The title (`messageText`) and message (`informativeText`) of an alert or confirmation.
    UserAlert text;
    /// A confirmation's buttons, in order; an alert has one "OK".
    std::vector<ConfirmationButton> buttons;
    /// What a sheet shows, handed to the presenter's factory for `name`.
    std::any content;
};

class PresentationQueue {
public:
    PresentationQueue() = default;
    PresentationQueue(const PresentationQueue&) = delete;
    PresentationQueue& operator=(const PresentationQueue&) = delete;
    /// Requests still queued hear no answer: their owners may be gone with the window.
    ~PresentationQueue() = default;

    /// The request to show now; none: nothing is shown.
    Published<std::optional<PresentationRequest>> current{std::nullopt};

    /// Queues an alert with one button that only closes it ("OK" unless `buttonTitle` says
    /// otherwise); `dismissed` runs when it has been closed.
    std::uint64_t alert(UserAlert alert, std::function<void()> dismissed = {}, std::string name = {},
                        std::string buttonTitle = "OK");
    /// Queues a question; `answered` hears the index of the button chosen, none when the box was
    /// closed without one.
    std::uint64_t confirm(UserAlert text, std::vector<ConfirmationButton> buttons,
                          std::function<void(std::optional<std::size_t>)> answered, std::string name = {});
    /// Queues the sheet `name` showing `content`; `completion` hears the sheet's result, none when
    /// it was cancelled or withdrawn.
    template <class Result>
    std::uint64_t presentSheet(std::string name, std::any content,
                               std::function<void(std::optional<Result>)> completion) {
        Entry entry;
        entry.request.kind = PresentationRequest::Kind::sheet;
        entry.request.name = std::move(name);
        entry.request.content = std::move(content);
        entry.resultType = typeid(Result);
        entry.answer = [completion = std::move(completion)](std::any answer) {
            if (!completion) return;
            if (!answer.has_value()) return completion(std::nullopt);
            completion(std::any_cast<Result>(std::move(answer)));
        };
        return enqueue(std::move(entry));
    }

    /// Answers the shown request and shows the next. An alert takes no answer, a confirmation the
    /// chosen button's index (`std::size_t`), a sheet a value of its result type; an empty answer
    /// is "closed without one". Throws `std::invalid_argument` for an answer of another type or a
    /// button index out of range (the request stays shown); nothing shown does nothing.
    void finish(std::any answer = {});
    /// Typed form of `finish` for sheets.
    template <class Result> void finishSheet(std::optional<Result> result) {
        finish(result ? std::any(std::move(*result)) : std::any());
    }
    /// Takes back a request: a waiting one leaves the queue, the shown one closes; either hears
    /// the empty answer. An unknown id does nothing.
    void withdraw(std::uint64_t id);

    /// The requests shown and waiting, oldest first.
    std::vector<PresentationRequest> requests() const;
    bool isEmpty() const noexcept { return entries_.empty(); }

private:
    struct Entry {
        PresentationRequest request;
        std::optional<std::type_index> resultType;
        std::function<void(std::any)> answer;
    };
    std::uint64_t enqueue(Entry entry);
    void check(const Entry& entry, const std::any& answer) const;

    std::deque<Entry> entries_;
    std::uint64_t lastID_ = 0;
};

} // namespace platform
