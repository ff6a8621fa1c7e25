#pragma once

// The choice parameters of the intents. Each is stored and named by its raw value, the case
// name; building one from a text accepts exactly those names.

#include <cstdint>
#include <string_view>

#include "Platform/Coding/Enumeration.hpp"

namespace velorametrics {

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

/// The display title the intent system shows ("Cluster Sequence", …).
std::string_view displayTitle(StatisticsViewer value) noexcept;
std::string_view displayTitle(CatalogType value) noexcept;

} // namespace velorametrics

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
