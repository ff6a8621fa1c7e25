#pragma once

// The phases of a plot in the widget that shows plots in the program's windows: its opening
// (graph built and drawn), a replot (the graph built and drawn anew, as after a new record or a
// resize) and its closing (the widget deleted, its plot emptied between events). A graph of many
// plots is built between events, and a picture of many points is drawn off the main thread: a
// phase lasts until the widget shows the complete graph and has nothing left to do. The longest
// time the main thread is held in one go (one call, or one turn of the event loop) is the longest
// stall.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

#include <QCoreApplication>
#include <QPointer>
#include <qcustomplot.h>

#include "DataPlot/DataPlot.hpp"
#include "DataPlot/Render/PlotHostWidget.hpp"
#include "OffscreenApplication.hpp"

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

/// Runs the phase for each iteration on a new widget showing `source` at 1600 × 1000; sets the
/// counters "longest_stall_ms" and, but for closing, "update_ms" (the chart's update itself: the
/// plot layer making its plots, the building begun).
inline void measureHostedPlot(benchmark::State& state, const std::shared_ptr<dataplot::DataPlot>& source, Phase phase) {
    using namespace dataplot;
    ensureOffscreenApplication();
    using Clock = std::chrono::steady_clock;
    auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
    double longest = 0, longestUpdate = 0;
    for (auto _ : state) {
        auto widget = std::make_unique<render::PlotHostWidget>(ChartView<DataPlot>::withUpdater(
            source, [](const std::shared_ptr<View>&, const std::shared_ptr<DataPlot>& plot) { plot->show(); }));
        widget->resize(1600, 1000);
        widget->show(); // a window on the screen, whose plot is laid out at its size
        double total = 0, stall = 0, updateTook = 0;
        // The chart's update, then the turns of the event loop until the graph is complete.
        auto update = [&] {
            total = 0;
            auto start = Clock::now();
            widget->updateChart();
            total = stall = updateTook = seconds(Clock::now() - start);
            do {
                start = Clock::now();
                QCoreApplication::processEvents();
                const double took = seconds(Clock::now() - start);
                stall = std::max(stall, took);
                total += took;
            } while (widget->isBuilding());
            // What the drawing left to do: the plot it replaced and the records of the plots
            // gone are let go of between events, the picture drawn off the main thread is shown.
            const auto quiet = Clock::now() + std::chrono::milliseconds(500);
            while (Clock::now() < quiet) {
                start = Clock::now();
                QCoreApplication::processEvents();
                stall = std::max(stall, seconds(Clock::now() - start));
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        };
        update();
        if (phase == Phase::replot) update();
        if (phase != Phase::close) longestUpdate = std::max(longestUpdate, updateTook);
        if (phase == Phase::close) {
            // The widget goes at once; its plot is emptied between events, each turn a stall.
            QPointer<QCustomPlot> plot = widget->findChild<QCustomPlot*>();
            const auto start = Clock::now();
            widget.reset();
            total = stall = seconds(Clock::now() - start);
            while (plot) {
                const auto turn = Clock::now();
                QCoreApplication::processEvents();
                const double took = seconds(Clock::now() - turn);
                stall = std::max(stall, took);
                total += took;
            }
        }
        longest = std::max(longest, stall);
        state.SetIterationTime(total);
        widget.reset();
    }
    state.counters["longest_stall_ms"] = longest * 1000;
    if (phase != Phase::close) state.counters["update_ms"] = longestUpdate * 1000;
}

} // namespace benchsupport
