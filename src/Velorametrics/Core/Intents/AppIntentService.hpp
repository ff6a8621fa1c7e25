#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "Platform/Observation/Subjects.hpp"
#include "Velorametrics/Core/Intents/AppIntent.hpp"

namespace velorametrics {

/// The one hand-over point between the intents and the windows. The application scene and every
/// document window subscribe to `handledIntent`.
///
/// Posting delivers the handled intent synchronously to every subscriber, then sets
/// `handledIntent` back to absent. Every window open at that moment therefore sees every
/// posting; a window that subscribes later receives only the absent value and so never acts on
/// an intent posted before it existed. A posting made while another is being delivered waits
/// until that one is finished, so subscribers see postings whole and in order.
///
/// Main thread only.
class AppIntentService {
public:
    struct HandledIntent {
        /// The upper-case text of a new random UUID, one per posting.
        std::string id;
        std::shared_ptr<const AppIntent> intent;

        /// Postings compare by id alone.
        friend bool operator==(const HandledIntent& a, const HandledIntent& b) { return a.id == b.id; }
    };

    /// The program's one service, created on first use.
    static AppIntentService& shared();

    /// Absent between postings.
    platform::Published<std::optional<HandledIntent>> handledIntent{std::nullopt};

    /// Publishes a copy of the intent under a new id. Never fails, never waits for a consumer.
    void post(const AppIntent& intent);

    /// The intent of a posting as the given type, or none.
    template <typename T> static const T* intentAs(const HandledIntent& handled) {
        return dynamic_cast<const T*>(handled.intent.get());
    }

private:
    bool delivering_ = false;
    std::deque<HandledIntent> pending_;
};

} // namespace velorametrics
