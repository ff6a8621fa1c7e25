/*
 * Compares clamped components one by one: 1.2 equals 1.0, and differences up to 1/65535 count as
 * none, alpha included.
 */
#include "ChemistryUI/Kit/ColorComparison.hpp"

#include <algorithm>
#include <cmath>

namespace chemistryui {

bool sameColor(const platform::PlatformColor& a, const platform::PlatformColor& b) {
    constexpr double precision = 1.0 / 65535.0;
    const auto same = [](double x, double y) {
        return std::abs(std::clamp(x, 0.0, 1.0) - std::clamp(y, 0.0, 1.0)) <= precision;
    };
    return same(a.red, b.red) && same(a.green, b.green) && same(a.blue, b.blue) && same(a.alpha, b.alpha);
}

} // namespace chemistryui
