// The plots of the five statistics windows as the program hosts them, on a project of 20,000 and
// one of 100,000 spectra (the statistics windows' project, see StatisticsProject.hpp), on the
// offscreen platform. Each window's model makes its plot data on the program's executors, as the
// window does: the record of its opening and the one after the line editor's edit of a line.
// Then the window's plot view, as the window's content makes it and feeds it (the host widget of
// the plot layer, in which the window's plot data source builds its graph), is made at
// 1600 × 1000, shown empty as the window opens before its first record, and goes through the
// phases: the first record arrives and is shown (open), the record after the edit (replot), a
// resize to 1000 × 700, and the closing (the view deleted, its plots emptied between events). A
// phase lasts until the widget shows the complete graph and has nothing left to do, the pictures
// drawn off the main thread included (see HostedPlotPhases.hpp). Counters: per phase the main
// thread's longest stall (its call, or one turn of the event loop) in wall time (`stall_*_ms`)
// and the longest CPU time the main thread spent in one of them (`cpu_*_ms`), the phase's wall
// time (`total_*_ms`) and the main thread's CPU time in its call and the turns that did work
// (`work_*_ms`); the longest stall of all phases; and the plots of the graph shown after the
// replot.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <QCoreApplication>

#include "DataPlot/HostedPlotPhases.hpp"
#include "MainThreadStall.hpp"
#include "OffscreenApplication.hpp"
#include "Chemistry/Clusters/ClusterType.hpp"
#include "Platform/Foundation/Memory.hpp"
#include "Velorametrics/Core/Project/ProjectEdit.hpp"
#include "Velorametrics/Core/ShippedDatabase.hpp"
#include "Velorametrics/Core/Statistics/Sequences/ClusterSequenceCorePlotView.hpp"
#include "Velorametrics/Core/Statistics/Sequences/ClusterSequencePlotViewModel.hpp"
#include "Velorametrics/Core/Statistics/Sequences/ClusterSequenceViewModel.hpp"
#include "Velorametrics/Core/Statistics/Sequences/MoleculeSequenceCorePlotView.hpp"
#include "Velorametrics/Core/Statistics/Sequences/MoleculeSequenceWindowState.hpp"
#include "Velorametrics/Core/Statistics/SpeedDependence/CompositionSpeedDependenceViewModel.hpp"
#include "Velorametrics/Core/Statistics/SpeedDependence/LineAreaSpeedDependenceViewModel.hpp"
#include "Velorametrics/Core/Statistics/SpeedDependence/MoleculeSpeedDependenceGraphView.hpp"
#include "Velorametrics/Core/Statistics/SpeedDependence/MoleculeSpeedDependenceViewModel.hpp"
#include "Velorametrics/Core/StatisticsProject.hpp"
#include "Velorametrics/Views/Statistics/CompositionSpeedDependenceGraphView.hpp"
#include "Velorametrics/Views/Statistics/LineAreaSpeedDependenceGraphView.hpp"
#include "Velorametrics/Views/Statistics/SequencePlotView.hpp"

