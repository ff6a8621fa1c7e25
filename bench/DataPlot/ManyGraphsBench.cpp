// A plot of thousands of small graphs, as Sequence Speed Dependence draws one per spectrum (its
// points joined by a line, each point with its own symbol, and its error bars), opened, replotted
// and closed in the widget that shows plots in the program's windows (see HostedPlotPhases.hpp).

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
#include "HostedPlotPhases.hpp"

namespace {

using namespace dataplot;

// Sets both the record counts and the x range: x() puts the eight points at 18 to 144, inside the
// 0 to 200 axis.
constexpr std::uint64_t pointsPerGraph = 8;

/// `count` series of eight points each; series k is values plot 2k and error plot 2k + 1.
class ManyGraphs : public DataPlot {
public:
    explicit ManyGraphs(std::int64_t count) : count_(count) {}

    void show(const PlotRange&) override {
        // Without a view there is nothing to draw in, and plotViews[0] below would read past the
        // end.
        if (plotViews.empty()) return;
        auto graph = format(plotViews[0], {0, 0, 0, 0}, {50, 20, 20, 50});
        auto bottom = formatXAxis(graph, {.title = "Molecule Mass (u)", .xRange = {0.0, 200.0}, .xScale = 1});
        auto top = formatXAxis(graph, {.xRange = {0.0, 200.0}, .xScale = 1, .gridLines = true, .noLabels = true,
                                       .upperAxis = true});
        auto left = formatYAxis(graph, {.title = "Fraction (%)", .yRange = {0.0, 60.0}, .yScale = 1});
        auto right = formatYAxis(graph, {.yRange = {0.0, 60.0}, .yScale = 1, .gridLines = true, .rightAxis = true});
        setupAxis(graph, bottom, top, left, right, ScaleType::linear, ScaleType::linear);
        // The identifier is the only link between a plot added here and the data callbacks, which
        // parse it back with index(). For k = 3 the plots are "6" (values) and "7" (errors), and
        // both lead back to series 3.
        for (std::int64_t k = 0; k < count_; ++k) {
            addPlot(graph, std::to_string(2 * k), std::nullopt, std::nullopt);
            addPlot(graph, std::to_string(2 * k + 1), std::nullopt, std::nullopt);
        }
    }
    void createHostingView() override { benchsupport::fillWithOneHostingView(*this); }
    std::optional<platform::Data> pdfRepresentation() override { return std::nullopt; }

    // Must agree with how number() splits its records: 8 for a values plot, 24 for an error plot.
    std::uint64_t numberOfRecords(const Plot& plot) override {
        return isErrors(plot) ? 3 * pointsPerGraph : pointsPerGraph;
    }
    std::optional<double> number(const Plot& plot, std::uint64_t field, std::uint64_t record) override {
        const auto k = series(plot);
        // In an error plot record / 3 is the point and record % 3 the part of its bar. Record 7 is
        // point 2, upper end, so y + 1; record 8 is the gap after it, which has an x but no y.
        if (isErrors(plot)) {
            // Lower end, upper end and a gap per point.
            if (field == PlotField::scatterX) return x(record / 3);
            if (record % 3 == 2) return std::nullopt;
            return y(k, record / 3) + (record % 3 == 0 ? -1.0 : 1.0);
        }
        return field == PlotField::scatterX ? x(record) : y(k, record);
    }
    // One circle for whichever record is asked for; error plots get none, so their bar ends stay
    // unmarked.
    std::optional<GraphSymbol> symbol(const Plot& plot, std::uint64_t) override {
        if (isErrors(plot)) return std::nullopt;
        return dataplot::symbol(PlotSymbol::circle, support::Color::cornflowerBlueCrayola(1.0), theme);
    }

private:
    // Works only for the decimal strings show() passes; std::stoll throws on text that does not
    // start with a number.
    static std::int64_t index(const Plot& plot) { return std::stoll(std::get<std::string>(plot.identifier)); }
    static bool isErrors(const Plot& plot) { return index(plot) % 2 == 1; }
    static std::int64_t series(const Plot& plot) { return index(plot) / 2; }
    static double x(std::uint64_t n) { return 18.0 * static_cast<double>(n + 1); }
    // A falling logistic curve below 50 whose midpoint moves from 2 towards 6 as k grows, so that
    // the series differ. With count_ = 1000 and k = 500 the midpoint is 4, and point 4 lies at 25.
    // The upper error ends stay under 51, within the axis of 60.
    double y(std::int64_t k, std::uint64_t n) const {
        const double midpoint = 2.0 + 4.0 * static_cast<double>(k) / static_cast<double>(count_);
        return 50.0 / (1.0 + std::exp(static_cast<double>(n) - midpoint));
    }
    std::int64_t count_;
};

using benchsupport::Phase;

void manyGraphs(benchmark::State& state, Phase phase) {
    const std::int64_t count = state.range(0);
    auto source = std::make_shared<ManyGraphs>(count);
    // Set before measuring, as symbol() hands the theme on with each symbol it makes.
    source->theme = PlotTheme::black;
    benchsupport::measureHostedPlot(state, source, phase);
    // Each series is two graphs, so Arg(1000) reports 2000.
    state.counters["graphs"] = static_cast<double>(2 * count);
}

void BM_ManyGraphsOpen(benchmark::State& state) { manyGraphs(state, Phase::open); }
void BM_ManyGraphsReplot(benchmark::State& state) { manyGraphs(state, Phase::replot); }
void BM_ManyGraphsClose(benchmark::State& state) { manyGraphs(state, Phase::close); }

// With manual time the library reports the durations handed to it, not the wall time of the loop,
// so measureHostedPlot has to supply them. The fixed count of 3 keeps the library from choosing
// its own number of iterations.
BENCHMARK(BM_ManyGraphsOpen)->Arg(1000)->Arg(5000)->Arg(20000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ManyGraphsReplot)->Arg(1000)->Arg(5000)->Arg(20000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ManyGraphsClose)->Arg(1000)->Arg(5000)->Arg(20000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
