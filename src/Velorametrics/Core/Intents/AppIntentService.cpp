#include "Velorametrics/Core/Intents/AppIntentService.hpp"

#include "Platform/Foundation/UUID.hpp"

namespace velorametrics {

AppIntentService& AppIntentService::shared() {
    static AppIntentService service;
    return service;
}

void AppIntentService::post(const AppIntent& intent) {
    pending_.push_back(HandledIntent{platform::UUID::random().uuidString(), intent.clone()});
    if (delivering_) return; // the outer posting delivers it when its own is done
    delivering_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{delivering_};
    while (!pending_.empty()) {
        auto next = std::move(pending_.front());
        pending_.pop_front();
        handledIntent.send(std::move(next));
        handledIntent.send(std::nullopt);
    }
}

} // namespace velorametrics
