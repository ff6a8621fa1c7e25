#include <gtest/gtest.h>

#include "Spice/Text/LeadingNumber.hpp"

namespace {

TEST(LeadingNumberText, TakesTheLongestDecimalPrefixOnly) {
    struct Case {
        const char* text;
        const char* number;
    };
    const Case cases[] = {
        {"  12.5e-3x", "12.5e-3"}, {"\t-7", "-7"},      {"+.5", "+.5"},   {"5.", "5."},       {"7.5e1xyz", "7.5e1"},
        {"3e", "3"},               {"3e+", "3"},        {"3E+2", "3E+2"}, {"1.2.3", "1.2"},   {"0x1p3", "0"},
        {"inf", ""},               {"nan", ""},         {".", ""},        {"-", ""},          {"+e5", ""},
        {"", ""},                  {"   ", ""},        {"abc 4", ""},    {"4 5", "4"},       {"-.e1", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(spice::detail::leadingNumberText(c.text), c.number) << '"' << c.text << '"';
    }
}

} // namespace
