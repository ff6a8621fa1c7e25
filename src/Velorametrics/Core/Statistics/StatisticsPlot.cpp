#include "Velorametrics/Core/Statistics/StatisticsPlot.hpp"

#include <algorithm>

namespace velorametrics {

void StatisticsPlot::setupGraph() {
    if (!view_ || std::find(plotViews.begin(), plotViews.end(), view_) == plotViews.end()) return;
    auto graph = format(view_, {0, 0, 0, 0}, {plotAreaPaddingLeft_, 20, 20, 50});
    if (!graph) return;
    graph_ = graph;
    buildGraph(graph);
    if (graphChanged) graphChanged();
}

void StatisticsPlot::createHostingView() {
    view_ = replaceWithFillingHostingView();
}

std::optional<platform::Data> StatisticsPlot::pdfRepresentation() {
    if (!view_ || !view_->hostedGraph()) return std::nullopt;
    const auto bounds = view_->bounds();
    return createPDF({0, 0, bounds.width, bounds.height});
}

} // namespace velorametrics
