/*
 * Converts a fixed colour for Qt with its components clamped to 0...1, and leaves the choice for
 * catalog colours to the caller.
 */
#include "ChemistryUI/Kit/CategoryColor.hpp"

#include <algorithm>

namespace chemistryui {

std::optional<QColor> categoryColor(const platform::PlatformColor& color) {
    if (color.isCatalogColor()) return std::nullopt;
    const auto unit = [](double value) { return float(std::clamp(value, 0.0, 1.0)); };
    return QColor::fromRgbF(unit(color.red), unit(color.green), unit(color.blue), unit(color.alpha));
}

} // namespace chemistryui
