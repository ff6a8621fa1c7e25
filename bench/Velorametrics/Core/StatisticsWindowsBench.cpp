// The five statistics window models on a project of 20,000 spectra whose lines are those the
// sample data set writes (H⁺ … Fe⁺ and the water clusters of H⁺ and Na⁺, areas along the sample's
// curves over 2 to 40 km/s), identified with the types of the shipped reference database: each
// window is opened, plots, follows an edit of a line, its undo and its redo, replots on its own
// request, and is closed. The main queue runs on the benchmark's thread in real time, the studies
// on the worker pool; the windows whose plot data source is Qt-free build its graph on the main
// queue from every record shown, as their plot views do. Counters: the main thread's longest
// stall in each phase (its call and every block the main queue ran until the phase's plot) and
// over all, in wall time (`stall_*`) and in the main thread's own CPU time (`cpu_*`: the
// longest CPU time of any one of them; a wall time well above it is time spent descheduled); the phases are the opening itself, the first plot's arrival, the edit, its undo and
// redo, a replot the window asks for, a resize (the plot rebuilt from what it holds), the
// Product menu's rebuild with the window open (its statistics buttons and the speed check) and
// the closing. Also the opening and closing themselves, the longest building of a graph, the
// wall time from opening to the first plot and from a change to its replot, and the resident
// memory before opening, with the window open and after closing. Run at 20,000 spectra and at
// 100,000.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <type_traits>

#include <unistd.h>

#include "MainThreadStall.hpp"
#include "Chemistry/Database/ReferenceDatabaseSetUp.hpp"
#include "Chemistry/Clusters/ClusterType.hpp"
#include "Chemistry/Storage/ProgramDatabase.hpp"
#include "Platform/Concurrency/Executor.hpp"
#include "Platform/Foundation/Memory.hpp"
#include "Primitives/Executors/PoolExecutor.hpp"
#include "Velorametrics/Core/Application/AppDatabase.hpp"
#include "Velorametrics/Core/Intents/IntentButtons.hpp"
#include "Velorametrics/Core/Project/ProjectEdit.hpp"
#include "Velorametrics/Core/Statistics/Sequences/ClusterSequenceCorePlotView.hpp"
#include "Velorametrics/Core/Statistics/Sequences/ClusterSequenceViewModel.hpp"
#include "Velorametrics/Core/Statistics/Sequences/MoleculeSequenceCorePlotView.hpp"
#include "Velorametrics/Core/Statistics/Sequences/MoleculeSequenceWindowState.hpp"
#include "Velorametrics/Core/Statistics/SpeedDependence/CompositionSpeedDependenceViewModel.hpp"
#include "Velorametrics/Core/Statistics/SpeedDependence/LineAreaSpeedDependenceViewModel.hpp"
#include "Velorametrics/Core/Statistics/SpeedDependence/MoleculeSpeedDependenceGraphView.hpp"
#include "Velorametrics/Core/Statistics/SpeedDependence/MoleculeSpeedDependenceViewModel.hpp"
#include "Velorametrics/Core/ShippedDatabase.hpp"
#include "Velorametrics/Core/StatisticsProject.hpp"

namespace {

using namespace velorametrics;
using Clock = std::chrono::steady_clock;
using namespace benchsupport;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

/// A main queue on the benchmark's thread, in real time, that times every block it runs.
class TimedMainQueue : public platform::MainQueue {
public:
    void execute(Block block) override { executeAfter(0, std::move(block)); }
    void executeAfter(double seconds, Block block) override {
        std::lock_guard lock(mutex_);
        blocks_.emplace(now() + seconds, std::move(block));
        ready_.notify_all();
    }
    double now() const override { return std::chrono::duration<double>(Clock::now().time_since_epoch()).count(); }
    bool isMainThread() const override { return std::this_thread::get_id() == thread_; }

    /// Runs the blocks due until `done` holds (checked between blocks) or `timeout` seconds pass.
    bool runUntil(const std::function<bool()>& done, double timeout = 300) {
        const double end = now() + timeout;
        while (!done()) {
            Block block;
            {
                std::unique_lock lock(mutex_);
                if (now() > end) return false;
                if (blocks_.empty() || blocks_.begin()->first > now()) {
                    const double wait = blocks_.empty() ? 0.005 : std::min(0.005, blocks_.begin()->first - now());
                    ready_.wait_for(lock, std::chrono::duration<double>(std::max(0.0, wait)));
                    continue;
                }
                block = std::move(blocks_.begin()->second);
                blocks_.erase(blocks_.begin());
            }
            const Stopwatch watch;
            block();
            longest.include(watch.elapsed());
        }
        return true;
    }
    /// Runs what is due now and within `seconds` (debounces, the replies of finished tasks).
    void runFor(double seconds) {
        const double end = now() + seconds;
        runUntil([&] { return now() >= end; }, seconds + 1);
    }

