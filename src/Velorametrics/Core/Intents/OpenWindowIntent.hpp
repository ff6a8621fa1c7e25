#pragma once

// The intents that open one of the application's single windows: the about, settings, what's
// new, release notes and line database windows by their `WindowType`, and the line types
// database window. Performing one posts it on the intent service; the application scene opens
// the window.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/Coding/Enumeration.hpp"
#include "Velorametrics/Core/Application/AppWindows.hpp"
#include "Velorametrics/Core/Intents/AppIntentService.hpp"

namespace velorametrics {

/// The windows opened by intent, in this order.
enum class WindowType : std::int64_t { about, settings, whatsNew, releaseNotes, lineDatebase };

/// "About Velorametrics", "Settings...", "What's New...", "Release Notes...", "Line Database...":
/// the button title of the window kind the type opens (WindowKindRegistry).
std::string_view label(WindowType type) noexcept;
/// The window identifier a type opens: aboutView, settingsView, whatsNewView, releaseNotesView,
/// lineDatabaseView (the key of its window kind).
AppWindows appWindow(WindowType type) noexcept;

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
    std::string_view title() const noexcept { return label(type); }
    OpenWindowIntent intent() const { return OpenWindowIntent(type); }
    void click(AppIntentService& service = AppIntentService::shared()) const { intent().perform(service); }
};

class OpenLineTypesDatabaseIntent : public AppIntentBase<OpenLineTypesDatabaseIntent> {
public:
    static constexpr std::string_view staticTitle = "Open Line Types Database";
    AppWindows window = AppWindows::lineDatabaseView;

    void perform(AppIntentService& service = AppIntentService::shared()) const { service.post(*this); }
};

} // namespace velorametrics

template <> struct platform::EnumerationTraits<velorametrics::WindowType> {
    using E = velorametrics::WindowType;
    static constexpr std::string_view name = "WindowType";
    static constexpr EnumerationCase<E> cases[]{{E::about, "about"},
                                                {E::settings, "settings"},
                                                {E::whatsNew, "whatsNew"},
                                                {E::releaseNotes, "releaseNotes"},
                                                {E::lineDatebase, "lineDatebase"}};
    static constexpr bool failableTextInitialiser = true;
};
