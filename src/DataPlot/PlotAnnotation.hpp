#pragma once

// Texts placed over a graph, at a point given in data units or as fractions of the visible
// plot area.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DataPlot/Model/XYGraph.hpp"
#include "DataPlot/PlotRange.hpp"
#include "Platform/Foundation/PlatformColor.hpp"
#include "Platform/Foundation/RichText.hpp"
#include "Support/Color.hpp"

namespace primitives { class SerialQueue; }

namespace dataplot {

/// One annotation. `annotate` places it on a graph (held weakly), `remove` takes it off again.
/// The references to the placed annotation and its graph are written on one module-wide serial
/// queue; the graph objects themselves belong to the main thread.
class PlotAnnotation {
public:
    /// Where the text sits relative to its anchor.
    enum class Alignment { top, center, bottom, left, right };
    /// `data`: the location is in data units; `normal`: fractions 0...1 of each axis's visible range.
    enum class Coordinates { data, normal };

    /// `location` needs two elements (x, y).
    PlotAnnotation(const std::vector<double>& location, Coordinates coordinates, platform::PlatformColor color,
                   float fontSize, std::optional<std::string> label, std::optional<platform::RichText> attributedLabel,
                   Alignment alignment);
    PlotAnnotation(const std::vector<double>& location, Coordinates coordinates, const support::Color& color,
                   float fontSize, std::optional<std::string> label, std::optional<platform::RichText> attributedLabel,
                   Alignment alignment);

    /// The queue "plotAnnotation.lock.queue" on which every annotation writes its references.
    static const primitives::SerialQueue& lockQueue();

    const PlotPoint& location() const noexcept { return location_; }
    const platform::PlatformColor& color() const noexcept { return color_; }
    float fontSize() const noexcept { return fontSize_; }
    const std::optional<std::string>& label() const noexcept { return label_; }
    const std::optional<platform::RichText>& attributedLabel() const noexcept { return attributedLabel_; }
    Alignment alignment() const noexcept { return alignment_; }
    Coordinates coordinates() const noexcept { return coordinates_; }
    /// Where the text stands on the plot area as drawn (see `PlotSpaceAnnotation::placement`);
    /// none keeps it at `location`. Set before `annotate`; called on the main thread only.
    using Placement = std::function<std::optional<PlotPoint>(const PlotSpaceAnnotation::Room&)>;
    const Placement& placement() const noexcept { return placement_; }
    void setPlacement(Placement placement) { placement_ = std::move(placement); }
    /// The plot-space annotation of the last placement, or none.
    std::shared_ptr<PlotSpaceAnnotation> annotation() const;
    /// The graph of the last placement while it exists.
    std::shared_ptr<XYGraph> graph() const;

    /// Places the text (the plain label, else the attributed one) on the graph's plot area.
    void annotate(const std::shared_ptr<XYGraph>& graph);
    /// Places `text` at `anchorPlotPoint` (data units) in the given style.
    void addAnnotation(const std::string& text, const std::shared_ptr<XYGraph>& graph, const PlotPoint& anchorPlotPoint,
                       Alignment alignment, float fontSize, const platform::PlatformColor& color);
    /// Takes the annotation off the graph it was placed on (the argument is not consulted).
    void remove(const std::shared_ptr<XYGraph>& graph);
    /// Replaces the text of the placed annotation, if any.
    void update(const std::string& label);
    void update(const platform::RichText& label);
    /// Anchors the placed annotation anew, after the graph's ranges changed.
    void updateLocation();

    /// The displacement of a text layer of size `frame` with this alignment.
    static GraphPoint displacement(Alignment alignment, GraphPoint frame);
    /// The data point of normal coordinates on an XY plot space; nothing for another plot space.
    static std::optional<PlotPoint> dataPoint(const PlotSpace* plotSpace, const PlotPoint& normal);

private:
    std::optional<PlotPoint> anchor(const XYGraph& graph) const;
    void place(const std::shared_ptr<XYGraph>& graph, const PlotPoint& anchor, std::shared_ptr<TextLayer> layer,
               Alignment alignment);

    PlotPoint location_;
    platform::PlatformColor color_;
    float fontSize_;
    std::optional<std::string> label_;
    std::optional<platform::RichText> attributedLabel_;
    Alignment alignment_;
    Coordinates coordinates_;
    Placement placement_;
    std::shared_ptr<PlotSpaceAnnotation> annotation_;
    std::weak_ptr<XYGraph> graph_;
};

} // namespace dataplot
