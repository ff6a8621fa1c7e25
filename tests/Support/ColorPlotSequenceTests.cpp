/*
 * Pins the two plot palettes: plotColor cycles an index through sixteen Crayola cases, while
 * plotColorNumber counts from 1 and yields nothing for 0, 15 or -1. Both give fully opaque
 * colours.
 */
#include <gtest/gtest.h>

#include "Support/Color.hpp"

namespace {

using support::Color;
using Kind = Color::Kind;

TEST(ColorPlotSequences, OpenSequenceRepeatsEverySixteen) {
    struct Case {
        std::int64_t index;
        Kind kind;
    };
    // -32 is a multiple of sixteen, so its C++ remainder is 0 and it lands on the first colour; 31
    // leaves 15, the last one.
    for (const Case c : {Case{0, Kind::redOrangeCrayola}, Case{1, Kind::yellowOrangeCrayola},
                         Case{15, Kind::aquamarineCrayola}, Case{16, Kind::redOrangeCrayola},
                         Case{31, Kind::aquamarineCrayola}, Case{-32, Kind::redOrangeCrayola}}) {
        const Color color = Color::plotColor(c.index);
        EXPECT_EQ(color.kind(), c.kind) << c.index;
        EXPECT_EQ(color.alpha(), 1.0);
    }
}

TEST(ColorPlotSequences, ShortSequenceEndsAtFourteen) {
    EXPECT_EQ(Color::plotColorNumber(1)->kind(), Kind::scarletCrayola);
    EXPECT_EQ(Color::plotColorNumber(14)->kind(), Kind::melonCrayola);
    for (std::int64_t number = 1; number <= 14; ++number) {
        ASSERT_TRUE(Color::plotColorNumber(number)) << number;
        EXPECT_EQ(Color::plotColorNumber(number)->alpha(), 1.0) << number;
        EXPECT_FALSE(Color::plotColorNumber(number)->isCustom()) << number;
    }
    for (std::int64_t number : {0, 15, -1}) EXPECT_FALSE(Color::plotColorNumber(number)) << number;
}

TEST(ColorPlotSequencesDeathTest, NegativeIndexStops) {
    // -3 % 16 stays -3 in C++, so it matches no colour and the process stops.
    EXPECT_DEATH(Color::plotColor(-3), "This cannot happen: -3");
}

} // namespace
