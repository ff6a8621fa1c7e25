// Parse and layout of the structure drawer beside RDKit's on the same texts: the SMILES files of
// Debian's rdkit-data (NCI, ChEMBL samples), each text read and laid out by both; RDKit reads
// with SmilesToMol and lays out with Compute2DCoords. Only texts that both read are timed. The
// counters give the median time per text of each and their ratio, over the whole corpus and by
// molecule size (LayoutBySize, with glycosides and a peptide for the sizes the corpus lacks), and
// text by text for the macrocycles, cages and large texts that once were far slower than RDKit,
// with hydrogens hidden and shown (Outliers); and text by text over the whole corpus, the texts
// that take more than three times RDKit's time (SlowestTexts); and generated metal complexes with
// four to six ring ligands (MetalComplexes).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include <GraphMol/Depictor/RDDepictor.h>
#include <GraphMol/GraphMol.h>
#include <GraphMol/MolOps.h>
#include <GraphMol/SmilesParse/SmilesParse.h>
#include <RDGeneral/RDLog.h>

#include "../../tests/SmilesDrawer/Graph/GraphTestSupport.hpp"
#include "BenchTexts.hpp"
#include "SmilesDrawer/Drawing/DrawerModel.hpp"
#include "SmilesDrawer/Drawing/SmilesView.hpp"

namespace {

const std::filesystem::path rdkitData = "/usr/share/RDKit";

std::vector<std::string> readTexts() {
    std::vector<std::string> texts;
    if (!std::filesystem::exists(rdkitData)) return texts;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(rdkitData)) {
        if (entry.path().extension() != ".smi") continue;
        std::ifstream in(entry.path());
        for (std::string line; std::getline(in, line);) {
            std::istringstream fields(line);
            std::string smiles;
            fields >> smiles;
            if (!smiles.empty() && smiles.size() <= 2000 && smiles.rfind("smiles", 0) != 0 &&
                smiles.rfind("SMILES", 0) != 0)
                texts.push_back(smiles);
        }
    }
    return texts;
}

bool oursReads(const std::string& text) {
    smilesdrawer::DrawerModel model;
    smilesdrawer::reloadSmiles(model, smilesdrawer::SmilesEnvironment(), text);
    return !model.smilesAlert;
}

std::unique_ptr<RDKit::ROMol> rdkitLaidOut(const std::string& text) {
    std::unique_ptr<RDKit::ROMol> mol;
    try {
        mol.reset(RDKit::SmilesToMol(text));
    } catch (...) {
        return nullptr;
    }
    if (mol) RDDepict::compute2DCoords(*mol);
    return mol;
}

/// The texts both read, once per process.
const std::vector<std::string>& corpus() {
    static const std::vector<std::string> both = [] {
        RDLog::LogStateSetter quiet; // RDKit's warnings about the texts it refuses
        std::vector<std::string> accepted;
        for (const auto& text : readTexts())
            if (oursReads(text) && rdkitLaidOut(text)) accepted.push_back(text);
        return accepted;
    }();
    return both;
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2), values.end());
    return values[values.size() / 2];
}

