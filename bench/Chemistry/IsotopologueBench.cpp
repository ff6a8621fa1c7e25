#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <isoSpec++.h>
#include <fixedEnvelopes.h>

#include "Chemistry/Isotopologues/Isotopologue.hpp"
#include "SideBySide.hpp"

using namespace chemistry;

namespace {

void loadTable() {
    static const bool loaded = [] {
        Element::load(std::filesystem::path()); // the installed or built "Elements.plist"
        return true;
    }();
    (void)loaded;
}

// arg 0: (H₂O)₂₀H⁺, 1: C₆₀, 2: C₁₀₀H₂₀₂, 3: C₂₅₄H₃₇₇N₆₅O₇₅S₆ (insulin)
constexpr std::array<const char*, 4> cases{
    "(H!L2!NO)!L20!NH",
    "C!L60!N",
    "C!L100!NH!L202!N",
    "C!L254!NH!L377!NN!L65!NO!L75!NS!L6!N",
};

// minimum abundance 10^-range(1) (0 for range 0)
double minimum(std::int64_t exponent) { return exponent == 0 ? 0.0 : std::pow(10.0, -static_cast<double>(exponent)); }

// What one call computes: the molecule list, or the compact pattern of the same isotopologues,
// returned afresh or filled into a reused one.
enum class Work { molecules, pattern, reusedPattern };

template <Work work>
void isotopologues(benchmark::State& state) {
    loadTable();
    const char* markup = cases[static_cast<std::size_t>(state.range(0))];
    const Isotopologue isotopologue(Molecule::fromDescriptiveString(markup, 0.0));
    const double min = minimum(state.range(1));
    IsotopologuePattern reused;
    std::size_t count = 0;
    for (auto _ : state) {
        if constexpr (work == Work::molecules) {
            const auto molecules = isotopologue.getMolecules(false, min, false);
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
    }
    state.counters["isotopologues"] = static_cast<double>(count);
    state.SetLabel(markup);
}

// (The concurrent form computes the same list on the calling thread, so it has no row of its own.)
void isotopologuePattern(benchmark::State& state) { isotopologues<Work::molecules>(state); }
void isotopologueCompactPattern(benchmark::State& state) { isotopologues<Work::pattern>(state); }
void isotopologueCompactPatternReused(benchmark::State& state) { isotopologues<Work::reusedPattern>(state); }

// Reading every molecule of the returned list at 10^-range(1) (0 for no minimum): what a caller
// that walks the whole list pays on top of making it, each molecule made as it is read.
void isotopologueListRead(benchmark::State& state) {
    loadTable();
    const char* markup = cases[static_cast<std::size_t>(state.range(0))];
    const auto molecules =
        *Isotopologue(Molecule::fromDescriptiveString(markup, 0.0)).getMolecules(false, minimum(state.range(1)), false);
    for (auto _ : state) {
        double total = 0;
        for (const auto& molecule : molecules) total += molecule.abundance;
        benchmark::DoNotOptimize(total);
    }
    state.counters["isotopologues"] = static_cast<double>(molecules.size());
    state.SetLabel(markup);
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

// IsoSpec on the same formula, isotopes, masses and abundances as ours: the isotopes each element
// is split over, those above the minimum, from our element table.
struct IsoSpecInput {
    std::vector<int> isotopeNumbers, atomCounts;
    std::vector<double> masses, abundances;

    explicit IsoSpecInput(const IsotopologuePattern& pattern) {
        for (const auto& part : pattern.parts) {
            if (!part.isSplit()) continue;
            std::int64_t n = 0;
            for (const auto c : part.countsOf(0)) n += c;
            isotopeNumbers.push_back(static_cast<int>(part.isotopes.size()));
            atomCounts.push_back(static_cast<int>(n));
            for (const auto& isotope : part.isotopes) {
                masses.push_back(isotope.isotopicMass);
                abundances.push_back(isotope.abundance);
            }
        }
    }
    IsoSpec::Iso iso() const {
        return IsoSpec::Iso(static_cast<int>(atomCounts.size()), isotopeNumbers.data(), atomCounts.data(),
                            masses.data(), abundances.data());
    }
};

// What IsoSpec does for a threshold: every configuration of probability at or above it, with its
// mass and probability. Its generator takes the description over, so each call makes its own.
IsoSpec::FixedEnvelope isoSpecEnvelope(const IsoSpecInput& input, double minimum) {
    return IsoSpec::FixedEnvelope::FromThreshold(input.iso(), minimum, true, true);
}

// Whether both found the same isotopologues: the configurations of each side missing from the
// other, and the largest differences of abundance (relative) and mass of the common ones.
std::string agreement(const IsotopologuePattern& pattern, const IsoSpec::FixedEnvelope& envelope) {
    std::map<std::vector<std::int64_t>, std::pair<double, double>> ours;
    std::vector<std::int64_t> counts;
    for (std::size_t q = 0; q < pattern.size(); ++q) {
        pattern.configuration(q, counts);
        ours[counts] = {pattern.abundance[q], pattern.mass[q]};
    }
    const auto dimensions = static_cast<std::size_t>(envelope.getAllDim());
    std::size_t onlyTheirs = 0, common = 0;
    double abundance = 0, mass = 0;
    for (std::size_t i = 0; i < envelope.confs_no(); ++i) {
        const int* conf = envelope.conf(i);
        const auto found = ours.find(std::vector<std::int64_t>(conf, conf + dimensions));
        if (found == ours.end()) {
            ++onlyTheirs;
            continue;
        }
        ++common;
        abundance = std::max(abundance, std::fabs(found->second.first - envelope.prob(i)) / envelope.prob(i));
        mass = std::max(mass, std::fabs(found->second.second - envelope.mass(i)));
    }
    return fmt::format("{} isotopologues, {} only ours, {} only IsoSpec, abundances differ by {:.1e}, masses by "
                       "{:.1e}",
                       pattern.size(), pattern.size() - common, onlyTheirs, abundance, mass);
}

// Ours beside IsoSpec linked in this program, at 10^-range(2) (no minimum for 0), timed side by
// side: the compact pattern (arg 1 = 0) against IsoSpec's envelope with configurations; the
// molecule list with every molecule made and its abundance read (arg 1 = 1) against the envelope
// with every probability read; or the list with, in addition, the mass number and count of every
// atom of every molecule read (arg 1 = 2) against the envelope with every configuration,
// probability and mass read. A list's molecules are made only as they are read, and their atoms
// only as those are read, so a list that is not read would time its enumeration alone.
void againstIsoSpec(benchmark::State& state) {
    loadTable();
    const char* markup = cases[static_cast<std::size_t>(state.range(0))];
    const auto work = state.range(1);
    const double min = minimum(state.range(2));
    const Isotopologue isotopologue(Molecule::fromDescriptiveString(markup, 0.0));
    const auto pattern = isotopologue.getPattern(false, min);
    const IsoSpecInput input(*pattern);
    const std::string agreed = agreement(*pattern, isoSpecEnvelope(input, min));

    std::function<void()> ours = [&] { benchmark::DoNotOptimize(isotopologue.getPattern(false, min)); };
    if (work >= 1)
        ours = [&, work] {
            const auto molecules = isotopologue.getMolecules(false, min, false);
            double total = 0;
            std::int64_t atoms = 0;
            for (const auto& molecule : *molecules) {
                total += molecule.abundance;
                if (work == 2)
                    for (const auto& atom : molecule.atoms) atoms += atom->massNumber() * atom->multiplicity();
            }
            benchmark::DoNotOptimize(total);
            benchmark::DoNotOptimize(atoms);
        };
    const auto dimensions = static_cast<std::size_t>(isoSpecEnvelope(input, min).getAllDim());
    const std::function<void()> theirs = [&] {
        auto envelope = isoSpecEnvelope(input, min);
        if (work >= 1) {
            double total = 0, mass = 0;
            std::int64_t counts = 0;
            for (std::size_t i = 0; i < envelope.confs_no(); ++i) {
                total += envelope.prob(i);
                if (work == 2) {
                    mass += envelope.mass(i);
                    const int* conf = envelope.conf(i);
                    for (std::size_t d = 0; d < dimensions; ++d) counts += conf[d];
                }
            }
            benchmark::DoNotOptimize(total);
            benchmark::DoNotOptimize(mass);
            benchmark::DoNotOptimize(counts);
        }
        benchmark::DoNotOptimize(envelope.probs());
    };
    const auto t = bench::sideBySide<2>({ours, theirs});
    for (auto _ : state) ours();
    constexpr std::array<const char*, 3> names{"pattern", "molecules read", "molecules and atoms read"};
    state.SetLabel(fmt::format("{} {}: {}; {}", markup, names[static_cast<std::size_t>(work)],
                               bench::ratioLabel("IsoSpec", t[0], t[1]), agreed));
}

} // namespace

// The four reference molecules at 10^-6, and the two small ones down to no minimum at all.
BENCHMARK(isotopologuePattern)->ArgsProduct({{0, 1, 2, 3}, {6}})->Args({0, 0})->Args({1, 0})
    ->Unit(benchmark::kMicrosecond);
// The compact patterns of the same cases: the work IsoSpec does (configurations, masses and
// probabilities), without molecule objects; what isotopologuePattern adds is building molecules.
BENCHMARK(isotopologueCompactPattern)->ArgsProduct({{0, 1, 2, 3}, {6}})->Args({0, 0})->Args({1, 0})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(isotopologueCompactPatternReused)->ArgsProduct({{0, 1, 2, 3}, {6}})->Unit(benchmark::kMicrosecond);
BENCHMARK(isotopologueListRead)->ArgsProduct({{0, 1, 2, 3}, {6}})->Args({0, 0})->Unit(benchmark::kMicrosecond);
BENCHMARK(atomLifetime);
BENCHMARK(atomCopy);
BENCHMARK(moleculeAbundance)->Unit(benchmark::kMicrosecond);
// The four at 10^-6, and every configuration of (H₂O)₂₀H⁺.
BENCHMARK(againstIsoSpec)->ArgsProduct({{0, 1, 2, 3}, {0, 1, 2}, {6}})->Args({0, 0, 0})->Args({0, 1, 0})->Args({0, 2, 0})
    ->ArgNames({"molecule", "list", "minimumExponent"})->Unit(benchmark::kMicrosecond);
