/*
 * Pins the text of a floating number, alone or in a bracketed list: the fewest digits that read
 * back as the same value, in a form that still shows it is no integer.
 */
#include "Platform/Foundation/NumberText.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

namespace platform {
namespace {

TEST(NumberText, ShortestTextThatReadsBack) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    // Whole values keep ".0". Plain digits reach down to 0.0001 and up past 1e15; 1e-05 and 1e16
    // switch to an exponent of at least two digits.
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.0, "0.0"},          {-0.0, "-0.0"},    {12.0, "12.0"},       {100.0, "100.0"},
        {0.1, "0.1"},          {-2.5, "-2.5"},    {1e-08, "1e-08"},     {0.0001, "0.0001"},
        {1e-05, "1e-05"},      {1e16, "1e+16"},   {1e15, "1000000000000000.0"},
        {1.0 / 3.0, "0.3333333333333333"},        {5e-324, "5e-324"},   {inf, "inf"},
        {-inf, "-inf"},        {std::numeric_limits<double>::quiet_NaN(), "nan"},
    };
    for (const auto& c : cases) {
        const std::string text = numberText(c.value);
        EXPECT_EQ(text, c.text);
        // NaN equals nothing, itself included, so it cannot be compared after reading. Since -0.0
        // == 0.0, only the text check above guards the sign of zero.
        if (std::isfinite(c.value)) {
            EXPECT_EQ(std::strtod(text.c_str(), nullptr), c.value) << text;
        }
    }
    // A float keeps its own shortest text, not that of its widened double.
    EXPECT_EQ(numberText(0.1f), "0.1");
}

TEST(NumberText, ListsInBrackets) {
    EXPECT_EQ(numberListText(std::vector<double>{}), "[]");
    EXPECT_EQ(numberListText(std::vector<double>{1e-08}), "[1e-08]");
    EXPECT_EQ(numberListText(std::vector<double>{1.0, 2.5, -0.0}), "[1.0, 2.5, -0.0]");
}

} // namespace
} // namespace platform
