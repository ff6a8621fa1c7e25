#pragma once

#include <string_view>

namespace spice::detail {

/// The longest leading decimal number of `text` after white space: an optional sign, digits with
/// at most one point (at least one digit in all), and an exponent only when it has digits. Empty
/// when there is none. Hexadecimal forms, "inf" and "nan" are never taken, unlike in strtod.
std::string_view leadingNumberText(std::string_view text) noexcept;

/// The number `leadingNumberText` finds, read with a decimal point whatever the process's locale;
/// 0 when there is none.
double leadingDouble(std::string_view text);
float leadingFloat(std::string_view text);

} // namespace spice::detail
