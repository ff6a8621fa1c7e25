#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "DataPlot/PlotMarker.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "Support/Color.hpp"

namespace velorametrics {

/// The plotted curve of one line of a spectrum: its points, colour and markers. Built anew (with
/// a new id) each time the spectrum plot builds its data.
struct LinePlotData {
    platform::UUID id = platform::UUID::random();
    /// The nearest whole number to the line's type mass, else its mass at the peak.
    std::int64_t integerMass = 0;
    /// Times of flight in microseconds.
    std::vector<double> x;
    /// As long as `x`.
    std::vector<double> y;
    double yMax = 0;
    /// None draws the plot's default colour.
    std::optional<support::Color> color;
    std::vector<dataplot::PlotMarker> markers;

    /// The value a scatter plot asks for: field 0 is x, field 1 is y; any other field gives none.
    /// An index outside the points of field 0 or 1, or a negative field or index, stops the
    /// program: the plot only asks for the points it was told about.
    std::optional<double> number(std::int64_t field, std::int64_t recordIndex) const;
};

} // namespace velorametrics
