#pragma once

// Plot spaces and axes of the graph model.

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "DataPlot/Model/GraphTheme.hpp"
#include "DataPlot/Model/LineStyle.hpp"
#include "DataPlot/Model/TextLayer.hpp"
#include "DataPlot/Model/TextStyle.hpp"
#include "Platform/Foundation/Formatter.hpp"

namespace dataplot {

/// The framework's range value of one axis: where it starts and how long it is.
struct PlotRangeLocation {
    double location = 0;
    double length = 0;
    double end() const noexcept { return location + length; }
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

    /// The value at a fraction of an axis (along the logarithm on a logarithmic axis).
    static double valueAt(const PlotRangeLocation& range, ScaleType scale, double fraction);
    /// The reverse of `valueAt`.
    static double fractionOf(const PlotRangeLocation& range, ScaleType scale, double value);
};

enum class AxisCoordinate { x, y };
/// A direction along the other coordinate: positive is up for an x axis, right for a y axis.
enum class Sign { none, positive, negative };
/// How an axis chooses its ticks: only where told, at multiples of the major interval, or by
/// itself (on a logarithmic axis at the powers of ten, with 2 and 5 times them on short ranges).
enum class LabelingPolicy { none, fixedInterval, automatic };

/// Where an axis stays within the plot area: at a fixed offset from its lower or upper edge.
struct AxisConstraints {
    enum class Kind { lowerOffset, upperOffset };
    Kind kind = Kind::lowerOffset;
    double offset = 0;
    static AxisConstraints lower(double offset) { return {Kind::lowerOffset, offset}; }
    static AxisConstraints upper(double offset) { return {Kind::upperOffset, offset}; }
    friend bool operator==(const AxisConstraints&, const AxisConstraints&) = default;
};

/// An axis of an XY graph with the framework's defaults of a new axis.
class XYAxis {
public:
    explicit XYAxis(AxisCoordinate coordinate) : coordinate(coordinate) {}

    AxisCoordinate coordinate;
    std::shared_ptr<PlotSpace> plotSpace;
    /// Where the axis crosses the other coordinate, in plot-space units.
    double orthogonalPosition = 0;
    std::optional<AxisConstraints> axisConstraints;

    LabelingPolicy labelingPolicy = LabelingPolicy::fixedInterval;
    double majorIntervalLength = 1;
    std::int64_t minorTicksPerInterval = 1;
    std::set<double> majorTickLocations;
    std::vector<AxisLabel> axisLabels;

    double majorTickLength = 3;
    double minorTickLength = 2;
    std::optional<LineStyle> majorTickLineStyle = LineStyle{};
    std::optional<LineStyle> minorTickLineStyle = LineStyle{};
    std::optional<LineStyle> axisLineStyle = LineStyle{};
    std::optional<LineStyle> majorGridLineStyle;
    std::optional<LineStyle> minorGridLineStyle;
    Sign tickDirection = Sign::none;
    Sign tickLabelDirection = Sign::none;
    Sign titleDirection = Sign::none;
    bool separateLayers = false;

    TextStyle labelTextStyle;
    /// The tick label formatter; none writes plain numbers.
    std::shared_ptr<const platform::Formatter> labelFormatter;

    std::optional<std::string> title;
    TextStyle titleTextStyle;
    double titleOffset = 30;
};

/// The axes of a graph.
class AxisSet {
public:
    virtual ~AxisSet() = default;
    std::vector<std::shared_ptr<XYAxis>> axes;
};

/// The axis set of an XY graph: its own x axis first, its own y axis second, added axes after.
class XYAxisSet : public AxisSet {
public:
    std::shared_ptr<XYAxis> xAxis() const;
    std::shared_ptr<XYAxis> yAxis() const;
};

} // namespace dataplot
