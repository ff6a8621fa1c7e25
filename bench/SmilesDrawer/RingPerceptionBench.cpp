// Graph building, bridges and ring perception of the structure drawer: ring systems of drawn
// molecules (cubane, coronene, a steroid, the C60 fullerene), a chain of 2,000 atoms, and fused
// ring texts up to the 2,000 characters that the structure view accepts, and ladders of fused
// cyclohexanes of up to 80 rings. And the force layout of bridged
// cages (norbornane, cubane, C60) with the drawer's default settings.

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

#include "../../tests/SmilesDrawer/Graph/GraphTestSupport.hpp"
#include "BenchTexts.hpp"
#include "SmilesDrawer/Options/DrawerOptions.hpp"
#include "SmilesDrawer/Rings/SSSR.hpp"

namespace {

using smilesdrawer::testing::graphOf;
using namespace smilesdrawer::bench;

void graphBuilding(benchmark::State& state, const std::string& text) {
    for (auto _ : state) benchmark::DoNotOptimize(graphOf(text));
    state.counters["vertices"] = static_cast<double>(graphOf(text)->vertices.size());
}

void bridges(benchmark::State& state, const std::string& text) {
    const auto graph = graphOf(text);
    for (auto _ : state) benchmark::DoNotOptimize(graph->findBridges());
}

void ringPerception(benchmark::State& state, const std::string& text) {
    const auto graph = graphOf(text);
    std::size_t rings = 0;
    for (auto _ : state) {
        const auto found = smilesdrawer::SSSR::rings(*graph, false);
        rings = found ? found->size() : 0;
        benchmark::DoNotOptimize(found);
    }
    state.counters["vertices"] = static_cast<double>(graph->vertices.size());
    state.counters["rings"] = static_cast<double>(rings);
}

void forceLayout(benchmark::State& state, const std::string& text) {
    const auto graph = graphOf(text);
    std::vector<std::int64_t> ids;
    for (const auto& vertex : graph->vertices) ids.push_back(vertex->id);
    const smilesdrawer::DrawerOptions options;
    for (auto _ : state) {
        for (const auto& vertex : graph->vertices) vertex->isPositioned = false;
        graph->forceDirectedLayout(ids, {0, 0}, options.bondLength, options.kkThreshold, options.kkInnerThreshold,
                                   options.kkMaxIteration, options.kkMaxInnerIteration, options.kkMaxEnergy);
    }
    state.counters["vertices"] = static_cast<double>(ids.size());
}

const bool registered = [] {
    benchmark::RegisterBenchmark("ForceLayout/norbornane", forceLayout, "C1CC2CCC1C2")->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ForceLayout/cubane", forceLayout, molecules().at("cubane"))
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ForceLayout/C60", forceLayout, molecules().at("C60"))->Unit(benchmark::kMillisecond);
    for (const auto& [name, text] : molecules()) {
        benchmark::RegisterBenchmark(("GraphBuilding/" + name).c_str(), graphBuilding, text);
        benchmark::RegisterBenchmark(("Bridges/" + name).c_str(), bridges, text);
        benchmark::RegisterBenchmark(("RingPerception/" + name).c_str(), ringPerception, text);
    }
    benchmark::RegisterBenchmark("GraphBuilding/chain2000", graphBuilding, chain(2000))->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Bridges/chain2000", bridges, chain(2000))->Unit(benchmark::kMillisecond);
    for (const std::size_t length : {50, 100, 200, 400, 800, 2000})
        benchmark::RegisterBenchmark(("RingPerception/phenacene" + std::to_string(length)).c_str(), ringPerception,
                                     phenacene(length))
            ->Unit(benchmark::kMillisecond);
    // Perhydro-[n]acenes, the ladder of fused cyclohexanes; 80 rings fill 766 characters.
    for (const int rings : {10, 20, 40, 60, 80})
        benchmark::RegisterBenchmark(("RingPerception/perhydroAcene" + std::to_string(rings)).c_str(), ringPerception,
                                     smilesdrawer::testing::perhydroAcene(rings))
            ->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace
