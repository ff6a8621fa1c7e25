/*
 * Pins the text a NumberFormatter writes and the numbers it reads under different locales, digit
 * limits, patterns and multipliers. Writing multiplies the value and reading divides by the same
 * multiplier, while the pattern supplies the suffix. Settings are changed between calls on one
 * formatter, so an expectation depends on the assignments above it. The remaining cases cover
 * printf-style formats given at run time and exactString, which adds digits to a formatter's text
 * until it reads back as the value.
 */
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include <gtest/gtest.h>

#include "Platform/Foundation/NumberFormatter.hpp"
#include "Platform/Foundation/StringFormat.hpp"

using namespace platform;

// Case is normalised, an encoding suffix is accepted, and a hyphen works like an underscore. The
// region counts as well as the language: de_DE writes a comma, de-CH a point.
TEST(Locale, IdentifiersAndSeparators) {
    EXPECT_EQ(Locale("EN_CA").identifier(), "en_CA");
    EXPECT_EQ(Locale("EN_CA").decimalSeparator(), ".");
    EXPECT_EQ(Locale("de_DE.UTF-8").decimalSeparator(), ",");
    EXPECT_EQ(Locale("de-CH").decimalSeparator(), ".");
    EXPECT_EQ(Locale("fr_FR").decimalSeparator(), ",");
    EXPECT_EQ(Locale("C").identifier(), "en_US_POSIX");
}

TEST(NumberFormatter, SignificantDigits) {
    NumberFormatter f;
    f.locale = Locale("EN_CA");
    f.usesSignificantDigits = true;
    f.maximumSignificantDigits = 2;
    // Digits past the limit but left of the separator become zeros, so 1234 gives 1200. A carry
    // may add a place: 99.5 gives 100. Tiny values are written out in full, not with an exponent.
    const std::pair<double, const char*> two[] = {
        {2.35, "2.4"}, {2.25, "2.2"},  // half to even on the decimal digits
        {1234, "1200"}, {0.012345, "0.012"}, {500, "500"}, {-3.0, "-3"}, {0, "0"}, {99.5, "100"},
        {5e-20, "0.00000000000000000005"}, {std::nan(""), "NaN"},
        {std::numeric_limits<double>::infinity(), "∞"}, {-std::numeric_limits<double>::infinity(), "-∞"},
    };
    for (const auto& [v, text] : two) EXPECT_EQ(f.string(v), text) << v;
    f.maximumSignificantDigits = 1;
    // With one digit 25 is a tie between 20 and 30, and the even 2 wins.
    EXPECT_EQ(f.string(25), "20");
    EXPECT_EQ(f.string(0.5), "0.5");
    f.maximumSignificantDigits = 4;
    f.maximumFractionDigits = 0;  // a fraction cap also applies when set
    // Four significant digits alone would leave two decimals here; the cap of zero fraction digits
    // removes them.
    EXPECT_EQ(f.string(12.345), "12");
    f.minimumSignificantDigits = 3;
    // The cap is cleared to make room for padding: at least three significant digits turn 2 into
    // 2.00.
    f.maximumFractionDigits.reset();
    EXPECT_EQ(f.string(2), "2.00");
}

TEST(NumberFormatter, FixedFractionDigitsAndLocale) {
    NumberFormatter f;
    f.locale = Locale("en_US");
    f.minimumFractionDigits = 2;
    f.maximumFractionDigits = 2;
    EXPECT_EQ(f.string(2.345), "2.34");  // "2.345" in shortest form: half to even
    // The same tie with an odd digit before the 5: 2.355 goes up to the even 6.
    EXPECT_EQ(f.string(2.355), "2.36");
    EXPECT_EQ(f.string(0.12), "0.12");
    // No grouping separators appear unless asked for, and a negative value that rounds to zero
    // keeps its sign.
    EXPECT_EQ(f.string(1e6), "1000000.00");
    EXPECT_EQ(f.string(-0.001), "-0.00");
    f.locale = Locale("de_DE");
    EXPECT_EQ(f.string(2.5), "2,50");
    EXPECT_EQ(f.number("2,5"), 2.5);
    // Under a comma locale the point is neither a decimal separator nor skipped as grouping, so
    // the text is refused instead of being read as 25.
    EXPECT_EQ(f.number("2.5"), std::nullopt);
}

