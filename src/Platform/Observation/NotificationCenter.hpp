#pragma once

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "Platform/Observation/Cancellable.hpp"

namespace platform {

using NotificationUserInfo = std::map<std::string, std::any>;

struct Notification {
    std::string name;
    /// The object the notification is about (empty when none).
    std::any object;
    NotificationUserInfo userInfo;
};

/// Delivers posted notifications to the observers of their name, synchronously on the posting
/// thread; posting, observing and removing observers are safe from any thread.
class NotificationCenter {
public:
    /// Removes its observer when destroyed or reset. Move-only.
    using ObserverToken = Cancellable;

    NotificationCenter();

    /// The process-wide centre.
    static NotificationCenter& defaultCenter();

    /// Observes notifications of `name` (an empty name observes every notification).
    [[nodiscard]] ObserverToken addObserver(const std::string& name, std::function<void(const Notification&)> handler);
    void post(const std::string& name, NotificationUserInfo userInfo = {}, std::any object = {});
    void post(const Notification& notification);

private:
    std::shared_ptr<detail::Broadcaster<Notification>> broadcaster_;
};

} // namespace platform
