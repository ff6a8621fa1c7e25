// A line type catalog of 10,000 line types loaded from its archive file and from the reference
// database.

#include <benchmark/benchmark.h>

#include <filesystem>

#include "BenchDatabase.hpp"
#include "Chemistry/Database/ReferenceDatabaseSetUp.hpp"
#include "Chemistry/Libraries/LineTypeLibrary.hpp"

using namespace chemistry;

namespace {

constexpr int typeCount = 10000;

struct CatalogData : bench::BenchDatabase {
    // The base constructor has already made the folder, so the catalog folder can be created
    // inside it and is removed along with it.
    CatalogData() { std::filesystem::create_directories(catalogs()); }
    std::filesystem::path catalogs() const { return folder() / "catalogs"; }
};

struct Stored {
    // Both members are initialised before the constructor body runs, so the body can use the
    // folder and the library straight away.
    std::shared_ptr<CatalogData> data = std::make_shared<CatalogData>();
    std::shared_ptr<LineTypeLibrary> library = std::make_shared<LineTypeLibrary>();
    Stored() {
        const char* markups[] = {"H", "C", "N", "O", "Na", "Mg", "Si", "K", "Ca", "Fe"};
        std::vector<LineType> items;
        for (int i = 0; i < typeCount; ++i) {
            // Each index gives its own markup: 0 becomes "H!L1!N" and 9999 becomes "Fe!L1000!N".
            const std::string markup = std::string(markups[i % 10]) + "!L" + std::to_string(i / 10 + 1) + "!N";
            items.push_back(LineType::fromDescriptiveString(markup, std::nullopt, customunits::IonType::cation));
        }
        library->setName("Bench");
        library->setIdentifier("bench");
        library->setCatalogItems(std::move(items));
        // The database and the archive directory must be in place before the saves below. The
        // archive directory is set on the class, not on this library, so it also holds for the
        // libraries the benchmarks create.
        setUpReferenceDatabase(data);
        LineTypeLibrary::setArchiveDirectory(data->catalogs());
        library->save(std::nullopt, false);
        library->save(std::nullopt, true);
    }
};

Stored& stored() {
    // Built on the first call and shared by both benchmarks. They call it before their loops, so
    // the costly setup is not timed.
    static Stored instance;
    return instance;
}

void BM_LoadCatalogFromArchive(benchmark::State& state) {
    auto& s = stored();
    // The file name is spelled like the identifier set in Stored, not like the name "Bench";
    // change the two together.
    const auto url = s.data->catalogs() / "bench";
    for (auto _ : state) {
        // A new library in each pass starts without items from the previous one; its destruction
        // is part of the measured time.
        LineTypeLibrary library;
        library.loadURL(url, false);
        benchmark::DoNotOptimize(library.catalogItems().size());
    }
    state.SetItemsProcessed(state.iterations() * typeCount);
}
BENCHMARK(BM_LoadCatalogFromArchive)->Unit(benchmark::kMillisecond);

void BM_LoadCatalogFromDatabase(benchmark::State& state) {
    auto& s = stored();
    for (auto _ : state) {
        LineTypeLibrary library;
        // The catalog is found by the UUID of the library that was saved, so Stored must keep that
        // object.
        library.load(std::optional(s.library->uuid()), false, CatalogSource::dataBase);
        benchmark::DoNotOptimize(library.catalogItems().size());
    }
    state.SetItemsProcessed(state.iterations() * typeCount);
}
BENCHMARK(BM_LoadCatalogFromDatabase)->Unit(benchmark::kMillisecond);

} // namespace