template <typename Run> std::vector<double> perText(Run run) {
    std::vector<double> seconds;
    for (const auto& text : corpus()) {
        const auto start = std::chrono::steady_clock::now();
        run(text);
        seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return seconds;
}

void drawer(const std::string& text) {
    smilesdrawer::DrawerModel model;
    smilesdrawer::reloadSmiles(model, smilesdrawer::SmilesEnvironment(), text);
    benchmark::DoNotOptimize(model.graph);
}

void rdkit(const std::string& text) { benchmark::DoNotOptimize(rdkitLaidOut(text)); }

/// The same with every hydrogen atom drawn: the view's switch, and RDKit's molecule with its
/// hydrogens made atoms (AddHs) before the layout.
void drawerWithHydrogens(const std::string& text) {
    smilesdrawer::DrawerModel model;
    smilesdrawer::SmilesEnvironment environment;
    environment.explicitHydrogens = true;
    smilesdrawer::reloadSmiles(model, environment, text);
    benchmark::DoNotOptimize(model.graph);
}

std::unique_ptr<RDKit::ROMol> rdkitWithHydrogensLaidOut(const std::string& text) {
    std::unique_ptr<RDKit::ROMol> mol;
    try {
        mol.reset(RDKit::SmilesToMol(text));
        if (mol) mol.reset(RDKit::MolOps::addHs(*mol));
    } catch (...) {
        return nullptr;
    }
    if (mol) RDDepict::compute2DCoords(*mol);
    return mol;
}

void rdkitWithHydrogens(const std::string& text) { benchmark::DoNotOptimize(rdkitWithHydrogensLaidOut(text)); }

void parseAndLayout(benchmark::State& state, void (*run)(const std::string&)) {
    RDLog::LogStateSetter quiet;
    (void)corpus(); // read and sifted once per process, before the timing
    std::vector<double> medians;
    for (auto _ : state) medians.push_back(median(perText(run)));
    state.counters["texts"] = static_cast<double>(corpus().size());
    state.counters["median_us"] = 1e6 * median(medians);
}

void ratio(benchmark::State& state) {
    // Both on the same texts in one run, text by text: RDKit's median over ours.
    RDLog::LogStateSetter quiet;
    (void)corpus();
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        ours = median(perText(drawer));
        theirs = median(perText(rdkit));
    }
    state.counters["ours_median_us"] = 1e6 * ours;
    state.counters["rdkit_median_us"] = 1e6 * theirs;
    state.counters["rdkit_over_ours"] = ours > 0 ? theirs / ours : 0;
}

/// A glycoside of `units` glucose rings joined 1→4, 11 heavy atoms a unit.
std::string glycoside(int units) {
    std::string text;
    for (int i = units; i >= 1; --i) {
        const std::string ring = "%" + std::to_string(10 + i);
        text = "C[C@H]" + ring + "O[C@H](O" + text + ")[C@H](O)[C@@H](O)[C@@H]" + ring + "O";
    }
    return "O" + text;
}

/// The texts both read, by heavy atoms (RDKit's count) in the ranges [low, high): rdkit-data's
/// and, for the large sizes it has few of, glycosides and a peptide.
std::vector<std::string> textsOfSize(std::size_t low, std::size_t high) {
    static const std::vector<std::pair<std::size_t, std::string>> sized = [] {
        RDLog::LogStateSetter quiet;
        auto texts = corpus();
        for (const int units : {4, 8, 12, 16, 20, 24}) texts.push_back(glycoside(units));
        texts.push_back(smilesdrawer::bench::peptide());
        std::vector<std::pair<std::size_t, std::string>> result;
        for (const auto& text : texts)
            if (const auto mol = rdkitLaidOut(text)) result.emplace_back(mol->getNumAtoms(), text);
        return result;
    }();
    std::vector<std::string> texts;
    for (const auto& [atoms, text] : sized)
        if (atoms >= low && atoms < high) texts.push_back(text);
    return texts;
}

