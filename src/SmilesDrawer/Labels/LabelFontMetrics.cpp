#include "SmilesDrawer/Labels/LabelFontMetrics.hpp"

#include <cmath>
#include <cstdint>

namespace smilesdrawer {

namespace {

// Advance widths of DejaVu Sans, in font units (2048 to the em), of the characters from the
// space (32) to the tilde (126); read from the painter's font.
constexpr std::uint16_t advances[95] = {
    651, 821, 942, 1716, 1303, 1946, 1597, 563, 799, 799, 1025, 1716, 651, 739, 651, 690,
    1303, 1303, 1303, 1303, 1303, 1303, 1303, 1303, 1303, 1303, 690, 690, 1716, 1716, 1716, 1087,
    2049, 1401, 1405, 1430, 1577, 1294, 1178, 1587, 1540, 604, 604, 1343, 1141, 1767, 1532, 1612,
    1235, 1612, 1423, 1300, 1251, 1499, 1401, 2025, 1403, 1251, 1403, 799, 690, 799, 1716, 1025,
    1025, 1255, 1300, 1126, 1300, 1260, 721, 1300, 1298, 569, 569, 1186, 569, 1995, 1298, 1253,
    1300, 1300, 842, 1067, 803, 1298, 1212, 1675, 1212, 1212, 1075, 1303, 690, 1303, 1716,
};
constexpr double unitsPerEm = 2048;
constexpr std::uint16_t digit = 1303;

// Fonts are set at whole pixel sizes: 13 points at 96 dots per inch are 17 pixels.
double pixels(double points) { return std::round(points * 96.0 / 72.0); }

} // namespace

LabelFontMetrics::LabelFontMetrics(const DrawerOptions& options)
    : largePixels_(pixels(options.fontSizeLarge)), smallPixels_(pixels(options.fontSizeSmall)) {}

double LabelFontMetrics::width(std::string_view text, LabelFont font) const {
    double units = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 32 && byte < 127) units += advances[byte - 32];
        else if ((byte & 0xC0) != 0x80) units += digit;
    }
    return units / unitsPerEm * (font == LabelFont::large ? largePixels_ : smallPixels_);
}

} // namespace smilesdrawer
