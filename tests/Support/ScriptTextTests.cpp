/*
 * Checks the helpers that prepare axis labels: superscript and subscript text, padded ranges and
 * steps, unit prefixes, powers of ten, and styled text runs. Most tests are tables of inputs with
 * expected results, and the functions keep no state between calls. Script text comes in two forms:
 * one swaps characters for their Unicode script forms, the other keeps the plain characters and
 * changes font size and baseline. Input that cannot be converted gives "?", an empty text or an
 * empty optional, while ranges with too few values throw.
 */
#include <cmath>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "Support/AttributedText.hpp"
#include "Support/AxisArithmetic.hpp"
#include "Support/BaseName.hpp"
#include "Support/ScriptText.hpp"

using namespace support;

TEST(ScriptText, SuperscriptStringTable) {
    // Zero gives an empty text here, although superscriptDigit(0) does give a raised 0.
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, ""}, {305, "³⁰⁵"}, {-12, "⁻¹²"}, {1234567890, "¹²³⁴⁵⁶⁷⁸⁹⁰"}, {-3, "⁻³"}, {10, "¹⁰"},
        {std::numeric_limits<std::int64_t>::max(), "⁹²²³³⁷²⁰³⁶⁸⁵⁴⁷⁷⁵⁸⁰⁷"},
        // The most negative integer has no positive counterpart; it is still written in full.
        {std::numeric_limits<std::int64_t>::min(), "⁻⁹²²³³⁷²⁰³⁶⁸⁵⁴⁷⁷⁵⁸⁰⁸"},
    };
    for (const auto& [n, text] : cases) EXPECT_EQ(superscriptString(n), text) << n;
}

TEST(ScriptText, SubscriptStringWritesOnlyTheIntegerPart) {
    // The fraction is cut off, not rounded: 12.7 gives 12. Values below 1, negative ones included,
    // and those that are not finite give an empty text.
    const std::pair<double, const char*> cases[] = {
        {12.7, "₁₂"}, {0.5, ""}, {0.0, ""}, {-3.0, ""}, {1.0, "₁"}, {100.0, "₁₀₀"}, {907.0, "₉₀₇"},
        {std::nan(""), ""}, {std::numeric_limits<double>::infinity(), ""},
    };
    for (const auto& [v, text] : cases) EXPECT_EQ(subscriptString(v), text) << v;
}

TEST(ScriptText, SingleCharactersAndDigits) {
    EXPECT_EQ(superscriptDigit(0), "⁰");
    EXPECT_EQ(superscriptDigit(1), "\u00B9");
    // A digit outside 0 to 9 becomes "?", so a bad value stays visible in a label.
    EXPECT_EQ(superscriptDigit(10), "?");
    EXPECT_EQ(subscriptDigit(9), "₉");
    EXPECT_EQ(subscriptDigit(-1), "?");
    EXPECT_EQ(superscriptCharacter("."), "\u22C5");
    EXPECT_EQ(superscriptCharacter("-"), "\u207B");
    EXPECT_EQ(superscriptCharacter("e"), "?");
    // The argument must be a single character; a longer text is not converted piece by piece.
    EXPECT_EQ(superscriptCharacter("12"), "?");
    EXPECT_EQ(superscriptFormatted("%.1f", 2.5f), "²⋅⁵");
    EXPECT_EQ(superscriptFormatted("%.0f", -3.0f), "⁻³");
    EXPECT_EQ(superscriptFormatted("%s", 1.0f), "");  // not a floating conversion
    // Only one value is supplied, so a format with two conversions is refused with an empty text.
    EXPECT_EQ(superscriptFormatted("%.1f %.1f", 1.0f), "");
    // Literal text of the format is replaced character by character, not byte by byte.
    EXPECT_EQ(superscriptFormatted("%.1f \u00B5", 2.5f), "²⋅⁵??");
    // U+2212 is a minus sign that takes three bytes in UTF-8 and is not the ASCII hyphen that
    // "%.0f" writes for negative numbers. It has no conversion and gives one "?", not three.
    EXPECT_EQ(superscriptFormatted("\u2212%.0f", 3.0f), "?³");
}