    /// The longest block run so far, in ms: in wall time and, apart, in the thread's CPU time.
    Stall longest;

private:
    std::thread::id thread_ = std::this_thread::get_id();
    std::mutex mutex_;
    std::condition_variable ready_;
    std::multimap<double, Block> blocks_;
};

template <class Host> auto makeHost() {
    if constexpr (std::is_void_v<Host>)
        return std::shared_ptr<void>();
    else
        return std::make_shared<Host>();
}

/// The resident memory of the process, in MB.
double residentMegabytes() {
    long pages = 0, resident = 0;
    if (FILE* file = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(file, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(file);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

/// Opening, first plot, an edit with its undo and redo each replotted, a replot the window asks
/// for itself (as a change of the plot theme does), and closing, of one window. Each phase's
/// stall is the longest of its own call and of every block the main queue ran until its plot.
/// The plot data source's graph is built on the main thread as the window's plot view does, for
/// the windows whose plot lives in this module (`Host`; void for none).
template <class Model, class Host = void, class Make>
void roadOfWindow(benchmark::State& state, Make make) {
    ShippedDatabase database;
    const auto queue = std::make_shared<TimedMainQueue>();
    const auto previous = platform::installExecutors({queue, primitives::PoolExecutor::shared()});
    platform::returnFreedMemoryPromptly();
    chemistry::ClusterType::reset();
    const auto project = sampleProject(state.range(0));
    const auto history = std::make_shared<ProjectEditHistory>(project);
    const auto settings = std::make_shared<StatisticsSettings>();
    const auto spectrum = project->spectra()[project->spectra().size() / 2];
    std::map<std::string, Stall> stalls;
    double opening = 0, closing = 0, firstPlot = 0, graph = 0, replot = 0, memoryBefore = 0, memoryOpen = 0, memoryAfter = 0;
    for (auto _ : state) {
        memoryBefore = residentMegabytes();
        queue->longest = {};
        auto start = Clock::now();
        Stopwatch opened;
        std::shared_ptr<Model> model = make(project, history, settings, spectrum);
        int plots = 0;
        platform::Cancellable hosting;
        auto host = makeHost<Host>();
        if constexpr (!std::is_void_v<Host>) {
            host->makeNSView();
            hosting = model->plotAction.publisher().sink([&](const auto& action) {
                const auto begun = Clock::now();
                host->updateNSView(action);
                graph = std::max(graph, millisecondsSince(begun));
            });
        }
        opening = millisecondsSince(start);
        stalls["open"] = opened.elapsed();
        stalls["open"].include(queue->longest);
        queue->longest = {};
        auto counting = model->plotAction.publisher().sink([&](const auto&) { ++plots; });
        const auto plotted = [&](int count) {
            return [&, count] { return plots >= count && !model->isProcessing.value(); };
        };
        if (!queue->runUntil(plotted(2))) state.SkipWithError("no first plot");
        firstPlot = millisecondsSince(start);
        stalls["plot"] = queue->longest;
        memoryOpen = residentMegabytes();
        // One phase: its call, then the main queue until the window has plotted again.
        const auto step = [&](const std::string& phase, const std::function<void()>& call) {
            const int before = plots;
            queue->longest = {};
            const auto begun = Clock::now();
            const Stopwatch watch;
            call();
            stalls[phase] = watch.elapsed();
            if (!queue->runUntil(plotted(before + 1))) state.SkipWithError(("no replot after " + phase).c_str());
            replot = std::max(replot, millisecondsSince(begun));
            stalls[phase].include(queue->longest);
        };
        // The line editor's edit of a cluster line's area, then its undo and redo.
        step("edit", [&] { editLastLine(*history, spectrum); });
        step("undo", [&] { history->undo(); });
        step("redo", [&] { history->redo(); });
        step("replot", [&] { model->presentPlot.send(true); });
        // A resize rebuilds the graph from the record the plot holds; nothing is asked of the model.
        queue->longest = {};
        Stopwatch resized;
        if constexpr (!std::is_void_v<Host>) host->updateNSView(Model::Action::update({0.0, 0.0}));
        stalls["resize"] = resized.elapsed();
        queue->runFor(0.1);
        stalls["resize"].include(queue->longest);
        // The Product menu, rebuilt at each showing: a button for each statistics window, and
        // whether the speed windows are offered.
        Stopwatch menu;
        for (const auto statistics : {StatisticsViewer::clusterSequence, StatisticsViewer::moleculeSequence,
                                      StatisticsViewer::lineAreaSpeedDependence, StatisticsViewer::moleculeSpeedDependence,
                                      StatisticsViewer::compositionSpeedDependence}) {
            const OpenStatisticsButton button(statistics, nullptr, nullptr, std::nullopt, project);
            benchmark::DoNotOptimize(button.intent().locator);
        }
        benchmark::DoNotOptimize(project->spectrumCount() >= 2 &&
                                 project->anySpectrum([](const Spectrum& s) { return bool(s.impactSpeed); }));
        stalls["menu"] = menu.elapsed();
        history->undo();
        queue->runFor(0.2);
        counting.cancel();
        queue->longest = {};
        start = Clock::now();
        Stopwatch closed;
        hosting.cancel();
        if constexpr (!std::is_void_v<Host>) host->dismantleNSView();
        host.reset();
        model.reset();
        closing = millisecondsSince(start);
        stalls["close"] = closed.elapsed();
        queue->runFor(0.1);
        stalls["close"].include(queue->longest);
        memoryAfter = residentMegabytes();
    }
    Stall longest;
    for (const auto& [phase, stall] : stalls) {
        state.counters["stall_" + phase + "_ms"] = stall.wall;
        state.counters["cpu_" + phase + "_ms"] = stall.cpu;
        longest.include(stall);
    }
    state.counters["longest_stall_ms"] = longest.wall;
    state.counters["longest_cpu_ms"] = longest.cpu;
    state.counters["open_ms"] = opening;
    state.counters["close_ms"] = closing;
    state.counters["first_plot_ms"] = firstPlot;
    state.counters["replot_ms"] = replot;
    if constexpr (!std::is_void_v<Host>) state.counters["graph_ms"] = graph;
    state.counters["rss_before_MB"] = memoryBefore;
    state.counters["rss_open_MB"] = memoryOpen;
    state.counters["rss_closed_MB"] = memoryAfter;
    platform::installExecutors(previous);
    chemistry::ClusterType::reset();
}

void BM_MoleculeSequenceWindow(benchmark::State& state) {
    roadOfWindow<MoleculeSequenceViewModel, MoleculeSequenceCorePlotView>(state, [](auto project, auto history, auto settings, auto spectrum) {
        return MoleculeSequenceViewModel::make(spectrum, project, history, settings);
    });
}
void BM_ClusterSequenceWindow(benchmark::State& state) {
    roadOfWindow<ClusterSequenceViewModel, ClusterSequenceCorePlotView>(state, [](auto project, auto history, auto settings, auto spectrum) {
        return ClusterSequenceViewModel::make(spectrum, project, history, settings);
    });
}
void BM_LineAreaSpeedDependenceWindow(benchmark::State& state) {
    roadOfWindow<LineAreaSpeedDependenceViewModel>(state, [](auto project, auto history, auto settings, auto) {
        return LineAreaSpeedDependenceViewModel::make(project, history, settings);
    });
}
void BM_SequenceSpeedDependenceWindow(benchmark::State& state) {
    roadOfWindow<MoleculeSpeedDependenceViewModel, MoleculeSpeedDependenceGraphView>(state, [](auto project, auto, auto settings, auto) {
        return MoleculeSpeedDependenceViewModel::make(project, settings);
    });
}
void BM_CompositionSpeedDependenceWindow(benchmark::State& state) {
    roadOfWindow<CompositionSpeedDependenceViewModel>(state, [](auto project, auto, auto settings, auto) {
        return CompositionSpeedDependenceViewModel::make(project, settings);
    });
}

#define STATISTICS_WINDOW(name) \
    BENCHMARK(name)->ArgName("spectra")->Arg(20000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime()
STATISTICS_WINDOW(BM_MoleculeSequenceWindow);
STATISTICS_WINDOW(BM_ClusterSequenceWindow);
STATISTICS_WINDOW(BM_LineAreaSpeedDependenceWindow);
STATISTICS_WINDOW(BM_SequenceSpeedDependenceWindow);
STATISTICS_WINDOW(BM_CompositionSpeedDependenceWindow);

} // namespace
