/*
 * Generates functions that build sRGB colours from channels of 0 to 255 and an alpha, by defining
 * macros that the included colour table expands row by row.
 */
#include "Support/NamedPlatformColors.hpp"

namespace support::nscolor {

namespace {

platform::PlatformColor sRGB(int red, int green, int blue, double alpha) {
    return platform::PlatformColor::sRGB(red / 255.0, green / 255.0, blue / 255.0, alpha);
}

} // namespace

#define VELO_NSCOLOR_CONSTRUCTOR_plain(identifier, red, green, blue) \
    platform::PlatformColor identifier(double alpha) { return sRGB(red, green, blue, alpha); }
#define VELO_NSCOLOR_CONSTRUCTOR_suffixed(identifier, red, green, blue) \
    platform::PlatformColor identifier##Color(double alpha) { return sRGB(red, green, blue, alpha); }
#define VELO_NSCOLOR_CONSTRUCTOR_both(identifier, red, green, blue)    \
    VELO_NSCOLOR_CONSTRUCTOR_plain(identifier, red, green, blue)        \
        VELO_NSCOLOR_CONSTRUCTOR_suffixed(identifier, red, green, blue)
#define VELO_NSCOLOR_CONSTRUCTOR_none(identifier, red, green, blue)
// The constructor argument is pasted onto the macro prefix, so it must be plain, suffixed, both or
// none. For an identifier teal, both defines teal(alpha) and tealColor(alpha), while none defines
// nothing.
#define VELO_NAMED_COLOR(identifier, name, red, green, blue, constructor) \
    VELO_NSCOLOR_CONSTRUCTOR_##constructor(identifier, red, green, blue)
#define VELO_COLOR_CONSTRUCTOR(function, red, green, blue) \
    platform::PlatformColor function(double alpha) { return sRGB(red, green, blue, alpha); }
#include "Support/ColorTable.inc"

} // namespace support::nscolor
