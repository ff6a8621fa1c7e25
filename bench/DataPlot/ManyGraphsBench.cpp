// A plot of thousands of small graphs, as Sequence Speed Dependence draws one per spectrum (its
// points joined by a line, each point with its own symbol, and its error bars), in the widget
// that shows plots in the program's windows: its opening (graph built and drawn), a replot (the
// graph built and drawn anew, as after a new record or a resize) and its closing (the widget
// deleted, its plot emptied between events). A graph of many plots is built between events: a
// phase lasts until the widget shows the complete graph and has nothing left to do. The longest
// time the main thread is held in one go (one call, or one turn of the event loop) is the
// longest stall.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QPointer>
#include <qcustomplot.h>

#include "DataPlot/DataPlot.hpp"
#include "DataPlot/PlotTheme.hpp"
#include "DataPlot/Render/PlotHostWidget.hpp"
#include "OffscreenApplication.hpp"

namespace {

using namespace dataplot;

constexpr std::uint64_t pointsPerGraph = 8;

/// `count` series of eight points each; series k is values plot 2k and error plot 2k + 1.
class ManyGraphs : public DataPlot {
public:
    explicit ManyGraphs(std::int64_t count) : count_(count) {}

    void show(const PlotRange&) override {
        if (plotViews.empty()) return;
        auto graph = format(plotViews[0], {0, 0, 0, 0}, {50, 20, 20, 50});
        auto bottom = formatXAxis(graph, {.title = "Molecule Mass (u)", .xRange = {0.0, 200.0}, .xScale = 1});
        auto top = formatXAxis(graph, {.xRange = {0.0, 200.0}, .xScale = 1, .gridLines = true, .noLabels = true,
                                       .upperAxis = true});
        auto left = formatYAxis(graph, {.title = "Fraction (%)", .yRange = {0.0, 60.0}, .yScale = 1});
        auto right = formatYAxis(graph, {.yRange = {0.0, 60.0}, .yScale = 1, .gridLines = true, .rightAxis = true});
        setupAxis(graph, bottom, top, left, right, ScaleType::linear, ScaleType::linear);
        for (std::int64_t k = 0; k < count_; ++k) {
            addPlot(graph, std::to_string(2 * k), std::nullopt, std::nullopt);
            addPlot(graph, std::to_string(2 * k + 1), std::nullopt, std::nullopt);
        }
    }
    void createHostingView() override {
        removeViews();
        if (!plotView) return;
        plotView->autoresizingMask = View::widthSizable | View::heightSizable;
        auto view = GraphHostingView::make(plotView->bounds());
        view->autoresizingMask = View::widthSizable | View::heightSizable;
        plotView->addSubview(view);
        plotViews.push_back(view);
    }
    std::optional<platform::Data> pdfRepresentation() override { return std::nullopt; }

    std::uint64_t numberOfRecords(const Plot& plot) override {
        return isErrors(plot) ? 3 * pointsPerGraph : pointsPerGraph;
    }
    std::optional<double> number(const Plot& plot, std::uint64_t field, std::uint64_t record) override {
        const auto k = series(plot);
        if (isErrors(plot)) {
            // Lower end, upper end and a gap per point.
            if (field == PlotField::scatterX) return x(record / 3);
            if (record % 3 == 2) return std::nullopt;
            return y(k, record / 3) + (record % 3 == 0 ? -1.0 : 1.0);
        }
        return field == PlotField::scatterX ? x(record) : y(k, record);
    }
    std::optional<GraphSymbol> symbol(const Plot& plot, std::uint64_t) override {
        if (isErrors(plot)) return std::nullopt;
        return dataplot::symbol(PlotSymbol::circle, support::Color::cornflowerBlueCrayola(1.0), theme);
    }

private:
    static std::int64_t index(const Plot& plot) { return std::stoll(std::get<std::string>(plot.identifier)); }
    static bool isErrors(const Plot& plot) { return index(plot) % 2 == 1; }
    static std::int64_t series(const Plot& plot) { return index(plot) / 2; }
    static double x(std::uint64_t n) { return 18.0 * static_cast<double>(n + 1); }
    double y(std::int64_t k, std::uint64_t n) const {
        const double midpoint = 2.0 + 4.0 * static_cast<double>(k) / static_cast<double>(count_);
        return 50.0 / (1.0 + std::exp(static_cast<double>(n) - midpoint));
    }
    std::int64_t count_;
};

enum class Phase { open, replot, close };

void manyGraphs(benchmark::State& state, Phase phase) {
    benchsupport::ensureOffscreenApplication();
    const std::int64_t count = state.range(0);
    auto source = std::make_shared<ManyGraphs>(count);
    source->theme = PlotTheme::black;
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
    state.counters["graphs"] = static_cast<double>(2 * count);
    state.counters["longest_stall_ms"] = longest * 1000;
    // Of it, the chart's update itself: the plot layer making its plots, the building begun.
    if (phase != Phase::close) state.counters["update_ms"] = longestUpdate * 1000;
}

void BM_ManyGraphsOpen(benchmark::State& state) { manyGraphs(state, Phase::open); }
void BM_ManyGraphsReplot(benchmark::State& state) { manyGraphs(state, Phase::replot); }
void BM_ManyGraphsClose(benchmark::State& state) { manyGraphs(state, Phase::close); }

BENCHMARK(BM_ManyGraphsOpen)->Arg(1000)->Arg(5000)->Arg(20000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ManyGraphsReplot)->Arg(1000)->Arg(5000)->Arg(20000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ManyGraphsClose)->Arg(1000)->Arg(5000)->Arg(20000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
