/*
 * Builds and styles the x and y axes of a graph, and picks the number format of their tick labels
 * from the distance between major ticks. formatXAxis and formatYAxis either restyle the graph's
 * own axis and set the range of its plot space, or append a further axis on the upper or right
 * side. Ranges come in data units and are stored multiplied by the axis scale. setupAxis reads
 * those stored ranges to place the axes against each other, so it has to run after the format
 * calls.
 */
#include <algorithm>
#include <cmath>
#include <memory>

#include <fmt/format.h>

#include "DataPlot/DataPlot.hpp"
#include "DataPlot/TimeAxis.hpp"
#include "Platform/Foundation/NumberFormatter.hpp"
#include "Support/EmptyFormatter.hpp"

namespace dataplot {

namespace {

constexpr double majorTickLength = 10;
constexpr double minorTickLength = 5;

/// Tick labels written by the number formatter, not localised.
class NumberLabelFormatter : public platform::Formatter {
public:
    explicit NumberLabelFormatter(platform::NumberFormatter formatter) : formatter_(std::move(formatter)) {}
    std::string stringForObjectValue(const platform::ObjectValue& value) const override {
        double number = 0;
        // A value that holds no number gives an empty label instead of a misleading zero.
        if (!platform::numberOf(value, number)) return {};
        return formatter_.string(number).value_or("");
    }

private:
    platform::NumberFormatter formatter_;
};

// Base configuration shared by the x and y formatters. The fixed POSIX locale keeps the labels the
// same whatever the user's region, and one integer digit at least makes a half read "0.5" rather
// than ".5".
platform::NumberFormatter plainNumbers() {
    platform::NumberFormatter formatter;
    formatter.locale = platform::Locale("en_US_POSIX");
    formatter.minimumIntegerDigits = 1;
    return formatter;
}

// Finer tick spacing forces more decimals, so that neighbouring labels have the same width. An
// interval of 0.5 asks for at least one decimal: 1 reads "1.0", while 0.25 still shows both of its
// digits because up to three are allowed.
std::shared_ptr<const platform::Formatter> xFormatter(double interval) {
    auto formatter = plainNumbers();
    formatter.minimumFractionDigits = interval <= 0.002 ? 3 : interval <= 0.2 ? 2 : interval < 1 ? 1 : 0;
    formatter.maximumFractionDigits = 3;
    return std::make_shared<NumberLabelFormatter>(formatter);
}

/// Tick labels of ticks far below 0.1 apart, or 10⁶ and more: the significant digits the
/// interval needs and a power of ten ("2.5e-11"), as fixed decimals would all read "0.0".
class PowerOfTenLabelFormatter : public platform::Formatter {
public:
    // The interval has to be finite and above zero, since its logarithm is taken for each label;
    // yFormatter checks this before it chooses this class.
    explicit PowerOfTenLabelFormatter(double interval) : interval_(interval) {}
    std::string stringForObjectValue(const platform::ObjectValue& value) const override {
        double number = 0;
        if (!platform::numberOf(value, number) || !std::isfinite(number)) return {};
        // A tick at zero, up to rounding of the tick walk.
        if (std::abs(number) < 1e-9 * interval_) return "0";
        // The difference of the two decimal exponents is the number of digits after the point that
        // tells neighbouring ticks apart. For 2.5e-11 at an interval of 5e-12 the exponents are
        // -11 and -12, which gives one digit and "2.5e-11". A number smaller than the interval
        // would give a negative count, hence the floor at 0. Zero has been handled above, as its
        // logarithm is infinite and could not be cast to int.
        const int digits = std::max(0, static_cast<int>(std::floor(std::log10(std::abs(number)))) -
                                           static_cast<int>(std::floor(std::log10(interval_))));
        // Past about 15 decimals a double holds only rounding noise, so the precision stops there.
        return fmt::format("{:.{}e}", number, std::min(digits, 15));
    }

private:
    double interval_;
};

// A zero, negative or non-finite interval fails the first test and falls through to plain numbers.
// Otherwise 2e6 and 0.01 get powers of ten, 0.5 gets exactly one decimal and 20 gets none.
std::shared_ptr<const platform::Formatter> yFormatter(double interval) {
    if (std::isfinite(interval) && interval > 0 && (interval < 0.05 || interval >= 1e6))
        return std::make_shared<PowerOfTenLabelFormatter>(interval);
    auto formatter = plainNumbers();
    formatter.minimumFractionDigits = interval < 1 ? 1 : 0;
    // Without a maximum the formatter shows exactly the minimum.
    formatter.maximumFractionDigits = formatter.minimumFractionDigits;
    return std::make_shared<NumberLabelFormatter>(formatter);
}

LineStyle lineStyle(double width, const GraphColor& color) { return LineStyle{color, width, std::nullopt}; }

TextStyle textStyle(const GraphColor& color) {
    TextStyle style;
    style.color = color;
    return style;
}

// Turns a start and end in data units into a start and length in plot coordinates: 2 to 5 at scale
// 10 becomes location 20, length 30.
PlotRangeLocation scaled(const PlotRange& range, double scale) {
    return {range.x0 * scale, (range.x1 - range.x0) * scale};
}

/// Ticks into the plot area, labels and titles outside it: the added (top, right) axes have the
/// opposite signs of the graph's own ones.
void styleTicks(XYAxis& axis, bool added, PlotTheme theme) {
    axis.majorTickLength = majorTickLength;
    axis.minorTickLength = minorTickLength;
    axis.majorTickLineStyle = lineStyle(1, plotGraphColor(theme));
    axis.minorTickLineStyle = lineStyle(1, plotGraphColor(theme));
    axis.tickDirection = added ? Sign::negative : Sign::positive;
    axis.tickLabelDirection = added ? Sign::positive : Sign::negative;
    // The title follows the labels, so both end up on the same side of the axis line.
    axis.titleDirection = axis.tickLabelDirection;
}

} // namespace

// Returns the axis it configured, or null when the graph is absent or has no xy axis set, no xy
// default plot space or, for the lower case, no x axis of its own. Options left empty mostly keep
// what the axis already has.
std::shared_ptr<XYAxis> DataPlot::formatXAxis(const std::shared_ptr<XYGraph>& graph, const XAxisOptions& o) {
    if (!graph) return nullptr;
    auto axisSet = std::dynamic_pointer_cast<XYAxisSet>(graph->axisSet);
    auto defaultSpace = std::dynamic_pointer_cast<XYPlotSpace>(graph->defaultPlotSpace);
    if (!axisSet || !defaultSpace) return nullptr;

    // A caller's interval is used as it is, not multiplied by xScale, so it is expected in plot
    // coordinates. The same number later selects the label format.
    const double interval = o.xMajorIntervalLength.value_or(o.xRange.optimumIntervalLength(o.xScale));
    auto space = defaultSpace;
    if (o.onNewPlotSpace) {
        space = std::make_shared<XYPlotSpace>();
        graph->addPlotSpace(space);
        // The y range is taken over as it stands now. A left y axis formatted afterwards changes
        // only the default space, so format it first if the two spaces are to agree vertically.
        space->yRange = defaultSpace->yRange;
        space->xRange = scaled(o.xRange, o.xScale);
    }
    std::shared_ptr<XYAxis> axis;
    if (o.upperAxis) {
        axis = std::make_shared<XYAxis>(AxisCoordinate::x);
        axis->separateLayers = false;
        axisSet->axes.push_back(axis);
        // An upper axis on the default space does not touch that space's range; it shows whatever
        // range the lower axis has set.
        axis->plotSpace = space;
    } else {
        axis = axisSet->xAxis();
        if (!axis) return nullptr;
        space->xRange = scaled(o.xRange, o.xScale);
    }

    if (o.timeAxis) {
        // The time labels are computed from the unscaled range ends. Ticks and labels are then
        // explicit, so the labelling policy is switched off to stop the axis from generating its
        // own.
        auto labels = timeAxisLabels(theme, o.xRange.x0, o.xRange.x1);
        axis->majorTickLocations = std::set<double>(labels.tickLocations.begin(), labels.tickLocations.end());
        axis->labelingPolicy = LabelingPolicy::none;
        axis->axisLabels = std::move(labels.labels);
        axis->title = o.title ? *o.title : labels.title;
    } else {
        axis->majorIntervalLength = interval;
        axis->minorTicksPerInterval = 4;
        if (o.axisLabels) axis->axisLabels = *o.axisLabels;
        if (o.title) axis->title = *o.title;
    }

    if (o.tickMarks) {
        styleTicks(*axis, o.upperAxis, theme);
        if (o.tickLocations) {
            axis->majorTickLocations = *o.tickLocations;
            axis->labelingPolicy = LabelingPolicy::none;
        }
        // Needed again for a time axis, whose generated labels give way to the caller's only here,
        // when tick marks are on.
        if (o.axisLabels) axis->axisLabels = *o.axisLabels;
    } else {
        axis->labelingPolicy = LabelingPolicy::none;
    }

    if (o.gridLines) {
        const auto grid = lineStyle(gridLineWidth(theme), gridLineGraphColor(theme));
        axis->majorGridLineStyle = grid;
        axis->minorGridLineStyle = grid;
    }
    axis->axisLineStyle = lineStyle(1, plotGraphColor(theme));
    axis->separateLayers = o.separateLayers;

    if (o.title) {
        axis->labelTextStyle = textStyle(plotGraphColor(theme));
        axis->title = *o.title;
        // Here an offset takes effect only together with a title from the caller; formatYAxis
        // applies it on its own.
        if (o.titleOffset) axis->titleOffset = static_cast<double>(*o.titleOffset);
    }

    if (o.noLabels) {
        // Only the formatter is exchanged, so the labelling policy and with it the tick positions
        // stay as chosen above. formatYAxis hides labels differently, by switching the policy off.
        axis->labelFormatter = std::make_shared<support::EmptyFormatter>();
    } else if (!(o.tickLocations && o.axisLabels)) {
        // Skipped when the caller supplies both positions and labels, because nothing is left to
        // format.
        axis->labelTextStyle = textStyle(plotGraphColor(theme));
        axis->labelFormatter = o.formatter ? o.formatter : xFormatter(interval);
    }

    if (o.axisConstraints) axis->axisConstraints = *o.axisConstraints;
    return axis;
}

// Works like formatXAxis, but always on the default plot space, so a right axis shares the range
// of the left one.
std::shared_ptr<XYAxis> DataPlot::formatYAxis(const std::shared_ptr<XYGraph>& graph, const YAxisOptions& o) {
    if (!graph) return nullptr;
    auto axisSet = std::dynamic_pointer_cast<XYAxisSet>(graph->axisSet);
    auto space = std::dynamic_pointer_cast<XYPlotSpace>(graph->defaultPlotSpace);
    if (!axisSet || !space) return nullptr;

    const double interval = o.yMajorIntervalLength.value_or(o.yRange.optimumIntervalLength(o.yScale));
    std::shared_ptr<XYAxis> axis;
    if (o.rightAxis) {
        axis = std::make_shared<XYAxis>(AxisCoordinate::y);
        axis->plotSpace = space;
        axis->separateLayers = false;
        axisSet->axes.push_back(axis);
    } else {
        axis = axisSet->yAxis();
        if (!axis) return nullptr;
        // Only the left axis sets the range; yRange on a right axis merely serves to work out the
        // interval.
        space->yRange = scaled(o.yRange, o.yScale);
    }

    axis->majorIntervalLength = interval;
    axis->minorTicksPerInterval = 3;
    if (o.axisLabels) axis->axisLabels = *o.axisLabels;
    if (o.title) axis->title = *o.title;

    if (o.tickMarks) {
        styleTicks(*axis, o.rightAxis, theme);
        if (o.minorTicksPerInterval) axis->minorTicksPerInterval = *o.minorTicksPerInterval;
        if (o.tickLocations) {
            axis->majorTickLocations = *o.tickLocations;
            axis->labelingPolicy = LabelingPolicy::none;
        }
    } else {
        axis->labelingPolicy = LabelingPolicy::none;
    }

    if (o.gridLines) {
        axis->majorGridLineStyle = lineStyle(gridLineWidth(theme), gridLineGraphColor(theme));
        if (o.minorGridLines) axis->minorGridLineStyle = lineStyle(gridLineWidth(theme), gridLineGraphColor(theme));
    }
    axis->axisLineStyle = lineStyle(1, plotGraphColor(theme));

    // Assigned even when empty, so formatting an axis again without a title removes the old one.
    axis->title = o.title;
    if (o.titleOffset) axis->titleOffset = static_cast<double>(*o.titleOffset);
    if (o.axisConstraints) axis->axisConstraints = *o.axisConstraints;
    axis->labelFormatter = o.formatter ? o.formatter : yFormatter(interval);

    if (o.noLabels) {
        axis->labelingPolicy = LabelingPolicy::none;
        // Also drops labels the caller passed in axisLabels: noLabels wins over them.
        axis->axisLabels.clear();
    } else {
        axis->labelTextStyle = textStyle(plotGraphColor(theme));
    }
    return axis;
}

// Places x1 and y1 at the start of the default space's ranges and x2 and y2 near the end; null
// axes are skipped. Positions are worked out once from the current ranges, so call it again after
// a range changes. Without an xy default space nothing happens and completion is not called.
void DataPlot::setupAxis(const std::shared_ptr<XYGraph>& graph, const std::shared_ptr<XYAxis>& x1,
                         const std::shared_ptr<XYAxis>& x2, const std::shared_ptr<XYAxis>& y1,
                         const std::shared_ptr<XYAxis>& y2, ScaleType xScaleType, ScaleType yScaleType,
                         const std::function<void(std::shared_ptr<XYAxis>, std::shared_ptr<XYAxis>)>& completion) {
    auto space = graph ? std::dynamic_pointer_cast<XYPlotSpace>(graph->defaultPlotSpace) : nullptr;
    if (!space) return;
    // Just short of the end, so that the far axes stay inside the plot area when it is clipped.
    constexpr double farEnd = 0.9999;
    if (x1) x1->orthogonalPosition = space->yRange.location;
    // With location 20 and length 30 the upper axis sits at 20 + 0.9999 × 30 = 49.997.
    if (x2) x2->orthogonalPosition = space->yRange.location + farEnd * space->yRange.length;
    if (y1) y1->orthogonalPosition = space->xRange.location;
    if (y2) y2->orthogonalPosition = space->xRange.location + farEnd * space->xRange.length;
    space->xScaleType = xScaleType;
    space->yScaleType = yScaleType;
    if (completion) completion(x1, y1);
}

} // namespace dataplot
