#include "Velorametrics/Core/Intents/AppIntentService.hpp"

#include <algorithm>

#include "Platform/Foundation/UUID.hpp"

namespace velorametrics {

AppIntentService& AppIntentService::shared() {
    static AppIntentService service;
    return service;
}

void AppIntentService::post(const AppIntent& intent, std::shared_ptr<IntentOutcome> outcome) {
    pending_.emplace_back(HandledIntent{platform::UUID::random().uuidString(), intent.clone(), outcome},
                          std::move(outcome));
    if (delivering_) return; // the outer posting delivers it when its own is done
    delivering_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{delivering_};
    while (!pending_.empty()) {
        auto [next, outcome] = std::move(pending_.front());
        pending_.pop_front();
        handledIntent.send(std::move(next));
        runChangeHandlers();
        // Delivered: from now on only the receivers' shares keep the outcome open.
        outcome.reset();
    }
}

void AppIntentService::runChangeHandlers() {
    const auto currentID = [this]() -> std::optional<std::string> {
        const auto value = handledIntent.value();
        return value ? std::optional(value->id) : std::nullopt;
    };
    // A handler that clears the value changes it again: the handlers then run once more and find
    // it absent.
    for (int round = 0; round < 2; ++round) {
        const auto before = currentID();
        const auto handlers = changeHandlers_; // a handler may end a subscription
        for (const auto& [id, handler] : handlers)
            if (std::any_of(changeHandlers_.begin(), changeHandlers_.end(),
                            [id = id](const auto& entry) { return entry.first == id; }))
                handler();
        if (currentID() == before) return;
    }
}

platform::Cancellable AppIntentService::onChange(std::function<void()> handler) {
    const auto id = nextHandler_++;
    changeHandlers_.emplace_back(id, std::move(handler));
    return platform::Cancellable([this, id, alive = std::weak_ptr<bool>(alive_)] {
        if (alive.expired()) return;
        std::erase_if(changeHandlers_, [id](const auto& entry) { return entry.first == id; });
    });
}

} // namespace velorametrics
