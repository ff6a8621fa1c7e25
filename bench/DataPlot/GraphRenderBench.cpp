// Drawing a graph of a million points offscreen: the first render (records read from the data
// source) and a render after a change of the x range (records kept by the renderer).

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "DataPlot/DataPlot.hpp"
#include "DataPlot/Render/GraphRenderer.hpp"
#include "OffscreenApplication.hpp"

namespace {

using namespace dataplot;

/// A spectrum of n samples with ascending abscissae, or (`ordered` false) a closed curve whose
/// abscissae go back and forth, drawn in record order.
class Spectrum : public DataPlot {
public:
    // Fills both columns once, so the callbacks only look values up. In the ordered case a million
    // samples step by 1e-4 up to 99.9999, just filling the x axis set in graph(), with a peak
    // every 10 units and a small ripple on top.
    Spectrum(std::size_t n, bool ordered) : xs(n), ys(n) {
        for (std::size_t i = 0; i < n; ++i) {
            // Runs from 0 to one step short of a full turn, so the last point of the closed curve
            // comes next to the first without repeating it.
            const double t = static_cast<double>(i) / static_cast<double>(n) * 2 * 3.14159265358979;
            if (ordered) {
                xs[i] = static_cast<double>(i) * 1e-4;
                ys[i] = std::exp(-std::pow(std::fmod(xs[i], 10.0) - 5, 2)) + 0.1 * std::sin(xs[i] * 7);
            } else {
                // Stays between 5 and 95 in x and between -0.1 and 1.1 in y, inside the axes'
                // ranges. The factors 3 and 4 make the curve cross itself and reverse its x
                // direction repeatedly.
                xs[i] = 50 + 45 * std::sin(3 * t);
                ys[i] = 0.5 + 0.6 * std::sin(4 * t);
            }
        }
    }
    std::vector<double> xs, ys;

    void show(const PlotRange&) override {}
    void createHostingView() override {}
    std::optional<platform::Data> pdfRepresentation() override { return std::nullopt; }
    std::uint64_t numberOfRecords(const Plot&) override { return xs.size(); }
    // The record is not checked against the size, so it must be below numberOfRecords().
    std::optional<double> number(const Plot&, std::uint64_t field, std::uint64_t record) override {
        return field == PlotField::scatterX ? xs[record] : ys[record];
    }
    // Hands over a whole column in one call, as a copy, and ignores the requested count.
    std::vector<double> numbers(const Plot&, std::uint64_t field, std::uint64_t) override {
        return field == PlotField::scatterX ? xs : ys;
    }

    std::shared_ptr<XYGraph> graph() {
        auto view = GraphHostingView::make({0, 0, 1200, 800});
        auto graph = format(view, {10, 10, 10, 10}, {60, 20, 60, 50});
        const PlotRange x(0.0, 100.0), y(-0.2, 1.2);
        auto x1 = formatXAxis(graph, {.xRange = x, .gridLines = true});
        auto x2 = formatXAxis(graph, {.xRange = x, .noLabels = true, .upperAxis = true});
        auto y1 = formatYAxis(graph, {.yRange = y, .gridLines = true});
        auto y2 = formatYAxis(graph, {.yRange = y, .noLabels = true, .rightAxis = true});
        setupAxis(graph, x1, x2, y1, y2, ScaleType::linear, ScaleType::linear);
        addPlot(graph, "spectrum", std::nullopt, std::nullopt);
        // Each call replaces the view kept here, letting go of the source's hold on the previous
        // one.
        hostingView = view;
        return graph;
    }
    std::shared_ptr<GraphHostingView> hostingView;
};

void BM_BuildAndRenderMillionPoints(benchmark::State& state) {
    benchsupport::ensureOffscreenApplication();
    auto source = std::make_shared<Spectrum>(1'000'000, state.range(0) != 0);
    for (auto _ : state) {
        auto graph = source->graph();
        // Graph and renderer are new in each iteration, so no records kept from an earlier render
        // can shorten this one. The source stays outside the loop, which leaves generating the
        // samples untimed.
        render::GraphRenderer renderer;
        benchmark::DoNotOptimize(renderer.image(*graph, {1200, 800}));
    }
    state.SetItemsProcessed(state.iterations() * 1'000'000);
}
BENCHMARK(BM_BuildAndRenderMillionPoints)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_RerenderAfterRangeChange(benchmark::State& state) {
    benchsupport::ensureOffscreenApplication();
    auto source = std::make_shared<Spectrum>(1'000'000, state.range(0) != 0);
    auto graph = source->graph();
    auto space = std::static_pointer_cast<XYPlotSpace>(graph->defaultPlotSpace);
    render::GraphRenderer renderer;
    // This untimed first render lets the renderer take in the records; without it the first
    // iteration would also pay for reading them.
    renderer.image(*graph, {1200, 800});
    bool zoomed = false;
    for (auto _ : state) {
        // Flips before use, so the first iteration zooms in, the second returns to the full range,
        // and each timed render follows a real change of range.
        zoomed = !zoomed;
        space->xRange = zoomed ? PlotRangeLocation{20, 30} : PlotRangeLocation{0, 100};
        benchmark::DoNotOptimize(renderer.image(*graph, {1200, 800}));
    }
    // Counts the whole source per render, even when zoomed in.
    state.SetItemsProcessed(state.iterations() * 1'000'000);
}
BENCHMARK(BM_RerenderAfterRangeChange)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace
