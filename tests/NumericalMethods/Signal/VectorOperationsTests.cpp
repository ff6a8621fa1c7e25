/*
 * Checks the vector helpers on short lists whose results can be worked out by hand. The cases
 * share no state, so they can run in any order. Besides plain values they pin down the edges:
 * empty and one-element input, lists of unequal length, 64-bit limits and NaN.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "NumericalMethods/Signal/VectorOperations.hpp"

using namespace numericalmethods;

TEST(VectorOperationsTests, SumsAndNorms) {
    EXPECT_EQ(total(std::vector<double>{}), 0.0);
    EXPECT_EQ(total(std::vector<std::int64_t>{1, 2, 3}), 6);
    EXPECT_EQ(cumulativeSum(std::vector<float>{1, 2, 3}), (std::vector<float>{1, 3, 6}));
    EXPECT_TRUE(cumulativeSum(std::vector<double>{}).empty());
    EXPECT_EQ(differences({1, 4, 9}), (std::vector<double>{3, 5}));
    EXPECT_TRUE(differences({2}).empty());

    const std::vector<double> v{3, 4};
    EXPECT_EQ(norm2(v), 25.0);
    EXPECT_EQ(norm(v), 5.0);
    const auto u = normalized(v);
    EXPECT_DOUBLE_EQ(u[0], 0.6);
    EXPECT_DOUBLE_EQ(u[1], 0.8);
    EXPECT_EQ(flipped(v), (std::vector<double>{-3, -4}));
    // Only the common length counts: 3·1 + 4·2 = 11, and the unmatched 5 adds nothing.
    EXPECT_EQ(dotProduct(std::vector<double>{3, 4, 5}, {1, 2}), 11.0);
    EXPECT_EQ(crossProduct(std::vector<double>{1, 0, 0}, {0, 1, 0}), (std::vector<double>{0, 0, 1}));
    EXPECT_EQ(v * 2.0, 2.0 * v);
    EXPECT_EQ(v * 2.0, (std::vector<double>{6, 8}));
}

TEST(VectorOperationsTests, IntegerOverflowStops) {
    EXPECT_DEATH(total(std::vector<std::int64_t>{INT64_MAX, 1}), "overflow");
}

TEST(VectorOperationsTests, MeanMedianClosest) {
    EXPECT_EQ(median(std::vector<float>{3, 1, 2}), 2.0f);
    EXPECT_EQ(median(std::vector<double>{4, 1, 3, 2}), 2.5);
    EXPECT_EQ(median(std::vector<double>{}), 0.0);
    EXPECT_EQ(median(std::vector<float>{7}), 7.0f);
    // An empty list has a NaN mean but a median of 0, so callers cannot test both in the same way.
    EXPECT_TRUE(std::isnan(mean(std::vector<double>{})));
    EXPECT_EQ(mean(std::vector<float>{1, 2, 6}), 3.0f);
    EXPECT_EQ(closestElement(std::vector<std::int64_t>{0, 1, 3, 4}, std::int64_t{2}), 1);
    // The result is an index, not the element. Index 1 is nearer, by 2^63 − 2 against 2^63 + 1,
    // and the latter distance does not fit in a signed 64-bit integer.
    EXPECT_EQ(closestElement(std::vector<std::int64_t>{INT64_MIN, INT64_MAX}, std::int64_t{1}), 1);
    EXPECT_EQ(setValue(std::vector<int>{1, 2, 2, 3}).size(), 3u);
}

TEST(VectorOperationsTests, Flattened) {
    const std::vector<std::vector<double>> m{{1, 2}, {3, 4}};
    EXPECT_EQ(flattened(m, StorageOrder::rowMajor), (std::vector<double>{1, 2, 3, 4}));
    EXPECT_EQ(flattened(m, StorageOrder::columnMajor), (std::vector<double>{1, 3, 2, 4}));
    EXPECT_TRUE(flattened({}, StorageOrder::columnMajor).empty());
}

TEST(VectorOperationsTests, LocalMaxima) {
    using V = std::vector<double>;
    using I = std::vector<std::int64_t>;
    struct Case { V v; std::int64_t w; I expected; };
    // Equal neighbours both count as maxima (the two 3s), ends without a full window are left out,
    // and a NaN in the window disqualifies its centre. Widths 0 and 1 return every index, and
    // width 2 gives the same answer here as width 3 would.
    const Case cases[] = {
        {{0, 2, 1, 3, 3, 0}, 3, {1, 3, 4}},
        {{5, 1, 1}, 3, {}},
        {{1, 3, 2}, 0, {0, 1, 2}},
        {{1, 3, 2}, 1, {0, 1, 2}},
        {{1, 3, 2}, 2, {1}},
        {{0, 1, 5, 1, 0, 2, 9}, 5, {2}},
        {{1, NAN, 3, 2, 1, 4, 0}, 3, {5}},
        {{}, 3, {}},
        {{1, 2}, 7, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(findLocalMaxima(c.v, c.w), c.expected) << "width " << c.w;
    EXPECT_EQ(findLocalMaxima(std::vector<float>{0, 2, 1}, 3), (I{1}));
}