TEST(NumberFormatter, Parsing) {
    NumberFormatter f;
    f.locale = Locale("EN_CA");
    EXPECT_EQ(f.number("12.5"), 12.5);
    EXPECT_EQ(f.number("-3e-2"), -0.03);
    EXPECT_EQ(f.number("+7"), 7);
    EXPECT_EQ(f.number("abc"), std::nullopt);
    EXPECT_EQ(f.number(""), std::nullopt);
    // The whole text must be a number; a valid start followed by an unknown unit is not read as
    // 12.5.
    EXPECT_EQ(f.number("12.5pC"), std::nullopt);
    EXPECT_EQ(f.number("."), std::nullopt);
}

// A number field takes only a finite number: what the formatter writes for a value that is none
// ("NaN", "∞") and what overflows a double is refused, not read.
TEST(NumberFormatter, ReadsOnlyFiniteNumbers) {
    NumberFormatter plain;
    plain.locale = Locale("en_US");
    NumberFormatter scaled = plain;
    scaled.multiplier = 1e-300; // 1e10 read is 1e310: no finite double
    struct Case {
        const char* text;
        const NumberFormatter* formatter;
        std::optional<double> read;
    };
    // 1e39 is too large for a float but not for a double, so it must be read. For the scaled
    // formatter the typed 1e10 is finite, and only the division by the multiplier overflows.
    const Case cases[] = {
        {"NaN", &plain, std::nullopt},    {"nan", &plain, std::nullopt},   {"inf", &plain, std::nullopt},
        {"-inf", &plain, std::nullopt},   {"∞", &plain, std::nullopt},     {"1e999", &plain, std::nullopt},
        {"-1e999", &plain, std::nullopt}, {"1e39", &plain, 1e39},          {"-2.5", &plain, -2.5},
        {"1e10", &scaled, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.formatter->number(c.text), c.read);
    }
    EXPECT_EQ(plain.string(std::nan("")), "NaN") << "written as before";
}

TEST(NumberFormatter, FloatsNotAllowedReadsWholeNumbersOnly) {
    NumberFormatter f;
    f.locale = Locale("de_DE");
    f.allowsFloats = false;
    EXPECT_EQ(f.number("12"), 12);
    EXPECT_EQ(f.number("-3"), -3);
    EXPECT_EQ(f.number("2,0"), 2) << "a whole value with a zero fraction";
    EXPECT_EQ(f.number("2,5"), std::nullopt);
    // An exponent is judged by the value it gives: 1e-1 is 0.1 and not whole, while 1e400 has no
    // finite double at all.
    EXPECT_EQ(f.number("1e-1"), std::nullopt);
    EXPECT_EQ(f.number("1e400"), std::nullopt);
    f.multiplier = 1000;
    EXPECT_EQ(f.number("5"), 0.005) << "the typed text is what must be whole";
}

TEST(NumberFormatter, MultiplierAndSuffix) {
    NumberFormatter f;
    f.locale = Locale("en_US");
    f.multiplier = 1e9;
    f.setPositiveFormat("# ns");
    // Set after the pattern, since a pattern brings digit counts of its own, as the next test
    // shows.
    f.maximumFractionDigits = 3;
    EXPECT_EQ(f.string(1.5e-9), "1.5 ns");
    EXPECT_EQ(f.string(-2e-8), "-20 ns");
    // The tolerance absorbs the rounding of the division by 1e9, which need not land on the double
    // nearest to the literal.
    EXPECT_NEAR(*f.number("12.5 ns"), 12.5e-9, 1e-21);
    // The suffix may be left out when reading, but a different unit is refused.
    EXPECT_NEAR(*f.number("7"), 7e-9, 1e-21);
    EXPECT_EQ(f.number("7 mV"), std::nullopt);
}

