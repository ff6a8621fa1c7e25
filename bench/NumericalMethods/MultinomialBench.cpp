/*
 * Times Multinomial on the partitions of an isotope pattern and on a few large ones. The three
 * cluster benchmarks share combination lists built on first use, and differ only in the method and
 * in whether the cache is reset before a pass. That cache is reset through the class, not through
 * an object, so a new Multinomial per iteration does not by itself make a run cold.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "NumericalMethods/SpecialFunctions/Multinomial.hpp"

namespace {

using numericalmethods::Multinomial;

/// Every split of `count` atoms over `isotopes` isotopes, as the lists of
/// positive counts the isotopologue enumeration passes (zero counts dropped).
std::vector<std::vector<std::int64_t>> isotopeCombinations(std::int64_t count, std::size_t isotopes) {
    std::vector<std::vector<std::int64_t>> result;
    std::vector<std::int64_t> split(isotopes, 0);
    // Depth first: a slot tries 0 to `left` atoms and the last slot takes the whole remainder, so
    // a split adds up to `count`. Needs `isotopes` >= 1, as the recursion ends on the last slot.
    std::function<void(std::size_t, std::int64_t)> recurse = [&](std::size_t slot, std::int64_t left) {
        if (slot + 1 == isotopes) {
            split[slot] = left;
            std::vector<std::int64_t> positive;
            // Different splits can give equal lists, which are kept: {0, 20} and {20, 0} both
            // become {20}.
            for (auto n : split) {
                if (n > 0) positive.push_back(n);
            }
            result.push_back(positive);
            return;
        }
        for (std::int64_t n = 0; n <= left; ++n) {
            split[slot] = n;
            recurse(slot + 1, left - n);
        }
    };
    recurse(0, count);
    return result;
}

/// C₂₀H₄₀O₁₀ with the stable isotopes of each element (C: 2, H: 2, O: 3).
const std::vector<std::vector<std::int64_t>>& clusterCombinations() {
    static const auto all = [] {
        std::vector<std::vector<std::int64_t>> combinations;
        for (auto [count, isotopes] : {std::pair<std::int64_t, std::size_t>{20, 2}, {40, 2}, {10, 3}}) {
            auto part = isotopeCombinations(count, isotopes);
            combinations.insert(combinations.end(), part.begin(), part.end());
        }
        return combinations;
    }();
    return all;
}

void runCluster(benchmark::State& state, Multinomial::Method method, bool cold) {
    const auto& combinations = clusterCombinations();
    for (auto _ : state) {
        // Inside the timed loop, so the cold times include the reset.
        if (cold) Multinomial::resetCache();
        const Multinomial multinomial;
        double total = 0;
        for (const auto& partition : combinations) total += multinomial.multinomial(partition, method);
        benchmark::DoNotOptimize(total);
    }
    // 21 + 41 + 66 = 128 partitions per pass.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(combinations.size()));
}

void BM_ClusterRecursiveCold(benchmark::State& state) { runCluster(state, Multinomial::Method::recursive, true); }
void BM_ClusterBarberCold(benchmark::State& state) { runCluster(state, Multinomial::Method::barber, true); }
void BM_ClusterCached(benchmark::State& state) { runCluster(state, Multinomial::Method::recursive, false); }

/// Exact coefficients of partitions with three large parts, which the method
/// `barber` answers from its tier cache (totals up to 44).
void BM_CoefficientBarberLargeParts(benchmark::State& state) {
    for (auto _ : state) {
        const Multinomial multinomial;
        std::uint64_t sum = 0;
        // The totals run from 38 to 44. The coefficient of {15, 15, 14}, about 1.78e19, just fits
        // into 64 bits; the sum wraps, which is harmless because it only keeps the calls alive.
        for (std::int64_t a = 9; a <= 15; ++a) sum += multinomial.coefficient({a, 15, 14}, Multinomial::Method::barber);
        benchmark::DoNotOptimize(sum);
    }
}

BENCHMARK(BM_ClusterRecursiveCold);
BENCHMARK(BM_ClusterBarberCold);
BENCHMARK(BM_ClusterCached);
BENCHMARK(BM_CoefficientBarberLargeParts)->Unit(benchmark::kMillisecond);

} // namespace
