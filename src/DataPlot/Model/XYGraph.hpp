#pragma once

// The plot-space part of the graph model: a graph with its default plot space and the plot area
// that holds the annotations placed over it. Main thread only, like the framework it stands for.

#include <memory>
#include <vector>

#include "DataPlot/Model/GraphPoint.hpp"
#include "DataPlot/Model/TextLayer.hpp"

namespace dataplot {

/// The framework's range value of one axis: where it starts and how long it is.
struct PlotRangeLocation {
    double location = 0;
    double length = 0;
    friend bool operator==(const PlotRangeLocation&, const PlotRangeLocation&) = default;
};

enum class ScaleType { linear, log };

/// The space that maps data onto a graph's plot area.
class PlotSpace {
public:
    virtual ~PlotSpace() = default;
};

/// A plot space with one range and one scale per axis.
class XYPlotSpace : public PlotSpace {
public:
    PlotRangeLocation xRange{0, 1};
    PlotRangeLocation yRange{0, 1};
    ScaleType xScaleType = ScaleType::linear;
    ScaleType yScaleType = ScaleType::linear;
};

/// A text layer anchored at a point of a plot space, moved by a displacement in points.
class PlotSpaceAnnotation {
public:
    PlotSpaceAnnotation(std::shared_ptr<PlotSpace> plotSpace, std::vector<double> anchorPlotPoint)
        : plotSpace(std::move(plotSpace)), anchorPlotPoint(std::move(anchorPlotPoint)) {}

    std::shared_ptr<PlotSpace> plotSpace;
    std::vector<double> anchorPlotPoint;
    std::shared_ptr<TextLayer> contentLayer;
    GraphPoint displacement;
};

/// The area inside a graph's frame where data and annotations are drawn.
class PlotArea {
public:
    const std::vector<std::shared_ptr<PlotSpaceAnnotation>>& annotations() const noexcept { return annotations_; }
    void addAnnotation(std::shared_ptr<PlotSpaceAnnotation> annotation);
    /// Takes the annotation off when it is there.
    void removeAnnotation(const std::shared_ptr<PlotSpaceAnnotation>& annotation);

private:
    std::vector<std::shared_ptr<PlotSpaceAnnotation>> annotations_;
};

class PlotAreaFrame {
public:
    std::shared_ptr<PlotArea> plotArea = std::make_shared<PlotArea>();
};

/// An XY graph: its default plot space and its plot-area frame.
class XYGraph {
public:
    std::shared_ptr<PlotSpace> defaultPlotSpace = std::make_shared<XYPlotSpace>();
    std::shared_ptr<PlotAreaFrame> plotAreaFrame = std::make_shared<PlotAreaFrame>();
};

} // namespace dataplot
