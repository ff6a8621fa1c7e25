#pragma once

// The identifiers of the application's windows. A window is opened by the raw value of its case;
// the window manager keeps at most one window per identifier. What each window is (its title,
// its locator, the intents that open it) is its entry in the window kind registry.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "Platform/Coding/Enumeration.hpp"

namespace velorametrics {

enum class AppWindows : std::int64_t {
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

} // namespace velorametrics

template <> struct platform::EnumerationTraits<velorametrics::AppWindows> {
    using E = velorametrics::AppWindows;
    static constexpr std::string_view name = "AppWindows";
    // The texts are the raw values: "MainView" with a capital M, "fetchRessources" so spelled.
    static constexpr EnumerationCase<E> cases[]{{E::mainView, "MainView"},
                                                {E::lineCatalogView, "lineCatalogView"},
                                                {E::clusterCatalogView, "clusterCatalogView"},
                                                {E::compositionTypeCatalogView, "compositionTypeCatalogView"},
                                                {E::clusterSequenceView, "clusterSequenceView"},
                                                {E::moleculeSequenceView, "moleculeSequenceView"},
                                                {E::compositionSpeedDependenceView, "compositionSpeedDependenceView"},
                                                {E::lineAreaSpeedDependenceView, "lineAreaSpeedDependenceView"},
                                                {E::moleculeSpeedDependenceView, "moleculeSpeedDependenceView"},
                                                {E::lineDatabaseView, "lineDatabaseView"},
                                                {E::aboutView, "aboutView"},
                                                {E::releaseNotesView, "releaseNotesView"},
                                                {E::whatsNewView, "whatsNewView"},
                                                {E::settingsView, "settingsView"},
                                                {E::fetchRessources, "fetchRessources"}};
    static constexpr bool failableTextInitialiser = true;
};

namespace velorametrics {

/// The identifier a window is opened by: "MainView", "lineCatalogView", …, "fetchRessources".
/// Usable in constant expressions, so a locator record names its kind by its case.
constexpr std::string_view rawValue(AppWindows window) noexcept {
    for (const auto& c : platform::EnumerationTraits<AppWindows>::cases)
        if (c.value == window) return c.text;
    return {};
}
/// The case whose raw value is exactly `raw` (case-sensitive), or none.
inline std::optional<AppWindows> appWindowsFromRawValue(std::string_view raw) noexcept {
    return platform::enumFromText<AppWindows>(raw);
}
/// The cases in declaration order.
inline const std::vector<AppWindows>& allAppWindows() { return platform::allCases<AppWindows>(); }

} // namespace velorametrics
