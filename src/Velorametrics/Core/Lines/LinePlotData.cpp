/*
 * Looks up one coordinate of a plotted curve by field and point number for a scatter plot.
 */
#include "Velorametrics/Core/Lines/LinePlotData.hpp"

#include <string>

#include "Platform/Foundation/Error.hpp"

namespace velorametrics {

std::optional<double> LinePlotData::number(std::int64_t field, std::int64_t recordIndex) const {
    // The index matters only for fields 0 and 1: field 2 with index -1 passes here and gives none
    // below.
    if (field < 0 || (field <= 1 && recordIndex < 0))
        platform::fatalError("LinePlotData: negative field or record index");
    if (field > 1) return std::nullopt;
    const auto& values = field == 0 ? x : y;
    const auto index = static_cast<std::size_t>(recordIndex);
    if (index >= values.size())
        platform::fatalError("LinePlotData: record index " + std::to_string(recordIndex) + " beyond " +
                             std::to_string(values.size()) + " points");
    return values[index];
}

} // namespace velorametrics
