// Saving and reloading a cluster type catalog and a composition type catalog of 1,000 types each
// in a temporary reference database prepared as the program prepares it.

#include <benchmark/benchmark.h>

#include "Chemistry/Colours/Color.hpp"
#include "Chemistry/Database/Clusters/ReferenceDatabaseClusterTypes.hpp"
#include "Chemistry/Database/Compositions/ReferenceDatabaseCompositionTypes.hpp"
#include "Chemistry/Database/ReferenceDatabaseSetUp.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "TemporaryReferenceDatabase.hpp"

using namespace chemistry;

namespace {

// Size of each catalog, not of both together; the item counts below therefore multiply it by two.
constexpr int typeCount = 1000;

class TemporaryDatabase : public benchsupport::TemporaryReferenceDatabase {
public:
    // The base is complete when this body runs, so the tables can be prepared through it, and a
    // declared TemporaryDatabase is ready for saving at once.
    TemporaryDatabase() { prepareReferenceDatabase(*this); }
};

ClusterTypeCatalogRecord clusterCatalog() {
    ClusterTypeCatalogRecord catalog;
    catalog.name = "Bench";
    catalog.identifier = "bench";
    // The index serves as a number in the item and as part of its name, while the UUIDs are new
    // for each item. Calling this again would give different items, so the benchmarks build the
    // catalog once and reuse it.
    for (int i = 0; i < typeCount; ++i)
        catalog.catalogItems.emplace_back(platform::UUID(), i, platform::UUID(), platform::UUID(), platform::UUID(),
                                          "W", "type " + std::to_string(i), systemBlueColor(), "m", false, false);
    return catalog;
}

CompositionTypeCatalogRecord compositionCatalog() {
    CompositionTypeCatalogRecord catalog;
    catalog.name = "Bench";
    catalog.identifier = "bench";
    for (int i = 0; i < typeCount; ++i)
        catalog.catalogItems.emplace_back(platform::UUID(), "type " + std::to_string(i), i, std::nullopt, 1, 2, "d",
                                          1.5f, std::nullopt, std::nullopt, systemRedColor(), false, false);
    return catalog;
}

// arg 0: new catalogs (insert), 1: stored catalogs (update).
void BM_SaveCatalogs(benchmark::State& state) {
    TemporaryDatabase database;
    const auto clusters = clusterCatalog();
    const auto compositions = compositionCatalog();
    // Saving once before the loop means that with argument 1 even the first timed save meets
    // catalogs that are already stored.
    if (state.range(0) == 1) {
        saveClusterTypeLibrary(database, clusters);
        saveCompositionTypeLibrary(database, compositions);
    }
    for (auto _ : state) {
        saveClusterTypeLibrary(database, clusters);
        saveCompositionTypeLibrary(database, compositions);
        // With argument 0 the tables are dropped and prepared again while the timer is stopped.
        // Without this, every pass after the first would save over the rows of the one before and
        // measure an update.
        if (state.range(0) == 0) {
            state.PauseTiming();
            dropClusterTypeTables(database);
            dropCompositionTypeTables(database);
            prepareReferenceDatabase(database);
            state.ResumeTiming();
        }
    }
    // Two catalogs are saved per pass, so 10 iterations count as 20,000 items.
    state.SetItemsProcessed(state.iterations() * 2 * typeCount);
}
BENCHMARK(BM_SaveCatalogs)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_LoadCatalogs(benchmark::State& state) {
    TemporaryDatabase database;
    const auto clusters = clusterCatalog();
    const auto compositions = compositionCatalog();
    saveClusterTypeLibrary(database, clusters);
    saveCompositionTypeLibrary(database, compositions);
    for (auto _ : state) {
        // Loading uses the UUIDs of the very records saved above, so those records must stay alive
        // and unchanged through the loop.
        benchmark::DoNotOptimize(clusterTypeLibrary(database, clusters.uuid));
        benchmark::DoNotOptimize(compositionTypeLibrary(database, compositions.uuid));
    }
    state.SetItemsProcessed(state.iterations() * 2 * typeCount);
}
BENCHMARK(BM_LoadCatalogs)->Unit(benchmark::kMillisecond);

} // namespace
