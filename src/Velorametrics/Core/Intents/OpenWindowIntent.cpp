#include "Velorametrics/Core/Intents/OpenWindowIntent.hpp"

namespace velorametrics {

AppWindows appWindow(WindowType type) noexcept {
    switch (type) {
    case WindowType::about: return AppWindows::aboutView;
    case WindowType::settings: return AppWindows::settingsView;
    // There is no separate what's-new window: the release notes say what is new.
    case WindowType::whatsNew: return AppWindows::releaseNotesView;
    case WindowType::releaseNotes: return AppWindows::releaseNotesView;
    case WindowType::lineDatebase: return AppWindows::lineDatabaseView;
    }
    return AppWindows::aboutView;
}

} // namespace velorametrics
