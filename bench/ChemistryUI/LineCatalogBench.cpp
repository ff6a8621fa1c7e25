// The line catalog window over a catalog of 5,000 line types: loading it into rows, sorting the
// rows by each column, and the rows the table shows for an ion type and a search text (worked out
// once per change by the table model).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "Chemistry/Database/ReferenceDatabaseSetUp.hpp"
#include "Chemistry/Libraries/LineTypeLibrary.hpp"
#include "ChemistryUI/LineCatalog/LineCatalogTableModel.hpp"
#include "ChemistryUI/LineCatalog/LineCatalogViewModel.hpp"
#include "BenchCatalog.hpp"
#include "TemporaryReferenceDatabase.hpp"

namespace {

using chemistry::LineType;
using chemistryui::LineCatalogTableModel;
using chemistryui::LineCatalogViewModel;
using customunits::IonType;
using Key = chemistryui::LineTypeCatalogComparator::Key;

// Times the line catalog's view model and table model on one stored catalog. Catalog fills and
// saves the library once, and model() then makes a newly loaded view model from it for each
// caller. The sort and filter cases attach a table model, send a new sort order or filter to the
// view model and read the shown rows back from the table.
constexpr int typeCount = 5000;

struct Catalog {
    std::shared_ptr<benchsupport::TemporaryReferenceDatabase> database =
        std::make_shared<benchsupport::TemporaryReferenceDatabase>();
    std::shared_ptr<chemistry::LineTypeLibrary> library = std::make_shared<chemistry::LineTypeLibrary>();

    Catalog() {
        // Has to come before the save: the view models load the catalog from this same database by
        // the library's UUID.
        chemistry::setUpReferenceDatabase(database);
        // Every fourth type is an anion, 1,250 of the 5,000. The name step of 7 separates names
        // from formulas (i = 1 is carbon by formula but is named Potassium 1), so sorting by name
        // and by formula gives different orders.
        library->setCatalogItems(chemistryui::bench::benchLineTypes(typeCount, 4, 7));
        library->setName("Bench");
        library->save(std::nullopt, false);
    }
    // A new view model per call keeps the sort order and filters of one benchmark out of the next.
    std::shared_ptr<LineCatalogViewModel> model() const {
        auto made = LineCatalogViewModel::make(library->uuid(), database, IonType::undefined, {});
        made->loadLineCatalog();
        return made;
    }
};

Catalog& catalog() {
    static Catalog instance;
    return instance;
}

void BM_LoadIntoRows(benchmark::State& state) {
    auto& c = catalog();
    for (auto _ : state) benchmark::DoNotOptimize(c.model()->rows().size());
    state.SetItemsProcessed(state.iterations() * typeCount);
}
BENCHMARK(BM_LoadIntoRows)->Unit(benchmark::kMillisecond);

void BM_SortByColumn(benchmark::State& state) {
    const auto model = catalog().model();
    LineCatalogTableModel table(model);
    const auto key = LineCatalogTableModel::sortKey(int(state.range(0)));
    bool ascending = true;
    for (auto _ : state) {
        // Flipping the direction gives each iteration a real reordering instead of a sort of rows
        // already in place.
        ascending = !ascending;
        model->sortOrder.send({{key, ascending}});
        benchmark::DoNotOptimize(table.shownRows().size());
    }
}
BENCHMARK(BM_SortByColumn)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

/// One change of a filter and the rows the table shows then.
void BM_Filter(benchmark::State& state, IonType ionType, const std::string& text) {
    const auto model = catalog().model();
    LineCatalogTableModel table(model);
    // Sent once before the loop, so the timed part is the text change and the reading of the rows.
    model->ionType.send(ionType);
    for (auto _ : state) {
        model->filter.send(text);
        benchmark::DoNotOptimize(table.shownRows().size());
    }
    state.SetLabel(std::to_string(table.shownRows().size()) + " rows");
}
BENCHMARK_CAPTURE(BM_Filter, all, IonType::undefined, std::string())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Filter, cations, IonType::cation, std::string())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Filter, "S", IonType::undefined, std::string("S"))->Unit(benchmark::kMillisecond);
// Anions named Carbon carry odd numbers only (i = 3 is Carbon 1, i = 23 is Carbon 3). Carbon 4
// itself, at i = 33, is a cation, while Carbon 41, at i = 403, is an anion whose name begins with
// the text.
BENCHMARK_CAPTURE(BM_Filter, "anions Carbon 4", IonType::anion, std::string("Carbon 4"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Filter, "no match", IonType::undefined, std::string("xyz"))->Unit(benchmark::kMillisecond);

} // namespace
