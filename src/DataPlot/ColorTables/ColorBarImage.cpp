/*
 * Draws a colour table as a bar bitmap with one pixel per colour and wraps it for its users.
 * getRGBA packs one colour, getBarCGImage lines the pixels up, and getBarGraphImage and
 * getBarNSImage add what a graph fill or a sized image needs. An empty table yields no bitmap, and
 * both wrappers pass that on as nothing after logging it.
 */
#include <cstring>

#include "DataPlot/ColorTables/PlotColorTable.hpp"

namespace dataplot {

std::uint32_t PlotColorTable::getRGBA(std::int64_t position) const {
    if (position < 0 || position >= numberOfColors()) return 0;
    const auto& row = rgbs_[static_cast<std::size_t>(position)];
    // The rows hold doubles, and the cast drops any fraction: 127.9 becomes 127.
    const std::array<std::uint8_t, 4> bytes{0xFF, static_cast<std::uint8_t>(row[0]), static_cast<std::uint8_t>(row[1]),
                                            static_cast<std::uint8_t>(row[2])};
    std::uint32_t pixel = 0;
    // Copying the bytes keeps their order in memory the same on every machine. The numeric value
    // of the integer therefore depends on the byte order and should not be built with shifts.
    std::memcpy(&pixel, bytes.data(), bytes.size());
    return pixel;
}

std::optional<ColorBarBitmap> PlotColorTable::getBarCGImage(bool rotate) const {
    const std::int64_t n = numberOfColors();
    ColorBarBitmap bitmap;
    bitmap.width = rotate ? n : 1;
    bitmap.height = rotate ? 1 : n;
    if (n == 0) {
        logger().error("Failed to create CGImage width: {} height: {}", bitmap.width, bitmap.height);
        return std::nullopt;
    }
    bitmap.bytes.resize(static_cast<std::size_t>(n) * 4);
    for (std::int64_t k = 0; k < n; ++k) {
        // The pixels run from the last colour to the first: with 256 colours, k = 0 takes position
        // 255 and k = 255 takes position 0. The order is the same for both orientations; only
        // width and height are exchanged.
        const std::uint32_t pixel = getRGBA(n - 1 - k);
        std::memcpy(bitmap.bytes.data() + 4 * k, &pixel, 4);
    }
    logger().debug("created CGImage (color #: {} width: {} height: {})", n, bitmap.width, bitmap.height);
    return bitmap;
}

std::optional<GraphImage> PlotColorTable::getBarGraphImage(bool rotate) const {
    auto bitmap = getBarCGImage(rotate);
    if (!bitmap) {
        logger().error("Failed to obtain CGImage of color bar");
        return std::nullopt;
    }
    logger().debug("created graph image of color bar (color #: {})", numberOfColors());
    return GraphImage{std::move(*bitmap), 1.0, false};
}

std::optional<SizedImage> PlotColorTable::getBarNSImage(bool rotate, std::optional<std::int64_t> width,
                                                        std::int64_t height) const {
    auto bitmap = getBarCGImage(rotate);
    if (!bitmap) {
        logger().error("Failed to obtain CGImage of color bar");
        return std::nullopt;
    }
    // This is only the display size; the bitmap keeps one pixel per colour. With 256 colours, no
    // width and height 1, the upright image measures 1 by 256 and the rotated one 256 by 1.
    const double along = static_cast<double>(width.value_or(numberOfColors()));
    const double across = static_cast<double>(height);
    SizedImage image{std::move(*bitmap), rotate ? along : across, rotate ? across : along};
    logger().debug("Created NSImage from CGImage (color #: {} width: {} height: {})", numberOfColors(), image.width,
                   image.height);
    return image;
}

std::optional<SizedImage> image(PlotCT t) { return table(t).getBarNSImage(false, std::nullopt, 1); }

std::optional<SizedImage> getImage(PlotCT t, bool rotate, std::int64_t width, std::int64_t height) {
    return table(t).getBarNSImage(rotate, width, height);
}

} // namespace dataplot
