#pragma once

// The navigation state of the settings window, shared by its panes: whether the visible pane's
// form is scrolled to its top (which hides the form's header line), and the key monitor through
// which the window sees every key press of the application while it is on screen.
//
// Main thread only.

#include <functional>
#include <memory>

#include "Platform/Observation/Subjects.hpp"

class QObject;

namespace velorametrics {

class PreferenceNavigationViewModel {
public:
    /// Gets the key (a Qt::Key) of every key press; true consumes the press.
    using KeyDownHandler = std::function<bool(int key)>;

    PreferenceNavigationViewModel();
    PreferenceNavigationViewModel(const PreferenceNavigationViewModel&) = delete;
    PreferenceNavigationViewModel& operator=(const PreferenceNavigationViewModel&) = delete;
    /// Removes a monitor still installed.
    ~PreferenceNavigationViewModel();

    platform::Published<bool> backButtonVisible{false};
    platform::Published<bool> scrolledToTop{false};

    /// Installs an application-wide monitor of key presses (replacing one installed before).
    void addKeyDownMonitor(KeyDownHandler handler);
    /// Removes the monitor; nothing when none is installed.
    void removeKeyDownMonitor();
    bool hasKeyDownMonitor() const noexcept { return static_cast<bool>(monitor_); }

    /// The form's probe reports its offset `v` (the negated position of its top in the form):
    /// at v <= -20 the form counts as at its top, above -20 as scrolled away.
    void reportScrollOffset(double v);

private:
    std::unique_ptr<QObject> monitor_;
};

} // namespace velorametrics
