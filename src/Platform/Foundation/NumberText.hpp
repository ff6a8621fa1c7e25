#pragma once

#include <concepts>
#include <span>
#include <string>
#include <string_view>

#include <fmt/compile.h>
#include <fmt/format.h>

namespace platform {

/// Appends a floating-point number in the platform's text form: the shortest decimal text that
/// reads back as the same value, integral values with a trailing ".0" ("0.0", "12.0", "100.0",
/// "0.5", "1e-08", "1e+16", "-0.0", "inf", "nan").
template <std::floating_point T>
void appendNumberText(std::string& text, T value) {
    // The shortest text of a double has at most 24 characters.
    char digits[40];
    const auto end = fmt::format_to(digits, FMT_COMPILE("{}"), value);
    const std::string_view written(digits, static_cast<std::size_t>(end - digits));
    text += written;
    if (written.find_first_of(".eEn") == std::string_view::npos) text += ".0";
}

/// The same as a string of its own.
template <std::floating_point T>
std::string numberText(T value) {
    std::string text;
    appendNumberText(text, value);
    return text;
}

/// A list of numbers in the platform's text form: "[" + the numbers' texts joined by ", " + "]"
/// ("[]", "[1e-08]", "[1.0, 2.5]").
std::string numberListText(std::span<const double> values);

} // namespace platform
