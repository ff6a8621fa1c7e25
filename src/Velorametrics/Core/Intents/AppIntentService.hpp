#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Observation/Cancellable.hpp"
#include "Platform/Observation/Subjects.hpp"
#include "Velorametrics/Core/Intents/AppIntent.hpp"
#include "Velorametrics/Core/Intents/IntentOutcome.hpp"

namespace velorametrics {

/// The one hand-over point between the intents and the windows.
///
/// A posting writes `handledIntent`: its publisher hands the value at once to every receiver
/// (the document windows), then the change handlers run (the application scene's, which opens
/// the window the intent asks for and sets `handledIntent` back to absent). Every window open at
/// that moment therefore sees every posting before it is cleared; a window that subscribes later
/// receives the current value, absent once the scene has handled the posting. A posting made
/// while another is being delivered waits until that one is finished, so receivers and handlers
/// see postings whole and in order.
///
/// Main thread only.
class AppIntentService {
public:
    struct HandledIntent {
        /// The upper-case text of a new random UUID, one per posting.
        std::string id;
        std::shared_ptr<const AppIntent> intent;
        /// The outcome the poster waits for, while the posting is being delivered; a receiver
        /// that carries the request out locks it to keep a share (none when nobody waits).
        std::weak_ptr<IntentOutcome> outcome;

        /// Postings compare by id alone.
        friend bool operator==(const HandledIntent& a, const HandledIntent& b) { return a.id == b.id; }
    };

    /// The program's one service, created on first use.
    static AppIntentService& shared();

    /// Absent until the first posting, and again once a change handler has cleared it.
    platform::Published<std::optional<HandledIntent>> handledIntent{std::nullopt};

    /// Publishes a copy of the intent under a new id. Never fails, never waits for a consumer.
    /// The posting holds a share of `outcome` until it has been delivered.
    void post(const AppIntent& intent, std::shared_ptr<IntentOutcome> outcome = nullptr);

    /// Runs `handler` after each change of `handledIntent` made by a posting or by a handler
    /// (once every receiver has seen the new value); the handler reads the value from the
    /// service. Keep the returned subscription no longer than the service.
    [[nodiscard]] platform::Cancellable onChange(std::function<void()> handler);

    /// The intent of a posting as the given type, or none.
    template <typename T> static const T* intentAs(const HandledIntent& handled) {
        return dynamic_cast<const T*>(handled.intent.get());
    }

private:
    void runChangeHandlers();

    bool delivering_ = false;
    std::deque<std::pair<HandledIntent, std::shared_ptr<IntentOutcome>>> pending_;
    std::uint64_t nextHandler_ = 0;
    std::vector<std::pair<std::uint64_t, std::function<void()>>> changeHandlers_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace velorametrics
