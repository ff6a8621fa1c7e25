#pragma once

// Identifiers by which a plot data source tells its plots apart. An identifier type is an
// enumeration with raw values 0 ..< count; `PlotIdentifierCases` gives the count and, for
// types that name the four marker plots, their values.

#include <cmath>
#include <concepts>
#include <cstdint>
#include <optional>
#include <type_traits>
#include <variant>

#include "DataPlot/Model/Plots.hpp"

namespace dataplot {

template <class Id> struct PlotIdentifierCases;

template <class Id>
concept DataPlotIdentifier = std::is_enum_v<Id> && requires {
    { PlotIdentifierCases<Id>::count } -> std::convertible_to<std::int64_t>;
};

template <class Id>
concept DataPlotWithMarkersIdentifier = DataPlotIdentifier<Id> && requires {
    { PlotIdentifierCases<Id>::verticalIdentifier } -> std::convertible_to<Id>;
    { PlotIdentifierCases<Id>::horizontalIdentifier } -> std::convertible_to<Id>;
    { PlotIdentifierCases<Id>::permantentVerticalIdentifier } -> std::convertible_to<Id>;
    { PlotIdentifierCases<Id>::permantentHorizontalIdentifier } -> std::convertible_to<Id>;
};

/// The identifier object of a value: a number holding its raw value.
template <DataPlotIdentifier Id> PlotIdentifierObject identifierObject(Id id) {
    return static_cast<std::int64_t>(id);
}

/// The value of an identifier object: a number that converts to a whole raw value without loss;
/// none for anything else.
template <DataPlotIdentifier Id> std::optional<Id> identifierFrom(const PlotIdentifierObject& object) {
    std::int64_t raw = 0;
    if (const auto* i = std::get_if<std::int64_t>(&object)) {
        raw = *i;
    } else if (const auto* d = std::get_if<double>(&object)) {
        if (!std::isfinite(*d) || std::trunc(*d) != *d || std::abs(*d) > 9.0e15) return std::nullopt;
        raw = static_cast<std::int64_t>(*d);
    } else {
        return std::nullopt;
    }
    if (raw < 0 || raw >= static_cast<std::int64_t>(PlotIdentifierCases<Id>::count)) return std::nullopt;
    return static_cast<Id>(raw);
}

enum class DefaultPlotIdentifier : std::int64_t { values = 0, errors = 1, fit = 2 };

enum class DefaultPlotWithMarkerIdentifier : std::int64_t {
    values = 0,
    errors = 1,
    fit = 2,
    verticalPlotMarker = 3,
    permantentVerticalPlotMarker = 4,
    horizontalPlotMarker = 5,
    permantentHorizontalPlotMarker = 6,
};

template <> struct PlotIdentifierCases<DefaultPlotIdentifier> {
    static constexpr std::int64_t count = 3;
};

template <> struct PlotIdentifierCases<DefaultPlotWithMarkerIdentifier> {
    using E = DefaultPlotWithMarkerIdentifier;
    static constexpr std::int64_t count = 7;
    static constexpr E verticalIdentifier = E::verticalPlotMarker;
    static constexpr E horizontalIdentifier = E::horizontalPlotMarker;
    static constexpr E permantentVerticalIdentifier = E::permantentVerticalPlotMarker;
    static constexpr E permantentHorizontalIdentifier = E::permantentHorizontalPlotMarker;
};

} // namespace dataplot
