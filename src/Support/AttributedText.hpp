#pragma once

#include <cstdint>
#include <string>

#include "Platform/Foundation/RichText.hpp"

namespace support {

/// Text in the system font of the size and weight, on the baseline.
platform::RichText plainAttributedString(const std::string& text, double fontSize, double weight,
                                         const platform::PlatformColor& color);
/// Text in a font of round(size × 0.75), raised by size × 0.5.
platform::RichText superscriptAttributedString(const std::string& text, double fontSize, double weight,
                                               const platform::PlatformColor& color);
/// Text in a font of round(size × 0.75), lowered by size / 3.
platform::RichText subscriptAttributedString(const std::string& text, double fontSize, double weight,
                                             const platform::PlatformColor& color);

/// Plain text followed by a subscript.
platform::RichText subscriptedAttributedString(const std::string& text, const std::string& subscript,
                                               const platform::PlatformColor& color, double fontSize, double weight);
/// Plain text, a subscript, then plain trailing text.
platform::RichText subscriptedAttributedString(const std::string& text, const std::string& subscript,
                                               const std::string& suffix, const platform::PlatformColor& color,
                                               double fontSize, double weight);

/// "10" with the exponent's decimal digits as a raised run; 0 gives nothing, 1 only "10".
platform::RichText powerOfTenAttributedString(std::int64_t exponent, const platform::PlatformColor& color,
                                              double fontSize);

} // namespace support
