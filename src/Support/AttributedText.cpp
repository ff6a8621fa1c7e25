/*
 * Builds rich text from runs that share a colour and differ in font size and vertical offset. The
 * single-run builders are the base; the subscripted forms and the power of ten append such runs in
 * reading order to one result. Sizes and offsets all derive from the font size of the main text,
 * so the parts keep their proportions when it changes.
 */
#include "Support/AttributedText.hpp"

#include <cmath>

namespace support {

namespace {
platform::RichTextRun run(const std::string& text, double fontSize, double weight, double offset,
                          const platform::PlatformColor& color) {
    return platform::RichTextRun{text, fontSize, weight, offset, color};
}
// Raised and lowered text has three quarters of the main size, rounded to a whole number: 12 gives
// 9, and 10 gives 8 because 7.5 rounds up.
double scriptFontSize(double fontSize) { return std::round(fontSize * 0.75); }
} // namespace

platform::RichText plainAttributedString(const std::string& text, double fontSize, double weight,
                                         const platform::PlatformColor& color) {
    return platform::RichText(run(text, fontSize, weight, 0.0, color));
}

platform::RichText superscriptAttributedString(const std::string& text, double fontSize, double weight,
                                               const platform::PlatformColor& color) {
    // The offset comes from the full font size, not the reduced one: size 12 gives a run of size 9
    // raised by 6.
    return platform::RichText(run(text, scriptFontSize(fontSize), weight, fontSize * 0.5, color));
}

platform::RichText subscriptAttributedString(const std::string& text, double fontSize, double weight,
                                             const platform::PlatformColor& color) {
    // A negative offset lowers the run, by 4 at size 12.
    return platform::RichText(run(text, scriptFontSize(fontSize), weight, -fontSize / 3.0, color));
}

platform::RichText subscriptedAttributedString(const std::string& text, const std::string& subscript,
                                               const platform::PlatformColor& color, double fontSize, double weight) {
    platform::RichText result;
    result.append(plainAttributedString(text, fontSize, weight, color));
    result.append(subscriptAttributedString(subscript, fontSize, weight, color));
    return result;
}

platform::RichText subscriptedAttributedString(const std::string& text, const std::string& subscript,
                                               const std::string& suffix, const platform::PlatformColor& color,
                                               double fontSize, double weight) {
    platform::RichText result = subscriptedAttributedString(text, subscript, color, fontSize, weight);
    result.append(plainAttributedString(suffix, fontSize, weight, color));
    return result;
}

platform::RichText powerOfTenAttributedString(std::int64_t exponent, const platform::PlatformColor& color,
                                              double fontSize) {
    platform::RichText result;
    // Exponent 0 gives an empty text, not "1", and exponent 1 gives a bare "10". Any other,
    // negative ones included, is raised behind the "10" with its sign.
    if (exponent == 0) return result;
    result.append(run("10", fontSize, platform::FontWeight::regular, 0.0, color));
    if (exponent != 1)
        result.append(run(std::to_string(exponent), scriptFontSize(fontSize), platform::FontWeight::regular,
                          fontSize * 0.5, color));
    return result;
}

} // namespace support
