// The line type picker over a catalog of 10,000 line types in the reference database: fetching
// the catalog's line types (cations without the excluded ones), a whole load (fetch, rows, sort,
// preselection), a change of the sort order, and the filter the table runs on each keystroke of a
// search text.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "Chemistry/Database/ReferenceDatabaseSetUp.hpp"
#include "Chemistry/Libraries/LineTypeLibrary.hpp"
#include "ChemistryUI/LineTypeSelection/LineTypeSelectionViewModel.hpp"
#include "TemporaryReferenceDatabase.hpp"

namespace {

using chemistry::LineType;
using chemistryui::LineTypeSelectionViewModel;
using customunits::IonType;

// Times the line type picker's view model on one stored catalog. Catalog saves the library once
// and also keeps the types to exclude; values() turns both into the picker's input. The fetch case
// calls the static query alone, the load case builds and loads a new model each time, and the sort
// and filter cases load a model before the loop and time only the change or the filtering.
constexpr int typeCount = 10000;

/// One catalog of 10,000 line types, a tenth of them anions, with short names to search.
struct Catalog {
    // Member initializers create the database and the library before the constructor body connects
    // and fills them.
    std::shared_ptr<benchsupport::TemporaryReferenceDatabase> database =
        std::make_shared<benchsupport::TemporaryReferenceDatabase>();
    std::shared_ptr<chemistry::LineTypeLibrary> library = std::make_shared<chemistry::LineTypeLibrary>();
    std::vector<LineType> excluded;

    Catalog() {
        // The database has to be in place before the library is saved, because the fetch later
        // finds the catalog by its UUID alone.
        chemistry::setUpReferenceDatabase(database);
        const char* markups[] = {"H", "C", "N", "O", "Na", "Mg", "Si", "K", "Ca", "Fe"};
        const char* names[] = {"Hydrogen", "Carbon", "Nitrogen", "Oxygen", "Sodium",
                               "Magnesium", "Silicon", "Potassium", "Calcium", "Iron"};
        std::vector<LineType> items;
        for (int i = 0; i < typeCount; ++i) {
            // Formula and name follow the same element and count: i = 42 gives N5, named Nitrogen
            // 5. The counts reach 1,000, so no formula occurs twice.
            const std::string markup = std::string(markups[i % 10]) + "!L" + std::to_string(i / 10 + 1) + "!N";
            auto type = LineType::fromDescriptiveString(markup, std::nullopt,
                                                        i % 10 == 3 ? IonType::anion : IonType::cation);
            type.shortName = std::string(names[i % 10]) + " " + std::to_string(i / 10 + 1);
            // Picks 100 types, all of them hydrogen cations since i % 100 = 0 implies i % 10 = 0.
            // With the 1,000 anions also left out, 8,900 types remain for the picker. The copy
            // must be taken before the next line moves the type away.
            if (i % 100 == 0) excluded.push_back(type);
            items.push_back(std::move(type));
        }
        library->setName("Bench");
        library->setCatalogItems(std::move(items));
        library->save(std::nullopt, false);
    }
    // Returns a new value each time with its own copy of the excluded types, so one catalog can
    // serve many models.
    LineTypeSelectionViewModel::Values values() const {
        return {.lineTypeLibrary = library->uuid(), .ionType = IonType::cation, .excludedTypes = excluded,
                .title = "Add Line"};
    }
};

Catalog& catalog() {
    static Catalog instance;
    return instance;
}

void BM_FetchLineTypes(benchmark::State& state) {
    auto& c = catalog();
    for (auto _ : state) {
        auto types = LineTypeSelectionViewModel::fetchLineTypes(c.library->uuid(), IonType::cation, c.excluded,
                                                                std::nullopt);
        benchmark::DoNotOptimize(types.size());
    }
    // Counts all the types in the catalog, not just the ones the fetch returns, so the rate refers
    // to the catalog's size.
    state.SetItemsProcessed(state.iterations() * typeCount);
}
BENCHMARK(BM_FetchLineTypes)->Unit(benchmark::kMillisecond);

void BM_Load(benchmark::State& state) {
    auto& c = catalog();
    for (auto _ : state) {
        // A new model per iteration makes each load start from nothing; constructing it and
        // copying the excluded types is part of the measured time.
        LineTypeSelectionViewModel model(c.values());
        model.load();
        benchmark::DoNotOptimize(model.items.size());
    }
    state.SetItemsProcessed(state.iterations() * typeCount);
}
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);

void BM_SortOrderChange(benchmark::State& state) {
    auto& c = catalog();
    LineTypeSelectionViewModel model(c.values());
    model.load();
    using Order = LineTypeSelectionViewModel::ItemComparator::Order;
    bool reverse = false;
    for (auto _ : state) {
        // Alternating the direction makes each iteration turn the order around, so no pass sorts
        // rows already in the requested order.
        reverse = !reverse;
        model.sortOrder.send({{reverse ? Order::reverse : Order::forward}});
        // Reading the first item needs a non-empty list, which the stored cations provide.
        benchmark::DoNotOptimize(model.items.front().mass);
    }
}
BENCHMARK(BM_SortOrderChange)->Unit(benchmark::kMillisecond);

/// One keystroke: the search text grows by a letter and the table reads the filtered rows.
void BM_FilterKeystroke(benchmark::State& state, const std::string& text) {
    auto& c = catalog();
    LineTypeSelectionViewModel model(c.values());
    model.load();
    // The text is set once before the loop, so what is timed is the filtering over the loaded
    // items and not the sending of the text.
    model.search.send(text);
    for (auto _ : state) {
        auto rows = model.filteredItems();
        benchmark::DoNotOptimize(rows.size());
    }
    // Filters once more outside the timed loop to show how many rows the text leaves.
    state.SetLabel(std::to_string(model.filteredItems().size()) + " rows");
}
BENCHMARK_CAPTURE(BM_FilterKeystroke, empty, std::string())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FilterKeystroke, "S", std::string("S"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FilterKeystroke, "Sod", std::string("Sod"))->Unit(benchmark::kMillisecond);
// Eleven short names contain this text: Sodium 99 and Sodium 990 to Sodium 999.
BENCHMARK_CAPTURE(BM_FilterKeystroke, "Sodium 99", std::string("Sodium 99"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FilterKeystroke, "none", std::string("xyz"))->Unit(benchmark::kMillisecond);

} // namespace
