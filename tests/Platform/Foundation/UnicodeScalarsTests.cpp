/*
 * Checks the decoding of UTF-8 into code points, with U+FFFD for broken input, and the test for
 * decimal digits across scripts.
 */
#include <gtest/gtest.h>

#include <string>

#include "Platform/Foundation/UnicodeScalars.hpp"

namespace {

TEST(UnicodeScalarsTest, DecodesUtf8AndReplacesEachBrokenByte) {
    EXPECT_EQ(platform::unicodeScalars(""), U"");
    EXPECT_EQ(platform::unicodeScalars("C\xC2\xB9\xE2\x82\x82\xF0\x9F\x98\x80"), U"C\u00B9\u2082\U0001F600");
    // A cut sequence, a stray continuation byte and an overlong slash.
    EXPECT_EQ(platform::unicodeScalars("\xE2\x82" "C"), U"\uFFFDC");
    EXPECT_EQ(platform::unicodeScalars("\x80" "C"), U"\uFFFDC");
    // Two replacements, because 0xC0 can never begin a sequence and 0xAF is then a stray byte; the
    // cut but well-begun "\xE2\x82" above gives just one.
    EXPECT_EQ(platform::unicodeScalars("\xC0\xAF"), U"\uFFFD\uFFFD");
}

TEST(UnicodeScalarsTest, DecimalDigitsOfEveryScriptButNoScriptDigits) {
    for (char32_t digit : {U'0', U'9', U'\uFF12' /* full-width 2 */, U'\u0663' /* Arabic-Indic 3 */,
                           U'\u096A' /* Devanagari 4 */})
        EXPECT_TRUE(platform::isDecimalDigit(digit)) << static_cast<unsigned>(digit);
    // Superscripts, subscripts and fractions have a numeric value but are not decimal digits.
    for (char32_t other : {U'C', U' ', U'\u00B9', U'\u2082', U'\u2155' /* one fifth */, U'\uFFFD'})
        EXPECT_FALSE(platform::isDecimalDigit(other)) << static_cast<unsigned>(other);
}

} // namespace