void layoutBySize(benchmark::State& state) {
    // Ours and RDKit's, text by text on the same texts, in one process: parse and lay out.
    RDLog::LogStateSetter quiet;
    const auto texts = textsOfSize(static_cast<std::size_t>(state.range(0)), static_cast<std::size_t>(state.range(1)));
    const auto each = [&](void (*run)(const std::string&)) {
        std::vector<double> seconds;
        for (const auto& text : texts) {
            const auto start = std::chrono::steady_clock::now();
            run(text);
            seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        return seconds;
    };
    double ours = 0, theirs = 0, oursLongest = 0, theirsLongest = 0;
    for (auto _ : state) {
        const auto a = each(drawer);
        const auto b = each(rdkit);
        ours = median(a);
        theirs = median(b);
        oursLongest = a.empty() ? 0 : *std::max_element(a.begin(), a.end());
        theirsLongest = b.empty() ? 0 : *std::max_element(b.begin(), b.end());
    }
    state.counters["texts"] = static_cast<double>(texts.size());
    state.counters["ours_median_us"] = 1e6 * ours;
    state.counters["rdkit_median_us"] = 1e6 * theirs;
    state.counters["ours_over_rdkit"] = theirs > 0 ? ours / theirs : 0;
    state.counters["ours_longest_ms"] = 1e3 * oursLongest;
    state.counters["rdkit_longest_ms"] = 1e3 * theirsLongest;
}

void outlier(benchmark::State& state, const std::string& text, bool hydrogens) {
    // Ours and RDKit's on the one text, in turn, each the median of many runs (of a few for the
    // texts that take about a second).
    RDLog::LogStateSetter quiet;
    const int runs = text.size() > 500 ? 3 : 25;
    const auto timed = [&](void (*run)(const std::string&)) {
        std::vector<double> seconds;
        for (int k = 0; k < runs; ++k) {
            const auto start = std::chrono::steady_clock::now();
            run(text);
            seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        return median(seconds);
    };
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        ours = timed(hydrogens ? drawerWithHydrogens : drawer);
        theirs = timed(hydrogens ? rdkitWithHydrogens : rdkit);
    }
    const auto mol = hydrogens ? rdkitWithHydrogensLaidOut(text) : rdkitLaidOut(text);
    state.counters["atoms"] = mol ? static_cast<double>(mol->getNumAtoms()) : 0;
    state.counters["ours_median_us"] = 1e6 * ours;
    state.counters["rdkit_median_us"] = 1e6 * theirs;
    state.counters["ours_over_rdkit"] = theirs > 0 ? ours / theirs : 0;
}

void slowestTexts(benchmark::State& state, bool hydrogens) {
    // Every text of the corpus, ours and RDKit's in turn, five times each, alternating so that
    // both meet the same load; the median of each. Counts the texts above three times RDKit's
    // time and names the slowest against it.
    RDLog::LogStateSetter quiet;
    (void)corpus();
    constexpr int runs = 5;
    const auto seconds = [](void (*run)(const std::string&), const std::string& text) {
        const auto start = std::chrono::steady_clock::now();
        run(text);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    std::vector<std::pair<double, std::string>> ratios;
    for (auto _ : state) {
        ratios.clear();
        for (const auto& text : corpus()) {
            std::vector<double> ours, theirs;
            for (int k = 0; k < runs; ++k) {
                ours.push_back(seconds(hydrogens ? drawerWithHydrogens : drawer, text));
                theirs.push_back(seconds(hydrogens ? rdkitWithHydrogens : rdkit, text));
            }
            const double rdkitTime = median(theirs);
            if (rdkitTime > 0) ratios.emplace_back(median(ours) / rdkitTime, text);
        }
    }
    std::sort(ratios.begin(), ratios.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    state.counters["texts"] = static_cast<double>(ratios.size());
    state.counters["above_3x"] = static_cast<double>(
        std::count_if(ratios.begin(), ratios.end(), [](const auto& r) { return r.first > 3; }));
    state.counters["worst_ours_over_rdkit"] = ratios.empty() ? 0 : ratios.front().first;
    std::string slowest;
    for (std::size_t k = 0; k < std::min<std::size_t>(5, ratios.size()); ++k)
        slowest += (k ? "; " : "") + std::to_string(ratios[k].first).substr(0, 4) + "x " + ratios[k].second;
    state.SetLabel(slowest);
}

void metalComplexes(benchmark::State& state) {
    // Generated complexes of a metal with four to six ring ligands, whose crowded ligands the
    // clash relief turns and spreads round the metal: ours and RDKit's in turn, three times
    // each, text by text; the median of each, their ratio text by text, and the totals.
    RDLog::LogStateSetter quiet;
    const auto texts = smilesdrawer::bench::metalComplexes(300);
    constexpr int runs = 3;
    const auto seconds = [](void (*run)(const std::string&), const std::string& text) {
        const auto start = std::chrono::steady_clock::now();
        run(text);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    std::vector<double> ours, theirs, ratios;
    for (auto _ : state) {
        ours.clear();
        theirs.clear();
        ratios.clear();
        for (const auto& text : texts) {
            std::vector<double> a, b;
            for (int k = 0; k < runs; ++k) {
                a.push_back(seconds(drawer, text));
                b.push_back(seconds(rdkit, text));
            }
            ours.push_back(median(a));
            theirs.push_back(median(b));
            if (theirs.back() > 0) ratios.push_back(ours.back() / theirs.back());
        }
    }
    const auto total = [](const std::vector<double>& values) { return std::accumulate(values.begin(), values.end(), 0.0); };
    state.counters["texts"] = static_cast<double>(texts.size());
    state.counters["ours_median_us"] = 1e6 * median(ours);
    state.counters["rdkit_median_us"] = 1e6 * median(theirs);
    state.counters["ours_total_ms"] = 1e3 * total(ours);
    state.counters["rdkit_total_ms"] = 1e3 * total(theirs);
    state.counters["median_ours_over_rdkit"] = median(ratios);
    state.counters["above_3x"] = static_cast<double>(std::count_if(ratios.begin(), ratios.end(), [](double r) { return r > 3; }));
    state.counters["worst_ours_over_rdkit"] = ratios.empty() ? 0 : *std::max_element(ratios.begin(), ratios.end());
}

const bool registered = [] {
    const std::string outliers = "Outliers/RDKitAndSmilesDrawer/";
    for (const bool hydrogens : {false, true})
        for (const auto& [name, text] : smilesdrawer::bench::outliers())
            benchmark::RegisterBenchmark((outliers + (hydrogens ? "hydrogensShown/" : "") + name).c_str(), outlier,
                                         text, hydrogens)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1);
    // Large texts within the view's 2,000 characters: the glycosides of 16 and 24 glucose units
    // with their hydrogens drawn (339 and 507 atoms; ring atoms with two drawn substituents
    // galore), and bridged systems of 596 and 896 atoms (bicyclo[198.198.198]- and
    // bicyclo[298.298.298]alkane), hydrogens hidden: RDKit takes seconds to lay out their
    // hydrogens.
    for (const int units : {16, 24})
        benchmark::RegisterBenchmark(
            ("Outliers/RDKitAndSmilesDrawer/hydrogensShown/glycoside" + std::to_string(units)).c_str(), outlier,
            glycoside(units), true)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    for (const int k : {198, 298})
        benchmark::RegisterBenchmark(
            ("Outliers/RDKitAndSmilesDrawer/bridged" + std::to_string(3 * k + 2)).c_str(), outlier,
            smilesdrawer::testing::bicycloAlkane(k), false)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    for (const bool hydrogens : {false, true})
        benchmark::RegisterBenchmark(
            (std::string("SlowestTexts/RDKitAndSmilesDrawer") + (hydrogens ? "/hydrogensShown" : "")).c_str(),
            slowestTexts, hydrogens)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    benchmark::RegisterBenchmark("MetalComplexes/RDKitAndSmilesDrawer", metalComplexes)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    for (const auto& [low, high] : std::vector<std::pair<int, int>>{{1, 20}, {20, 40}, {40, 80}, {80, 160}, {160, 400}})
        benchmark::RegisterBenchmark("LayoutBySize/RDKitAndSmilesDrawer", layoutBySize)
            ->Args({low, high})
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    benchmark::RegisterBenchmark("ParseAndLayout/SmilesDrawer", parseAndLayout, drawer)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ParseAndLayout/RDKit", parseAndLayout, rdkit)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ParseAndLayout/RDKitOverSmilesDrawer", ratio)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    return true;
}();

} // namespace