TEST(NumberFormatter, PatternWithIntegerAndFractionDigits) {
    NumberFormatter f;
    f.locale = Locale("en_US");
    f.multiplier = 0.15915494309189535;
    f.setPositiveFormat("#0.##π");
    EXPECT_EQ(f.string(3.141592653589793), "0.5π");
    // The scaled value is about 0.0016, which two fraction digits round to zero; the optional
    // digits then vanish along with the separator.
    EXPECT_EQ(f.string(0.01), "0π");
    f.multiplier = 1e6;
    f.setPositiveFormat("#0.# µs");
    EXPECT_EQ(f.string(1.26e-6), "1.3 µs");
    // Without integer digits a fraction starts at the separator, and zero still shows a digit.
    f.multiplier = 1;
    f.setPositiveFormat("#.### M");
    EXPECT_EQ(f.string(0.154), ".154 M");
    EXPECT_EQ(f.string(0), "0 M");
    // Rounding to three digits leaves nothing, and the text must still be "0 M", not a bare
    // separator or an empty number.
    EXPECT_EQ(f.string(0.00001), "0 M");
    EXPECT_EQ(f.string(2), "2 M");
    f.setPositiveFormat("####0.##kHz");
    // The digit symbols belong to neither affix, and the suffix starts right after them even
    // without a space.
    EXPECT_EQ(f.positivePrefix, "");
    EXPECT_EQ(f.positiveSuffix, "kHz");
}

namespace {

/// The line editor's form: six significant digits.
NumberFormatter scientificForm(const char* locale) {
    NumberFormatter f;
    f.locale = Locale(locale);
    f.scientific = true;
    f.usesSignificantDigits = true;
    f.maximumSignificantDigits = 6;
    return f;
}

struct ScientificCase {
    double value;
    const char* text;
};

} // namespace

TEST(NumberFormatter, ScientificNotation) {
    NumberFormatter f = scientificForm("de_DE");
    using Case = ScientificCase;
    // Rounding can carry into the exponent: 9.9999999 at six digits is 10.0000, written as 1E1.
    // Zero gets the exponent 0.
    for (const Case c : {Case{1234.5, "1,2345E3"}, Case{-0.00015, "-1,5E-4"}, Case{0, "0E0"}, Case{9.9999999, "1E1"},
                         Case{5, "5E0"}})
        EXPECT_EQ(f.string(c.value), c.text) << c.value;
    EXPECT_DOUBLE_EQ(*f.number("1,2345E3"), 1234.5);
    // A lower-case e is read as well, though an upper-case one is written.
    EXPECT_DOUBLE_EQ(*f.number("2e-3"), 0.002);
    EXPECT_EQ(f.string(std::nan("")), "NaN");
}

// Below the smallest normal double no power of ten divides the value back into a mantissa: the
// digits are the value's own, and the text reads back as the same value.
TEST(NumberFormatter, ScientificSubnormalValuesReadBack) {
    NumberFormatter f = scientificForm("en_US");
    using Case = ScientificCase;
    // Subnormal doubles lie about 5e-324 apart, so 9.999999e-321 is the same double as 1e-320 and
    // has the same text. The smallest one, given as 4.9e-324, needs only the digit 5.
    for (const Case c : {Case{1e-320, "1E-320"}, Case{4.9e-324, "5E-324"}, Case{-1.5e-310, "-1.5E-310"},
                         Case{2.2250738585072014e-308, "2.22507E-308"}, Case{9.999999e-321, "1E-320"},
                         Case{1.7976931348623157e308, "1.79769E308"}}) {
        SCOPED_TRACE(c.text);
        const auto text = f.string(c.value);
        EXPECT_EQ(text, c.text);
        ASSERT_TRUE(f.number(*text));
        double written = 0; // strtod, std::stod's reader, calls a subnormal value out of range
        std::from_chars(c.text, c.text + std::strlen(c.text), written);
        // Compared with the number in the text, not with c.value: six digits shorten
        // 2.2250738585072014e-308 to 2.22507E-308, which is another double.
        EXPECT_EQ(*f.number(*text), written) << "read back";
    }
    EXPECT_EQ(f.number("1e-320"), 1e-320);
    // Fraction digits instead of significant ones round the mantissa the same way.
    f.usesSignificantDigits = false;
    f.minimumFractionDigits = 2;
    f.maximumFractionDigits = 2;
    EXPECT_EQ(f.string(1e-320), "1.00E-320");
    // The mantissa rounds up to 10.00, so it becomes 1.00 and the exponent moves from -321 to
    // -320.
    EXPECT_EQ(f.string(9.996e-321), "1.00E-320");
}

