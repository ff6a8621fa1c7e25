/*
 * Translates window identifiers to their texts and back. One table, indexed by the enum's value,
 * serves both directions, since the reverse lookup walks the list of cases and compares through
 * rawValue. The enum, the table and the list must therefore be changed together.
 */
#include "Velorametrics/Core/Application/AppWindows.hpp"

namespace velorametrics {

namespace {

// Ordered exactly as the enum is declared: lineCatalogView has the value 1 and so reads entry 1.
// An entry out of place would give a window another one's identifier.
constexpr std::array<std::string_view, 15> rawValues{
    "MainView",
    "lineCatalogView",
    "clusterCatalogView",
    "compositionTypeCatalogView",
    "clusterSequenceView",
    "moleculeSequenceView",
    "compositionSpeedDependenceView",
    "lineAreaSpeedDependenceView",
    "moleculeSpeedDependenceView",
    "lineDatabaseView",
    "aboutView",
    "releaseNotesView",
    "whatsNewView",
    "settingsView",
    "fetchRessources",
};

} // namespace

// The index is unchecked, so window must be a declared case.
std::string_view rawValue(AppWindows window) noexcept { return rawValues[static_cast<std::size_t>(window)]; }

std::optional<AppWindows> appWindowsFromRawValue(std::string_view raw) noexcept {
    for (AppWindows window : allAppWindows())
        if (rawValue(window) == raw) return window;
    return std::nullopt;
}

const std::array<AppWindows, 15>& allAppWindows() noexcept {
    // A case left out here could not be found from its raw value.
    static constexpr std::array<AppWindows, 15> cases{
        AppWindows::mainView,
        AppWindows::lineCatalogView,
        AppWindows::clusterCatalogView,
        AppWindows::compositionTypeCatalogView,
        AppWindows::clusterSequenceView,
        AppWindows::moleculeSequenceView,
        AppWindows::compositionSpeedDependenceView,
        AppWindows::lineAreaSpeedDependenceView,
        AppWindows::moleculeSpeedDependenceView,
        AppWindows::lineDatabaseView,
        AppWindows::aboutView,
        AppWindows::releaseNotesView,
        AppWindows::whatsNewView,
        AppWindows::settingsView,
        AppWindows::fetchRessources,
    };
    return cases;
}

} // namespace velorametrics
