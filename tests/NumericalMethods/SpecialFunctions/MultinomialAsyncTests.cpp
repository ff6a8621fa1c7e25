/*
 * Holds MultinomialAsync to the results of Multinomial, first serially and then with several
 * threads. Values and error texts are compared for both classes over the same partitions and
 * methods. The threaded tests start from a reset cache, let the threads join at the end of a
 * block, and only then inspect what was cached. Floating values are read through static functions
 * and outlive the objects that computed them, whereas the coefficient tiers are read from an
 * object.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

#include "NumericalMethods/SpecialFunctions/MultinomialAsync.hpp"
#include "NumericalMethods/NumericsError.hpp"

namespace {

using numericalmethods::Multinomial;
using numericalmethods::MultinomialAsync;
using numericalmethods::NumericsError;
using Method = MultinomialAsync::Method;
using Partition = std::vector<std::int64_t>;

TEST(MultinomialAsync, SameResultsAsTheSynchronousTwin) {
    const std::vector<Partition> partitions{{5, 3},  {3, 2, 1},     {1, 2, 3},  {4, 4, 4, 4}, {9, 9, 9},
                                            {0},     {7},           {5, 0},     {5, 3, 0},    {2, 1, 1, 0},
                                            {15, 15, 14}, {10, 10, 10, 9}, {34, 34}, {}};
    MultinomialAsync twin;
    const Multinomial multinomial;
    for (const auto& partition : partitions) {
        for (auto method : platform::allCases<Multinomial::Method>()) {
            SCOPED_TRACE(numericalmethods::partitionText(partition));
            // Turns a result or a NumericsError into text, so that one comparison covers both the
            // value and the exact error message. Partitions such as {34, 34} and {} are in the
            // list for their errors.
            const auto outcome = [&](auto&& compute) {
                try {
                    return std::to_string(compute());
                } catch (const NumericsError& error) {
                    return std::string("error: ") + error.what();
                }
            };
            EXPECT_EQ(outcome([&] { return twin.coefficient(partition, method); }),
                      outcome([&] { return multinomial.coefficient(partition, method); }));
            // Both caches are cleared for each method, because a value left by the previous method
            // would be returned without running this one.
            MultinomialAsync::resetCache();
            Multinomial::resetCache();
            const double a = twin.multinomial(partition, method);
            const double b = multinomial.multinomial(partition, method);
            EXPECT_EQ(a, b);
        }
    }
    EXPECT_EQ(twin.binomial({62, 31}), Multinomial::binomial({62, 31}));
    // C(63, 31) is about 9.2e17 and would fit in 64 bits, but the guard is conservative and
    // refuses it.
    EXPECT_THROW(twin.binomial({63, 31}), NumericsError);
    EXPECT_EQ(twin.splitSmallParts({9, 9, 3, 1}), Multinomial::splitSmallParts({9, 9, 3, 1}));
    EXPECT_EQ(twin.coefficientRecursive({4, 4, 4, 4}), 63063000U);
}

TEST(MultinomialAsync, ConcurrentBarberRequestsKeepOneCopyOfEveryTier) {
    MultinomialAsync::resetCache();
    MultinomialAsync twin;
    const std::vector<Partition> partitions{{12, 11, 10}, {13, 12, 11}, {9, 9, 9}, {11, 11, 11}, {10, 10, 10, 1}};
    {
        // The vector of jthreads joins when this block closes, so the snapshot below is taken
        // after the last request has finished.
        std::vector<std::jthread> threads;
        for (const auto& partition : partitions) {
            threads.emplace_back([&twin, partition] { twin.multinomial(partition, Method::barber); });
        }
    }
    const auto record = twin.cachedMultinomial()->snapshot();
    // The largest total requested is 13 + 12 + 11 = 36, and the tiers grow up to that total
    // whichever thread gets there first.
    EXPECT_EQ(record.tier, 36);
    const Multinomial serial;
    serial.coefficient({13, 12, 11}, Method::barber);
    EXPECT_EQ(record.coefficentCache, serial.cachedMultinomial().coefficentCache);

    const Multinomial reference;
    for (const auto& partition : partitions) {
        const auto value = MultinomialAsync::cachedValue(partition);
        ASSERT_TRUE(value.has_value());
        // The recursive method gives a second route to the number. These coefficients are below
        // 2^53, so the conversion to double is exact and equality is a fair test.
        EXPECT_EQ(*value, static_cast<double>(reference.coefficient(partition, Method::recursive)));
    }
}

TEST(MultinomialAsync, ConcurrentRequestsForDifferentPartitionsAreAllCached) {
    MultinomialAsync::resetCache();
    std::vector<Partition> partitions;
    // Gives 40 different keys {a, 41 − a, 3}. The cache distinguishes order, so {1, 40, 3} and
    // {40, 1, 3} are separate entries.
    for (std::int64_t a = 1; a <= 40; ++a) partitions.push_back({a, 40 - a + 1, 3});
    {
        std::vector<std::jthread> threads;
        for (std::size_t t = 0; t < 4; ++t) {
            threads.emplace_back([&, t] {
                MultinomialAsync twin; // one object per enumeration, as the chemistry model does
                // The stride of 4 gives each thread ten partitions of its own, so a missing entry
                // below means that a concurrent insertion was lost.
                for (std::size_t i = t; i < partitions.size(); i += 4) twin.multinomial(partitions[i], Method::recursive);
            });
        }
    }
    for (const auto& partition : partitions) {
        EXPECT_TRUE(MultinomialAsync::cachedValue(partition).has_value()) << numericalmethods::partitionText(partition);
    }
}

} // namespace