TEST(ScriptText, DigitValuesReadBack) {
    EXPECT_EQ(superscriptDigitValue("¹"), 1);
    // Unicode keeps raised 1, 2 and 3 outside the block that starts at U+2070. The reader also
    // accepts the places they would have there, U+2071 and U+2072, as 1 and 2.
    EXPECT_EQ(superscriptDigitValue("\u2071"), 1);
    EXPECT_EQ(superscriptDigitValue("\u2072"), 2);
    EXPECT_EQ(superscriptDigitValue("³"), 3);
    EXPECT_EQ(superscriptDigitValue("⁰"), 0);
    EXPECT_EQ(superscriptDigitValue("⁹"), 9);
    EXPECT_EQ(superscriptDigitValue("1"), std::nullopt);
    EXPECT_EQ(superscriptDigitValue("₁"), std::nullopt);
    // Writing and reading must agree for all ten digits, so a change to one table needs the same
    // change in the other.
    for (int d = 0; d <= 9; ++d) EXPECT_EQ(subscriptDigitValue(subscriptDigit(d)), d);
    EXPECT_EQ(subscriptDigitValue("¹"), std::nullopt);
    EXPECT_EQ(subscriptDigitValue(""), std::nullopt);
}

TEST(ScriptText, PowerOfTenText) {
    EXPECT_EQ(powerOfTenText(-3), "10⁻³");
    // An exponent of 1 is left out, and an exponent of 0 gives no text at all instead of "1".
    EXPECT_EQ(powerOfTenText(1), "10");
    EXPECT_EQ(powerOfTenText(0), "");
    EXPECT_EQ(powerOfTenText(4), "10⁴");
}

TEST(AxisArithmetic, RangesAndSteps) {
    // The range 10 to 30 spans 20 and grows by 1, a twentieth, at each end.
    EXPECT_EQ(paddedRange(std::vector<double>{10, 30}), (std::vector<double>{9, 31}));
    // Equal ends would leave a range of no width, so they are moved apart: 0.5 down and 2 up for a
    // value of 5.
    EXPECT_EQ(paddedRange(std::vector<double>{5, 5}), (std::vector<double>{4.5, 7}));
    EXPECT_EQ(paddedRange(std::vector<float>{5, 5}), (std::vector<float>{4.5f, 7.0f}));
    EXPECT_THROW(paddedRange(std::vector<double>{1}), std::invalid_argument);

    const std::vector<double> span{0, 100};
    // The steps are round numbers, and a larger second argument gives a coarser one: 2, 5, then 10
    // over the same span.
    EXPECT_DOUBLE_EQ(niceStep(span, 0.1), 2);
    EXPECT_DOUBLE_EQ(niceStep(span, 0.2), 5);
    EXPECT_DOUBLE_EQ(niceStep(span, 0.5), 10);
    EXPECT_FLOAT_EQ(niceStep(std::vector<float>{0, 100}, 0.2f), 5.0f);
    EXPECT_THROW(niceStep(std::vector<double>{}, 0.1), std::invalid_argument);

    EXPECT_DOUBLE_EQ(magnitudeStep(std::vector<double>{3, 250, -7}), 100);
    // The largest value counts, not the largest magnitude: 3 gives a step of 1, whereas 500 would
    // have given 100. In the line before, 250 gives 100.
    EXPECT_DOUBLE_EQ(magnitudeStep(std::vector<double>{-500, 3}), 1);
    EXPECT_THROW(magnitudeStep(std::vector<double>{}), std::invalid_argument);
}

TEST(AxisArithmetic, UnitPrefixes) {
    // The factor is what a value is multiplied by to suit its prefix: 0.004 × 1000 is 4 with "m".
    // The change to "k" comes before 1000, so 250 is shown as 0.25, while 50 has no prefix. Zero
    // and NaN end up at the smallest prefix, "f".
    const std::tuple<double, const char*, double> cases[] = {
        {0.004, "m", 1000}, {250, "k", 0.001}, {50, "", 1}, {0, "f", 1e15}, {1e6, "M", 1e-6},
        {5e-6, "µ", 1e6}, {5e-9, "n", 1e9}, {5e-12, "p", 1e12}, {std::nan(""), "f", 1e15},
    };
    for (const auto& [v, prefix, factor] : cases) {
        auto [p, f] = unitPrefix(v);
        EXPECT_EQ(p, prefix) << v;
        EXPECT_DOUBLE_EQ(f, factor) << v;
    }
    auto [pf, ff] = unitPrefix(0.004f);
    EXPECT_EQ(pf, "m");
    EXPECT_FLOAT_EQ(ff, 1000.0f);

    std::string prefix = "x";
    // The prefix is returned through the second argument and overwrites what was there, also with
    // an empty text when no prefix is needed, as the 1.5 case shows.
    EXPECT_DOUBLE_EQ(unitPrefixScale(std::vector<double>{0.5, 0.2}, prefix), 1000);
    EXPECT_EQ(prefix, "m");
    EXPECT_DOUBLE_EQ(unitPrefixScale(std::vector<double>{1.5}, prefix), 1);
    EXPECT_EQ(prefix, "");
    EXPECT_FLOAT_EQ(unitPrefixScale(std::vector<float>{0.5f, 0.2f}, prefix), 1000.0f);
    EXPECT_EQ(prefix, "m");
}

