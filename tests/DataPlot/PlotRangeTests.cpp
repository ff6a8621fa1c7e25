/*
 * Pins down the arithmetic, parsing and text forms of a pair of bounds and of the related point
 * type. Fixed inputs, often in tables, are compared exactly or, where rounding is expected, within
 * a small tolerance. Reversed, empty, infinite and NaN bounds are accepted and have defined
 * results, which are as binding as the ordinary ones. A bad index or a negative grid count stops
 * the process instead.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "DataPlot/PlotRange.hpp"
#include "Platform/Coding/JSONCoding.hpp"
#include "Platform/Coding/PropertyListCoding.hpp"

namespace dataplot {
namespace {

// Inside this namespace the name hides any nan function that <cmath> puts in the global one.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// Allows a few units in the last place, which computed bounds such as 1.8 need. A NaN bound fails
// even against NaN.
void expectRange(const PlotRange& r, double x0, double x1) {
    EXPECT_DOUBLE_EQ(r.x0, x0);
    EXPECT_DOUBLE_EQ(r.x1, x1);
}

// A list that is too short gives the default range, while a point reports the same case as an
// empty optional. Extra numbers are ignored.
TEST(PlotRange, ListsGiveTheirFirstTwoElements) {
    EXPECT_EQ(PlotRange(std::vector<double>{5}), PlotRange());
    EXPECT_EQ(PlotRange(std::vector<double>{1, 2, 3}), PlotRange(1.0, 2.0));
    EXPECT_EQ(PlotRange(std::vector<float>{1.5f, 2.5f}), PlotRange(1.5, 2.5));
    EXPECT_FALSE(PlotPoint::from({5}).has_value());
    EXPECT_EQ(PlotPoint::from({1, 2, 3}), PlotPoint(1.0, 2.0));
}

TEST(PlotRange, StringLiterals) {
    struct Case {
        const char* text;
        PlotRange expected;
    };
    // Text without exactly two numbers gives the default range, not an error. Leading commas are
    // skipped, so ",,3,4" works, but an empty field in the middle, as in "3,,4", does not. An
    // opening bracket needs its closing one, and the parenthesised form that description prints is
    // not read back.
    const Case cases[]{
        {"[3,4]", {3.0, 4.0}},
        {"3,4", {3.0, 4.0}},
        {" \t[ 3 ,\n4 ]\n", {3.0, 4.0}},
        {"\n 3 , 4\t", {3.0, 4.0}},
        {"1e3,inf", {1000.0, inf}},
        {"0x10, -2.5", {16.0, -2.5}},
        {",,3,4", {3.0, 4.0}},
        {"3;4", {}},
        {"3", {}},
        {"", {}},
        {"[]", {}},
        {"3,", {}},
        {",4", {}},
        {"a,b", {}},
        {"3,4,5", {}},
        {"3,,4", {}},
        {"(3.0, 4.0)", {}},
        {"[3,4", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(PlotRange::fromStringLiteral(c.text), c.expected) << '"' << c.text << '"';
}

TEST(PlotRange, Margins) {
    expectRange(PlotRange(2.0, 2.0).optimum(), 1.8, 2.8);
    // The default margin is 5 percent of the length at each end: 0.05 * 20 = 1. It points outwards
    // for a reversed range too, so 20 to 0 becomes 21 to -1.
    expectRange(PlotRange(0.0, 20.0).optimum(), -1, 21);
    expectRange(PlotRange(20.0, 0.0).optimum(), 21, -1);
    // The upper margin comes first: 2 and 0 raise the top to 22 and leave the bottom alone. The
    // constructor on the next line uses the same order, 1 above and 3 below.
    expectRange(PlotRange(0.0, 20.0).optimum(2, 0), 0, 22);
    expectRange(PlotRange(PlotRange(0.0, 20.0), 1, 3), -3, 21);
}

TEST(PlotRange, TickIntervals) {
    // The expected steps are 1, 2 or 5 times a power of ten. A width of 7 gets 7 steps of 1, and
    // 0.35 gets 7 steps of 0.05.
    const std::pair<double, double> cases[]{{7, 1}, {3, 0.5}, {1.2, 0.2}, {20, 5}, {100, 20}, {0.05, 0.02},
                                             // Widths far below their power of ten still get several intervals.
                                             {0.14, 0.02}, {0.35, 0.05}, {1.4e-9, 2e-10}, {0.001, 0.0002}};
    for (auto [width, interval] : cases)
        EXPECT_NEAR(PlotRange(0.0, width).optimumIntervalLength(1.0), interval, 1e-12 * interval) << width;
    EXPECT_NEAR(PlotRange(0.0, 10.0).optimumIntervalLength(10.0), 20, 1e-12);
    EXPECT_FLOAT_EQ(PlotRange(0.0, 3.0).optimumIntervalLength(1.0f), 0.5f);
}

TEST(PlotRange, UnitScales) {
    // Multiplying by the factor gives the value in the prefixed unit: 250 * 1e-3 is 0.25 with "k".
    // In the last row the large negative lower bound does not bring in a prefix.
    const struct {
        PlotRange range;
        const char* prefix;
        double factor;
    } cases[]{{{0.0, 2e6}, "M", 1e-6},    {{0.0, 250.0}, "k", 1e-3}, {{0.0, 5.0}, "", 1},
              {{0.0, 0.02}, "m", 1e3},    {{0.0, 3e-6}, "\u00b5", 1e6}, {{0.0, 3e-9}, "n", 1e9},
              {{0.0, 3e-12}, "p", 1e12},  {{0.0, 3e-14}, "f", 1e15}, {{-5e6, 2.0}, "", 1}};
    for (const auto& c : cases) {
        // Starts with a dummy text, so an expected empty prefix proves that the call wrote to it.
        std::string unit = "unchanged";
        EXPECT_DOUBLE_EQ(c.range.optimumScale(unit), c.factor) << c.range.description();
        EXPECT_EQ(unit, c.prefix) << c.range.description();
    }
}

// The argument counts points, ends included, so 5 points over 0 to 1 are 1 / (5 - 1) = 0.25 apart.
// One point would make that a division by zero; the result is then just the start.
TEST(PlotRange, Grids) {
    EXPECT_TRUE(PlotRange(3.0, 7.0).grid(0).empty());
    EXPECT_EQ(PlotRange(3.0, 7.0).grid(1), (std::vector<double>{3}));
    EXPECT_EQ(PlotRange(3.0, 7.0).grid(2), (std::vector<double>{3, 7}));
    EXPECT_EQ(PlotRange(0.0, 1.0).grid(5), (std::vector<double>{0, 0.25, 0.5, 0.75, 1}));
    // Here neighbours differ by a constant ratio, not a constant distance.
    const auto log = PlotRange(1.0, 100.0).logGrid(3);
    ASSERT_EQ(log.size(), 3u);
    EXPECT_DOUBLE_EQ(log[0], 1);
    EXPECT_DOUBLE_EQ(log[1], 10);
    EXPECT_DOUBLE_EQ(log[2], 100);
    EXPECT_TRUE(PlotRange(1.0, 100.0).logGrid(0).empty());
    const auto one = PlotRange(10.0, 100.0).logGrid(1);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_DOUBLE_EQ(one[0], 10);
}

TEST(PlotRange, DataRanges) {
    // Input order and inner values do not matter: 2 and 4 decide, with 0.2 of room below and 0.4
    // above. Fewer than two values give 0 to 1, even for a lone 7 that lies outside it.
    expectRange(PlotRange::getRange({2, 4}, false), 1.8, 4.4);
    expectRange(PlotRange::getRange({4, 2, 3}, false), 1.8, 4.4);
    expectRange(PlotRange::getRange({}, false), 0, 1);
    expectRange(PlotRange::getRange({7}, false), 0, 1);
    const auto log = PlotRange::getRange({1, 100}, true);
    // The margin applies to the exponents: 0 and 2 are widened by 0.1 each way.
    EXPECT_NEAR(std::log10(log.x0), -0.1, 1e-12);
    EXPECT_NEAR(std::log10(log.x1), 2.1, 1e-12);
    // Fewer than two values on a logarithmic scale: data values around the value (1 for none).
    expectRange(PlotRange::getRange({}, true), 0.5, 2);
    // A lone 8 runs from half to twice its value, which keeps the lower bound above zero, as a
    // logarithm needs.
    expectRange(PlotRange::getRange({8}, true), 4, 16);
}

TEST(PlotRange, QueriesAndDerivedRanges) {
    EXPECT_TRUE(PlotRange(0.0, 1.0).isInside(0.0));
    EXPECT_TRUE(PlotRange(0.0, 1.0).isInside(1.0));
    EXPECT_TRUE(PlotRange(0.0, 1.0).isInside(0.5f));
    EXPECT_FALSE(PlotRange(0.0, 1.0).isInside(nan));
    // A reversed range holds not even its own ends, while the NaN upper bound on the next line
    // sets no limit.
    for (double v : {0.0, 0.5, 1.0}) EXPECT_FALSE(PlotRange(1.0, 0.0).isInside(v));
    EXPECT_TRUE(PlotRange(0.0, nan).isInside(1e300));
    EXPECT_EQ(PlotRange(3.0, 1.0).sorted(), PlotRange(1.0, 3.0));
    EXPECT_EQ(PlotRange(1.0, nan).sorted(), PlotRange(1.0, 1.0));
    EXPECT_EQ(PlotRange(1.0, 5.0).merge(PlotRange(-2.0, 3.0)), PlotRange(-2.0, 5.0));
    EXPECT_EQ(PlotRange(1.0, 5.0).merge(PlotRange(2.0, 8.0)), PlotRange(1.0, 8.0));
    EXPECT_EQ(PlotRange(1.0, 1.0).shift(2.0), PlotRange(3.0, 3.0));
    EXPECT_EQ(PlotPoint(1.0, 1.0).shift(2), PlotPoint(3.0, 1.0));
    EXPECT_EQ(PlotRange(1.0, 2.0).scale(3.0f), PlotRange(3.0, 6.0));
    EXPECT_EQ(PlotRange(1.0, 2.0).expand(1), PlotRange(0.0, 3.0));
    EXPECT_EQ(PlotRange(1.0, 100.0).log10(), PlotRange(0.0, 2.0));
    EXPECT_EQ(PlotRange(1.0, 2.0).setX1(5), PlotRange(1.0, 5.0));
    EXPECT_EQ(PlotRange(1.0, 3.0).length(), 2);
    EXPECT_TRUE(PlotRange(2.0, 2.0).isEmpty());
    EXPECT_FALSE(PlotRange(0.0, inf).isFinite());
    EXPECT_DOUBLE_EQ(PlotRange(2.0, 3.0).value(1, 2.0), 6);
    // NaN is unequal to itself, so two ranges built alike with a NaN bound do not match.
    EXPECT_NE(PlotRange(nan, 1.0), PlotRange(nan, 1.0));
    EXPECT_FLOAT_EQ(PlotRange(1.0, 4.0).float_().length, 3.0f);
}

TEST(PlotRangeDeathTest, IndexesOtherThanTheBoundsStop) {
    EXPECT_DEATH((void)PlotRange(1.0, 2.0).value(2), "Index out of bounds");
    // A count of 0 is still valid and gives an empty list; -1 is not.
    EXPECT_DEATH((void)PlotRange(1.0, 2.0).grid(-1), "grid");
}

TEST(PlotRange, TextForms) {
    // Whole numbers keep their ".0", but exponent forms such as 1e+20 get none.
    EXPECT_EQ(PlotRange(0.5, 100.0).description(), "(0.5, 100.0)");
    EXPECT_EQ(PlotPoint(1.0, 2.5).description(), "(1.0, 2.5)");
    EXPECT_EQ(PlotRange(1e-8, -inf).debugDescription(), "(1e-08, -inf)");
    EXPECT_EQ(PlotRange(nan, 1e20).description(), "(nan, 1e+20)");
    EXPECT_EQ(PlotRange(0.1, 123456.0).description(), "(0.1, 123456.0)");
}

TEST(PlotPoint, StoredForm) {
    const PlotPoint point(1.5, -2.0);
    const auto json = platform::JSONEncoder().encode(point);
    EXPECT_EQ(json, R"({"x":1.5,"y":-2.0})");
    EXPECT_EQ(platform::JSONDecoder().decode<PlotPoint>(json), point);
    EXPECT_EQ(platform::PropertyListDecoder().decode<PlotPoint>(platform::PropertyListEncoder().encode(point)), point);
    // Both keys are required, and a number in quotes is not converted.
    const std::string missing = R"({"x":1})";
    EXPECT_THROW(platform::JSONDecoder().decode<PlotPoint>(missing),
                 platform::DecodingError);
    const std::string text = R"({"x":1,"y":"2"})";
    EXPECT_THROW(platform::JSONDecoder().decode<PlotPoint>(text),
                 platform::DecodingError);
}

} // namespace
} // namespace dataplot
