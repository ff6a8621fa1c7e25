/*
 * Turns alerts and confirmations into queue entries that pair a request with a type-erased answer
 * callback, and shows the front entry through `current`. An entry stays at the front while it is
 * shown. `finish` checks the answer, removes the entry, publishes the next request and only then
 * runs the callback.
 */
#include "Platform/Foundation/PresentationQueue.hpp"

#include <algorithm>
#include <stdexcept>

namespace platform {

std::uint64_t PresentationQueue::alert(UserAlert alert, std::function<void()> dismissed, std::string name,
                                       std::string buttonTitle) {
    Entry entry;
    entry.request.kind = PresentationRequest::Kind::alert;
    entry.request.name = std::move(name);
    entry.request.text = std::move(alert);
    entry.request.buttons = {{std::move(buttonTitle), ConfirmationButton::Role::accept}};
    entry.answer = [dismissed = std::move(dismissed)](const std::any&) {
        if (dismissed) dismissed();
    };
    return enqueue(std::move(entry));
}

std::uint64_t PresentationQueue::confirm(UserAlert text, std::vector<ConfirmationButton> buttons,
                                         std::function<void(std::optional<std::size_t>)> answered, std::string name) {
    Entry entry;
    entry.request.kind = PresentationRequest::Kind::confirmation;
    entry.request.name = std::move(name);
    entry.request.text = std::move(text);
    entry.request.buttons = std::move(buttons);
    // The exact type matters: an answer holding an `int` is refused. An alert leaves this unset,
    // so `check` refuses any value given to it.
    entry.resultType = typeid(std::size_t);
    entry.answer = [answered = std::move(answered)](const std::any& answer) {
        if (!answered) return;
        answered(answer.has_value() ? std::optional<std::size_t>(std::any_cast<std::size_t>(answer)) : std::nullopt);
    };
    return enqueue(std::move(entry));
}

std::uint64_t PresentationQueue::enqueue(Entry entry) {
    entry.request.id = ++lastID_;
    const auto id = entry.request.id;
    entries_.push_back(std::move(entry));
    // A size of 1 means nothing was shown before; otherwise the request waits until `finish`
    // reaches it.
    if (entries_.size() == 1) current.send(entries_.front().request);
    return id;
}

void PresentationQueue::check(const Entry& entry, const std::any& answer) const {
    if (!answer.has_value()) return;
    const auto& request = entry.request;
    if (!entry.resultType || std::type_index(answer.type()) != *entry.resultType)
        throw std::invalid_argument("The answer to \"" + request.name + "\" is of the wrong type");
    // With two buttons, 0 and 1 pass and 2 throws.
    if (request.kind == PresentationRequest::Kind::confirmation &&
        std::any_cast<std::size_t>(answer) >= request.buttons.size())
        throw std::invalid_argument("The confirmation \"" + request.text.messageText + "\" has no such button");
}

void PresentationQueue::finish(std::any answer) {
    if (entries_.empty()) return;
    // Must come before the removal: if it throws, the entry is still at the front and can be
    // answered again.
    check(entries_.front(), answer);
    // Moved out because the callback may queue or finish requests itself. If A's answer queues C
    // while B waits, B is shown and C follows it.
    Entry done = std::move(entries_.front());
    entries_.pop_front();
    // The next request is shown before the answer runs, so that what the answer queues waits
    // behind the requests already waiting.
    current.send(entries_.empty() ? std::nullopt : std::optional<PresentationRequest>(entries_.front().request));
    if (done.answer) done.answer(std::move(answer));
}

void PresentationQueue::withdraw(std::uint64_t id) {
    // The empty answer passes `check` for each kind, so this path does not throw for a wrong type.
    if (!entries_.empty() && entries_.front().request.id == id) return finish();
    const auto found = std::find_if(entries_.begin(), entries_.end(),
                                    [id](const Entry& entry) { return entry.request.id == id; });
    if (found == entries_.end()) return;
    // A waiting entry is not at the front, so `current` stays as it is.
    Entry done = std::move(*found);
    entries_.erase(found);
    if (done.answer) done.answer(std::any());
}

std::vector<PresentationRequest> PresentationQueue::requests() const {
    std::vector<PresentationRequest> result;
    for (const auto& entry : entries_) result.push_back(entry.request);
    return result;
}

} // namespace platform
