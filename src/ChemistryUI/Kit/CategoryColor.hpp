#pragma once

// The colour in which the chemistry tables draw a line type's texts.

#include <optional>

#include <QColor>

#include "Platform/Foundation/PlatformColor.hpp"

namespace chemistryui {

/// The colour as Qt draws it; none for a system colour (the label colour of an undefined
/// category), which the palette gives in the desktop's light or dark appearance.
std::optional<QColor> categoryColor(const platform::PlatformColor& color);

} // namespace chemistryui
