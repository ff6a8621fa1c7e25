/*
 * Holds one process-wide presenter behind a mutex and routes alerts to it, through the main queue
 * if one is installed. The presenter is looked up on delivery, so a queued alert goes to whichever
 * is installed by then.
 */
#include "Platform/Foundation/UserAlert.hpp"

#include <mutex>

#include "Platform/Concurrency/Executor.hpp"
#include "Platform/Foundation/Logger.hpp"

namespace platform {

namespace {

struct Presenter {
    std::mutex mutex;
    AlertPresenter presenter;
};

Presenter& installed() {
    static Presenter presenter;
    return presenter;
}

void deliver(const UserAlert& alert) {
    AlertPresenter presenter;
    {
        std::lock_guard lock(installed().mutex);
        // Copied so that the call runs unlocked; a presenter may then install another without
        // deadlock.
        presenter = installed().presenter;
    }
    if (presenter) {
        presenter(alert);
        return;
    }
    static const Logger log("Platform", "UserAlert");
    log.warning("{}: {}", alert.messageText, alert.informativeText);
}

} // namespace

AlertPresenter installAlertPresenter(AlertPresenter presenter) {
    std::lock_guard lock(installed().mutex);
    std::swap(installed().presenter, presenter);
    return presenter;
}

void presentAlert(UserAlert alert) {
    if (auto queue = installedMainQueue()) {
        queue->execute([alert = std::move(alert)] { deliver(alert); });
        return;
    }
    deliver(alert);
}

} // namespace platform
