// Drawing a sequence offscreen: points with error bars, a fitted curve of 300 records and a
// label per point, the labels kept apart from each other, the points and the lines or (second
// argument 0) drawn where asked; the difference is what finding the labels' places costs.

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "DataPlot/DataPlot.hpp"
#include "DataPlot/Render/GraphRenderer.hpp"
#include "OffscreenApplication.hpp"

namespace {

using namespace dataplot;

// Supplies synthetic data for four plots of one graph and times drawing that graph offscreen. The
// plots are told apart only by their string identifiers: graph() adds them under these names, and
// the data callbacks choose record counts, coordinates and labels by the same names, so both sides
// must change together. The benchmark builds source, graph and renderer once and then draws
// repeatedly with the same renderer.
class Sequence : public DataPlot {
public:
    explicit Sequence(int members) : members(members) {}
    const int members;
    static constexpr std::uint64_t fitRecords = 300;

    // A falling logistic curve from about 48 down to about 2, passing 25 at n = members / 2.
    // Dividing 13 by members keeps its shape the same for 10 points as for 40.
    double fraction(double n) const { return 2 + 46 / (1 + std::exp(13.0 / members * (n - members / 2.0))); }
    // Points lie alternately 1.5 above and below the curve. With 10 members, k = 4 gives
    // fraction(5) = 25, hence 26.5.
    double measured(int k) const { return fraction(k + 1) + (k % 2 == 0 ? 1.5 : -1.5); }

    void show(const PlotRange&) override {}
    void createHostingView() override {}
    std::optional<platform::Data> pdfRepresentation() override { return std::nullopt; }
    std::uint64_t numberOfRecords(const Plot& plot) override {
        const auto& id = std::get<std::string>(plot.identifier);
        // Error bars take three records per point: lower end, upper end and a gap.
        return id == "fit" ? fitRecords : id == "errors" ? 3 * static_cast<std::uint64_t>(members) : members;
    }
    std::optional<double> number(const Plot& plot, std::uint64_t field, std::uint64_t record) override {
        const auto& id = std::get<std::string>(plot.identifier);
        if (id == "fit") {
            // Spreads the fit evenly from 0.5 at record 0 to members + 0.5 at record 299, half a
            // step beyond the outer points. The divisor requires fitRecords to be greater than 1.
            const double n = 0.5 + members * static_cast<double>(record) / (fitRecords - 1);
            return field == PlotField::scatterX ? n : fraction(n);
        }
        const int k = static_cast<int>(id == "errors" ? record / 3 : record);
        if (field == PlotField::scatterX) return k + 1.0;
        if (id != "errors") return measured(k);
        // The missing ordinate separates one bar from the next. For k = 1, records 3 and 4 are the
        // ends at measured(1) - 2 and + 2, and record 5 is the gap, though its abscissa is still
        // given.
        if (record % 3 == 2) return std::nullopt;
        return measured(k) + (record % 3 == 0 ? -2.0 : 2.0);
    }
    std::optional<TextLayer> dataLabel(const Plot& plot, std::uint64_t record) override {
        if (std::get<std::string>(plot.identifier) != "labels") return std::nullopt;
        TextLayer label;
        label.text = "(H\u2082O)" + std::to_string(record + 1) + "H\u207A";
        return label;
    }

    std::shared_ptr<XYGraph> graph(bool keptApart) {
        auto view = GraphHostingView::make({0, 0, 720, 480});
        auto graph = format(view, {10, 10, 10, 10}, {60, 20, 60, 50});
        const PlotRange x(0.0, members + 1.0), y(0.0, 55.0);
        auto x1 = formatXAxis(graph, {.xRange = x});
        auto x2 = formatXAxis(graph, {.xRange = x, .noLabels = true, .upperAxis = true});
        auto y1 = formatYAxis(graph, {.yRange = y});
        auto y2 = formatYAxis(graph, {.yRange = y, .noLabels = true, .rightAxis = true});
        setupAxis(graph, x1, x2, y1, y2, ScaleType::linear, ScaleType::linear);
        addPlot(graph, "errors", std::nullopt, std::nullopt, {.lineWidth = 1});
        addPlot(graph, "values", std::nullopt, std::nullopt, {.lineWidth = 1, .circle = true});
        auto labels = addPlot(graph, "labels", std::nullopt, std::nullopt);
        // Without a line this plot contributes just its labels; the line and circles of the points
        // belong to "values".
        labels->dataLineStyle.reset();
        labels->labelOffset = 5;
        labels->labelsKeptApart = keptApart;
        addPlot(graph, "fit", std::nullopt, std::nullopt, {.lineWidth = 2});
        // Held by the source so that the view outlives this call, which returns only the graph.
        hostingView = view;
        return graph;
    }
    std::shared_ptr<GraphHostingView> hostingView;
};

void BM_DrawSequenceWithLabels(benchmark::State& state) {
    benchsupport::ensureOffscreenApplication();
    auto source = std::make_shared<Sequence>(static_cast<int>(state.range(0)));
    auto graph = source->graph(state.range(1) != 0);
    render::GraphRenderer renderer;
    for (auto _ : state) benchmark::DoNotOptimize(renderer.image(*graph, {720, 480}));
}
BENCHMARK(BM_DrawSequenceWithLabels)
    ->Args({10, 0})
    ->Args({10, 1})
    ->Args({40, 0})
    ->Args({40, 1})
    ->Unit(benchmark::kMillisecond);

} // namespace
