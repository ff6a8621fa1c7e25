/*
 * Maps a window type to its display label and to the application window it stands for, through two
 * switches that must cover the same enumerators.
 */
#include "Velorametrics/Intents/OpenWindowIntent.hpp"

namespace velorametrics {

std::string_view label(WindowType type) noexcept {
    switch (type) {
    case WindowType::about: return "About Velorametrics";
    case WindowType::settings: return "Settings...";
    case WindowType::whatsNew: return "What's New...";
    case WindowType::releaseNotes: return "Release Notes...";
    case WindowType::lineDatebase: return "Line Database...";
    }
    return {};
}

AppWindows appWindow(WindowType type) noexcept {
    switch (type) {
    case WindowType::about: return AppWindows::aboutView;
    case WindowType::settings: return AppWindows::settingsView;
    case WindowType::whatsNew: return AppWindows::whatsNewView;
    case WindowType::releaseNotes: return AppWindows::releaseNotesView;
    case WindowType::lineDatebase: return AppWindows::lineDatabaseView;
    }
    // Reached only by a value outside the five cases; without a default label, compilers can warn
    // when a new enumerator is left out.
    return AppWindows::aboutView;
}

} // namespace velorametrics
