// The maintenance table over 20,000 rows: taking the shown rows into the table model, sorting by
// each sortable column (each row's value computed once per sort), filtering by polarity and text,
// and painting the visible rows offscreen. Goals: a sort or a filter under 100 ms, a paint under
// 16 ms.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include <QPixmap>

#include "Chemistry/Catalogs/MockAppDataBase.hpp"
#include "ChemistryUI/Maintenance/LineTypeMaintenanceTableModel.hpp"
#include "ChemistryUI/Maintenance/LineTypeMaintenanceTableView.hpp"
#include "OffscreenApplication.hpp"
#include "Platform/Concurrency/TestExecutor.hpp"

using namespace chemistryui;

namespace {

using customunits::IonType;

/// 20,000 rows of twenty formulas in both polarities, some with cluster ions and alternatives.
std::shared_ptr<LineTypeMaintenanceViewModel> modelWithRows() {
    // Static, so the executor outlives this call. It is constructed before the shared model is
    // complete and is therefore destroyed after it.
    static const auto executor = platform::TestExecutor::install();
    auto model = LineTypeMaintenanceViewModel::make(chemistry::MockAppDataBase::shared());
    const char* markups[] = {"H", "C", "N", "O", "Na", "Mg", "Si", "K", "Ca", "Fe"};
    LineTypeMaintenanceViewModel::Rows rows;
    rows.reserve(20000);
    for (int i = 0; i < 20000; ++i) {
        // The counts repeat after 1,000 rows: i = 5 and i = 1005 are both Mg1 cations. Each pair
        // of formula and polarity occurs twenty times, so sorting by such a value has to deal with
        // many ties.
        auto type = chemistry::LineType::fromDescriptiveString(std::string(markups[i % 10]) + "!L" +
                                                                   std::to_string(i / 20 % 50 + 1) + "!N",
                                                               std::nullopt, i % 20 < 10 ? IonType::cation : IonType::anion);
        type.shortName = "type " + std::to_string(i);
        // Every third row gets a cluster ion, and i % 12 then takes only the values 0, 3, 6 and 9.
        if (i % 3 == 0) type.clusterIon = chemistry::ClusterIon(std::nullopt, i % 12);
        if (i % 5 == 0) type.alternatives = std::vector{type.molecule};
        // Either true or unset, never false, so sorting by this value also meets rows without one.
        type.isMainIsotopologue = i % 4 == 0 ? std::optional(true) : std::nullopt;
        rows.push_back(std::make_shared<LineTypeTableRow>(std::move(type), nullptr));
    }
    model->rows.send(std::move(rows));
    return model;
}

// One model serves all the benchmarks here, because building 20,000 rows is costly. A benchmark
// that changes its filters has to put them back, or the later ones work on fewer rows.
const std::shared_ptr<LineTypeMaintenanceViewModel>& sharedModel() {
    static const auto model = modelWithRows();
    return model;
}

void buildTableModel(benchmark::State& state) {
    benchsupport::ensureOffscreenApplication();
    LineTypeMaintenanceTableModel table(sharedModel());
    for (auto _ : state) {
        table.refresh();
        benchmark::DoNotOptimize(table.rowCount());
    }
}
BENCHMARK(buildTableModel)->Unit(benchmark::kMillisecond);

void sortByColumn(benchmark::State& state) {
    const auto column = int(state.range(0));
    // The dereference needs a column that has a sort key, which is why the registration lists
    // columns 0 to 7, 9 and 10 and leaves out 8.
    const auto key = *LineTypeMaintenanceTableModel::sortKey(column);
    const auto& model = sharedModel();
    bool ascending = true;
    for (auto _ : state) {
        // Nothing is read afterwards, so the measured time is the work that sending the order sets
        // off. The direction alternates, so each pass has to reorder the rows.
        model->sortOrder.send({LineTypeRowComparator{key, ascending}});
        ascending = !ascending;
    }
    state.SetLabel(LineTypeMaintenanceTableModel::columns()[std::size_t(column)].identifier);
}
BENCHMARK(sortByColumn)->DenseRange(0, 7)->Arg(9)->Arg(10)->Unit(benchmark::kMillisecond);

void filterRows(benchmark::State& state) {
    const auto& model = sharedModel();
    // Magnesium cations are the rows with i % 20 = 5, 1,000 of the 20,000. Polarity and text are
    // set once, and the loop then times only the filtering.
    model->ionType.send(IonType::cation);
    model->setFilter("Mg");
    for (auto _ : state) benchmark::DoNotOptimize(model->filteredRows().size());
    // Clears text and polarity again for the benchmarks that share the model.
    model->setFilter("");
    model->ionType.send(IonType::undefined);
}
BENCHMARK(filterRows)->Unit(benchmark::kMillisecond);

void paintVisibleRows(benchmark::State& state) {
    // Qt requires the application object to exist before any widget is created.
    benchsupport::ensureOffscreenApplication();
    // The layout store loads nothing and ignores what it is asked to save, so no remembered column
    // layout affects the painting.
    LineTypeMaintenanceTableView table(sharedModel(), uiextensions::TableLayoutStore{[] { return std::nullopt; },
                                                                                      [](const auto&) {}});
    // The fixed size settles how many rows are visible and so how much each paint has to draw.
    table.resize(1200, 800);
    table.refresh();
    table.show();
    // grab() renders the viewport into a pixmap, so every iteration does a full paint without
    // waiting for the event loop.
    for (auto _ : state) benchmark::DoNotOptimize(table.viewport()->grab().width());
}
BENCHMARK(paintVisibleRows)->Unit(benchmark::kMillisecond);

} // namespace
