#pragma once

#include <concepts>
#include <span>
#include <string>

#include <fmt/format.h>

namespace platform {

/// A floating-point number in the platform's text form: the shortest decimal text that reads
/// back as the same value, integral values with a trailing ".0" ("0.0", "12.0", "100.0",
/// "0.5", "1e-08", "1e+16", "-0.0", "inf", "nan").
template <std::floating_point T>
std::string numberText(T value) {
    std::string text = fmt::format("{}", value);
    if (text.find_first_of(".eEn") == std::string::npos) text += ".0";
    return text;
}

/// A list of numbers in the platform's text form: "[" + the numbers' texts joined by ", " + "]"
/// ("[]", "[1e-08]", "[1.0, 2.5]").
std::string numberListText(std::span<const double> values);

} // namespace platform
