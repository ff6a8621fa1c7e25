/*
 * Hosts one graph at a time in a plot's view and rebuilds it on every set-up, either taking the
 * graph a subclass has already built or formatting a new one for `buildGraph` to fill.
 * `createHostingView` has to run first, since both the set-up and the PDF page work on its view.
 * The legend functions turn annotations that lie beside the plot area into the graph's legend
 * entries.
 */
#include "Velorametrics/Core/Statistics/StatisticsPlot.hpp"

#include <algorithm>

#include "DataPlot/ColorConversions.hpp"
#include "Velorametrics/Core/Statistics/FreedOffMainThread.hpp"

namespace velorametrics {

void StatisticsPlot::setupGraph() {
    if (!view_ || std::find(plotViews.begin(), plotViews.end(), view_) == plotViews.end()) return;
    if (auto built = builtGraph()) {
        // Hosted before the move on the next line, which leaves `built` empty.
        view_->setHostedGraph(built);
        graph_ = std::move(built);
    } else {
        auto graph = format(view_, {0, 0, 0, 0}, {plotAreaPaddingLeft_, 20, 20, 50});
        if (!graph) return;
        // Set before `buildGraph`, so `graph()` already gives the new graph while the subclass
        // fills it.
        graph_ = graph;
        buildGraph(graph);
    }
    if (graphChanged) graphChanged();
}

std::shared_ptr<dataplot::XYGraph> StatisticsPlot::buildUnhostedGraph() {
    auto graph = freedOffMainThread(new dataplot::XYGraph());
    formatGraph(*graph, {0, 0, 0, 0}, {plotAreaPaddingLeft_, 20, 20, 50});
    buildGraph(graph);
    return graph;
}

void StatisticsPlot::createHostingView() { view_ = replaceWithFillingHostingView(); }

std::optional<platform::Data> StatisticsPlot::pdfRepresentation() {
    if (!view_ || !view_->hostedGraph()) return std::nullopt;
    const auto bounds = view_->bounds();
    return createPDF({0, 0, bounds.width, bounds.height});
}

void placeAnnotations(const std::shared_ptr<dataplot::XYGraph>& graph,
                      const std::vector<dataplot::PlotAnnotation*>& annotations, std::int64_t legendRows) {
    placeAnnotationsOf(graph, annotations, legendRows);
}

void placeLegend(const std::shared_ptr<dataplot::XYGraph>& graph, std::vector<const dataplot::PlotAnnotation*> beside,
                 std::int64_t legendRows) {
    // Places (0.1, 0.9), (0.9, 0.5) and (0.9, 0.8) are listed as (0.9, 0.8), (0.9, 0.5), (0.1,
    // 0.9); equal places keep the order they were given in, as the sort is stable.
    std::stable_sort(beside.begin(), beside.end(), [](const auto* a, const auto* b) {
        if (a->location().x != b->location().x) return a->location().x > b->location().x;
        return a->location().y > b->location().y;
    });
    graph->legendEntries.reserve(graph->legendEntries.size() + beside.size());
    for (const auto* annotation : beside) {
        dataplot::TextLayer entry;
        if (annotation->label()) {
            entry.text = *annotation->label();
            entry.textStyle.color = dataplot::getGraphColor(annotation->color());
            entry.textStyle.fontSize = static_cast<double>(annotation->fontSize());
        } else if (annotation->attributedLabel()) {
            entry.attributedText = *annotation->attributedLabel();
        } else {
            // An annotation with neither kind of label gets no entry, so it leaves no blank row.
            continue;
        }
        graph->legendEntries.push_back(std::move(entry));
    }
    graph->legendRows = legendRows;
}

} // namespace velorametrics
