/*
 * Converts colours in both directions by component, except that three text colour names bypass
 * their components and take the palette's colour.
 */
#include "ChemistryUI/Kit/QtColors.hpp"

#include <algorithm>

namespace chemistryui {

QColor qColor(const platform::PlatformColor& color, const QPalette& palette) {
    if (color.colorName == "labelColor" || color.colorName == "textColor" || color.colorName == "controlTextColor")
        return palette.color(QPalette::Text);
    // Out-of-range components are pinned: 1.2 is drawn as 1.0, -0.1 as 0.0.
    const auto unit = [](double value) { return float(std::clamp(value, 0.0, 1.0)); };
    return QColor::fromRgbF(unit(color.red), unit(color.green), unit(color.blue), unit(color.alpha));
}

platform::PlatformColor platformColor(const QColor& color) {
    const QColor rgb = color.toRgb();
    return platform::PlatformColor::sRGB(rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF());
}

} // namespace chemistryui