TEST(StringFormat, CLocaleAndRuntimeFormats) {
    EXPECT_EQ(stringWithFormat("%.1fV", 2.5), "2.5V");
    // 1.005 is stored slightly below the tie, so printf rounds down because of the stored value,
    // whereas NumberFormatter rounds the shortest decimal digits.
    EXPECT_EQ(formatFloatingValue("%.2f", 1.005), "1.00");  // printf rounds the binary value
    // The doubled percent sign is literal text, and the width 9 pads the seven characters of
    // 1.5e+03 with two spaces.
    EXPECT_EQ(formatFloatingValue("x%%%9.1e", 1500.0), "x%  1.5e+03");
    // A run-time format must hold exactly one floating conversion. Here %d expects an int, a
    // second %f has no argument, %n would write through a pointer, and plain text converts
    // nothing; each yields nullopt.
    EXPECT_EQ(formatFloatingValue("%d", 1.0), std::nullopt);
    EXPECT_EQ(formatFloatingValue("%f%f", 1.0), std::nullopt);
    EXPECT_EQ(formatFloatingValue("%n", 1.0), std::nullopt);
    EXPECT_EQ(formatFloatingValue("plain", 1.0), std::nullopt);
}

// The exact text keeps the formatter's own text where it shows the value, and adds only the
// digits a value needs to read back as itself: no "0 mm" for 0.5 mm, no "13 V" for 12.6 V.
TEST(NumberFormatter, ExactStringReadsBackAsTheValue) {
    NumberFormatter mm;
    mm.locale = Locale("en_US");
    mm.setPositiveFormat("# mm");
    mm.multiplier = 1000;
    NumberFormatter ns = mm;
    ns.setPositiveFormat("# ns");
    ns.multiplier = 1e9;
    // emplace returns a reference to the value it stores, so both limits become 1, and 1e-8 keeps
    // its zero as "10.0 ns".
    ns.minimumFractionDigits = ns.maximumFractionDigits.emplace(1);
    NumberFormatter volts;
    volts.locale = Locale("de_DE");
    volts.setPositiveFormat("# V");
    volts.allowsFloats = false;
    NumberFormatter scientific;
    scientific.locale = Locale("en_US");
    scientific.scientific = scientific.usesSignificantDigits = true;
    // One fraction digit cannot hold 1.25, so the ns text for 1.25e-9 grows to "1.25 ns"; 4.71e-7
    // already reads back from "471.0 ns" and stays. The entries refer to the formatters above and
    // do not copy them.
    const struct {
        const NumberFormatter& formatter;
        double value;
        const char* text;
    } cases[]{
        {mm, 0.811, "811 mm"},       {mm, 0.0005, "0.5 mm"},       {mm, 0.81125, "811.25 mm"},
        {mm, 0.6, "600 mm"},         {mm, 1e-5, "0.01 mm"},        {mm, 0, "0 mm"},
        {ns, 1e-8, "10.0 ns"},       {ns, 1.25e-9, "1.25 ns"},     {ns, 5e-11, "0.05 ns"},
        {ns, 4.71e-7, "471.0 ns"},   {volts, 12.6, "12,6 V"},      {volts, 2500, "2500 V"},
        {volts, 0.5, "0,5 V"},       {volts, -1.5, "-1,5 V"},      {scientific, 1.2345678e-12, "1.2345678E-12"},
        {scientific, 2, "2E0"},      {scientific, 1e-300, "1E-300"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto text = exactString(c.formatter, c.value);
        ASSERT_TRUE(text);
        EXPECT_EQ(*text, c.text);
        NumberFormatter reader = c.formatter;
        // The volts formatter takes whole numbers only and would refuse its own exact text "12,6
        // V", so a copy with fractions allowed does the reading.
        reader.allowsFloats = true;
        const auto read = reader.number(*text);
        ASSERT_TRUE(read);
        EXPECT_DOUBLE_EQ(*read, c.value);
    }
    // A float's value shows the float's digits, not the double's.
    EXPECT_EQ(exactString(mm, static_cast<double>(0.811f)), "811 mm");
    EXPECT_EQ(exactString(volts, static_cast<double>(12.6f)), "12,6 V");
    EXPECT_EQ(exactString(mm, std::nan("")), "NaN");
    EXPECT_EQ(exactString(mm, std::numeric_limits<double>::infinity()), "\u221E");
}