TEST(AxisArithmetic, ScientificParts) {
    // The parts satisfy mantissa = value × scale, with scale 10^-exponent: -2500 × 0.001 = -2.5.
    // The sign stays with the mantissa.
    const auto parts = scientificParts(-2500.0);
    ASSERT_TRUE(parts);
    EXPECT_EQ(parts->exponent, 3);
    EXPECT_DOUBLE_EQ(parts->mantissa, -2.5);
    EXPECT_DOUBLE_EQ(parts->scale, 0.001);
    const auto small = scientificParts(5e-20f);
    ASSERT_TRUE(small);
    EXPECT_EQ(small->exponent, -20);
    EXPECT_NEAR(small->mantissa, 5.0f, 1e-5f);
    // Zero has no power of ten to take out, so it gives no parts, like infinity and NaN.
    EXPECT_FALSE(scientificParts(0.0));
    EXPECT_FALSE(scientificParts(std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(scientificParts(std::nan("")));
}

TEST(BaseName, CutsAtFirstDot) {
    EXPECT_EQ(baseName("catalog.v2.archive"), "catalog");
    EXPECT_EQ(baseName("catalog"), "catalog");
    EXPECT_EQ(baseName(".hidden"), "");
    // Only the last path component is cut; the dot in the folder name "dir.d" plays no part.
    EXPECT_EQ(baseNameOf(std::filesystem::path("/tmp/dir.d/Library.lineTypes.plist")), "Library");
    EXPECT_EQ(baseNameOf(std::nullopt), std::nullopt);
    // A folder URL ends with a separator; its last component is still the folder's name.
    EXPECT_EQ(baseNameOf(std::filesystem::path("/tmp/Library.lineTypes/")), "Library");
    EXPECT_EQ(baseNameOf(std::filesystem::path("Archive.tar.gz")), "Archive");
}

TEST(AttributedText, RunsCarrySizeOffsetAndColour) {
    const platform::RGBAColor red{1, 0, 0, 1};
    const auto sup = superscriptAttributedString("2+", 12, platform::FontWeight::bold, red);
    ASSERT_EQ(sup.runs().size(), 1u);
    EXPECT_EQ(sup.runs()[0].text, "2+");  // the text itself is not converted
    // Size 12 becomes 12 × 0.75 = 9 and is raised by 6; the subscript below has the same size but
    // is lowered by 4.
    EXPECT_DOUBLE_EQ(sup.runs()[0].fontSize, 9);
    EXPECT_DOUBLE_EQ(sup.runs()[0].baselineOffset, 6);
    EXPECT_DOUBLE_EQ(sup.runs()[0].fontWeight, platform::FontWeight::bold);
    EXPECT_EQ(sup.runs()[0].color, red);

    const auto sub = subscriptAttributedString("2", 12, platform::FontWeight::regular, red);
    EXPECT_DOUBLE_EQ(sub.runs()[0].baselineOffset, -4);
    EXPECT_DOUBLE_EQ(sub.runs()[0].fontSize, 9);
    // round() takes halves away from zero: 10 × 0.75 = 7.5 gives 8.
    EXPECT_DOUBLE_EQ(subscriptAttributedString("2", 10, 0, red).runs()[0].fontSize, 8);

    // Only the middle text is lowered. The last run returns to baseline 0, so it needs a run of
    // its own.
    const auto formula = subscriptedAttributedString("H", "2", "O", red, 12, platform::FontWeight::regular);
    EXPECT_EQ(formula.string(), "H2O");
    ASSERT_EQ(formula.runs().size(), 3u);
    EXPECT_DOUBLE_EQ(formula.runs()[1].baselineOffset, -4);
    EXPECT_DOUBLE_EQ(formula.runs()[2].baselineOffset, 0);

    // Follows the rule of the plain text version: nothing for 0, a lone "10" for 1, and a separate
    // exponent run for other powers.
    EXPECT_TRUE(powerOfTenAttributedString(0, red, 12).empty());
    EXPECT_EQ(powerOfTenAttributedString(1, red, 12).runs().size(), 1u);
    const auto power = powerOfTenAttributedString(-3, red, 12);
    ASSERT_EQ(power.runs().size(), 2u);
    EXPECT_EQ(power.runs()[0].text, "10");
    // The exponent keeps ordinary characters, because the smaller font and raised baseline already
    // make it a superscript.
    EXPECT_EQ(power.runs()[1].text, "-3");
    EXPECT_DOUBLE_EQ(power.runs()[1].fontSize, 9);
    EXPECT_DOUBLE_EQ(power.runs()[1].baselineOffset, 6);
}
