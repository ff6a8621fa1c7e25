/*
 * Converts between data values, fractions of an axis and points in a graph, and keeps the graph's
 * plots, axes and theme settings. A mouse event goes through the hosting view into graph
 * coordinates, becomes a fraction of the plot area rectangle and ends as a value on each axis;
 * viewPoint goes the other way, from data to graph coordinates. Both compute the rectangle from
 * the current frame and paddings, so a resize or theme change counts from the next call.
 */
#include <algorithm>
#include <cmath>

#include "DataPlot/Model/XYGraph.hpp"

namespace dataplot {

// Attributed text wins over plain text. The length counts bytes, so a five-byte text at size 12
// without paddings takes 0.6 × 12 × 5 = 36 by 14.4 points.
GraphPoint TextLayer::frameSize() const {
    const std::string shown = attributedText ? attributedText->string() : text;
    double fontSize = textStyle.fontSize.value_or(12.0);
    if (attributedText)
        for (const auto& run : attributedText->runs()) fontSize = std::max(fontSize, run.fontSize);
    // Average glyph width and line height of the system font, in units of its size.
    return {paddingLeft + paddingRight + 0.6 * fontSize * static_cast<double>(shown.size()),
            paddingTop + paddingBottom + 1.2 * fontSize};
}

void PlotArea::addAnnotation(std::shared_ptr<PlotSpaceAnnotation> annotation) {
    annotations_.push_back(std::move(annotation));
}

void PlotArea::removeAnnotation(const std::shared_ptr<PlotSpaceAnnotation>& annotation) {
    std::erase(annotations_, annotation);
}

// A logarithmic range needs a positive start and end. From 1 to 100, the fraction 0.5 gives 10,
// where a linear scale gives 50.5; fractions outside 0...1 continue beyond the range.
double XYPlotSpace::valueAt(const PlotRangeLocation& range, ScaleType scale, double fraction) {
    if (scale == ScaleType::log) {
        const double low = std::log10(range.location);
        return std::pow(10.0, low + fraction * (std::log10(range.end()) - low));
    }
    return range.location + fraction * range.length;
}

// Expects a range of non-zero length, which is the divisor; on a logarithmic axis the value must
// be positive too.
double XYPlotSpace::fractionOf(const PlotRangeLocation& range, ScaleType scale, double value) {
    if (scale == ScaleType::log) {
        const double low = std::log10(range.location);
        return (std::log10(value) - low) / (std::log10(range.end()) - low);
    }
    return (value - range.location) / range.length;
}

std::shared_ptr<XYAxis> XYAxisSet::xAxis() const {
    return !axes.empty() && axes[0] && axes[0]->coordinate == AxisCoordinate::x ? axes[0] : nullptr;
}

std::shared_ptr<XYAxis> XYAxisSet::yAxis() const {
    return axes.size() > 1 && axes[1] && axes[1]->coordinate == AxisCoordinate::y ? axes[1] : nullptr;
}

// Asks for the records one by one; a plain vector has no place for an absent number, hence NaN.
std::vector<double> PlotDataSource::numbers(const Plot& plot, std::uint64_t field, std::uint64_t count) {
    std::vector<double> values(count);
    for (std::uint64_t i = 0; i < count; ++i) values[i] = number(plot, field, i).value_or(std::nan(""));
    return values;
}

std::optional<TextLayer> PlotDataSource::dataLabel(const Plot&, std::uint64_t) { return std::nullopt; }
std::optional<GraphSymbol> PlotDataSource::symbol(const Plot&, std::uint64_t) { return std::nullopt; }

void Plot::reloadDataIfNeeded() {
    if (needsReload_) reloadData();
}

// Counts even a call made without the mark. Clearing the mark makes repeated reloadDataIfNeeded
// calls count once.
void Plot::reloadData() {
    needsReload_ = false;
    ++reloads_;
}

XYGraph::XYGraph() : XYGraph(Rect{}) {}

XYGraph::XYGraph(const Rect& frame) : frame(frame) {
    auto set = std::make_shared<XYAxisSet>();
    // The order matters: xAxis() looks only at the first entry and yAxis() only at the second.
    // Both axes share the graph's default plot space.
    for (auto coordinate : {AxisCoordinate::x, AxisCoordinate::y}) {
        auto axis = std::make_shared<XYAxis>(coordinate);
        axis->plotSpace = defaultPlotSpace;
        set->axes.push_back(axis);
    }
    axisSet = set;
}

void XYGraph::addPlotSpace(std::shared_ptr<PlotSpace> plotSpace) {
    if (plotSpace) addedPlotSpaces_.push_back(std::move(plotSpace));
}

void XYGraph::addPlot(const std::shared_ptr<Plot>& plot, std::shared_ptr<PlotSpace> plotSpace) {
    if (!plot) return;
    plot->plotSpace = plotSpace ? std::move(plotSpace) : defaultPlotSpace;
    plots_.push_back(plot);
}

std::shared_ptr<Plot> XYGraph::plotWithIdentifier(const PlotIdentifierObject& identifier) const {
    for (const auto& plot : plots_)
        if (plot->identifier == identifier) return plot;
    return nullptr;
}

void XYGraph::removePlotWithIdentifier(const PlotIdentifierObject& identifier) {
    // Only the first plot with the identifier goes, the one plotWithIdentifier would return; later
    // duplicates stay.
    const auto it = std::find_if(plots_.begin(), plots_.end(), [&](const auto& p) { return p->identifier == identifier; });
    if (it != plots_.end()) plots_.erase(it);
}

// Restyles the axes present now; an axis added afterwards keeps its own defaults, and grid lines
// stay untouched.
void XYGraph::applyTheme(GraphTheme graphTheme) {
    theme = graphTheme;
    const bool dark = graphTheme == GraphTheme::plainBlack;
    const GraphColor background = dark ? GraphColor{0, 0, 0, 1} : GraphColor{1, 1, 1, 1};
    const GraphColor ink = dark ? GraphColor{1, 1, 1, 1} : GraphColor{0, 0, 0, 1};
    fill = background;
    titleTextStyle.color = ink;
    plotAreaFrame->borderLineStyle = LineStyle{ink, 1.0, std::nullopt};
    plotAreaFrame->cornerRadius = 0;
    paddingLeft = paddingTop = paddingRight = paddingBottom = 20;
    plotAreaFrame->paddingLeft = plotAreaFrame->paddingTop = plotAreaFrame->paddingRight =
        plotAreaFrame->paddingBottom = 60;
    for (const auto& axis : axisSet ? axisSet->axes : std::vector<std::shared_ptr<XYAxis>>{}) {
        for (auto* style : {&axis->axisLineStyle, &axis->majorTickLineStyle, &axis->minorTickLineStyle})
            *style = LineStyle{ink, 1.0, std::nullopt};
        axis->labelTextStyle.color = ink;
        axis->titleTextStyle.color = ink;
        axis->tickDirection = Sign::negative;
        axis->majorTickLength = 7;
        axis->minorTickLength = 5;
    }
}

// In graph coordinates with y up, so the bottom padding gives the origin. A 400 by 300 frame under
// the theme paddings of 20 and 60 leaves 240 by 140 at (80, 80).
Rect XYGraph::plotAreaRect() const {
    const double left = paddingLeft + plotAreaFrame->paddingLeft;
    const double right = paddingRight + plotAreaFrame->paddingRight;
    const double top = paddingTop + plotAreaFrame->paddingTop;
    const double bottom = paddingBottom + plotAreaFrame->paddingBottom;
    return {left, bottom, std::max(0.0, frame.width - left - right), std::max(0.0, frame.height - top - bottom)};
}

std::optional<std::vector<double>> XYGraph::plotPoint(const PlotSpace& plotSpace, const MouseEvent& event) const {
    const auto* space = dynamic_cast<const XYPlotSpace*>(&plotSpace);
    const auto view = hostingView.lock();
    if (!space || !view) return std::nullopt;
    const GraphPoint p = view->convertFromView(event.locationInWindow, nullptr);
    const Rect area = plotAreaRect();
    // An empty area would make the fractions below divide by zero.
    if (area.width <= 0 || area.height <= 0) return std::nullopt;
    return std::vector<double>{XYPlotSpace::valueAt(space->xRange, space->xScaleType, (p.x - area.x) / area.width),
                               XYPlotSpace::valueAt(space->yRange, space->yScaleType, (p.y - area.y) / area.height)};
}

// Works without a hosting view, unlike plotPoint; values outside the ranges give points outside
// the plot area.
std::optional<GraphPoint> XYGraph::viewPoint(const PlotSpace& plotSpace, double x, double y) const {
    const auto* space = dynamic_cast<const XYPlotSpace*>(&plotSpace);
    if (!space) return std::nullopt;
    const Rect area = plotAreaRect();
    return GraphPoint{area.x + area.width * XYPlotSpace::fractionOf(space->xRange, space->xScaleType, x),
                      area.y + area.height * XYPlotSpace::fractionOf(space->yRange, space->yScaleType, y)};
}

} // namespace dataplot
