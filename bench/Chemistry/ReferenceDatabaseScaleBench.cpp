// The reference database at the size of real catalogs: 10,000 and 100,000 line types in ten
// catalogs (saved, reloaded, and looked up by formula, mass, UUID and catalog), and cluster type
// catalogs of 1,000 and 10,000 types reloaded (the time per type shows whether reloading stays
// linear in the catalog's size).

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BenchDatabase.hpp"
#include "Chemistry/Colours/Color.hpp"
#include "Chemistry/Database/Clusters/ReferenceDatabaseClusterTypes.hpp"
#include "Chemistry/Database/LineTypes/ReferenceDatabaseLineTypeLibrary.hpp"
#include "Chemistry/Database/LineTypes/ReferenceDatabaseLineTypes.hpp"
#include "Chemistry/Database/ReferenceDatabaseSetUp.hpp"
#include "Platform/Foundation/UUID.hpp"

using namespace chemistry;

namespace {

// Times writes to and reads from the reference database with Google Benchmark. Generated records
// go through saveCatalogs into a PreparedDatabase, and StoredLineTypes keeps the catalogs' UUIDs
// and a sample of probes taken from the same records, so that lookups ask for what was stored.
// stored() builds one such set per size on first use and shares it among the line type reload and
// lookup cases, which therefore must not change it. The save case and the cluster type case work
// on databases of their own.
constexpr int catalogCount = 10;

/// A fresh database prepared as the program prepares the user's database.
class PreparedDatabase : public benchsupport::TemporaryReferenceDatabase {
public:
    // The base class is fully constructed when this body runs, so the preparation gets a usable
    // database.
    PreparedDatabase() { prepareReferenceDatabase(*this); }
};

// Used both when the catalogs are written and when they are looked up by name; the two must
// produce the same text.
std::string catalogName(int index) { return "Catalog " + std::to_string(index); }

/// `count` distinct line types, cations of two elements each, dealt to the catalogs in turn.
std::vector<LineTypeLibraryRecord> lineTypeCatalogs(int count) {
    const char* elements[] = {"H", "C", "N", "O", "Na", "Mg", "Si", "K", "Ca", "Fe"};
    std::vector<LineTypeLibraryRecord> catalogs(catalogCount);
    for (int c = 0; c < catalogCount; ++c) {
        catalogs[c].uuid = platform::UUID::random();
        catalogs[c].name = catalogName(c);
        catalogs[c].identifier = "bench." + std::to_string(c);
    }
    for (int i = 0; i < count; ++i) {
        // The three numbers split i without overlap, which keeps the formulas distinct: i = 12345
        // gives element 12 % 10 = 2 (N), count 346 and chlorine count 2, so N346Cl2, dealt to
        // catalog 5.
        const std::string markup = std::string(elements[(i / 1000) % 10]) + "!L" + std::to_string(i % 1000 + 1) +
                                   "!NCl!L" + std::to_string(i / 10000 + 1) + "!N";
        catalogs[i % catalogCount].catalogItems.push_back(
            LineType::fromDescriptiveString(markup, std::nullopt, customunits::IonType::cation));
    }
    return catalogs;
}

void saveCatalogs(const PreparedDatabase& database, const std::vector<LineTypeLibraryRecord>& catalogs) {
    for (const auto& catalog : catalogs) saveLineTypeLibrary(database, catalog);
}

/// What the lookups ask for: every 97th line type's formula, mass and UUID.
struct Probe {
    Molecule molecule;
    double mass;
    platform::UUID uuid;
};

// The database is declared first, so it is prepared before the constructor body saves into it.
struct StoredLineTypes {
    PreparedDatabase database;
    std::vector<platform::UUID> catalogs;
    std::vector<Probe> probes;

