#pragma once

#include <string>

namespace platform {

/// A drawable colour value, free of any user-interface toolkit: red, green, blue and alpha
/// (0...1, sRGB meaning for drawing) with the colour space the colour was made in, and for the
/// platform's catalogue colours (system colours) the catalogue and colour name. Components are
/// kept as given: nothing is clamped. The user interface converts it to its own colour type.
struct PlatformColor {
    enum class ColorSpace {
        sRGB,            ///< standard RGB
        calibratedRGB,   ///< device-independent RGB
        deviceRGB,       ///< the device's RGB
        calibratedWhite, ///< device-independent grey: red == green == blue is the white level
        deviceWhite,     ///< the device's grey
    };

    ColorSpace colorSpace = ColorSpace::sRGB;
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;
    /// Set for a catalogue colour (for example "System" / "labelColor"); its components are
    /// the fixed values of the light appearance.
    std::string catalogName;
    std::string colorName;

    static PlatformColor sRGB(double red, double green, double blue, double alpha) {
        return {ColorSpace::sRGB, red, green, blue, alpha, {}, {}};
    }
    static PlatformColor calibratedRGB(double red, double green, double blue, double alpha) {
        return {ColorSpace::calibratedRGB, red, green, blue, alpha, {}, {}};
    }
    static PlatformColor deviceRGB(double red, double green, double blue, double alpha) {
        return {ColorSpace::deviceRGB, red, green, blue, alpha, {}, {}};
    }
    static PlatformColor calibratedWhite(double white, double alpha) {
        return {ColorSpace::calibratedWhite, white, white, white, alpha, {}, {}};
    }
    static PlatformColor deviceWhite(double white, double alpha) {
        return {ColorSpace::deviceWhite, white, white, white, alpha, {}, {}};
    }
    /// A catalogue colour with the components it shows in the light appearance.
    static PlatformColor catalog(std::string catalogName, std::string colorName, PlatformColor appearance) {
        appearance.catalogName = std::move(catalogName);
        appearance.colorName = std::move(colorName);
        return appearance;
    }

    bool isCatalogColor() const noexcept { return !colorName.empty(); }
    bool isGray() const noexcept {
        return colorSpace == ColorSpace::calibratedWhite || colorSpace == ColorSpace::deviceWhite;
    }

    friend bool operator==(const PlatformColor&, const PlatformColor&) = default;
};

} // namespace platform
