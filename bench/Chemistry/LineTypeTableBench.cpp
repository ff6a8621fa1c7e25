// 10,000 line types of one catalog in a temporary reference database prepared as the program
// prepares it: saving the catalog with its line types (one statement run for every row, and for
// comparison one statement made for each row), loading it back (by UUID, all line types, by
// catalog name), and the formula and mass lookups over them.

#include <benchmark/benchmark.h>

#include <filesystem>

#include "BenchDatabase.hpp"
#include "Chemistry/Database/LineTypes/ReferenceDatabaseLineTypeLibrary.hpp"
#include "Chemistry/Database/LineTypes/ReferenceDatabaseLineTypes.hpp"
#include "Chemistry/Database/ReferenceDatabaseSetUp.hpp"
#include "Chemistry/Database/Schema/TableSupport.hpp"
#include "Platform/Foundation/UUID.hpp"

using namespace chemistry;

namespace {

constexpr int typeCount = 10000;

class TemporaryDatabase : public benchsupport::TemporaryReferenceDatabase {
public:
    // Preparing in the constructor lets timedOnFreshDatabase, which default-constructs its
    // database with the timer stopped, leave the setup out of the results.
    TemporaryDatabase() { prepareReferenceDatabase(*this); }
};

std::vector<LineType> lineTypes() {
    const char* markups[] = {"H", "C", "N", "O", "Na", "Mg", "Si", "K", "Ca", "Fe"};
    std::vector<LineType> result;
    for (int i = 0; i < typeCount; ++i) {
        // The remainder picks the element and the quotient the count, so no two markups agree: 25
        // gives "Mg!L3!N".
        const std::string markup = std::string(markups[i % 10]) + "!L" + std::to_string(i / 10 + 1) + "!N";
        result.push_back(LineType::fromDescriptiveString(markup, std::nullopt, customunits::IonType::cation));
    }
    return result;
}

void save(const TemporaryDatabase& database, const std::vector<LineType>& types) {
    // The first two lists carry the catalog's name and identifier. BM_LoadLineTypesOfCatalog later
    // asks for "Bench", so the name must match there.
    const LineTypeTable::Lists lists{{"Bench"}, {"bench"}, {}, {}};
    database.perform([&](referencedatabase::Connection& c) {
        LineTypeTable::insertAll(types, lists, c);
    });
}

LineTypeLibraryRecord catalog(const std::vector<LineType>& types) {
    LineTypeLibraryRecord record;
    // The UUID is constant, so every record made here stands for the same catalog. The result is
    // dereferenced unchecked, which requires the literal to remain a valid UUID.
    record.uuid = *platform::UUID::fromString("6B1F0A52-4C39-4A0E-9E55-3D4D2B8A7C11");
    record.name = "Bench";
    record.identifier = "bench";
    record.catalogItems = types;
    return record;
}

void BM_SaveCatalogOf10000LineTypes(benchmark::State& state) {
    const auto record = catalog(lineTypes());
    // The record is built once outside the timed part. Every pass can store the same UUIDs as new
    // rows because it gets an empty catalog database of its own.
    bench::timedOnFreshDatabase<TemporaryDatabase>(state,
                                                   [&](auto& database) { saveLineTypeLibrary(database, record); });
    state.SetItemsProcessed(state.iterations() * typeCount);
}
BENCHMARK(BM_SaveCatalogOf10000LineTypes)->Unit(benchmark::kMillisecond);

// The same rows in one savepoint, with a row test and an insert made for each line type.
void BM_SaveCatalogRowByRow(benchmark::State& state) {
    const auto types = lineTypes();
    bench::timedOnFreshDatabase<TemporaryDatabase>(state, [&](auto& database) {
        database.perform([&](referencedatabase::Connection& c) {
            // One savepoint around all rows keeps the comparison about the statements made per
            // row, not about a transaction for each of them.
            detail::inSavepoint(c, [&] {
                for (const auto& type : types)
                    if (!LineTypeTable::contains(type.uuid, c)) LineTypeTable::insert(type, c);
            });
        });
    });
    state.SetItemsProcessed(state.iterations() * typeCount);
}
BENCHMARK(BM_SaveCatalogRowByRow)->Unit(benchmark::kMillisecond);

void BM_SaveLineTypesOfOneCatalog(benchmark::State& state) {
    const auto types = lineTypes();
    // This goes through insertAll alone, whereas BM_SaveCatalogOf10000LineTypes saves the whole
    // catalog record.
    bench::timedOnFreshDatabase<TemporaryDatabase>(state, [&](auto& database) { save(database, types); });
    state.SetItemsProcessed(state.iterations() * typeCount);
}
BENCHMARK(BM_SaveLineTypesOfOneCatalog)->Unit(benchmark::kMillisecond);

struct Loaded {
    // Declaration order matters here: `record` is built from `types`, so `types` has to come
    // first.
    TemporaryDatabase database;
    std::vector<LineType> types = lineTypes();
    LineTypeLibraryRecord record = catalog(types);
    Loaded() {
        // Both saves use the same line types with the same UUIDs, so the second one meets rows
        // that the first has already written.
        save(database, types);
        saveLineTypeLibrary(database, record);
    }
};

Loaded& loaded() {
    // Filled on first use and then shared by all the loading and lookup benchmarks, which must
    // therefore leave its contents unchanged.
    static Loaded instance;
    return instance;
}

void BM_LoadCatalogOf10000LineTypes(benchmark::State& state) {
    auto& data = loaded();
    for (auto _ : state) benchmark::DoNotOptimize(lineTypeLibrary(data.database, data.record.uuid));
    state.SetItemsProcessed(state.iterations() * typeCount);
}
BENCHMARK(BM_LoadCatalogOf10000LineTypes)->Unit(benchmark::kMillisecond);

// The same line types with one lookup made for each UUID.
void BM_LoadCatalogRowByRow(benchmark::State& state) {
    auto& data = loaded();
    for (auto _ : state)
        data.database.perform([&](referencedatabase::Connection& c) {
            for (const auto& type : data.types) benchmark::DoNotOptimize(LineTypeTable::item(type.uuid, c));
        });
    state.SetItemsProcessed(state.iterations() * typeCount);
}
BENCHMARK(BM_LoadCatalogRowByRow)->Unit(benchmark::kMillisecond);

void BM_LoadAllLineTypes(benchmark::State& state) {
    auto& data = loaded();
    for (auto _ : state) benchmark::DoNotOptimize(allLineTypes(data.database));
    state.SetItemsProcessed(state.iterations() * typeCount);
}
BENCHMARK(BM_LoadAllLineTypes)->Unit(benchmark::kMillisecond);

void BM_LoadLineTypesOfCatalog(benchmark::State& state) {
    auto& data = loaded();
    // The catalog is selected by name here, not by UUID as in BM_LoadCatalogOf10000LineTypes.
    for (auto _ : state) benchmark::DoNotOptimize(lineTypesInLibrary(data.database, "Bench"));
    state.SetItemsProcessed(state.iterations() * typeCount);
}
BENCHMARK(BM_LoadLineTypesOfCatalog)->Unit(benchmark::kMillisecond);

void BM_FormulaLookup(benchmark::State& state) {
    auto& data = loaded();
    std::size_t i = 0;
    for (auto _ : state) {
        // 7919 shares no factor with 10,000, so the steps visit every type once before repeating:
        // 0, 7919, 5838, 3757 and so on. Successive lookups thus land far apart and on different
        // elements.
        const auto& type = data.types[(i++ * 7919) % typeCount];
        // With these arguments the call reaches the database lookup, not the generator of the same
        // name above that takes none.
        benchmark::DoNotOptimize(lineTypes(data.database, type.molecule, type.ionType, 1));
    }
}
BENCHMARK(BM_FormulaLookup)->Unit(benchmark::kMicrosecond);

void BM_MassLookup(benchmark::State& state) {
    auto& data = loaded();
    std::size_t i = 0;
    for (auto _ : state) {
        // The same stride as in BM_FormulaLookup, so both lookups ask for the types in the same
        // order.
        const auto& type = data.types[(i++ * 7919) % typeCount];
        benchmark::DoNotOptimize(lineTypesMass(data.database, type.mass(), type.ionType));
    }
}
BENCHMARK(BM_MassLookup)->Unit(benchmark::kMicrosecond);

} // namespace
