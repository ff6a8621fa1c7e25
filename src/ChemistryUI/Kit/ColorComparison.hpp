#pragma once

// Whether two colours of the chemistry records are the same colour to the eye of a colour
// dialog: equal RGBA components (clamped to 0...1) to the 16 bits per component a Qt colour
// keeps, whatever colour space or catalogue name they carry. A colour that went through the
// dialog unchanged is thus no change.

#include "Platform/Foundation/PlatformColor.hpp"

namespace chemistryui {

bool sameColor(const platform::PlatformColor& a, const platform::PlatformColor& b);

} // namespace chemistryui
