/*
 * Converts numbers to superscript or subscript text in UTF-8 and maps single characters back to
 * digit values. Two digit tables, indexed by digit value, serve both directions. Whole numbers are
 * split by integer division, floating-point values by powers of ten, and formatted numbers
 * character by character. The functions keep no state between calls.
 */
#include "Support/ScriptText.hpp"

#include <array>
#include <cmath>

#include "Platform/Foundation/StringFormat.hpp"

namespace support {

namespace {

// The entries are strings because each character takes two or three bytes in UTF-8.
constexpr std::array<std::string_view, 10> superscripts{"⁰", "¹", "²", "³", "⁴", "⁵", "⁶", "⁷", "⁸", "⁹"};
constexpr std::array<std::string_view, 10> subscripts{"₀", "₁", "₂", "₃", "₄", "₅", "₆", "₇", "₈", "₉"};
constexpr std::string_view superscriptMinus = "⁻";
constexpr std::string_view superscriptDot = "⋅";
constexpr std::string_view unknownDigit = "?";

/// A digit from a floating-point quotient: only 0...9 have a character.
std::string_view digitFromQuotient(double d, const std::array<std::string_view, 10>& table) {
    // Written as a negated range so that NaN fails it too and the cast to an index stays valid.
    if (!(d >= 0.0 && d <= 9.0)) return unknownDigit;
    return table[static_cast<std::size_t>(d)];
}

} // namespace

std::string superscriptString(std::int64_t n) {
    // Digits of the exact magnitude: the most negative integer has no positive 64-bit counterpart,
    // so the magnitude is taken as an unsigned value.
    std::uint64_t magnitude = n < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
    std::string digits;
    while (magnitude > 0) {
        // Digits come out lowest first, so each goes in front: -12 gives "²", then "¹²", and the
        // sign last, "⁻¹²". A magnitude of 0 never enters the loop.
        digits.insert(0, superscripts[magnitude % 10]);
        magnitude /= 10;
    }
    if (n < 0) digits.insert(0, superscriptMinus);
    return digits;
}

std::string subscriptString(double v) {
    std::string text;
    if (!std::isfinite(v) || !(v >= 1.0)) return text;
    double x = v;
    // Works down from the highest power of ten and stops at the units, which drops the fraction:
    // 305.7 gives 3, 0 and 5, hence "₃₀₅".
    for (double p = std::floor(std::log10(x)); p >= 0.0; p -= 1.0) {
        const double t = std::pow(10.0, p);
        const double d = std::floor(x / t);
        text += digitFromQuotient(d, subscripts);
        // Removes the digit just written, so that the next quotient is again a single digit.
        x -= t * d;
    }
    return text;
}

std::string superscriptDigit(std::int64_t digit) {
    return std::string(digit >= 0 && digit <= 9 ? superscripts[static_cast<std::size_t>(digit)] : unknownDigit);
}

std::string subscriptDigit(std::int64_t digit) {
    return std::string(digit >= 0 && digit <= 9 ? subscripts[static_cast<std::size_t>(digit)] : unknownDigit);
}

std::string superscriptCharacter(std::string_view character) {
    // The tested characters are single bytes in UTF-8, so a longer sequence goes straight to "?".
    if (character.size() == 1) {
        const char c = character[0];
        if (c >= '0' && c <= '9') return std::string(superscripts[static_cast<std::size_t>(c - '0')]);
        if (c == '.') return std::string(superscriptDot);
        if (c == '-') return std::string(superscriptMinus);
    }
    return std::string(unknownDigit);
}

std::string superscriptFormatted(std::string_view format, float value) {
    const auto formatted = platform::formatFloatingValue(format, static_cast<double>(value));
    std::string text;
    // Without a formatted result the text is empty, not "?". With "%.1f", -2.5 becomes "⁻²⋅⁵"; the
    // "e" and "+" of an exponent format each become "?".
    if (!formatted) return text;
    // The number is ASCII, but literal text of the format may hold multi-byte UTF-8 characters:
    // each character, not each byte, becomes one superscript character.
    const std::string_view result = *formatted;
    for (std::size_t i = 0; i < result.size();) {
        const auto lead = static_cast<unsigned char>(result[i]);
        // The lead byte tells how many bytes the character has; a stray continuation byte counts
        // as one, so the loop always advances.
        std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        while (length > 1 && i + length > result.size()) --length;
        text += superscriptCharacter(result.substr(i, length));
        i += length;
    }
    return text;
}

std::optional<int> superscriptDigitValue(std::string_view character) {
    if (character == "⁰") return 0;
    // The characters for 1, 2 and 3 lie outside the Unicode block of the other superscripts; the
    // code points at their places in that block are accepted as well.
    if (character == "¹" || character == "\u2071") return 1;
    if (character == "²" || character == "\u2072") return 2;
    if (character == "³" || character == "\u2073") return 3;
    // 0 to 3 are settled above, so the table search begins at 4.
    for (int d = 4; d <= 9; ++d)
        if (character == superscripts[static_cast<std::size_t>(d)]) return d;
    return std::nullopt;
}

std::optional<int> subscriptDigitValue(std::string_view character) {
    for (int d = 0; d <= 9; ++d)
        if (character == subscripts[static_cast<std::size_t>(d)]) return d;
    return std::nullopt;
}

std::string powerOfTenText(std::int64_t exponent) {
    // Without this case the empty superscript of 0 would leave "10", which reads as the first
    // power.
    if (exponent == 0) return {};
    if (exponent == 1) return "10";
    return "10" + superscriptString(exponent);
}

} // namespace support
