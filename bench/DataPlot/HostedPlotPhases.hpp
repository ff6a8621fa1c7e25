#pragma once

// The phases of a plot in the widget that shows plots in the program's windows: its opening
// (graph built and drawn), a replot (the graph built and drawn anew, as after a new record or a
// resize) and its closing (the widget deleted, its plot emptied between events). A graph of many
// plots is built between events, and a picture of many points is drawn off the main thread: a
// phase lasts until the widget shows the complete graph and has nothing left to do. The longest
// time the main thread is held in one go (one call, or one turn of the event loop) is the longest
// stall. `timePhase` and `timeClosing` time any such phase of a widget made elsewhere (the
// statistics windows' plot views); `measureHostedPlot` runs them on a plot data source of its own.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <qcustomplot.h>

#include "DataPlot/DataPlot.hpp"
#include "DataPlot/Render/PlotHostWidget.hpp"
#include "DataPlot/Render/SeriesPlottable.hpp"
#include "MainThreadStall.hpp"
#include "OffscreenApplication.hpp"
#include "Platform/Concurrency/Executor.hpp"
#include "PlatformQt/QtMainQueue.hpp"

namespace benchsupport {

enum class Phase { open, replot, close };

/// The hosting views of a plot that shows one graph filling its plot view, as the statistics
/// windows' plots do.
inline void fillWithOneHostingView(dataplot::DataPlot& plot) {
    using dataplot::View;
    plot.removeViews();
    if (!plot.plotView) return;
    plot.plotView->autoresizingMask = View::widthSizable | View::heightSizable;
    auto view = dataplot::GraphHostingView::make(plot.plotView->bounds());
    view->autoresizingMask = View::widthSizable | View::heightSizable;
    plot.plotView->addSubview(view);
    plot.plotViews.push_back(view);
}

/// The program's executors, a main queue over the event loop and the worker pool, while it lives
/// (after the offscreen application is made): workers draw the pictures of many points.
class ApplicationExecutors {
public:
    ApplicationExecutors() : previous_(platformqt::installApplicationExecutors()) {}
    ~ApplicationExecutors() { platform::installExecutors(std::move(previous_)); }
    ApplicationExecutors(const ApplicationExecutors&) = delete;
    ApplicationExecutors& operator=(const ApplicationExecutors&) = delete;

private:
    platform::Executors previous_;
};

/// What a phase of a hosted plot took: the main thread's longest stall (the phase's call, or one
/// turn of the event loop), the wall time until the widget had nothing left to do and the main
/// thread's CPU time in the call and the turns that delivered work (ms).
struct PhaseTimes {
    Stall longest;
    double total = 0, work = 0;
    /// False when the widget still had work after two minutes.
    bool settled = true;
};

/// Counts the events the main thread delivers, but timers': the work the plot layer posts (the
/// steps of a building, the shares let go of, the pictures workers drew, the replots and paints)
/// comes as posted events. The one timer it starts hands freed memory to a worker a second
/// after the last share, which is no drawing left to do.
class DeliveredEvents : public QObject {
public:
    static DeliveredEvents& installed() {
        static auto* const counter = [] {
            auto* events = new DeliveredEvents(QCoreApplication::instance());
            QCoreApplication::instance()->installEventFilter(events);
            return events;
        }();
        return *counter;
    }
    std::uint64_t count = 0;

protected:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::Timer) ++count;
        return false;
    }
};

/// Runs `call`, then turns of the event loop until `busy` is false and no turn has delivered
/// work for a while. The total ends with the last turn that did.
inline PhaseTimes timePhase(const std::function<void()>& call, const std::function<bool()>& busy) {
    using Clock = std::chrono::steady_clock;
    constexpr auto quiet = std::chrono::milliseconds(200);
    constexpr auto bound = std::chrono::minutes(2);
    auto& events = DeliveredEvents::installed();
    PhaseTimes times;
    const auto start = Clock::now();
    {
        const Stopwatch watch;
        call();
        times.longest = watch.elapsed();
        times.work = times.longest.cpu;
    }
    auto lastWork = Clock::now();
    for (;;) {
        const auto before = events.count;
        const Stopwatch turn;
        QCoreApplication::processEvents();
        const Stall took = turn.elapsed();
        times.longest.include(took);
        const auto now = Clock::now();
        if (events.count != before) {
            times.work += took.cpu;
            lastWork = now;
            continue;
        }
        if (!busy() && now - lastWork >= quiet) break;
        if (now - start > bound) {
            times.settled = false;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    times.total = std::chrono::duration<double, std::milli>(lastWork - start).count();
    return times;
}

/// Whether the widget is still making what it shows: a graph built between events, or a
/// picture a worker draws for a plot on the screen.
inline bool isDrawing(const dataplot::render::PlotHostWidget& widget) {
    if (widget.isBuilding()) return true;
    for (auto* plot : widget.findChildren<QCustomPlot*>()) {
        if (!plot->isVisible()) continue;
        for (int k = 0; k < plot->plottableCount(); ++k)
            if (const auto* series = dynamic_cast<const dataplot::render::SeriesPlottable*>(plot->plottable(k));
                series && series->drawingInBackground())
                return true;
    }
    return false;
}

/// The phase of closing: `close` deletes the widget (or what holds it), whose plots are then
/// emptied between events; the phase lasts until the last of them is gone.
inline PhaseTimes timeClosing(const QWidget& widget, const std::function<void()>& close) {
    std::vector<QPointer<QCustomPlot>> plots;
    for (auto* plot : widget.findChildren<QCustomPlot*>()) plots.emplace_back(plot);
    return timePhase(close, [&] { return std::any_of(plots.begin(), plots.end(), [](const auto& p) { return !p.isNull(); }); });
}

/// Runs the phase for each iteration on a new widget showing `source` at 1600 × 1000; sets the
/// counters "longest_stall_ms" and, but for closing, "update_ms" (the chart's update itself: the
/// plot layer making its plots, the building begun).
inline void measureHostedPlot(benchmark::State& state, const std::shared_ptr<dataplot::DataPlot>& source, Phase phase) {
    using namespace dataplot;
    ensureOffscreenApplication();
    const ApplicationExecutors executors;
    double longest = 0, longestUpdate = 0;
    for (auto _ : state) {
        auto widget = std::make_unique<render::PlotHostWidget>(ChartView<DataPlot>::withUpdater(
            source, [](const std::shared_ptr<View>&, const std::shared_ptr<DataPlot>& plot) { plot->show(); }));
        widget->resize(1600, 1000);
        widget->show(); // a window on the screen, whose plot is laid out at its size
        double updateTook = 0;
        // The chart's update, then the turns of the event loop until the graph is complete.
        const auto update = [&] {
            return timePhase(
                [&] {
                    const Stopwatch watch;
                    widget->updateChart();
                    updateTook = watch.elapsed().wall;
                },
                [&] { return isDrawing(*widget); });
        };
        PhaseTimes times = update();
        if (phase == Phase::replot) times = update();
        if (phase != Phase::close) longestUpdate = std::max(longestUpdate, updateTook);
        if (phase == Phase::close) times = timeClosing(*widget, [&] { widget.reset(); });
        if (!times.settled) state.SkipWithError("the widget kept working");
        longest = std::max(longest, times.longest.wall);
        state.SetIterationTime(times.total / 1000);
    }
    state.counters["longest_stall_ms"] = longest;
    if (phase != Phase::close) state.counters["update_ms"] = longestUpdate;
}

} // namespace benchsupport
