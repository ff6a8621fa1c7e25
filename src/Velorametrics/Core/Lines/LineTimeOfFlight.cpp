/*
 * Moves a line's shape to the time that a given stretch yields for its mass, by overwriting a
 * single shape parameter.
 */
#include "Velorametrics/Core/Lines/LineTimeOfFlight.hpp"

#include <cmath>
#include <cstddef>

#include "Velorametrics/Core/Lines/Line.hpp"

namespace velorametrics {

void placeAtTimeOfFlight(Line& line, double stretchParameter) {
    if (line.shapeModel.kind() == chemistry::LineShapeModel::Kind::none) return;
    // A negative index would wrap to a huge value here and so fail the range check below.
    const auto index = static_cast<std::size_t>(line.shapeModel.tofIndex());
    if (index >= line.shapeParameter.size()) return;
    line.shapeParameter[index] = stretchParameter * std::sqrt(line.mass());
}

} // namespace velorametrics
