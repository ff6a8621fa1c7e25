#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "Chemistry/Contaminations/Contamination.hpp"
#include "Chemistry/Elements/Element.hpp"
#include "Chemistry/Templates/TemplateType.hpp"

using namespace chemistry;

namespace {

// `count` cached line types CₙHₘ with distinct masses, as a loaded line library fills the cache.
std::vector<LineType> seedLineTypeCache(std::size_t count) {
    Element::load(std::filesystem::path());
    std::vector<LineType> types;
    std::map<platform::UUID, LineType> cache;
    for (std::size_t i = 0; i < count; ++i) {
        LineType type;
        const auto markup = "C!L" + std::to_string(i / 20 + 1) + "!NH!L" + std::to_string(i % 20 + 1) + "!N";
        type.molecule = Molecule::fromDescriptiveString(markup, 0.0);
        type.descriptiveString = markup;
        type.updateMasses(false, 0.0);
        cache.emplace(type.uuid, type);
        types.push_back(std::move(type));
    }
    LineType::setReferenceTypes(std::move(cache));
    return types;
}

// 1,000 contaminations of a target, ten per species (differing in their model parameters), with
// the species' masses; every pair compared once.
void contaminationsPairwise(benchmark::State& state) {
    const auto types = seedLineTypeCache(static_cast<std::size_t>(state.range(0)));
    std::vector<Contamination> list;
    for (std::size_t i = 0; i < 1000; ++i)
        list.emplace_back(types[i / 10], types[0], ControlParameter::speed, ContaminationModel::constant,
                          std::vector{static_cast<double>(i % 10)}, std::vector{0.1}, false, std::nullopt, false,
                          std::nullopt);
    for (auto _ : state) {
        std::size_t equal = 0;
        for (std::size_t i = 0; i < list.size(); ++i)
            for (std::size_t j = i + 1; j < list.size(); ++j) equal += list[i] == list[j];
        benchmark::DoNotOptimize(equal);
    }
    state.counters["comparisons"] = 499500;
    LineType::clearReferenceTypes();
}
BENCHMARK(contaminationsPairwise)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// The dearest case: one contamination searched for in 1,000 of the same mass but other species,
// so that every comparison looks both species up.
void contaminationSearchThroughSpecies(benchmark::State& state) {
    const auto types = seedLineTypeCache(static_cast<std::size_t>(state.range(0)));
    std::vector<Contamination> list;
    for (std::size_t i = 0; i < 1000; ++i) {
        Contamination contamination;
        contamination.setSpecie(types[i % types.size()]);
        list.push_back(contamination);
    }
    Contamination probe;
    probe.setSpecie(types.back());
    for (auto _ : state) {
        std::size_t equal = 0;
        for (const auto& contamination : list) equal += contamination == probe;
        benchmark::DoNotOptimize(equal);
    }
    LineType::clearReferenceTypes();
}
BENCHMARK(contaminationSearchThroughSpecies)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// The derived properties a template list shows per row, for 1,000 template types.
void templateTypeProperties(benchmark::State& state) {
    const auto types = seedLineTypeCache(static_cast<std::size_t>(state.range(0)));
    std::vector<TemplateType> list;
    for (std::size_t i = 0; i < 1000; ++i) list.emplace_back(types[i % types.size()]);
    for (auto _ : state) {
        double masses = 0;
        std::size_t text = 0, cations = 0;
        for (const auto& type : list) {
            masses += type.mass() + type.lowerMass() + type.upperMass();
            text += type.name().size() + type.formula().size();
            cations += type.isCation();
        }
        benchmark::DoNotOptimize(masses);
        benchmark::DoNotOptimize(text);
        benchmark::DoNotOptimize(cations);
    }
    state.counters["lookups"] = 6000;
    LineType::clearReferenceTypes();
}
BENCHMARK(templateTypeProperties)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace
