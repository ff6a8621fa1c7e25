#pragma once

// The intents that open one of the application's single windows: the about, settings, release
// notes and line database windows by their `WindowType`, the line types database window and the
// about window. Performing one posts it on the intent service; the application scene opens the
// window.

#include <optional>
#include <string>
#include <string_view>

#include "Velorametrics/Core/Intents/AppWindows.hpp"
#include "Velorametrics/Core/Intents/AppIntentService.hpp"
#include "Velorametrics/Core/Intents/IntentEnumerations.hpp"

namespace velorametrics {

/// The window identifier a type opens, as the program's window kinds say: aboutView,
/// settingsView, releaseNotesView (for both whatsNew and releaseNotes: the release notes are the
/// program's news), releaseNotesView, lineDatabaseView. None where no kind answers the type.
std::optional<AppWindows> appWindow(WindowType type) noexcept;

/// "Open Window".
class OpenWindowIntent : public AppIntentBase<OpenWindowIntent> {
public:
    static constexpr std::string_view staticTitle = "Open Window";
    /// "Window": empty only while the intent system fills the parameters.
    std::optional<WindowType> type;

    OpenWindowIntent() = default;
    explicit OpenWindowIntent(WindowType type) : type(type) {}
    /// Publishes a copy on the service. Main thread.
    void perform(AppIntentService& service = AppIntentService::shared()) const { service.post(*this); }
};

/// A button (or menu item) that opens one of the windows of `WindowType` through its intent.
struct OpenWindowButton {
    WindowType type;
    /// An icon-theme name or an image of the program's own; none for a text button.
    std::optional<std::string> icon;

    /// The window's label ("Settings...", …), shown when there is no icon.
    std::string title() const { return label(type); }
    OpenWindowIntent intent() const { return OpenWindowIntent(type); }
    void click(AppIntentService& service = AppIntentService::shared()) const { intent().perform(service); }
};

/// "Open Line Types Database": always the window lineDatabaseView.
class OpenLineTypesDatabaseIntent : public AppIntentBase<OpenLineTypesDatabaseIntent> {
public:
    static constexpr std::string_view staticTitle = "Open Line Types Database";
    AppWindows window = AppWindows::lineDatabaseView;

    void perform(AppIntentService& service = AppIntentService::shared()) const { service.post(*this); }
};

/// "Open About": opens the about window.
class OpenAboutIntent : public AppIntentBase<OpenAboutIntent> {
public:
    static constexpr std::string_view staticTitle = "Open About";

    void perform(AppIntentService& service = AppIntentService::shared()) const { service.post(*this); }
};

} // namespace velorametrics
