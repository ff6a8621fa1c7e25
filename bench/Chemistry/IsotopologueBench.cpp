#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <filesystem>

#include <fmt/format.h>

#include "Chemistry/Isotopologues/Isotopologue.hpp"

using namespace chemistry;

namespace {

void loadTable() {
    static const bool loaded = [] {
        Element::load(std::filesystem::path()); // the installed or built "Elements.plist"
        return true;
    }();
    (void)loaded;
}

struct Case {
    const char* markup;
    double isoSpecMicroseconds; // IsoSpec, threshold mode, same configurations, this machine class
};

// arg 0: (H₂O)₂₀H⁺, 1: C₆₀, 2: C₁₀₀H₂₀₂, 3: C₂₅₄H₃₇₇N₆₅O₇₅S₆ (insulin)
constexpr std::array<Case, 4> cases{{
    {"(H!L2!NO)!L20!NH", 3.0},
    {"C!L60!N", 1.5},
    {"C!L100!NH!L202!N", 2.9},
    {"C!L254!NH!L377!NN!L65!NO!L75!NS!L6!N", 91.0},
}};

// minimum abundance 10^-range(1) (0 for range 0)
double minimum(std::int64_t exponent) { return exponent == 0 ? 0.0 : std::pow(10.0, -static_cast<double>(exponent)); }

// What one call computes: the molecule list (serially or through the concurrent form), or the
// compact pattern of the same isotopologues, returned afresh or filled into a reused one.
enum class Work { molecules, moleculesConcurrently, pattern, reusedPattern };

// Best time of one call in microseconds, from several timings of a few milliseconds each, which
// a shared machine disturbs least.
template <typename Call>
double bestMicroseconds(Call&& call, double expectedMicroseconds) {
    using Clock = std::chrono::steady_clock;
    double best = 1e30;
    const int repeats = std::max(10, static_cast<int>(2000.0 / expectedMicroseconds));
    for (int r = 0; r < 7; ++r) {
        const auto t = Clock::now();
        for (int i = 0; i < repeats; ++i) call();
        best = std::min(best, std::chrono::duration<double, std::micro>(Clock::now() - t).count() / repeats);
    }
    return best;
}

template <Work work>
void isotopologues(benchmark::State& state) {
    loadTable();
    const auto& which = cases[static_cast<std::size_t>(state.range(0))];
    const Isotopologue isotopologue(Molecule::fromDescriptiveString(which.markup, 0.0));
    const double min = minimum(state.range(1));
    IsotopologuePattern reused;
    std::size_t count = 0;
    auto call = [&] {
        if constexpr (work == Work::molecules || work == Work::moleculesConcurrently) {
            const auto molecules = work == Work::moleculesConcurrently
                                       ? isotopologue.getMoleculesConcurrently(false, min, false)
                                       : isotopologue.getMolecules(false, min, false);
            count = molecules->size();
            benchmark::DoNotOptimize(molecules);
        } else if constexpr (work == Work::pattern) {
            const auto pattern = isotopologue.getPattern(false, min);
            count = pattern->size();
            benchmark::DoNotOptimize(pattern);
        } else {
            isotopologue.getPattern(false, min, reused);
            count = reused.size();
            benchmark::DoNotOptimize(reused);
        }
    };
    for (auto _ : state) call();
    state.counters["isotopologues"] = static_cast<double>(count);
    if (state.range(1) != 6) {
        state.SetLabel(which.markup);
        return;
    }
    // IsoSpec's time for the 10^-6 cases beside ours (microseconds), and ours/IsoSpec from the
    // best of several timings.
    state.counters["IsoSpec_us"] = which.isoSpecMicroseconds;
    const double best = bestMicroseconds(call, which.isoSpecMicroseconds);
    state.counters["best_us"] = best;
    state.SetLabel(fmt::format("{} ours/IsoSpec {:.2f}", which.markup, best / which.isoSpecMicroseconds));
}

void isotopologuePattern(benchmark::State& state) { isotopologues<Work::molecules>(state); }
void isotopologuePatternConcurrently(benchmark::State& state) { isotopologues<Work::moleculesConcurrently>(state); }
void isotopologueCompactPattern(benchmark::State& state) { isotopologues<Work::pattern>(state); }
void isotopologueCompactPatternReused(benchmark::State& state) { isotopologues<Work::reusedPattern>(state); }

// Copying the returned list of a reference molecule at 10^-6: what its molecule objects alone
// cost (a share of the list's atom source each, freeing), the floor under isotopologuePattern.
void isotopologueListCopy(benchmark::State& state) {
    loadTable();
    const auto& which = cases[static_cast<std::size_t>(state.range(0))];
    const auto molecules = *Isotopologue(Molecule::fromDescriptiveString(which.markup, 0.0)).getMolecules(false, 1e-6,
                                                                                                         false);
    for (auto _ : state) {
        auto copy = molecules;
        benchmark::DoNotOptimize(copy);
    }
    state.SetLabel(which.markup);
}

// Making and releasing the isotope atoms of one record, and copying an atom: the cost of the
// atom objects themselves (allocation, property boxes, element and name).
void atomLifetime(benchmark::State& state) {
    loadTable();
    const auto carbon = Element::element("C");
    const auto& isotope = carbon->isotopes.front();
    for (auto _ : state) {
        auto atom = Atom::ofIsotope(carbon, isotope, 60);
        benchmark::DoNotOptimize(atom);
    }
}

void atomCopy(benchmark::State& state) {
    loadTable();
    const auto atom = Atom::ofIsotope(Element::element("C"), Element::element("C")->isotopes.front(), 60);
    for (auto _ : state) {
        auto copy = atom->copy();
        benchmark::DoNotOptimize(copy);
    }
}

void moleculeAbundance(benchmark::State& state) {
    loadTable();
    Molecule::setMaximumMultiplicity(60);
    const auto molecule = Molecule::fromDescriptiveString("!U12!NC!L58!N!U13!NC!L2!N", 0.0);
    for (auto _ : state) benchmark::DoNotOptimize(molecule.computeAbundance(false, 0.0));
    Molecule::setMaximumMultiplicity(20);
}

} // namespace

// The four reference molecules at 10^-6, and the two small ones down to no minimum at all.
BENCHMARK(isotopologuePattern)->ArgsProduct({{0, 1, 2, 3}, {6}})->Args({0, 0})->Args({1, 0})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(isotopologuePatternConcurrently)->ArgsProduct({{0, 1, 2, 3}, {6}})->Args({0, 0})->Args({1, 0})
    ->Unit(benchmark::kMicrosecond);
// The compact patterns of the same cases: the work IsoSpec does (configurations, masses and
// probabilities), without molecule objects; what isotopologuePattern adds is building molecules.
BENCHMARK(isotopologueCompactPattern)->ArgsProduct({{0, 1, 2, 3}, {6}})->Args({0, 0})->Args({1, 0})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(isotopologueCompactPatternReused)->ArgsProduct({{0, 1, 2, 3}, {6}})->Unit(benchmark::kMicrosecond);
BENCHMARK(isotopologueListCopy)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK(atomLifetime);
BENCHMARK(atomCopy);
BENCHMARK(moleculeAbundance)->Unit(benchmark::kMicrosecond);
