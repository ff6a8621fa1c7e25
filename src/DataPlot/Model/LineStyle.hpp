#pragma once

#include <optional>

#include "DataPlot/Model/GraphColor.hpp"

namespace dataplot {

/// How a line or an outline is drawn; a new style has the framework's defaults.
struct LineStyle {
    std::optional<GraphColor> lineColor = GraphColor{0, 0, 0, 1};
    double lineWidth = 1.0;

    friend bool operator==(const LineStyle&, const LineStyle&) = default;
};

} // namespace dataplot
