#pragma once

// Modal alerts that model code raises for the user ("Reading Error", …). The model never shows
// them itself: `presentAlert` hands the alert to the installed presenter on the main queue,
// without waiting. The application installs a presenter that shows a modal dialog; tests
// install one that records. Without a presenter the alert is logged as a warning.

#include <functional>
#include <string>

namespace platform {

struct UserAlert {
    std::string messageText;
    std::string informativeText;
    friend bool operator==(const UserAlert&, const UserAlert&) = default;
};

using AlertPresenter = std::function<void(const UserAlert&)>;

/// Installs the presenter (none to remove it) and gives back the one installed before.
AlertPresenter installAlertPresenter(AlertPresenter presenter);

/// Queues the alert for the presenter on the installed main queue and returns at once; without a
/// main queue the presenter is called on the calling thread. Safe from any thread.
void presentAlert(UserAlert alert);

} // namespace platform
