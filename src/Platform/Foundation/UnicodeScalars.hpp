#pragma once

// Unicode scalars of UTF-8 text and the character properties that readers of typed text need.
// The platform's Unicode data (ICU) stay out of this header. Thread-safe.

#include <string>
#include <string_view>

namespace platform {

/// The Unicode scalars of UTF-8 text, in order; each byte that is no valid UTF-8 gives one
/// U+FFFD REPLACEMENT CHARACTER.
std::u32string unicodeScalars(std::string_view text);

/// A decimal digit of any script (general category Nd): "0" to "9", but also full-width,
/// Arabic-Indic or Devanagari digits. Superscript and subscript digits are no decimal digits.
bool isDecimalDigit(char32_t scalar);

} // namespace platform
