// Plot data of a spectrum of 2,000 Gaussian lines over 1 to 200 u: the summed mode (line windows,
// peak markers and labels), with the labels' line types from a reference database or without
// look-ups, and the line-profile mode (every line over all samples, one curve each). Then the
// redraw a show action causes: the graph rebuilt and drawn offscreen at window size, alone and
// together with building its data (the whole road from a changed spectrum to its picture).
// Then the cost of a wide mass range: plot data and picture of the same spectrum from 0 u to
// 200 u, to the heaviest mass a typed range reaches (10,000 u), and beyond it to 10⁵ and 10⁶ u,
// which the control bar refuses and the plot holds at 10,000 u (a typed 10⁷ u took 1.3 GB):
// time, the heap the plot data hold (`heap_MB`) and their mass ticks.

#include <benchmark/benchmark.h>

#include <cmath>

#include <malloc.h>

#include "Chemistry/Database/LineTypes/LineTypeTable.hpp"
#include "Chemistry/Storage/ProgramDatabase.hpp"
#include "Chemistry/Database/LineTypes/ReferenceDatabaseLineTypes.hpp"
#include "Chemistry/LineTypes/LineType.hpp"
#include "DataPlot/Render/GraphRenderer.hpp"
#include "OffscreenApplication.hpp"
#include "TemporaryReferenceDatabase.hpp"
#include "Velorametrics/Core/SpectrumPlot/SpectrumPlotGraph.hpp"
#include "Velorametrics/Core/SpectrumPlot/VelorametricsPlotModel.hpp"

namespace {

using namespace velorametrics;

VelorametricsPlotModel spectrumOf(std::size_t count, const std::vector<platform::UUID>& types) {
    VelorametricsPlotModel model;
    model.spectrum = Spectrum::makeUntitled();
    const double s = model.spectrum->stretchParameter;
    for (std::size_t l = 0; l < count; ++l) {
        Line line;
        line.massAtPeak = 1.0 + static_cast<double>(l) * 0.0995;
        line.deltaTime = 4e-9;
        line.shapeParameter = {s * std::sqrt(line.massAtPeak), 4e-9, 0.01 + static_cast<double>(l % 17) * 0.05};
        if (!types.empty()) line.lineTypeUUID = types[l % types.size()];
        model.lines.push_back(std::move(line));
    }
    return model;
}

std::vector<platform::UUID> storedTypes(benchsupport::TemporaryReferenceDatabase& database) {
    chemistry::setUpLineTypeTables(database);
    std::vector<platform::UUID> types;
    for (int i = 1; i <= 100; ++i) {
        auto type = chemistry::LineType::fromDescriptiveString("C!L" + std::to_string(i) + "!NH", std::nullopt,
                                                               customunits::IonType::cation);
        chemistry::insertLineType(database, type);
        types.push_back(type.uuid);
    }
    return types;
}

void BM_SummedPlotData(benchmark::State& state) {
    auto model = spectrumOf(2000, {});
    model.lineTypeLookup = [](const std::optional<platform::UUID>&) { return std::optional<chemistry::LineType>(); };
    for (auto _ : state) benchmark::DoNotOptimize(model.plotData(dataplot::PlotRange(1.0, 200.0), false));
}
BENCHMARK(BM_SummedPlotData)->Unit(benchmark::kMillisecond);

void BM_SummedPlotDataWithDatabaseLabels(benchmark::State& state) {
    auto database = std::make_shared<benchsupport::TemporaryReferenceDatabase>();
    const auto types = storedTypes(*database);
    chemistry::setProgramDatabase(database);
    const auto model = spectrumOf(2000, types);
    for (auto _ : state) benchmark::DoNotOptimize(model.plotData(dataplot::PlotRange(1.0, 200.0), false));
    chemistry::setProgramDatabase(nullptr);
}
BENCHMARK(BM_SummedPlotDataWithDatabaseLabels)->Unit(benchmark::kMillisecond);

void BM_LineProfilePlotData(benchmark::State& state) {
    auto model = spectrumOf(static_cast<std::size_t>(state.range(0)), {});
    model.lineTypeLookup = [](const std::optional<platform::UUID>&) { return std::optional<chemistry::LineType>(); };
    for (auto _ : state) benchmark::DoNotOptimize(model.plotData(dataplot::PlotRange(1.0, 200.0), true));
}
BENCHMARK(BM_LineProfilePlotData)->Arg(20)->Arg(2000)->Unit(benchmark::kMillisecond);

/// The spectrum plot in a view of a typical window's plot pane.
struct Picture {
    explicit Picture(std::shared_ptr<const SpectrumPlotData> data) {
        benchsupport::ensureOffscreenApplication();
        plot->plotData = std::move(data);
        graph->initPlot(dataplot::View::make({0, 0, 1200, 500}), dataplot::PlotTheme::black);
        plot->renderer = graph;
    }
    /// Rebuilds the graph and draws it into an image, as a show action does on screen.
    QImage redraw() {
        plot->setupGraph(0, 0);
        return renderer.image(*graph->graph(), QSize(1200, 500));
    }

