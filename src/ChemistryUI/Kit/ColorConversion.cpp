/*
 * Converts colours between the platform's type and Qt's. qColor() uses the components of catalog
 * colours as well, where categoryColor() gives none.
 */
#include "ChemistryUI/Kit/ColorConversion.hpp"

#include <algorithm>
#include <cmath>

namespace chemistryui {

QColor qColor(const platform::PlatformColor& color) {
    const auto unit = [](double v) { return std::clamp(v, 0.0, 1.0); };
    return QColor::fromRgbF(static_cast<float>(unit(color.red)), static_cast<float>(unit(color.green)),
                            static_cast<float>(unit(color.blue)), static_cast<float>(unit(color.alpha)));
}

platform::PlatformColor platformColor(const QColor& color) {
    // An HSV or CMYK colour is converted once here, so that the components come from one RGB
    // value.
    const QColor rgb = color.toRgb();
    return platform::PlatformColor::sRGB(rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF());
}

bool sameColor(const platform::PlatformColor& a, const platform::PlatformColor& b) {
    // A Qt colour keeps 16 bits per component.
    constexpr double precision = 1.0 / 65535.0;
    // Both sides are clamped and rounded by Qt before they are compared, so 1.2 and 1.0 match.
    const QColor qa = qColor(a), qb = qColor(b);
    return std::abs(qa.redF() - qb.redF()) <= precision && std::abs(qa.greenF() - qb.greenF()) <= precision &&
           std::abs(qa.blueF() - qb.blueF()) <= precision && std::abs(qa.alphaF() - qb.alphaF()) <= precision;
}

} // namespace chemistryui
