#pragma once

// The plotting framework's colour and fill values, free of any toolkit: what the renderer turns
// into its own colours.

#include "Platform/Foundation/PlatformColor.hpp"

namespace dataplot {

/// A colour in the generic RGB colour space: red, green, blue and alpha, 0...1.
struct GraphColor {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;

    /// The colour of a platform colour's red, green, blue and alpha components, as given.
    static GraphColor of(const platform::PlatformColor& color) noexcept {
        return {color.red, color.green, color.blue, color.alpha};
    }

    friend bool operator==(const GraphColor&, const GraphColor&) = default;
};

/// A solid fill of one colour.
struct Fill {
    GraphColor color;
    friend bool operator==(const Fill&, const Fill&) = default;
};

} // namespace dataplot