namespace {

using namespace velorametrics;
using namespace benchsupport;

/// The records the window's model publishes, as its view receives them: the first plot after
/// opening and the one after the line editor's edit of `spectrum`. Empty when the model did not
/// plot within the bound.
template <class Host, class Model>
std::vector<typename Host::PlotAction> publishedRecords(const std::shared_ptr<Model>& model, ProjectEditHistory& history,
                                                        const std::shared_ptr<const Spectrum>& spectrum) {
    using Clock = std::chrono::steady_clock;
    std::vector<typename Host::PlotAction> records;
    const auto sink = model->plotAction.publisher().sink([&](const typename Host::PlotAction& action) {
        if (action.plotData) records.push_back(action);
    });
    const auto waitFor = [&](std::size_t count) {
        const auto end = Clock::now() + std::chrono::minutes(5);
        while (records.size() < count || model->isProcessing.value()) {
            if (Clock::now() > end) return false;
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    };
    if (!waitFor(1)) return {};
    editLastLine(history, spectrum);
    if (!waitFor(2)) return {};
    return records;
}

/// One window's plot: its records made by the window's model (`make`), then the phases of its
/// plot view.
template <class Host, class PlotModel, class Make>
void hostedPlotOfWindow(benchmark::State& state, Make make) {
    ensureOffscreenApplication();
    platform::returnFreedMemoryPromptly();
    const ApplicationExecutors executors;
    {
        const ShippedDatabase database;
        chemistry::ClusterType::reset();
        const auto project = sampleProject(state.range(0));
        const auto history = std::make_shared<ProjectEditHistory>(project);
        const auto settings = std::make_shared<StatisticsSettings>();
        const auto spectrum = project->spectra()[project->spectra().size() / 2];
        const auto records = publishedRecords<Host>(make(project, history, settings, spectrum), *history, spectrum);
        if (records.size() < 2) state.SkipWithError("the window's model did not plot");
        // What the model left behind goes before the plot's phases.
        timePhase([] {}, [] { return false; });

        std::map<std::string, PhaseTimes> phases;
        double plots = 0;
        for (auto _ : state) {
            auto view = std::make_unique<SequencePlotView<Host, PlotModel>>(std::make_shared<PlotModel>());
            view->resize(1600, 1000);
            view->show();
            const auto* widget = view->graphView();
            const auto drawing = [&] { return isDrawing(*widget); };
            timePhase([] {}, drawing);
            phases["open"] = timePhase([&] { view->setPlotAction(records[0]); }, drawing);
            phases["replot"] = timePhase([&] { view->setPlotAction(records[1]); }, drawing);
            if (const auto& graph = view->host().plot()->graph()) plots = static_cast<double>(graph->allPlots().size());
            phases["resize"] = timePhase([&] { view->resize(1000, 700); }, drawing);
            phases["close"] = timeClosing(*widget, [&] { view.reset(); });
            double total = 0;
            for (const auto& [phase, times] : phases) {
                if (!times.settled) state.SkipWithError(("the plot kept working after " + phase).c_str());
                total += times.total;
            }
            state.SetIterationTime(total / 1000);
        }
        Stall longest;
        for (const auto& [phase, times] : phases) {
            state.counters["stall_" + phase + "_ms"] = times.longest.wall;
            state.counters["cpu_" + phase + "_ms"] = times.longest.cpu;
            state.counters["total_" + phase + "_ms"] = times.total;
            state.counters["work_" + phase + "_ms"] = times.work;
            longest.include(times.longest);
        }
        state.counters["longest_stall_ms"] = longest.wall;
        state.counters["longest_cpu_ms"] = longest.cpu;
        state.counters["plots"] = plots;
        // What is left on the main queue, before the database goes.
        timePhase([] {}, [] { return false; });
    }
    chemistry::ClusterType::reset();
}

void BM_ClusterSequencePlot(benchmark::State& state) {
    hostedPlotOfWindow<ClusterSequenceCorePlotView, ClusterSequencePlotViewModel>(
        state, [](auto project, auto history, auto settings, auto spectrum) {
            return ClusterSequenceViewModel::make(spectrum, project, history, settings);
        });
}
void BM_MoleculeSequencePlot(benchmark::State& state) {
    hostedPlotOfWindow<MoleculeSequenceCorePlotView, MoleculeSequencePlotViewModel>(
        state, [](auto project, auto history, auto settings, auto spectrum) {
            return MoleculeSequenceViewModel::make(spectrum, project, history, settings);
        });
}
void BM_CompositionSpeedDependencePlot(benchmark::State& state) {
    hostedPlotOfWindow<CompositionSpeedDependenceGraphView, CompositionSpeedDependencePlotViewModel>(
        state, [](auto project, auto, auto settings, auto) { return CompositionSpeedDependenceViewModel::make(project, settings); });
}
void BM_LineAreaSpeedDependencePlot(benchmark::State& state) {
    hostedPlotOfWindow<LineAreaSpeedDependenceGraphView, LineAreaSpeedDependencePlotViewModel>(
        state, [](auto project, auto history, auto settings, auto) {
            return LineAreaSpeedDependenceViewModel::make(project, history, settings);
        });
}
void BM_SequenceSpeedDependencePlot(benchmark::State& state) {
    hostedPlotOfWindow<MoleculeSpeedDependenceGraphView, MoleculeSpeedDependencePlotViewModel>(
        state, [](auto project, auto, auto settings, auto) { return MoleculeSpeedDependenceViewModel::make(project, settings); });
}

#define STATISTICS_PLOT(name)                                                                                          \
    BENCHMARK(name)->ArgName("spectra")->Arg(20000)->Arg(100000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond)
STATISTICS_PLOT(BM_ClusterSequencePlot);
STATISTICS_PLOT(BM_MoleculeSequencePlot);
STATISTICS_PLOT(BM_CompositionSpeedDependencePlot);
STATISTICS_PLOT(BM_LineAreaSpeedDependencePlot);
STATISTICS_PLOT(BM_SequenceSpeedDependencePlot);

} // namespace
