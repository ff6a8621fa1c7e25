/*
 * Converts colours between the plot layer's forms and serves the fixed palettes. A named colour
 * passes through its platform colour to getGraphColor, where GraphColor::of does the conversion.
 * The palettes are constant arrays of kinds, and the lookups build new Color values from them on
 * each call. Input outside a table is handled in two ways: getLinePlotColor and getForGraphName
 * return nothing, while getColor wraps round and so has a colour for any index.
 */
#include "DataPlot/ColorConversions.hpp"

#include <array>
#include <utility>

namespace dataplot {

using support::Color;
using Kind = support::Color::Kind;

std::optional<GraphColor> graphColor(const Color& color) {
    return getGraphColor(color.nsColor());
}

GraphColor getGraphColor(const platform::PlatformColor& color) { return GraphColor::of(color); }

namespace {

// The order is the numbering: getLinePlotColor counts into this array from 1, and
// getLinePlotColors returns it front to back. Both take their limit from its size.
constexpr std::array linePlotKinds{Kind::scarletCrayola,        Kind::yellowOrangeCrayola, Kind::fernCrayola,
                                   Kind::caribbeanGreenCrayola, Kind::turquoiseBlueCrayola, Kind::blueCrayola,
                                   Kind::indigoCrayola,         Kind::royalPurpleCrayola,  Kind::brilliantRoseCrayola};

// The position here is what getColor selects and the size is its modulus, so inserting or removing
// an entry shifts the colours that existing indexes give.
constexpr std::array paletteKinds{
    Kind::redOrangeCrayola,   Kind::yellowOrangeCrayola, Kind::fernCrayola,       Kind::caribbeanGreenCrayola,
    Kind::turquoiseBlueCrayola, Kind::blueCrayola,        Kind::indigoCrayola,     Kind::royalPurpleCrayola,
    Kind::brilliantRoseCrayola, Kind::ceruleanCrayola,    Kind::dandelionCrayola,  Kind::jungleGreenCrayola,
    Kind::rawSiennaCrayola,   Kind::yellowGreenCrayola,  Kind::beaverCrayola,     Kind::aquamarineCrayola};

} // namespace

std::vector<Color> getLinePlotColors() {
    std::vector<Color> colors;
    colors.reserve(linePlotKinds.size());
    for (Kind kind : linePlotKinds) colors.emplace_back(kind, 1.0);
    return colors;
}

std::optional<Color> getLinePlotColor(std::int64_t number) {
    // The check comes before the subtraction and the cast: 1 reads entry 0 and 9 reads entry 8,
    // while 0 and 10 give nothing.
    if (number < 1 || number > static_cast<std::int64_t>(linePlotKinds.size())) return std::nullopt;
    return Color(linePlotKinds[static_cast<std::size_t>(number - 1)], 1.0);
}

Color getColor(std::int64_t index) {
    const std::int64_t n = static_cast<std::int64_t>(paletteKinds.size());
    // The C++ remainder keeps the sign of the index, hence the second step: -1 % 16 is -1, plus 16
    // is 15, the last entry. For 16 the steps give 0, 16 and 0 again.
    const std::int64_t k = ((index % n) + n) % n;
    return Color(paletteKinds[static_cast<std::size_t>(k)], 1.0);
}

std::optional<platform::PlatformColor> getForGraphName(std::string_view name) {
    using platform::PlatformColor;
    static const std::array<std::pair<std::string_view, PlatformColor>, 14> colors{{
        {"red", PlatformColor::calibratedRGB(1, 0, 0, 1)},
        {"green", PlatformColor::calibratedRGB(0, 1, 0, 1)},
        {"blue", PlatformColor::calibratedRGB(0, 0, 1, 1)},
        {"cyan", PlatformColor::calibratedRGB(0, 1, 1, 1)},
        {"yellow", PlatformColor::calibratedRGB(1, 1, 0, 1)},
        {"magenta", PlatformColor::calibratedRGB(1, 0, 1, 1)},
        {"orange", PlatformColor::calibratedRGB(1, 0.5, 0, 1)},
        {"purple", PlatformColor::calibratedRGB(0.5, 0, 0.5, 1)},
        {"brown", PlatformColor::calibratedRGB(0.6, 0.4, 0.2, 1)},
        {"lightgray", PlatformColor::calibratedWhite(2.0 / 3.0, 1)},
        {"gray", PlatformColor::calibratedWhite(0.5, 1)},
        {"darkgray", PlatformColor::calibratedWhite(1.0 / 3.0, 1)},
        {"white", PlatformColor::calibratedWhite(1, 1)},
        {"black", PlatformColor::calibratedWhite(0, 1)},
    }};
    // The comparison is exact, so "Red" finds nothing. The names are distinct, which makes the
    // first match the only one.
    for (const auto& [n, color] : colors)
        if (n == name) return color;
    return std::nullopt;
}

} // namespace dataplot
