#pragma once

// The chemistry records' colours (platform::PlatformColor) as Qt colours and back, and their
// comparison by the RGBA components in sRGB, so that a colour that went through a colour dialog
// unchanged counts as the same colour.

#include <QColor>

#include "Platform/Foundation/PlatformColor.hpp"

namespace chemistryui {

QColor qColor(const platform::PlatformColor& color);
/// An sRGB colour of the Qt colour's components.
platform::PlatformColor platformColor(const QColor& color);
/// Equal RGBA components (to the precision a Qt colour keeps).
bool sameColor(const platform::PlatformColor& a, const platform::PlatformColor& b);

} // namespace chemistryui
