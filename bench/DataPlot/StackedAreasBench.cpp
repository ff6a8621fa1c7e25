// A stacked area plot as Composition Speed Dependence draws it: a band per species over every
// spectrum, each a line filled down to 0, opened, replotted and closed in the widget that shows
// plots in the program's windows (see HostedPlotPhases.hpp).

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "DataPlot/DataPlot.hpp"
#include "DataPlot/PlotTheme.hpp"
#include "HostedPlotPhases.hpp"

namespace {

using namespace dataplot;

/// `species` bands of `records` records each, stacked to 100 %.
class StackedAreas : public DataPlot {
public:
    StackedAreas(std::int64_t species, std::int64_t records) : species_(species), records_(records) {}

    void show(const PlotRange&) override {
        if (plotViews.empty()) return;
        auto graph = format(plotViews[0], {0, 0, 0, 0}, {50, 20, 20, 50});
        auto bottom = formatXAxis(graph, {.title = "Impact Speed (km/s)", .xRange = {0.0, 10.0}, .xScale = 1});
        auto top = formatXAxis(graph, {.xRange = {0.0, 10.0}, .xScale = 1, .noLabels = true, .upperAxis = true});
        auto left = formatYAxis(graph, {.title = "Ion Fraction (%)", .yRange = {0.0, 100.0}, .yScale = 1});
        auto right = formatYAxis(graph, {.yRange = {0.0, 100.0}, .yScale = 1, .rightAxis = true});
        setupAxis(graph, bottom, top, left, right, ScaleType::linear, ScaleType::linear);
        // The last species first: each band shows between its line and the one before it.
        for (std::int64_t k = species_; k-- > 0;) {
            auto band = addPlot(graph, std::to_string(k), std::nullopt, std::nullopt);
            if (!band) continue;
            const double f = static_cast<double>(k) / static_cast<double>(species_);
            band->areaFill = Fill{GraphColor{0.2 + 0.7 * f, 0.8 - 0.5 * f, 0.4, 1}};
            band->areaBaseValue = 0;
        }
    }
    void createHostingView() override { benchsupport::fillWithOneHostingView(*this); }
    std::optional<platform::Data> pdfRepresentation() override { return std::nullopt; }

    std::uint64_t numberOfRecords(const Plot&) override { return static_cast<std::uint64_t>(records_); }
    std::optional<double> number(const Plot& plot, std::uint64_t field, std::uint64_t record) override {
        const double t = 10.0 * static_cast<double>(record) / static_cast<double>(records_);
        if (field == PlotField::scatterX) return t;
        // The running sum of the species' shares, which jitter from spectrum to spectrum.
        const auto k = std::stoll(std::get<std::string>(plot.identifier));
        double sum = 0;
        for (std::int64_t j = 0; j <= k; ++j)
            sum += 1 + 0.6 * std::sin(t + static_cast<double>(j)) + 0.3 * std::sin(static_cast<double>(record * (j + 7)));
        return 100.0 * sum / (1.02 * static_cast<double>(species_));
    }

private:
    std::int64_t species_, records_;
};

void stackedAreas(benchmark::State& state, benchsupport::Phase phase) {
    auto source = std::make_shared<StackedAreas>(28, state.range(0));
    source->theme = PlotTheme::black;
    benchsupport::measureHostedPlot(state, source, phase);
    state.counters["points"] = static_cast<double>(28 * state.range(0));
}

void BM_StackedAreasOpen(benchmark::State& state) { stackedAreas(state, benchsupport::Phase::open); }
void BM_StackedAreasReplot(benchmark::State& state) { stackedAreas(state, benchsupport::Phase::replot); }
void BM_StackedAreasClose(benchmark::State& state) { stackedAreas(state, benchsupport::Phase::close); }

BENCHMARK(BM_StackedAreasOpen)->Arg(5000)->Arg(20000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StackedAreasReplot)->Arg(5000)->Arg(20000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StackedAreasClose)->Arg(5000)->Arg(20000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
