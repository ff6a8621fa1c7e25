/*
 * Turns a location, a style and a text into a plot-space annotation on a graph, and keeps hold of
 * it so that it can be changed or taken off later. Both ways of adding text build a padded layer
 * and meet in `place`, which attaches the result to the plot area and records it with its graph.
 * Later text changes, re-anchoring and removal work on that record and do nothing when there is
 * none. The record is read and written on one shared serial queue, while the layers and the plot
 * area are changed outside it, except during removal.
 */
#include "DataPlot/PlotAnnotation.hpp"

#include <cmath>

#include "DataPlot/ColorConversions.hpp"
#include "Platform/Foundation/Error.hpp"
#include "Primitives/Executors/SerialQueue.hpp"

namespace dataplot {

namespace {

// Runs in the constructor's initializer list, so a location that is too short stops the program
// before an annotation exists. Elements after the second are ignored.
PlotPoint firstTwo(const std::vector<double>& location) {
    if (location.size() < 2) platform::fatalError("A plot annotation needs a location of two coordinates");
    return {location[0], location[1]};
}

std::shared_ptr<TextLayer> paddedLayer() {
    auto layer = std::make_shared<TextLayer>();
    layer->paddingLeft = layer->paddingTop = layer->paddingRight = layer->paddingBottom = 2;
    return layer;
}

} // namespace

PlotAnnotation::PlotAnnotation(const std::vector<double>& location, Coordinates coordinates,
                               platform::PlatformColor color, float fontSize, std::optional<std::string> label,
                               std::optional<platform::RichText> attributedLabel, Alignment alignment)
    : location_(firstTwo(location)), color_(std::move(color)), fontSize_(fontSize), label_(std::move(label)),
      attributedLabel_(std::move(attributedLabel)), alignment_(alignment), coordinates_(coordinates) {}

PlotAnnotation::PlotAnnotation(const std::vector<double>& location, Coordinates coordinates,
                               const support::Color& color, float fontSize, std::optional<std::string> label,
                               std::optional<platform::RichText> attributedLabel, Alignment alignment)
    : PlotAnnotation(location, coordinates, color.nsColor(), fontSize, std::move(label), std::move(attributedLabel),
                     alignment) {}

// The function-local static is created on the first call, and that initialization is thread-safe.
// All annotations share the one queue.
const primitives::SerialQueue& PlotAnnotation::lockQueue() {
    static const primitives::SerialQueue queue("plotAnnotation.lock.queue");
    return queue;
}

std::shared_ptr<PlotSpaceAnnotation> PlotAnnotation::annotation() const {
    return lockQueue().sync([&] { return annotation_; });
}

std::shared_ptr<XYGraph> PlotAnnotation::graph() const {
    return lockQueue().sync([&] { return graph_.lock(); });
}

// Offsets are half the text's size with y up: a 40 by 10 text gives (20, -5) for `top` and (-20,
// 5) for `right`. `bottom` and `left` share (20, 5).
GraphPoint PlotAnnotation::displacement(Alignment alignment, GraphPoint frame) {
    const double w = frame.x, h = frame.y;
    switch (alignment) {
    case Alignment::top: return {w / 2, -h / 2};
    case Alignment::center: return {w / 2, 0};
    case Alignment::bottom:
    case Alignment::left: return {w / 2, h / 2};
    case Alignment::right: return {-w / 2, h / 2};
    }
    return {};
}

// Each fraction is resolved with its own axis's range and scale type, so the result holds only for
// the ranges at the time of the call.
std::optional<PlotPoint> PlotAnnotation::dataPoint(const PlotSpace* plotSpace, const PlotPoint& normal) {
    const auto* xy = dynamic_cast<const XYPlotSpace*>(plotSpace);
    if (!xy) return std::nullopt;
    return PlotPoint(XYPlotSpace::valueAt(xy->xRange, xy->xScaleType, normal.x),
                     XYPlotSpace::valueAt(xy->yRange, xy->yScaleType, normal.y));
}

std::optional<PlotPoint> PlotAnnotation::anchor(const XYGraph& graph) const {
    if (coordinates_ == Coordinates::data) return location_;
    return dataPoint(graph.defaultPlotSpace.get(), location_);
}

void PlotAnnotation::place(const std::shared_ptr<XYGraph>& graph, const PlotPoint& anchorPoint,
                           std::shared_ptr<TextLayer> layer, Alignment alignment) {
    auto placed = std::make_shared<PlotSpaceAnnotation>(graph->defaultPlotSpace,
                                                        std::vector<double>{anchorPoint.x, anchorPoint.y});
    // The size must be read before the layer is moved away on the next statement. Callers fill in
    // text and style first, so that the finished layer is what gets measured.
    placed->displacement = displacement(alignment, layer->frameSize());
    placed->contentLayer = std::move(layer);
    placed->placement = placement_;
    if (graph->plotAreaFrame && graph->plotAreaFrame->plotArea) graph->plotAreaFrame->plotArea->addAnnotation(placed);
    lockQueue().sync([&] {
        annotation_ = placed;
        graph_ = graph;
    });
}

void PlotAnnotation::annotate(const std::shared_ptr<XYGraph>& graph) {
    if (!graph) return;
    const auto anchorPoint = anchor(*graph);
    if (!anchorPoint) return;
    // Still needed after the anchor check, because data coordinates yield an anchor whatever the
    // kind of plot space.
    if (!dynamic_cast<const XYPlotSpace*>(graph->defaultPlotSpace.get())) return;
    auto layer = paddedLayer();
    // The plain label wins when both are set, and only it takes the colour and font size. With
    // neither, nothing is placed and the record stays as it was.
    if (label_) {
        layer->text = *label_;
        layer->textStyle.color = getGraphColor(color_);
        layer->textStyle.fontSize = static_cast<double>(fontSize_);
        layer->textStyle.textAlignment = TextStyle::Alignment::right;
    } else if (attributedLabel_) {
        layer->attributedText = *attributedLabel_;
    } else {
        return;
    }
    place(graph, *anchorPoint, std::move(layer), alignment_);
}

// Uses the arguments in place of the object's own label, location and style, but a placement set
// on the object still applies through `place`. Afterwards the record refers to this text, so
// `update` and `remove` act on it.
void PlotAnnotation::addAnnotation(const std::string& text, const std::shared_ptr<XYGraph>& graph,
                                   const PlotPoint& anchorPlotPoint, Alignment alignment, float fontSize,
                                   const platform::PlatformColor& color) {
    if (!graph || !dynamic_cast<const XYPlotSpace*>(graph->defaultPlotSpace.get())) return;
    auto layer = paddedLayer();
    layer->text = text;
    layer->textStyle.color = getGraphColor(color);
    layer->textStyle.fontSize = static_cast<double>(fontSize);
    layer->textStyle.textAlignment = TextStyle::Alignment::right;
    place(graph, anchorPlotPoint, std::move(layer), alignment);
}

void PlotAnnotation::remove(const std::shared_ptr<XYGraph>&) {
    if (!annotation()) return;
    // The block reads the fields directly, since `annotation()` and `graph()` would wait on the
    // very queue it is running on. If the graph is already gone, only the reference is dropped.
    lockQueue().sync([&] {
        if (auto g = graph_.lock(); g && g->plotAreaFrame && g->plotAreaFrame->plotArea)
            g->plotAreaFrame->plotArea->removeAnnotation(annotation_);
        annotation_.reset();
    });
}

void PlotAnnotation::update(const std::string& text) {
    if (auto placed = annotation(); placed && placed->contentLayer) placed->contentLayer->text = text;
}

void PlotAnnotation::update(const platform::RichText& text) {
    if (auto placed = annotation(); placed && placed->contentLayer) placed->contentLayer->attributedText = text;
}

// Matters for normal coordinates, whose data point moves with the ranges; data coordinates give
// the same anchor again.
void PlotAnnotation::updateLocation() {
    auto g = graph();
    if (!g) return;
    const auto anchorPoint = anchor(*g);
    if (!anchorPoint) return;
    if (auto placed = annotation()) placed->anchorPlotPoint = {anchorPoint->x, anchorPoint->y};
}

} // namespace dataplot
