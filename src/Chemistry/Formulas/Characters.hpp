#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace chemistry::detail {

/// The text split into user-perceived characters: each code point with the combining marks,
/// variation selectors and zero-width joins that follow it. Invalid bytes stand alone.
std::vector<std::string_view> characters(std::string_view text);

/// The character lies between "a" and "z" (a one-byte lower-case letter).
inline bool isLowercaseLetter(std::string_view c) { return c.size() == 1 && c[0] >= 'a' && c[0] <= 'z'; }
inline bool isLetter(std::string_view c) {
    return c.size() == 1 && ((c[0] >= 'a' && c[0] <= 'z') || (c[0] >= 'A' && c[0] <= 'Z'));
}

/// An optional sign and decimal digits fitting a signed 64-bit integer; nothing otherwise.
bool parseInteger(std::string_view text, long long& value);

} // namespace chemistry::detail
