/*
 * Pins how computeHistogram settles its bin edges from any mix of width, edge count and bounds,
 * and which entry a value then falls into. An entry j > 0 covers values above edge j up to and
 * including edge j + 1, the first also takes the lowest edge, and the last takes what lies above
 * the last edge but within the bounds. Each count is paired with a list of input positions, and
 * the two must agree.
 */
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "NumericalMethods/Statistics/Histogram.hpp"

using namespace numericalmethods;
using Counts = std::vector<std::int64_t>;
using Members = std::vector<std::vector<std::int64_t>>;

TEST(Histogram, EdgeValuesFallIntoTheLowerBin) {
    const auto h = computeHistogram(std::vector<double>{3, 1, 4, 0, 2}, std::nullopt, std::int64_t{5});
    EXPECT_EQ(h.minValue, 0.0);
    EXPECT_EQ(h.maxValue, 4.0);
    // The bin number counts edges, not intervals: five edges over 0 to 4 give a width of 4 / (5 −
    // 1) = 1.
    EXPECT_EQ(h.binSize, 1.0);
    EXPECT_EQ(h.locations, (std::vector<double>{0, 1, 2, 3, 4}));
    EXPECT_EQ(h.density, (Counts{2, 1, 1, 1, 0}));
    // These are positions in the input, listed by ascending value: the first entry holds value 0
    // from position 3, then value 1 from position 1.
    EXPECT_EQ(h.indices, (Members{{3, 1}, {4}, {0}, {2}, {}}));
    EXPECT_EQ(h.dataContributingToDensity, 5);
}

TEST(Histogram, SettlesBoundsAndEdgeCounts) {
    struct Case {
        std::vector<double> values;
        std::optional<double> binSize;
        std::optional<std::int64_t> bins;
        std::optional<double> lower, upper;
        std::vector<double> edges;
        Counts counts;
    };
    // Empty optionals are filled from the data, with width 1 if neither width nor edge count is
    // given. In the row with width 2, three edges and upper bound 10, the lower bound becomes 10 −
    // 2 · 2 = 6, so 5 and 11 drop out.
    const Case cases[] = {
        {{0.5, 2.5}, {}, {}, {}, {}, {0.5, 1.5, 2.5}, {1, 1, 0}},
        // Values above the last edge but within the bounds land in the last entry.
        {{0, 10.5, 10.7}, {}, {}, {}, {}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2}},
        // binSize with numberOfBins: lower follows from maxValue; minValue is ignored.
        {{5, 7, 9, 11}, 2.0, 3, -100.0, 10.0, {6, 8, 10}, {1, 1, 0}},
        {{0.1, 0.2, 0.9, 1.7}, 0.5, {}, 0.0, 2.0, {0, 0.5, 1, 1.5, 2}, {2, 1, 0, 1, 0}},
        // Values outside the bounds count nowhere.
        {{-5, 0.5, 1.5, 99}, {}, 3, 0.0, 2.0, {0, 1, 2}, {1, 1, 0}},
        {{}, {}, 4, 0.0, 3.0, {0, 1, 2, 3}, {0, 0, 0, 0}},
        // One distinct value settles one edge; every value lands in it.
        {{2, 2, 2}, {}, {}, {}, {}, {2}, {3}},
    };
    for (const auto& c : cases) {
        const auto h = computeHistogram(c.values, c.binSize, c.bins, c.lower, c.upper);
        EXPECT_EQ(h.locations, c.edges);
        EXPECT_EQ(h.density, c.counts);
        std::int64_t total = 0;
        for (std::size_t j = 0; j < h.indices.size(); ++j) {
            EXPECT_EQ(static_cast<std::int64_t>(h.indices[j].size()), h.density[j]);
            total += h.density[j];
        }
        // The total leaves out values beyond the bounds: with −5, 0.5, 1.5 and 99 on 0 to 2 it is
        // 2, not 4.
        EXPECT_EQ(h.dataContributingToDensity, total);
    }
}

TEST(Histogram, NaNValuesAreNeverCounted) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const auto h = computeHistogram(std::vector<double>{nan, 1, nan, 3, 2}, std::nullopt, std::int64_t{3});
    EXPECT_EQ(h.minValue, 1.0);
    EXPECT_EQ(h.maxValue, 3.0);
    EXPECT_EQ(h.density, (Counts{2, 1, 0}));
    // Positions still refer to the full input with its NaNs, so value 2 is reported as 4.
    EXPECT_EQ(h.indices, (Members{{1, 4}, {3}, {}}));
}

TEST(Histogram, InvalidInputThrows) {
    using V = std::vector<double>;
    const double inf = std::numeric_limits<double>::infinity();
    auto expectInvalid = [](auto call) {
        try {
            call();
            // ADD_FAILURE records the miss without throwing; without it a call that accepts bad
            // input would pass unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const NumericsError& error) {
            EXPECT_EQ(error.kind(), NumericsError::Case::invalidArgument);
        }
    };
    expectInvalid([] { computeHistogram(V{1, 2}, 1.0, std::int64_t{3}); });                 // no maxValue
    expectInvalid([] { computeHistogram(V{}, std::nullopt, std::int64_t{3}); });            // no bounds
    expectInvalid([] { computeHistogram(V{}, std::nullopt, std::int64_t{3}, 0.0); });       // no upper bound
    // One requested edge leaves no interval to divide the range 1 to 2 by, unlike the single edge
    // that equal values settle by themselves.
    expectInvalid([] { computeHistogram(V{1, 2}, std::nullopt, std::int64_t{1}); });        // one bin edge
    expectInvalid([] { computeHistogram(V{1, 2}, 0.0); });                                  // zero width
    expectInvalid([] { computeHistogram(V{1, 2}, -1.0); });                                 // negative width
    expectInvalid([=] { computeHistogram(V{1, 2}, std::nullopt, std::nullopt, 0.0, inf); }); // infinite bound
    expectInvalid([] { computeHistogram(V{1, 2}, std::nullopt, std::int64_t{3}, 5.0, 1.0); }); // reversed bounds
    // A range of 1 over a width of 1e-300 asks for about 1e300 bins, far beyond a 64-bit count.
    expectInvalid([] { computeHistogram(V{0, 1}, 1e-300); });                               // too many bins
}
