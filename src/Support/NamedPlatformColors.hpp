#pragma once

// Named constructors of platform colours: each gives its named colour in sRGB (components
// n / 255) with the alpha passed in, unchanged. Most names are those of the named cases of
// support::Color and give the same components as Color::nsColor() for that case; a few are
// spelled with a "Color" suffix, and burgundyColor, lightBrownColor and vividTangeloColor carry
// values of their own.

#include "Platform/Foundation/PlatformColor.hpp"

namespace support::nscolor {

#define VELO_NSCOLOR_CONSTRUCTOR_plain(identifier) platform::PlatformColor identifier(double alpha);
#define VELO_NSCOLOR_CONSTRUCTOR_suffixed(identifier) platform::PlatformColor identifier##Color(double alpha);
#define VELO_NSCOLOR_CONSTRUCTOR_both(identifier) \
    VELO_NSCOLOR_CONSTRUCTOR_plain(identifier) VELO_NSCOLOR_CONSTRUCTOR_suffixed(identifier)
#define VELO_NSCOLOR_CONSTRUCTOR_none(identifier)
#define VELO_NAMED_COLOR(identifier, name, red, green, blue, constructor) \
    VELO_NSCOLOR_CONSTRUCTOR_##constructor(identifier)
#define VELO_COLOR_CONSTRUCTOR(function, red, green, blue) platform::PlatformColor function(double alpha);
#include "Support/ColorTable.inc"
#undef VELO_NSCOLOR_CONSTRUCTOR_plain
#undef VELO_NSCOLOR_CONSTRUCTOR_suffixed
#undef VELO_NSCOLOR_CONSTRUCTOR_both
#undef VELO_NSCOLOR_CONSTRUCTOR_none

} // namespace support::nscolor
