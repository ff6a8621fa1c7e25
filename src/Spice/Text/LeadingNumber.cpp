#include "Spice/Text/LeadingNumber.hpp"

#include <cctype>
#include <cstddef>
#include <cstdlib>
#include <locale.h>
#include <string>

namespace spice::detail {

std::string_view leadingNumberText(std::string_view text) noexcept {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    const std::size_t begin = i;
    const auto digits = [&] {
        const std::size_t from = i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
        return i - from;
    };
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t mantissa = digits();
    if (i < text.size() && text[i] == '.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0) return {};
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        const std::size_t mark = i++;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        if (digits() == 0) i = mark;
    }
    return text.substr(begin, i - begin);
}

namespace {

// Kernels and tables write numbers with a point; a Qt program takes the user's locale for the C
// library, in which strtod may expect a comma and stop at the point.
locale_t cLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

} // namespace

double leadingDouble(std::string_view text) {
    const auto number = leadingNumberText(text);
    return number.empty() ? 0 : strtod_l(std::string(number).c_str(), nullptr, cLocale());
}

float leadingFloat(std::string_view text) {
    const auto number = leadingNumberText(text);
    return number.empty() ? 0 : strtof_l(std::string(number).c_str(), nullptr, cLocale());
}

} // namespace spice::detail
