/*
 * Compares the label text of the formatters with literal strings, over tables of ordinary,
 * boundary and special values. Numbers go to the static string functions, and stringForObjectValue
 * is tried with values of several types, where text gives an empty label.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "Support/EmptyFormatter.hpp"
#include "Support/PowerFormatter.hpp"
#include "Support/VoltFormatter.hpp"

using namespace support;

TEST(PowerFormatter, Texts) {
    // Magnitudes from 1 up to 100 lose their fraction, so 99.9 reads 99, and powers of ten begin
    // at 100. The exponent is chosen before the mantissa is rounded to one decimal: 9970 is
    // 9.97∙10³ and reads 10.0∙10³. A mantissa of 1 is left out only for positive values.
    const std::pair<double, const char*> cases[] = {
        {1000, "10³"}, {2500, "2.5∙10³"}, {0.001, "10⁻³"}, {0.00025, "2.5∙10⁻⁴"}, {-2000, "-2∙10³"},
        {-1000, "-1∙10³"}, {99.9, "99"}, {100, "10²"}, {0, "0"}, {-0.0, "0"}, {42.9, "42"}, {-5.5, "-5"},
        {1, "1"}, {-1e5, "-1∙10⁵"}, {3e-5, "3∙10⁻⁵"}, {9.97e3, "10.0∙10³"}, {0.5, "5∙10⁻¹"},
        {std::nan(""), "NaN"},
        {std::numeric_limits<double>::infinity(), "∞"}, {-std::numeric_limits<double>::infinity(), "-∞"},
    };
    for (const auto& [v, text] : cases) EXPECT_EQ(PowerFormatter::string(v), text) << v;
    PowerFormatter formatter;
    // Text is not parsed as a number, even when it spells one.
    EXPECT_EQ(formatter.stringForObjectValue(std::string("1000")), "");
    EXPECT_EQ(formatter.stringForObjectValue(std::monostate{}), "");
    EXPECT_EQ(formatter.stringForObjectValue(std::int64_t{1000}), "10³");
    // The separator is the bullet operator U+2219.
    EXPECT_EQ(PowerFormatter::string(2500), "2.5\xE2\x88\x99" "10\xC2\xB3");
}

TEST(VoltAndTimeFormatters, Texts) {
    const std::pair<float, const char*> volts[] = {
        {2.5f, "2.5V"}, {0.25f, "250mV"}, {0.025f, "25.0mV"}, {0.0025f, "2.50mV"}, {0.0005f, "500\u00B5V"},
        {-0.5f, "-500000µV"}, {0.0f, ""}, {std::nanf(""), ""}, {1.0f, "1.0V"}, {0.1f, "100mV"},
    };
    for (const auto& [v, text] : volts) EXPECT_EQ(VoltFormatter::string(v), text) << v;
    const std::pair<float, const char*> times[] = {
        {0.0025f, "2500µV"}, {0.0f, ""}, {2.5f, "2.5V"}, {0.25f, "250mV"}, {0.025f, "25.0mV"},
    };
    for (const auto& [v, text] : times) EXPECT_EQ(TimeFormatter::string(v), text) << v;
    // Whether a NaN prints with a minus sign depends on the C library, so both spellings pass.
    const auto nanText = TimeFormatter::string(std::nanf(""));
    EXPECT_TRUE(nanText == "nanµV" || nanText == "-nanµV") << nanText;
    EXPECT_EQ(VoltFormatter().stringForObjectValue(std::string("2.5")), "");
    EXPECT_EQ(VoltFormatter().stringForObjectValue(2.5), "2.5V");
}

TEST(EmptyFormatter, AlwaysEmpty) {
    EmptyFormatter formatter;
    EXPECT_EQ(formatter.stringForObjectValue(std::monostate{}), "");
    EXPECT_EQ(formatter.stringForObjectValue(3.0), "");
    EXPECT_EQ(formatter.stringForObjectValue(std::string("x")), "");
}
