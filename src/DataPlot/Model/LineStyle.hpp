#pragma once

#include <optional>
#include <vector>

#include "DataPlot/Model/GraphColor.hpp"

namespace dataplot {

/// How a line or an outline is drawn; a new style has the framework's defaults.
struct LineStyle {
    std::optional<GraphColor> lineColor = GraphColor{0, 0, 0, 1};
    double lineWidth = 1.0;
    /// Lengths of dashes and gaps in points, alternating; none draws a solid line.
    std::optional<std::vector<double>> dashPattern;

    friend bool operator==(const LineStyle&, const LineStyle&) = default;
};

} // namespace dataplot