    std::shared_ptr<VelorametricsPlot> plot = std::make_shared<VelorametricsPlot>();
    std::shared_ptr<SpectrumPlotGraph> graph = SpectrumPlotGraph::make(plot);
    dataplot::render::GraphRenderer renderer;
};

std::shared_ptr<const SpectrumPlotData> dataOf(const VelorametricsPlotModel& model, bool lineProfiles) {
    return std::make_shared<const SpectrumPlotData>(*model.plotData(dataplot::PlotRange(1.0, 200.0), lineProfiles));
}

void BM_SpectrumRedraw(benchmark::State& state) {
    auto model = spectrumOf(static_cast<std::size_t>(state.range(0)), {});
    model.lineTypeLookup = [](const std::optional<platform::UUID>&) { return std::optional<chemistry::LineType>(); };
    Picture picture(dataOf(model, state.range(1) != 0));
    for (auto _ : state) benchmark::DoNotOptimize(picture.redraw());
}
BENCHMARK(BM_SpectrumRedraw)->Args({2000, 0})->Args({20, 1})->Args({200, 1})->Unit(benchmark::kMillisecond);

void BM_SummedPlotDataAndRedraw(benchmark::State& state) {
    auto model = spectrumOf(2000, {});
    model.lineTypeLookup = [](const std::optional<platform::UUID>&) { return std::optional<chemistry::LineType>(); };
    Picture picture(nullptr);
    for (auto _ : state) {
        picture.plot->plotData = dataOf(model, false);
        benchmark::DoNotOptimize(picture.redraw());
    }
}
BENCHMARK(BM_SummedPlotDataAndRedraw)->Unit(benchmark::kMillisecond);

void BM_WideMassRange(benchmark::State& state) {
    auto model = spectrumOf(2000, {});
    model.lineTypeLookup = [](const std::optional<platform::UUID>&) { return std::optional<chemistry::LineType>(); };
    const double upper = static_cast<double>(state.range(0));
    const bool redraw = state.range(1) != 0;
    Picture picture(nullptr);
    double heap = 0, ticks = 0;
    for (auto _ : state) {
        const auto inUse = [] {
            const auto info = mallinfo2(); // small blocks and the large ones mapped apart
            return static_cast<double>(info.uordblks + info.hblkhd);
        };
        const double before = inUse();
        auto data = std::make_shared<const SpectrumPlotData>(*model.plotData(dataplot::PlotRange(0.0, upper), false));
        heap = (inUse() - before) / 1e6;
        ticks = static_cast<double>(data->massScale.size());
        if (redraw) {
            picture.plot->plotData = data;
            benchmark::DoNotOptimize(picture.redraw());
        }
        benchmark::DoNotOptimize(data);
    }
    state.counters["heap_MB"] = heap;
    state.counters["ticks"] = ticks;
}
BENCHMARK(BM_WideMassRange)
    ->ArgsProduct({{200, 10000, 100000, 1000000}, {0, 1}})
    ->ArgNames({"upper_u", "redraw"})
    ->Unit(benchmark::kMillisecond);

} // namespace
