/*
 * Checks multinomial coefficients against exact integers, together with the caches and the checked
 * arithmetic behind them. The integer function coefficient either returns the exact value or
 * throws, while multinomial returns a double and falls back to log-gamma on overflow. Two caches
 * matter here: floating values are shared by all instances and cleared with the static resetCache,
 * and the coefficient tiers belong to one instance and grow with the partition total. Tests that
 * depend on the floating cache reset it first. The remaining tests cover the tier index, Value
 * addition, raw enumerators and concurrent use.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "NumericalMethods/SpecialFunctions/Multinomial.hpp"
#include "NumericalMethods/NumericsError.hpp"

namespace {

using numericalmethods::CacheIndex;
using numericalmethods::Multinomial;
using numericalmethods::NumericsError;
using numericalmethods::Value;
using numericalmethods::ValueStatus;
using Method = Multinomial::Method;
using Partition = std::vector<std::int64_t>;

// One row of the reference table. The number is kept as text because many rows exceed 64 bits:
// tests compare it as decimal text or parse it as long double.
struct ExactCase {
    Partition partition;
    const char* exact; // n!/(k1!·…·km!), computed with Python's unbounded integers
    bool fits;         // exact ≤ 2^64 − 1
};

// The rows cover reordered parts, zeros, a single part and both sides of 2^64 − 1 =
// 18446744073709551615. {33, 34} is still below that limit and {34, 34} is above it; wrapped, the
// latter would read 10006297401531025124. Twenty ones give 20!, which fits, and twenty-one give
// 21!, which does not.
const std::vector<ExactCase> exactCases = {
    {{5, 3}, "56", true},
    {{3, 2, 1}, "60", true},
    {{1, 2, 3}, "60", true},
    {{4, 4, 4, 4}, "63063000", true},
    {{9, 9, 9}, "227873431500", true},
    {{0}, "1", true},
    {{7}, "1", true},
    {{5, 0}, "1", true},
    {{5, 3, 0}, "56", true},
    {{2, 1, 1, 0}, "12", true},
    {{3, 1}, "4", true},
    {{1, 3}, "4", true},
    {{100, 2, 1}, "530553", true},
    {{60, 6, 1}, "6087537456", true},
    {{50, 5, 4, 3}, "59879444573468520", true},
    {{12, 12, 12}, "3384731762521200", true},
    {{13, 13, 13}, "84478098072866400", true},
    {{14, 14, 14}, "2120572665910728000", true},
    {{15, 14, 14}, "6078974975610753600", true},
    {{15, 15, 14}, "17831659928458210560", true},
    {{19, 11, 10}, "46305405961214400", true},
    {{18, 12, 10}, "73316892771922800", true},
    {{31, 31}, "465428353255261088", true},
    {{33, 33}, "7219428434016265740", true},
    {{33, 34}, "14226520737620288370", true},
    {{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, "2432902008176640000", true},
    // Just beyond 64 bits: a wrapping computation would return a small wrong value.
    {{34, 34}, "28453041475240576740", false},
    {{17, 16, 12}, "33557282815733626950", false},
    {{18, 14, 13}, "34417725964855002000", false},
    {{40, 9, 9}, "21877639082333334300", false},
    {{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, "51090942171709440000", false},
    {{10, 10, 10, 9}, "1176340217768392556880", false},
    {{20, 20, 20}, "577831214478475823831865900", false},
    {{30, 9, 9, 9}, "3197381223435191314610088000", false},
    {{20, 10, 5, 3, 2, 1}, "2631350999151969494400", false},
    {{25, 8, 8, 8}, "598270541544689664170520", false},
    {{6, 6, 6, 6, 6, 6}, "2670177736637149247308800", false},
    {{11, 11, 11, 11}, "1047071828879079131681280", false},
};

// Runs the body and returns the kind of the NumericsError it throws. Without one, the test is
// marked as failed and a kind is returned that no caller here expects. ADD_FAILURE is used because
// FAIL returns without a value and cannot stand in a function that has a result. Other exceptions
// pass through.
NumericsError::Case errorCase(const std::function<void()>& body) {
    try {
        body();
    } catch (const NumericsError& error) {
        return error.kind();
    }
    ADD_FAILURE() << "no NumericsError thrown";
    return NumericsError::Case::wrongDimensionsError;
}

std::string errorText(const std::function<void()>& body) {
    try {
        body();
    } catch (const NumericsError& error) {
        return error.what();
    }
    return "<none>";
}

TEST(Multinomial, ExactValuesOrOverflowNeverWrapped) {
    const Multinomial multinomial;
    for (const auto& c : exactCases) {
        for (auto method : platform::allCases<Multinomial::Method>()) {
            SCOPED_TRACE(numericalmethods::partitionText(c.partition) + " method " +
                         std::to_string(static_cast<int>(method)));
            try {
                const auto value = multinomial.coefficient(c.partition, method);
                EXPECT_TRUE(c.fits);
                EXPECT_EQ(std::to_string(value), c.exact);
            } catch (const NumericsError& error) {
                // Refusing a value that would fit is allowed (the guards are
                // conservative); returning a wrong one is not.
                EXPECT_EQ(error.kind(), NumericsError::Case::overflow);
                if (c.fits) {
                    // A refusal is accepted only above 1e15. {12, 12, 12}, about 3.4e15, may be
                    // refused, but {60, 6, 1}, about 6.1e9, must be computed.
                    EXPECT_GT(std::strtold(c.exact, nullptr), 1e15L);
                }
            }
        }
    }
}

TEST(Multinomial, SmallCoefficientsSucceedByBothMethods) {
    const Multinomial multinomial;
    for (const auto& c : exactCases) {
        // Below 1e12 neither method may refuse, so an exception here escapes and fails the test.
        if (!c.fits || std::strtold(c.exact, nullptr) > 1e12L) continue;
        for (auto method : platform::allCases<Multinomial::Method>()) {
            EXPECT_EQ(std::to_string(multinomial.coefficient(c.partition, method)), c.exact)
                << numericalmethods::partitionText(c.partition);
        }
    }
    // Beyond the reach of the product of binomials, the cache still gives the exact value.
    EXPECT_EQ(multinomial.coefficient({15, 15, 14}, Method::barber), 17831659928458210560ULL);
}

TEST(Multinomial, FloatingValueMatchesExactOrLogGamma) {
    Multinomial::resetCache();
    const Multinomial multinomial;
    for (const auto& c : exactCases) {
        const long double exact = std::strtold(c.exact, nullptr);
        for (auto method : platform::allCases<Multinomial::Method>()) {
            // Must be inside the inner loop: the floating cache ignores the method, so the second
            // method would otherwise just return the first one's value.
            Multinomial::resetCache();
            const double value = multinomial.multinomial(c.partition, method);
            // The ratio is compared because the values run from 1 to about 3e27, where no single
            // absolute tolerance would suit.
            EXPECT_NEAR(static_cast<long double>(value) / exact, 1.0L, 1e-9L)
                << numericalmethods::partitionText(c.partition);
        }
    }
}

TEST(Multinomial, ErrorsAndTheirTexts) {
    const Multinomial multinomial;
    EXPECT_EQ(errorCase([&] { multinomial.coefficient({}, Method::barber); }), NumericsError::Case::invalidArgument);
    EXPECT_EQ(errorText([&] { multinomial.coefficient({}, Method::recursive); }),
              "partition must have at least 1 element");
    // Clears the floating cache so that the value for the empty list is computed here. The integer
    // function rejects that list, but the floating one returns 1.
    Multinomial::resetCache();
    EXPECT_EQ(multinomial.multinomial({}, Method::barber), 1.0);

    EXPECT_EQ(errorText([&] { multinomial.coefficient({10, 10, 10, 9}, Method::recursive); }),
              "coefficientRecursive overflow");
    EXPECT_EQ(errorText([&] { multinomial.coefficient({17, 16, 12}, Method::barber); }),
              "overflowed for ([17, 16, 12])");
    EXPECT_EQ(errorCase([&] { multinomial.coefficient({3, -1}, Method::barber); }),
              NumericsError::Case::invalidArgument);
    // The floating function reports a negative part as NaN, where the integer function throws
    // invalidArgument.
    EXPECT_TRUE(std::isnan(multinomial.multinomial({3, -1}, Method::recursive)));
}

TEST(Multinomial, Binomial) {
    EXPECT_EQ(Multinomial::binomial({10, 3}), 120U);
    // The list is {n, k}, and k > n gives 0 instead of an error.
    EXPECT_EQ(Multinomial::binomial({3, 10}), 0U);
    EXPECT_EQ(Multinomial::binomial({7, 0}), 1U);
    EXPECT_EQ(Multinomial::binomial({7, 7}), 1U);
    EXPECT_EQ(Multinomial::binomial({62, 31}), 465428353255261088ULL);
    // The guard triggers before the result itself is too large: C(63, 31) is about 9.2e17.
    EXPECT_EQ(errorText([] { Multinomial::binomial({63, 31}); }), "binomial overflow");
    EXPECT_EQ(errorCase([] { Multinomial::binomial({5}); }), NumericsError::Case::invalidArgument);
}

TEST(Multinomial, SplitSmallParts) {
    // Small parts are taken out one at a time, each as a binomial of the total still left. The
    // total is 22, so the 1 gives C(22, 1) = 22, and the 3 then gives C(21, 3) = 1330 out of 21.
    // The factor 29260 times the coefficient of the rest, C(18, 9) = 48620, is the full
    // coefficient 1422621200.
    auto [factor, rest] = Multinomial::splitSmallParts({9, 9, 3, 1});
    EXPECT_EQ(factor, 22U * 1330U); // C(22, 1) · C(21, 3)
    EXPECT_EQ(rest, (Partition{9, 9}));
    auto [one, unchanged] = Multinomial::splitSmallParts({4});
    EXPECT_EQ(one, 1U);
    EXPECT_EQ(unchanged, Partition{4});
    EXPECT_EQ(errorCase([] { Multinomial::splitSmallParts({300, 8}); }), NumericsError::Case::overflow);
}

TEST(Multinomial, OverflowFallsBackToLogGammaAndIsCached) {
    Multinomial::resetCache();
    const Multinomial multinomial;
    // The exact value is about 1.2e21, beyond 64 bits, so the integer route overflows and the
    // result comes from exp of the log-gamma sum. That is why it is compared with the true number
    // only to a relative 1e-9.
    const double value = multinomial.multinomial({10, 10, 10, 9}, Method::recursive);
    EXPECT_DOUBLE_EQ(value, std::exp(Multinomial::logCoefficient({10, 10, 10, 9})));
    EXPECT_NEAR(value / 1176340217768392556880.0, 1.0, 1e-9);
}

TEST(Multinomial, FloatingCacheIsKeyedByPartitionNotMethod) {
    Multinomial::resetCache();
    const Multinomial multinomial;
    EXPECT_EQ(multinomial.multinomial({9, 9, 9}, Method::recursive), 227873431500.0);
    // A barber request for the same list is answered from the cache and
    // generates no coefficient tiers.
    EXPECT_EQ(multinomial.multinomial({9, 9, 9}, Method::barber), 227873431500.0);
    // Tier 0 shows that the barber code did not run, since {9, 9, 9} would have raised it to 27.
    EXPECT_EQ(multinomial.cachedMultinomial().tier, 0);
    // Another order is another key.
    EXPECT_EQ(multinomial.multinomial({9, 9, 9, 0}, Method::barber), 227873431500.0);
    // The added zero leaves the value unchanged but makes a new key, so the barber method runs and
    // builds the tiers up to 9 + 9 + 9 = 27.
    EXPECT_EQ(multinomial.cachedMultinomial().tier, 27);
}

TEST(Multinomial, CoefficientCacheLayout) {
    const Multinomial multinomial;
    EXPECT_EQ(multinomial.coefficient({2, 1, 1, 0}, Method::barber), 12U);
    const auto cache = multinomial.cachedMultinomial();
    EXPECT_EQ(cache.tier, 4);
    // Tiers 0 to 4 stand one after another: {1}, {1}, {2, 1}, {6, 3, 1}, {24, 12, 6, 4, 1}. Within
    // a tier the partitions go from all ones to a single part. The requested {2, 1, 1, 0} is entry
    // 8, which holds 4!/2! = 12.
    const std::vector<std::uint64_t> expected{1, 1, 2, 1, 6, 3, 1, 24, 12, 6, 4, 1};
    ASSERT_EQ(cache.coefficentCache.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(cache.coefficentCache[i].value, expected[i]) << i;
        EXPECT_EQ(cache.coefficentCache[i].status, ValueStatus::ok);
    }

    const Multinomial other;
    EXPECT_EQ(other.coefficient({9, 9, 9}, Method::barber), 227873431500U);
    // The size is the number of partitions of 0, 1, 2 and so on up to 27, added together.
    EXPECT_EQ(other.cachedMultinomial().coefficentCache.size(), 14742U);
    EXPECT_EQ(other.cachedMultinomial().tier, 27);
}

TEST(Multinomial, HopelessRestGeneratesNoTiers) {
    const Multinomial multinomial;
    // The request must be refused before the cache grows, because the tiers up to a total of 900
    // would hold an astronomical number of partitions.
    EXPECT_EQ(errorCase([&] { multinomial.coefficient({300, 300, 300}, Method::barber); }),
              NumericsError::Case::overflow);
    EXPECT_EQ(multinomial.cachedMultinomial().tier, 0);
    EXPECT_EQ(errorCase([&] { multinomial.coefficient({4'000'000'000'000, 3'000'000'000'000, 9, 9}, Method::barber); }),
              NumericsError::Case::overflow);
}

TEST(CacheIndex, TablesAndPartitionIndex) {
    // Entry n is where tier n starts, that is, the number of partitions of all smaller totals.
    // Tier 7 starts at 1 + 1 + 2 + 3 + 5 + 7 + 11 = 30.
    const std::vector<std::int64_t> offsets{0, 1, 2, 4, 7, 12, 19, 30};
    for (std::size_t n = 0; n < offsets.size(); ++n) {
        EXPECT_EQ(CacheIndex::tierOffset(static_cast<std::int64_t>(n)).value, offsets[n]) << n;
    }
    // Counts the partitions of 4 whose largest part is at most k. For k = 2 they are 1+1+1+1,
    // 2+1+1 and 2+2, hence 3.
    const std::vector<std::int64_t> tier4{0, 1, 3, 4, 5};
    for (std::int64_t k = 0; k <= 4; ++k) EXPECT_EQ(CacheIndex::partitionCount(4, k).value, tier4[k]);

    // The index ignores order and zeros, so {1, 2} matches {2, 1} and {4, 0, 0} matches {4}. For
    // {2, 2}, tier 4 starts at 7, one partition of 4 has parts of at most 1, and one partition of
    // the remaining 2 does too: 7 + 1 + 1 = 9.
    const std::vector<std::pair<Partition, std::int64_t>> indices{
        {{1, 1, 1}, 4}, {{2, 1}, 5}, {{1, 2}, 5}, {{3}, 6}, {{1, 1, 1, 1}, 7},
        {{2, 1, 1}, 8}, {{2, 2}, 9}, {{3, 1}, 10}, {{4}, 11}, {{4, 0, 0}, 11}, {{}, 0}};
    for (const auto& [partition, index] : indices) {
        const auto value = CacheIndex::partitionIndex(partition);
        EXPECT_EQ(value.status, ValueStatus::ok);
        EXPECT_EQ(value.value, index) << numericalmethods::partitionText(partition);
    }
    // Totals whose index leaves the signed 64-bit range are reported, and the
    // tables stop growing there.
    EXPECT_EQ(CacheIndex::partitionIndex({1'000'000'000'000, 1}).status, ValueStatus::overflowed);
    EXPECT_EQ(CacheIndex::partitionIndex({-1, 3}).status, ValueStatus::negative);
}

TEST(Value, CheckedAddition) {
    using V = Value<std::int64_t>;
    constexpr auto maxI = std::numeric_limits<std::int64_t>::max();
    constexpr auto minI = std::numeric_limits<std::int64_t>::min();
    // Each row is left, right and expected sum. A sum below zero gets the status negative even
    // when it is representable. A left operand already at the maximum counts as overflowed even
    // when 0 is added, yet a sum that just reaches the maximum, as in maxI − 1 + 1, is still ok.
    const std::vector<std::tuple<V, V, V>> table{
        {{2, ValueStatus::ok}, {3, ValueStatus::ok}, {5, ValueStatus::ok}},
        // A failing status keeps the sum as long as it fits; only a sum beyond T keeps the left value.
        {{2, ValueStatus::overflowed}, {3, ValueStatus::ok}, {5, ValueStatus::overflowed}},
        {{-2, ValueStatus::ok}, {5, ValueStatus::overflowed}, {3, ValueStatus::overflowed}},
        {{2, ValueStatus::ok}, {-3, ValueStatus::ok}, {-1, ValueStatus::negative}},
        {{minI, ValueStatus::ok}, {-1, ValueStatus::ok}, {minI, ValueStatus::negative}},
        {{maxI, ValueStatus::overflowed}, {1, ValueStatus::ok}, {maxI, ValueStatus::overflowed}},
        {{maxI, ValueStatus::ok}, {0, ValueStatus::ok}, {maxI, ValueStatus::overflowed}},
        {{maxI - 1, ValueStatus::ok}, {2, ValueStatus::ok}, {maxI - 1, ValueStatus::overflowed}},
        {{maxI - 1, ValueStatus::ok}, {1, ValueStatus::ok}, {maxI, ValueStatus::ok}},
    };
    for (const auto& [a, b, sum] : table) EXPECT_EQ(a + b, sum) << a.value << " + " << b.value;

    using U = Value<std::uint64_t>;
    constexpr auto maxU = std::numeric_limits<std::uint64_t>::max();
    EXPECT_EQ((U{maxU, ValueStatus::ok} + U{0, ValueStatus::ok}), (U{maxU, ValueStatus::overflowed}));
    // The true sum is beyond the type, so the left value is kept rather than the wrapped result 1.
    EXPECT_EQ((U{maxU - 1, ValueStatus::ok} + U{3, ValueStatus::ok}), (U{maxU - 1, ValueStatus::overflowed}));
    EXPECT_EQ((U{4, ValueStatus::ok} + U{3, ValueStatus::overflowed}), (U{7, ValueStatus::overflowed}));
}

TEST(Multinomial, MethodRawValues) {
    EXPECT_EQ(platform::enumFromRawValue<Multinomial::Method>(0), Method::barber);
    EXPECT_EQ(platform::enumFromRawValue<Multinomial::Method>(1), Method::recursive);
    EXPECT_FALSE(platform::enumFromRawValue<Multinomial::Method>(2).has_value());
}

TEST(Multinomial, Transpose) {
    EXPECT_EQ(numericalmethods::transpose({{1, 2, 3}, {4, 5, 6}}),
              (std::vector<std::vector<float>>{{1, 4}, {2, 5}, {3, 6}}));
}

TEST(Multinomial, ConcurrentUseOfOneInstance) {
    Multinomial::resetCache();
    const Multinomial shared;
    const std::vector<Partition> requests{{9, 9, 9}, {12, 12, 12}, {13, 12, 11}, {10, 10, 10}, {11, 11, 11}};
    // Each thread writes only to its own element, and the outer vectors are sized beforehand and
    // never grow, so the results need no lock.
    std::vector<std::vector<std::uint64_t>> results(8);
    std::vector<std::vector<double>> floats(8);
    {
        std::vector<std::jthread> threads;
        for (std::size_t t = 0; t < results.size(); ++t) {
            threads.emplace_back([&, t] {
                for (std::size_t r = 0; r < requests.size(); ++r) {
                    // The offset t makes the threads start at different partitions, so requests
                    // for small and large tiers compete for the same cache. The check below
                    // repeats the formula to find the matching request.
                    const auto& partition = requests[(r + t) % requests.size()];
                    results[t].push_back(shared.coefficient(partition, Method::barber));
                    floats[t].push_back(shared.multinomial(partition, Method::barber));
                }
            });
        }
    }
    // Used by a single thread, this instance supplies both the expected numbers and the expected
    // tier contents.
    const Multinomial serial;
    for (std::size_t t = 0; t < results.size(); ++t) {
        for (std::size_t r = 0; r < requests.size(); ++r) {
            const auto& partition = requests[(r + t) % requests.size()];
            const auto expected = serial.coefficient(partition, Method::barber);
            EXPECT_EQ(results[t][r], expected);
            EXPECT_EQ(floats[t][r], static_cast<double>(expected));
        }
    }
    EXPECT_EQ(serial.coefficient({9, 9, 9}, Method::recursive), 227873431500ULL);
    // Whole tiers in index order, exactly as a single caller builds them.
    const auto cache = shared.cachedMultinomial();
    const auto expectedCache = serial.cachedMultinomial();
    // The highest total is 36, from {12, 12, 12} and {13, 12, 11}. A tier added twice or out of
    // order would break the comparison that follows.
    EXPECT_EQ(cache.tier, 36);
    EXPECT_EQ(cache.coefficentCache, expectedCache.coefficentCache);
}

} // namespace

// Zeros must not push a simple partition onto the cache route. {100, 1, 0} is C(101, 1) = 101 and
// {60, 2, 0, 0} is C(62, 2) = 1891, and the tier stays at 0 for both. The short names still
// resolve here because members of an unnamed namespace are visible in the rest of the file.
TEST(Multinomial, ZeroPartWithLargeTotalStaysExactWithoutGrowingTheCache) {
    const Multinomial multinomial;
    EXPECT_EQ(multinomial.coefficient({100, 1, 0}, Method::barber), 101U);
    EXPECT_EQ(multinomial.coefficient({60, 2, 0, 0}, Method::barber), 1891U);
    EXPECT_EQ(multinomial.cachedMultinomial().tier, 0);
    EXPECT_DOUBLE_EQ(multinomial.multinomial({100, 1, 0}, Method::barber), 101.0);
}
