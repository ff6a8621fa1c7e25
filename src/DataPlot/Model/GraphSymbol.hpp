#pragma once

#include <optional>
#include <vector>

#include "DataPlot/Model/GraphColor.hpp"
#include "DataPlot/Model/GraphPoint.hpp"
#include "DataPlot/Model/LineStyle.hpp"

namespace dataplot {

/// The symbol drawn at each point of a scatter plot.
struct GraphSymbol {
    enum class Kind { none, ellipse, diamond, cross, rectangle, triangle, star, customPath };

    Kind kind = Kind::none;
    GraphPoint size{5, 5};
    std::optional<Fill> fill;
    std::optional<LineStyle> lineStyle = LineStyle{};
    /// The closed outline of a custom-path symbol, in the symbol's own coordinates.
    std::vector<GraphPoint> customPath;

    friend bool operator==(const GraphSymbol&, const GraphSymbol&) = default;
};

} // namespace dataplot
