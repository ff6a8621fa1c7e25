#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>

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

// args: 0 water cluster (H₂O)₂₀H⁺, 1 fullerene C₆₀; minimum abundance 10^-range(1) (0 for range 0)
const char* markup(std::int64_t which) { return which == 0 ? "(H!L2!NO)!L20!NH" : "C!L60!N"; }

double minimum(std::int64_t exponent) { return exponent == 0 ? 0.0 : std::pow(10.0, -static_cast<double>(exponent)); }

void isotopologuePattern(benchmark::State& state) {
    loadTable();
    const Isotopologue isotopologue(Molecule::fromDescriptiveString(markup(state.range(0)), 0.0));
    const double min = minimum(state.range(1));
    std::size_t count = 0;
    for (auto _ : state) {
        const auto molecules = isotopologue.getMolecules(false, min, false);
        count = molecules->size();
        benchmark::DoNotOptimize(molecules);
    }
    state.counters["isotopologues"] = static_cast<double>(count);
}

void isotopologuePatternConcurrently(benchmark::State& state) {
    loadTable();
    const Isotopologue isotopologue(Molecule::fromDescriptiveString(markup(state.range(0)), 0.0));
    const double min = minimum(state.range(1));
    for (auto _ : state) benchmark::DoNotOptimize(isotopologue.getMoleculesConcurrently(false, min, false));
}

void moleculeAbundance(benchmark::State& state) {
    loadTable();
    Molecule::setMaximumMultiplicity(60);
    const auto molecule = Molecule::fromDescriptiveString("!U12!NC!L58!N!U13!NC!L2!N", 0.0);
    for (auto _ : state) benchmark::DoNotOptimize(molecule.computeAbundance(false, 0.0));
    Molecule::setMaximumMultiplicity(20);
}

} // namespace

BENCHMARK(isotopologuePattern)->ArgsProduct({{0, 1}, {0, 6}})->Unit(benchmark::kMillisecond);
BENCHMARK(isotopologuePatternConcurrently)->ArgsProduct({{0, 1}, {0, 6}})->Unit(benchmark::kMillisecond);
BENCHMARK(moleculeAbundance)->Unit(benchmark::kMicrosecond);