    explicit StoredLineTypes(int count) {
        const auto records = lineTypeCatalogs(count);
        saveCatalogs(database, records);
        for (const auto& record : records) {
            catalogs.push_back(record.uuid);
            // The step applies within each catalog: at 10,000 types a catalog holds 1,000 and
            // gives 11 probes (items 0, 97 to 970), 110 in all; at 100,000 it is 104 per catalog,
            // 1,040 in all.
            for (std::size_t i = 0; i < record.catalogItems.size(); i += 97) {
                const auto& type = record.catalogItems[i];
                // The mass is worked out here so that the lookup by mass times the query alone.
                probes.push_back({type.molecule, type.mass(), type.uuid});
            }
        }
    }
};

// Google Benchmark may call a benchmark function several times while it settles on an iteration
// count, so the filled database is kept per size instead of being rebuilt. The callers fetch it
// before their timed loop. The returned reference stays valid when another size is added, since
// each instance sits behind its own pointer.
StoredLineTypes& stored(int count) {
    static std::map<int, std::unique_ptr<StoredLineTypes>> instances;
    auto& instance = instances[count];
    if (!instance) instance = std::make_unique<StoredLineTypes>(count);
    return *instance;
}

void BM_SaveLineTypeCatalogs(benchmark::State& state) {
    // Built once, outside the lambda, so that generating the records is not part of the save it
    // performs.
    const auto records = lineTypeCatalogs(static_cast<int>(state.range(0)));
    bench::timedOnFreshDatabase<PreparedDatabase>(state, [&](auto& database) { saveCatalogs(database, records); });
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SaveLineTypeCatalogs)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(2);

// Every catalog with its line types.
void BM_ReloadLineTypeCatalogs(benchmark::State& state) {
    auto& data = stored(static_cast<int>(state.range(0)));
    for (auto _ : state)
        for (const auto& uuid : data.catalogs) benchmark::DoNotOptimize(lineTypeLibrary(data.database, uuid));
    // One iteration reads all ten catalogs, which together hold range(0) line types.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReloadLineTypeCatalogs)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LineTypeLookupByFormula(benchmark::State& state) {
    auto& data = stored(static_cast<int>(state.range(0)));
    std::size_t i = 0;
    for (auto _ : state) {
        // Walks through the probes and starts over at the end, so consecutive lookups ask for
        // different types. The modulo needs at least one probe, which any count above zero
        // provides, because item 0 of the first catalog is always taken.
        const auto& probe = data.probes[i++ % data.probes.size()];
        benchmark::DoNotOptimize(lineTypes(data.database, probe.molecule, customunits::IonType::cation, 1));
    }
}
BENCHMARK(BM_LineTypeLookupByFormula)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_LineTypeLookupByMass(benchmark::State& state) {
    auto& data = stored(static_cast<int>(state.range(0)));
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& probe = data.probes[i++ % data.probes.size()];
        // The ion type matches the stored data, which consists of cations only.
        benchmark::DoNotOptimize(lineTypesMass(data.database, probe.mass, customunits::IonType::cation));
    }
}
BENCHMARK(BM_LineTypeLookupByMass)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_LineTypeLookupByUUID(benchmark::State& state) {
    auto& data = stored(static_cast<int>(state.range(0)));
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& probe = data.probes[i++ % data.probes.size()];
        benchmark::DoNotOptimize(lineType(data.database, probe.uuid));
    }
}
BENCHMARK(BM_LineTypeLookupByUUID)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The line types one catalog lists (a tenth of the table), found by the catalog's name.
void BM_LineTypeLookupByCatalog(benchmark::State& state) {
    auto& data = stored(static_cast<int>(state.range(0)));
    int i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(lineTypesInLibrary(data.database, catalogName(i++ % catalogCount)));
    // One iteration reads a single catalog, so the items are a tenth of the table: 1,000 per
    // iteration for 10,000 types.
    state.SetItemsProcessed(state.iterations() * state.range(0) / catalogCount);
}
BENCHMARK(BM_LineTypeLookupByCatalog)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Each item gets fresh UUIDs, its index and a name numbered by that index. The record's own uuid
// is not assigned here; the reload reads it back from the record that was saved.
ClusterTypeCatalogRecord clusterCatalog(int count) {
    ClusterTypeCatalogRecord catalog;
    catalog.name = "Bench";
    catalog.identifier = "bench";
    for (int i = 0; i < count; ++i)
        catalog.catalogItems.emplace_back(platform::UUID::random(), i, platform::UUID::random(),
                                          platform::UUID::random(), platform::UUID::random(), "W",
                                          "type " + std::to_string(i), systemBlueColor(), "m", false, false);
    return catalog;
}

void BM_ReloadClusterTypeCatalog(benchmark::State& state) {
    PreparedDatabase database;
    const auto catalog = clusterCatalog(static_cast<int>(state.range(0)));
    saveClusterTypeLibrary(database, catalog);
    for (auto _ : state) benchmark::DoNotOptimize(clusterTypeLibrary(database, catalog.uuid));
    // With the count as items, linear reloading shows as a similar item rate for 1,000 and 10,000
    // types; a clearly lower rate at 10,000 means the time per type grows.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReloadClusterTypeCatalog)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
