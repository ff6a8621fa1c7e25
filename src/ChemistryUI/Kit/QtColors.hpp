#pragma once

// The platform colours of the chemistry records as Qt draws them, and back. A catalogue colour
// of the text kind ("labelColor", "textColor") follows the palette's text colour, so names
// stay readable in a dark desktop.

#include <QColor>
#include <QPalette>

#include "Platform/Foundation/PlatformColor.hpp"

namespace chemistryui {

/// The colour to draw; `palette` provides the text colour for the label colours.
QColor qColor(const platform::PlatformColor& color, const QPalette& palette = QPalette());
/// An sRGB colour with the components of `color`.
platform::PlatformColor platformColor(const QColor& color);

} // namespace chemistryui
