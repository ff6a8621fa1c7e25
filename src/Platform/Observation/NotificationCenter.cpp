/*
 * Sends every post through one shared broadcaster, where each observer's wrapper compares the name
 * itself, so a post visits all observers whatever its name.
 */
#include "Platform/Observation/NotificationCenter.hpp"

namespace platform {

// Must be owned by a shared_ptr: subscribing calls shared_from_this, and tokens keep only a weak
// reference, so they may outlive the centre.
NotificationCenter::NotificationCenter() : broadcaster_(std::make_shared<detail::Broadcaster<Notification>>()) {}

NotificationCenter& NotificationCenter::defaultCenter() {
    static NotificationCenter center;
    return center;
}

NotificationCenter::ObserverToken NotificationCenter::addObserver(const std::string& name,
                                                                  std::function<void(const Notification&)> handler) {
    return broadcaster_->subscribe([name, handler = std::move(handler)](const Notification& notification) {
        if (name.empty() || notification.name == name) handler(notification);
    });
}

void NotificationCenter::post(const std::string& name, NotificationUserInfo userInfo, std::any object) {
    post(Notification{name, std::move(object), std::move(userInfo)});
}

void NotificationCenter::post(const Notification& notification) { broadcaster_->send(notification); }

} // namespace platform
