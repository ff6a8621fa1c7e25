#pragma once

#include <concepts>
#include <string>

#include <fmt/format.h>

namespace numericalmethods {

/// A floating-point number as the diagnostic texts write it: the shortest decimal text
/// that reads back as the same value, integral values with a trailing ".0" ("1.0", "0.5",
/// "1e-07", "inf", "nan").
template <std::floating_point T>
std::string numberText(T value) {
    std::string text = fmt::format("{}", value);
    if (text.find_first_of(".eEn") == std::string::npos) text += ".0";
    return text;
}

} // namespace numericalmethods
