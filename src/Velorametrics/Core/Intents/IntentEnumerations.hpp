#pragma once

// The choice parameters of the intents: the data source of a new project, the statistics window,
// the catalog and the plain window to open. Each is stored and named by its raw value, the case
// name; building one from a text accepts exactly those names (case-sensitive). The intent system
// shows the type's display name and each case's display title.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "Platform/Coding/Enumeration.hpp"

namespace velorametrics {

/// Where a new project's data come from.
enum class ProjectSource : std::int64_t { h5Data };

/// The five statistics windows.
enum class StatisticsViewer : std::int64_t {
    clusterSequence,
    moleculeSequence,
    compositionSpeedDependence,
    lineAreaSpeedDependence,
    moleculeSpeedDependence
};

/// The catalog kinds.
enum class CatalogType : std::int64_t {
    lineTypesCatalog,
    compositionTypesCatalog,
    clusterTypesCatalog,
    instrumentsCatalog,
    targetsCatalog,
    materialsCatalog,
    spectrumTemplate
};

/// The single windows opened by intent, in this order. `lineDatebase` is spelled so, as its
/// stored raw value is.
enum class WindowType : std::int64_t { about, settings, whatsNew, releaseNotes, lineDatebase };

/// The display names of the four types and the display titles of their cases, in case order.
template <class E> struct IntentEnumerationTitles;
template <> struct IntentEnumerationTitles<ProjectSource> {
    static constexpr std::string_view typeDisplayName = "Project Data Source";
    static constexpr std::array<std::string_view, 1> titles{"H5 Data"};
};
template <> struct IntentEnumerationTitles<StatisticsViewer> {
    static constexpr std::string_view typeDisplayName = "Statistics";
    static constexpr std::array<std::string_view, 5> titles{"Cluster Sequence", "Molecule Sequence",
                                                            "Composition Speed Dependence",
                                                            "Line Area Speed Dependence", "Molecule Speed Dependence"};
};
template <> struct IntentEnumerationTitles<CatalogType> {
    static constexpr std::string_view typeDisplayName = "Catalog Type";
    static constexpr std::array<std::string_view, 7> titles{
        "Line Types Catalog", "Composition Types Catalog", "Cluster Types Catalog", "Instruments", "Targets",
        "Materials",          "Spectrum Template"};
};
template <> struct IntentEnumerationTitles<WindowType> {
    static constexpr std::string_view typeDisplayName = "Window Type";
    static constexpr std::array<std::string_view, 5> titles{"Velorametrics Kevu", "Settings", "What's New",
                                                            "Release Notes", "Line Database"};
};

/// The display title the intent system shows for a case ("Cluster Sequence", …).
template <class E>
    requires requires { IntentEnumerationTitles<E>::titles; }
std::string_view displayTitle(E value) noexcept {
    return IntentEnumerationTitles<E>::titles[static_cast<std::size_t>(value)];
}

/// The menu label of the window a type opens, looked up each time in the strings table
/// "Intents" (key "OpenWindowIntent.<case>.label"): "About Velorametrics", "Settings...",
/// "What's New...", "Release Notes...", "Line Database..." when the table has no entry.
std::string label(WindowType type);

} // namespace velorametrics

template <> struct platform::EnumerationTraits<velorametrics::ProjectSource> {
    using E = velorametrics::ProjectSource;
    static constexpr std::string_view name = "ProjectSource";
    static constexpr EnumerationCase<E> cases[]{{E::h5Data, "h5Data"}};
    static constexpr bool failableTextInitialiser = true;
};

template <> struct platform::EnumerationTraits<velorametrics::StatisticsViewer> {
    using E = velorametrics::StatisticsViewer;
    static constexpr std::string_view name = "StatisticsViewer";
    static constexpr EnumerationCase<E> cases[]{{E::clusterSequence, "clusterSequence"},
                                                {E::moleculeSequence, "moleculeSequence"},
                                                {E::compositionSpeedDependence, "compositionSpeedDependence"},
                                                {E::lineAreaSpeedDependence, "lineAreaSpeedDependence"},
                                                {E::moleculeSpeedDependence, "moleculeSpeedDependence"}};
    static constexpr bool failableTextInitialiser = true;
};

template <> struct platform::EnumerationTraits<velorametrics::CatalogType> {
    using E = velorametrics::CatalogType;
    static constexpr std::string_view name = "CatalogType";
    static constexpr EnumerationCase<E> cases[]{{E::lineTypesCatalog, "lineTypesCatalog"},
                                                {E::compositionTypesCatalog, "compositionTypesCatalog"},
                                                {E::clusterTypesCatalog, "clusterTypesCatalog"},
                                                {E::instrumentsCatalog, "instrumentsCatalog"},
                                                {E::targetsCatalog, "targetsCatalog"},
                                                {E::materialsCatalog, "materialsCatalog"},
                                                {E::spectrumTemplate, "spectrumTemplate"}};
    static constexpr bool failableTextInitialiser = true;
};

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
