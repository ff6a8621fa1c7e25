#pragma once

// Images the framework draws: colour-bar strips filling a plot area.

#include <cstdint>
#include <vector>

namespace dataplot {

/// A colour-bar bitmap: one pixel per table colour, 4 bytes per pixel in memory order
/// (ignored byte, red, green, blue: 32-bit big-endian, first byte skipped), rows of width × 4
/// bytes, sRGB, opaque, not interpolated when scaled. The first pixel holds the last colour.
struct ColorBarBitmap {
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::vector<std::uint8_t> bytes;
    bool shouldInterpolate = false;
};

/// The bitmap as the framework's image: scale 1, not tiled.
struct GraphImage {
    ColorBarBitmap bitmap;
    double scale = 1.0;
    bool isTiled = false;
};

} // namespace dataplot
