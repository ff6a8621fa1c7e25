/*
 * Builds the plot's graph in its hosting view and frames it with four axes. `createHostingView`
 * has to run first, because `setupGraph` draws into the view it stores. Each `setupGraph` then
 * replaces the held graph, lets the subclass fill it through `configureGraph`, and tells the
 * listener last.
 */
#include "Velorametrics/Views/Statistics/SpeedDependencePlotBase.hpp"

namespace velorametrics {

void SpeedDependencePlotBase::createHostingView() { view_ = replaceWithFillingHostingView(); }

void SpeedDependencePlotBase::setupGraph() {
    auto graph = format(view_, {0, 0, 0, 0},
                        {paddingLeft_, plotAreaPaddingTop, plotAreaPaddingRight, plotAreaPaddingBottom});
    // Without a new graph the previous one stays in place and `graphChanged` is not called.
    if (!graph) return;
    graph_ = graph;
    configureGraph(graph);
    // Called after the graph is stored and filled, so a listener that reads `graph()` gets the
    // finished new one.
    if (graphChanged) graphChanged();
}

void SpeedDependencePlotBase::setupAxes(const std::shared_ptr<dataplot::XYGraph>& graph, const std::string& xTitle,
                                        const dataplot::PlotRange& xRange, const std::string& yTitle,
                                        const dataplot::PlotRange& yRange, bool grid) {
    // With their ticks off the top and right axes get no labelling at all: bare frame lines.
    auto bottom = formatXAxis(graph, {.title = xTitle, .xRange = xRange, .gridLines = grid, .tickMarks = true});
    auto top = formatXAxis(graph,
                           {.xRange = xRange, .gridLines = true, .noLabels = true, .tickMarks = false, .upperAxis = true});
    auto left = formatYAxis(graph, {.title = yTitle, .yRange = yRange, .gridLines = grid, .tickMarks = true});
    auto right = formatYAxis(graph, {.yRange = yRange, .gridLines = true, .tickMarks = false, .rightAxis = true});
    setupAxis(graph, bottom, top, left, right, dataplot::ScaleType::linear, dataplot::ScaleType::linear);
}

void SpeedDependencePlotBase::configureEmptyGraph(const std::shared_ptr<dataplot::XYGraph>& graph) {
    setupAxes(graph, "Molecule Mass (u)", dataplot::PlotRange(1.0, 10.0), "", dataplot::PlotRange(0.0, 1.0), false);
}

} // namespace velorametrics
