// The line table of a spectrum with 2,000 identified lines: building the rows (one reference
// database look-up per row, on the worker pool), and re-sorting and filtering them in the view
// model as the table does when the user clicks a column header or types a search text, with the
// work that this hands to the main queue.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "Chemistry/Database/LineTypes/ReferenceDatabaseLineTypes.hpp"
#include "Chemistry/Storage/ProgramDatabase.hpp"
#include "Chemistry/Database/ReferenceDatabaseSetUp.hpp"
#include "Chemistry/LineTypes/LineType.hpp"
#include "Platform/Concurrency/TestExecutor.hpp"
#include "Primitives/Executors/PoolExecutor.hpp"
#include "TemporaryReferenceDatabase.hpp"
#include "Velorametrics/Core/Project/ProjectEdit.hpp"
#include "Velorametrics/Core/Project/Project.hpp"
#include "Velorametrics/Core/DocumentWindow/SpectrumRows.hpp"
#include "Velorametrics/Core/DocumentWindow/VelorametricsViewModel.hpp"

namespace {

using namespace velorametrics;

constexpr int lineCount = 2000;

/// A project whose second spectrum has 2,000 lines, each of its own stored line type.
struct LineTableSetUp {
    LineTableSetUp() : database(std::make_shared<benchsupport::TemporaryReferenceDatabase>()) {
        chemistry::setUpReferenceDatabase(database);
        std::vector<Line> lines;
        for (int i = 0; i < lineCount; ++i) {
            auto type = chemistry::LineType::water();
            type.uuid = platform::UUID::random();
            chemistry::insertLineType(*database, type);
            Line line;
            line.lineTypeUUID = type.uuid;
            line.massAtPeak = 1.0 + 0.1 * i;
            line.molecule = "M" + std::to_string(i % 50);
            line.area = 1.0 + (i % 7);
            line.shapeParameter = {4.71e-7 * std::sqrt(line.massAtPeak), 2e-9, 1e5 * line.area};
            lines.push_back(std::move(line));
        }
        project->setSpectra({Spectrum::makeUntitled(), std::make_shared<Spectrum>(platform::UUID::random(), lines, "S",
                                                                                   4.71e-7, std::nullopt)});
        spectrum = std::const_pointer_cast<Spectrum>(project->spectra()[1]); // the benchmark's own project
    }
    ~LineTableSetUp() {
        chemistry::setProgramDatabase(nullptr);
        chemistry::setUpReferenceDatabase(nullptr);
    }
    std::shared_ptr<benchsupport::TemporaryReferenceDatabase> database;
    std::shared_ptr<Project> project = Project::makeNew();
    std::shared_ptr<Spectrum> spectrum;
};

class Preferences : public VelorametricsViewModelPreferences {
public:
    platform::CurrentValueSubject<dataplot::PlotTheme> theme{dataplot::PlotTheme::black};
    platform::Publisher<dataplot::PlotTheme> projectPlotThemePublisher() const override { return theme.publisher(); }
    dataplot::PlotTheme projectPlotTheme() const override { return theme.value(); }
    bool showLineLabels() const override { return true; }
    void setShowLineLabels(const bool&) override {}
    bool onlyLabelMajor() const override { return false; }
    void setOnlyLabelMajor(const bool&) override {}
    bool restrictToDynamicRange() const override { return false; }
    void setRestrictToDynamicRange(const bool&) override {}
    bool pinsPlotRangeToLine() const override { return false; }
    void setPinsPlotRangeToLine(const bool&) override {}
    ReportingLevel reportingLevel() const override { return ReportingLevel::info; }
};

class NoPlot : public SpectrumPlotDataBuilder {
public:
    std::shared_ptr<const SpectrumPlotData> plotData(const VelorametricsPlotModel&, bool, double, double,
                                                     const std::stop_token&) override {
        return nullptr;
    }
};

void BM_BuildRowsOf2000Lines(benchmark::State& state) {
    LineTableSetUp setUp;
    const auto previous = platform::installExecutors({nullptr, primitives::PoolExecutor::shared()});
    const auto lines = setUp.spectrum->lines();
    for (auto _ : state) benchmark::DoNotOptimize(makeRows(*setUp.spectrum, lines, *setUp.project));
    platform::installExecutors(previous);
    state.counters["rows/s"] = benchmark::Counter(static_cast<double>(lineCount), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_BuildRowsOf2000Lines)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

void BM_ResortAndFilter2000Rows(benchmark::State& state) {
    LineTableSetUp setUp;
    auto executor = platform::TestExecutor::install();
    const auto model = VelorametricsViewModel::make(setUp.project, std::make_shared<Preferences>(), std::make_shared<NoPlot>(),
                                                    std::make_shared<ProjectEditHistory>(setUp.project));
    model->loadSpectrum(setUp.spectrum->id());
    executor->runUntilIdle();
    const RowSortOrder orders[] = {{{RowSortKey::molecule, false}, {RowSortKey::mass, true}},
                                   {{RowSortKey::relativeArea, true}},
                                   {{RowSortKey::mass, true}}};
    const char* searches[] = {"M1", "", "H"};
    std::size_t i = 0;
    for (auto _ : state) {
        model->table().sortOrder.send(orders[i % 3]);
        model->table().search.send(searches[i % 3]);
        // What the two changes hand to the main queue is part of their work, the plot request
        // the table debounces by 50 ms (virtual time here) included.
        executor->runUntilIdle();
        executor->advance(0.05);
        benchmark::DoNotOptimize(model->table().filteredRows());
        ++i;
    }
    state.counters["rows"] = static_cast<double>(model->table().rows().size());
}
BENCHMARK(BM_ResortAndFilter2000Rows)->Unit(benchmark::kMillisecond);

} // namespace
