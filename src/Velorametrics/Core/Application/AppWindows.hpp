#pragma once

// The identifiers of the application's windows. A window is opened by the raw value of its case;
// the window manager keeps at most one window per identifier.

#include <array>
#include <optional>
#include <string_view>

namespace velorametrics {

enum class AppWindows {
    mainView,
    lineCatalogView,
    clusterCatalogView,
    compositionTypeCatalogView,
    clusterSequenceView,
    moleculeSequenceView,
    compositionSpeedDependenceView,
    lineAreaSpeedDependenceView,
    moleculeSpeedDependenceView,
    lineDatabaseView,
    aboutView,
    releaseNotesView,
    whatsNewView,
    settingsView,
    fetchRessources,
};

/// "MainView" (capital M), "lineCatalogView", …, "fetchRessources".
std::string_view rawValue(AppWindows window) noexcept;
/// The case whose raw value is exactly `raw` (case-sensitive), or none.
std::optional<AppWindows> appWindowsFromRawValue(std::string_view raw) noexcept;
/// The 15 cases in declaration order.
const std::array<AppWindows, 15>& allAppWindows() noexcept;

} // namespace velorametrics
