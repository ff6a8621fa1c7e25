#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace support {

/// The integer in superscript digits, "⁻" in front of negative values; 0 gives the empty text.
std::string superscriptString(std::int64_t n);

/// The integer part of a value of at least 1 in subscript digits; anything below 1 (and a
/// value that is not finite) gives the empty text.
std::string subscriptString(double v);

/// One superscript or subscript digit; "?" outside 0 to 9.
std::string superscriptDigit(std::int64_t digit);
std::string subscriptDigit(std::int64_t digit);

/// "0"..."9", "." and "-" in superscript ("⋅" and "⁻" for the last two); any other text gives "?".
std::string superscriptCharacter(std::string_view character);

/// The value formatted with a printf-style format, every character in superscript.
std::string superscriptFormatted(std::string_view format, float value);

/// The digit value of one superscript or subscript character, or none.
std::optional<int> superscriptDigitValue(std::string_view character);
std::optional<int> subscriptDigitValue(std::string_view character);

/// "10" with the exponent in superscript: 0 gives the empty text, 1 gives "10".
std::string powerOfTenText(std::int64_t exponent);

} // namespace support
