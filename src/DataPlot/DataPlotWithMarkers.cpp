/*
 * Adds, moves and removes the four marker lines of a plot and keeps their positions in four
 * members, from which the data source is to answer the marker plots' records. The set methods go
 * through addMarker, which adds a plot and stores the position; the update methods go through
 * moveMarker, which stores the position and reloads the existing plot. Positions pass through
 * clamp before they are stored, so a marker stays within the scaled axis range. Plots are found
 * again through markerIdentifier, which must therefore give the same answer when a marker is
 * added, moved and removed.
 */
#include "DataPlot/DataPlotWithMarkers.hpp"

#include <array>

namespace dataplot {

namespace {

// One table serves both directions of the conversion. The texts double as default plot
// identifiers, so changing one also changes what a data source has to compare with.
constexpr std::array<std::pair<DataPlotMarker, std::string_view>, 4> rawValues{{
    {DataPlotMarker::permanentHorizontal, "perHori"},
    {DataPlotMarker::horizontal, "hori"},
    {DataPlotMarker::vertical, "verti"},
    {DataPlotMarker::permantentVertical, "perVerti"},
}};

} // namespace

std::string_view rawValue(DataPlotMarker marker) {
    for (const auto& [m, text] : rawValues)
        if (m == marker) return text;
    // Reached only by a value without a row in the table; a new marker needs its row, or its
    // identifier would be empty text.
    return {};
}

// The text has to match exactly, including case.
std::optional<DataPlotMarker> dataPlotMarker(std::string_view text) {
    for (const auto& [m, raw] : rawValues)
        if (raw == text) return m;
    return std::nullopt;
}

// Range ends are in data units and p in plot coordinates, hence the scaling. For 0 to 10 at scale
// 2, 25 becomes 20 and -3 becomes 0. The scaled start is expected not to exceed the scaled end.
double DataPlotWithMarkers::clamp(double p, const PlotRange& r, double s) {
    const double lower = r.x0 * s;
    if (p < lower) return lower;
    const double upper = r.x1 * s;
    if (p > upper) return upper;
    return p;
}

// Without themeColor the choice is left to makeScatterPlot, which gives a line the theme colour
// anyway. Text identifiers take the addPlot route, numbers from an adopter's enumeration go
// straight to addPlotIdentifiedBy.
void DataPlotWithMarkers::addMarkerPlot(const std::shared_ptr<XYGraph>& graph, DataPlotMarker marker, bool themeColor) {
    const auto id = markerIdentifier(marker);
    const std::optional<GraphColor> color = themeColor ? std::optional(plotGraphColor(theme)) : std::nullopt;
    if (const auto* text = std::get_if<std::string>(&id)) addPlot(graph, *text, color, std::nullopt, {});
    else addPlotIdentifiedBy(graph, id, color, std::nullopt, {});
}

// Gives one coordinate of the mouse event in the default plot space, or none when there is no
// space or no point. The choices differ for a point with a single coordinate: second gives none,
// while last returns that one coordinate.
std::optional<double> DataPlotWithMarkers::eventPosition(const MouseEvent& event, const XYGraph& graph,
                                                         Coordinate coordinate) {
    if (!graph.defaultPlotSpace) return std::nullopt;
    const auto point = graph.plotPoint(*graph.defaultPlotSpace, event);
    if (!point || point->empty()) return std::nullopt;
    switch (coordinate) {
    case Coordinate::first: return (*point)[0];
    case Coordinate::second: return point->size() > 1 ? std::optional((*point)[1]) : std::nullopt;
    case Coordinate::last: return point->back();
    }
    return std::nullopt;
}

// Adds a further plot on each call; shifting a marker already shown is the task of moveMarker.
// Without a position the plot is still added and the line stands at the value stored before.
void DataPlotWithMarkers::addMarker(DataPlotMarker marker, const std::shared_ptr<XYGraph>& graph,
                              std::optional<double> position, const PlotRange& range, double scale, double& store) {
    if (!graph) return;
    addMarkerPlot(graph, marker, marker == DataPlotMarker::vertical || marker == DataPlotMarker::permantentVertical);
    if (position) store = clamp(*position, range, scale);
}

void DataPlotWithMarkers::moveMarker(DataPlotMarker marker, const MouseEvent& event, const std::shared_ptr<XYGraph>& graph,
                               Coordinate coordinate, const PlotRange& range, double scale, double& store) {
    if (!graph) return;
    // The new position has to be stored before the reload below, since the reload asks the data
    // source for the marker's records.
    if (const auto position = eventPosition(event, *graph, coordinate)) store = clamp(*position, range, scale);
    if (auto plot = graph->plotWithIdentifier(markerIdentifier(marker))) {
        // Marking the data as stale comes first; reloadDataIfNeeded would otherwise find nothing
        // to do. This also runs when the event gave no position, and then the old one is loaded
        // again.
        plot->setDataNeedsReloading();
        plot->reloadDataIfNeeded();
    }
}

void DataPlotWithMarkers::setPermanentVerticalMarker(const MouseEvent& event, const std::shared_ptr<XYGraph>& graph,
                                                     const PlotRange& xRange, double xScale) {
    // Tested here although addMarker tests too, because the graph is dereferenced for the event
    // position before that call.
    if (!graph) return;
    addMarker(DataPlotMarker::permantentVertical, graph, eventPosition(event, *graph, Coordinate::first), xRange, xScale,
        xPermanentMarker);
}

// The position is in plot coordinates, already multiplied by the scale: with a range of 0 to 10
// and scale 2, 15 lies inside and 30 is stored as 20.
void DataPlotWithMarkers::setPermanentVerticalMarker(double at, const std::shared_ptr<XYGraph>& graph,
                                                     const PlotRange& xRange, double xScale) {
    addMarker(DataPlotMarker::permantentVertical, graph, at, xRange, xScale, xPermanentMarker);
}

// Removes only the plot. The stored position remains and is used again if the marker is next set
// by an event without a position.
void DataPlotWithMarkers::removePermanentVerticalMarker(const std::shared_ptr<XYGraph>& graph) {
    if (graph) graph->removePlotWithIdentifier(markerIdentifier(DataPlotMarker::permantentVertical));
}

void DataPlotWithMarkers::setVerticalPlotMarker(const MouseEvent& event, const std::shared_ptr<XYGraph>& graph,
                                                const PlotRange& xRange, double xScale) {
    if (!graph) return;
    addMarker(DataPlotMarker::vertical, graph, eventPosition(event, *graph, Coordinate::first), xRange, xScale, xMarker);
}

void DataPlotWithMarkers::setVerticalPlotMarker(double at, const std::shared_ptr<XYGraph>& graph,
                                                const PlotRange& xRange, double xScale) {
    addMarker(DataPlotMarker::vertical, graph, at, xRange, xScale, xMarker);
}

// Meant for a marker that has been set before: without its plot the position is still stored, but
// nothing is drawn.
void DataPlotWithMarkers::updateVerticalPlotMarker(const MouseEvent& event, const std::shared_ptr<XYGraph>& graph,
                                                   const PlotRange& xRange, double xScale) {
    moveMarker(DataPlotMarker::vertical, event, graph, Coordinate::first, xRange, xScale, xMarker);
}

void DataPlotWithMarkers::removeVerticalPlotMarker(const std::shared_ptr<XYGraph>& graph) {
    if (graph) graph->removePlotWithIdentifier(markerIdentifier(DataPlotMarker::vertical));
}

void DataPlotWithMarkers::setPermanentHorizontalMarker(double at, const std::shared_ptr<XYGraph>& graph,
                                                       const PlotRange& yRange, double yScale) {
    addMarker(DataPlotMarker::permanentHorizontal, graph, at, yRange, yScale, yPermanentMarker);
}

void DataPlotWithMarkers::removePermanentHorizontalMarker(const std::shared_ptr<XYGraph>& graph) {
    if (graph) graph->removePlotWithIdentifier(markerIdentifier(DataPlotMarker::permanentHorizontal));
}

void DataPlotWithMarkers::setHorizontalPlotMarker(double at, const std::shared_ptr<XYGraph>& graph,
                                                  const PlotRange& yRange, double yScale) {
    addMarker(DataPlotMarker::horizontal, graph, at, yRange, yScale, yMarker);
}

// Takes the second coordinate, the y value, and keeps the former position if the point has only
// one.
void DataPlotWithMarkers::setHorizontalPlotMarker(const MouseEvent& event, const std::shared_ptr<XYGraph>& graph,
                                                  const PlotRange& yRange, double yScale) {
    if (!graph) return;
    addMarker(DataPlotMarker::horizontal, graph, eventPosition(event, *graph, Coordinate::second), yRange, yScale, yMarker);
}

void DataPlotWithMarkers::updateHorizontalPlotMarker(const MouseEvent& event, const std::shared_ptr<XYGraph>& graph,
                                                     const PlotRange& yRange, double yScale) {
    moveMarker(DataPlotMarker::horizontal, event, graph, Coordinate::last, yRange, yScale, yMarker);
}

void DataPlotWithMarkers::removeHorizontalPlotMarker(const std::shared_ptr<XYGraph>& graph) {
    if (graph) graph->removePlotWithIdentifier(markerIdentifier(DataPlotMarker::horizontal));
}

void DataPlotWithMarkers::initPlot(const std::shared_ptr<View>& view, PlotTheme newTheme) {
    xMarker = yMarker = xPermanentMarker = yPermanentMarker = 0;
    plotView = view;
    theme = newTheme;
    plotViewsConstraints.clear();
    // Runs last, so that it meets the new view and theme and an empty constraint list.
    createHostingView();
}

} // namespace dataplot
