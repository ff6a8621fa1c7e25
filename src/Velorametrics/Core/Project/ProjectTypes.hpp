#pragma once

// Small value types a project stores or receives.

#include <cstdint>

#include "Platform/Coding/Enumeration.hpp"
#include "Platform/Foundation/UUID.hpp"

namespace velorametrics {

/// The time base of a project's event times; stored as its raw value.
enum class InstrumentTimezone : std::int64_t { utc = 0, mt = 1, met = 2 };

/// The columns of the CSV export, in their fixed order. Stored as {"<case>": {}}.
enum class CSVExportItem : std::int64_t { lineName, timeOfFlight, mass, abundance, sensitivity, area, relativeArea, height };

/// A catalog saved in a catalog window: the notice every open project gets.
struct ReferenceStatus {
    enum class Kind { lineCatalogWillChange, lineCatalogDidChange, clusterCatalogWillChange, clusterCatalogDidChange };
    Kind kind;
    platform::UUID uuid;

    friend bool operator==(const ReferenceStatus&, const ReferenceStatus&) = default;
};

} // namespace velorametrics

template <> struct platform::EnumerationTraits<velorametrics::InstrumentTimezone> {
    using E = velorametrics::InstrumentTimezone;
    static constexpr std::string_view name = "InstrumentTimezone";
    static constexpr EnumerationCase<E> cases[]{{E::utc, "utc"}, {E::mt, "mt"}, {E::met, "met"}};
};

template <> struct platform::EnumerationTraits<velorametrics::CSVExportItem> {
    using E = velorametrics::CSVExportItem;
    static constexpr std::string_view name = "CSVExportItem";
    static constexpr EnumerationCase<E> cases[]{{E::lineName, "lineName"},   {E::timeOfFlight, "timeOfFlight"},
                                                {E::mass, "mass"},           {E::abundance, "abundance"},
                                                {E::sensitivity, "sensitivity"}, {E::area, "area"},
                                                {E::relativeArea, "relativeArea"}, {E::height, "height"}};
    static constexpr EnumerationCase<E> caseNames[]{{E::lineName, "lineName"},   {E::timeOfFlight, "timeOfFlight"},
                                                    {E::mass, "mass"},           {E::abundance, "abundance"},
                                                    {E::sensitivity, "sensitivity"}, {E::area, "area"},
                                                    {E::relativeArea, "relativeArea"}, {E::height, "height"}};
    using Coding = CaseDictionaryCoding<E>;
};
