// 10,000 line types of one catalog in a temporary reference database: saving them, loading them
// back (all, and by catalog name), and the formula and mass lookups over them.

#include <benchmark/benchmark.h>

#include "Chemistry/Database/ReferenceDatabaseLineTypes.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "TemporaryReferenceDatabase.hpp"

using namespace chemistry;

namespace {

constexpr int typeCount = 10000;

class TemporaryDatabase : public benchsupport::TemporaryReferenceDatabase {
public:
    TemporaryDatabase() { setUpLineTypeTables(*this); }
};

std::vector<LineType> lineTypes() {
    const char* markups[] = {"H", "C", "N", "O", "Na", "Mg", "Si", "K", "Ca", "Fe"};
    std::vector<LineType> result;
    for (int i = 0; i < typeCount; ++i) {
        const std::string markup = std::string(markups[i % 10]) + "!L" + std::to_string(i / 10 + 1) + "!N";
        result.push_back(LineType::fromDescriptiveString(markup, std::nullopt, customunits::IonType::cation));
    }
    return result;
}

void save(const TemporaryDatabase& database, const std::vector<LineType>& types) {
    const LineTypeTable::Lists lists{{"Bench"}, {"bench"}, {}, {}};
    database.perform([&](referencedatabase::Connection& c) {
        LineTypeTable::insertAll(types, lists, c);
    });
}

void BM_SaveLineTypesOfOneCatalog(benchmark::State& state) {
    const auto types = lineTypes();
    for (auto _ : state) {
        state.PauseTiming();
        {
            TemporaryDatabase database;
            state.ResumeTiming();
            save(database, types);
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * typeCount);
}
BENCHMARK(BM_SaveLineTypesOfOneCatalog)->Unit(benchmark::kMillisecond);

struct Loaded {
    TemporaryDatabase database;
    std::vector<LineType> types = lineTypes();
    Loaded() { save(database, types); }
};

Loaded& loaded() {
    static Loaded instance;
    return instance;
}

void BM_LoadAllLineTypes(benchmark::State& state) {
    auto& data = loaded();
    for (auto _ : state) benchmark::DoNotOptimize(allLineTypes(data.database));
    state.SetItemsProcessed(state.iterations() * typeCount);
}
BENCHMARK(BM_LoadAllLineTypes)->Unit(benchmark::kMillisecond);

void BM_LoadLineTypesOfCatalog(benchmark::State& state) {
    auto& data = loaded();
    for (auto _ : state) benchmark::DoNotOptimize(lineTypesInLibrary(data.database, "Bench"));
    state.SetItemsProcessed(state.iterations() * typeCount);
}
BENCHMARK(BM_LoadLineTypesOfCatalog)->Unit(benchmark::kMillisecond);

void BM_FormulaLookup(benchmark::State& state) {
    auto& data = loaded();
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& type = data.types[(i++ * 7919) % typeCount];
        benchmark::DoNotOptimize(lineTypes(data.database, type.molecule, type.ionType, 1));
    }
}
BENCHMARK(BM_FormulaLookup)->Unit(benchmark::kMicrosecond);

void BM_MassLookup(benchmark::State& state) {
    auto& data = loaded();
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& type = data.types[(i++ * 7919) % typeCount];
        benchmark::DoNotOptimize(lineTypesMass(data.database, type.mass(), type.ionType));
    }
}
BENCHMARK(BM_MassLookup)->Unit(benchmark::kMicrosecond);

} // namespace
