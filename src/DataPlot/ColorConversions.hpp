#pragma once

// Colours of the plot layer: named colours and platform colours as graph colours, the fixed
// line-plot palettes and platform colours by short English name.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "DataPlot/Model/GraphColor.hpp"
#include "Platform/Foundation/PlatformColor.hpp"
#include "Support/Color.hpp"

namespace dataplot {

/// The graph colour of a named colour (through its platform colour); nothing when it has none.
std::optional<GraphColor> graphColor(const support::Color& color);

/// The graph colour of a platform colour: its red, green, blue and alpha.
GraphColor getGraphColor(const platform::PlatformColor& color);

/// The nine line-plot colours, scarlet to brilliant rose.
std::vector<support::Color> getLinePlotColors();

/// The line-plot colour of number 1...9; nothing for any other number.
std::optional<support::Color> getLinePlotColor(std::int64_t number);

/// One of sixteen palette colours by the index modulo 16; negative indexes count back from the
/// end (-1 gives the sixteenth colour).
support::Color getColor(std::int64_t index);

/// The platform colour of "red", "green", ..., "black" (fourteen names, exact spelling);
/// nothing for any other name.
std::optional<platform::PlatformColor> getForGraphName(std::string_view name);

} // namespace dataplot
