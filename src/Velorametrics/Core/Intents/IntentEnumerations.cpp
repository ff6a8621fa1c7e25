/*
 * Supplies the menu labels of the window types from the strings table, with built-in English
 * defaults.
 */
#include "Velorametrics/Core/Intents/IntentEnumerations.hpp"

#include "Platform/Foundation/LocalizedString.hpp"

namespace velorametrics {

std::string label(WindowType type) {
    struct Label {
        std::string_view key, defaultValue, comment;
    };
    // Rows are indexed by the numeric value of WindowType and must keep its order: whatsNew is 2
    // and takes the third row. A new case needs a row here, as the index is not checked.
    static constexpr std::array<Label, 5> labels{{
        {"OpenWindowIntent.about.label", "About Velorametrics", "Opens the about window"},
        {"OpenWindowIntent.settings.label", "Settings...", "Opens the settings dialog"},
        {"OpenWindowIntent.whatsNew.label", "What's New...", "Opens the whats new dialog"},
        {"OpenWindowIntent.releaseNotes.label", "Release Notes...", "Opens the release notes window"},
        {"OpenWindowIntent.lineDatebase.label", "Line Database...", "Opens the line database maintainance window"},
    }};
    const Label& entry = labels[static_cast<std::size_t>(type)];
    return platform::localizedString(entry.key, "Intents", entry.defaultValue, entry.comment);
}

} // namespace velorametrics
