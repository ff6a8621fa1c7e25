/*
 * Turns the plot's current data into a drawable graph and answers the plot layer's questions about
 * its series. A rebuild enters through `setupGraph`, which needs the view made by
 * `createHostingView`, formats an empty graph in it and fills that with either the spectrum or
 * bare axes. Series are added under numbers only, without values. The plot layer gets the values
 * through `numberOfRecords`, `number`, `numbers` and `dataLabel`, which lead back to the plot by
 * the same numbers. The plot is held weakly, so these methods lock it first and answer with
 * nothing once it is gone.
 */
#include "Velorametrics/Core/SpectrumPlot/SpectrumPlotGraph.hpp"

#include <cmath>
#include <numbers>
#include <set>

#include "DataPlot/ColorConversions.hpp"
#include "Support/PowerFormatter.hpp"
#include "Velorametrics/Core/SpectrumPlot/VelorametricsPlotModel.hpp"

namespace velorametrics {

using dataplot::AxisConstraints;
using dataplot::PlotMarker;
using dataplot::PlotRange;
using dataplot::ScaleType;
using Identifier = VelorametricsPlot::PlotIdentifier;

namespace {

// A plot whose identifier holds something other than a 64-bit integer gives none, which
// `Identifier::fromNumber` passes on as none, so such a plot ends up with zero records instead of
// an error.
std::optional<std::int64_t> numberOf(const dataplot::Plot& plot) {
    if (const auto* n = std::get_if<std::int64_t>(&plot.identifier)) return *n;
    return std::nullopt;
}

// The theme matters only as a fallback: it supplies the plot colour when `graphColor` has no
// counterpart for the given colour.
dataplot::GraphColor colorOf(const support::Color& color, dataplot::PlotTheme theme) {
    return dataplot::graphColor(color).value_or(dataplot::plotGraphColor(theme));
}

/// The peak and marker symbol: a small triangle pointing down onto its point.
dataplot::GraphSymbol peakSymbol() {
    // The size is that of a default-constructed symbol. The white theme is passed only for the
    // fallback in `colorOf`, so the symbol looks the same whatever theme the graph has.
    return dataplot::createPointingTriangleSymbol(dataplot::GraphSymbol{}.size,
                                                  colorOf(support::Color::macOsLightGray(1.0), dataplot::PlotTheme::white),
                                                  dataplot::Fill{colorOf(support::Color::macOsRed(1.0), dataplot::PlotTheme::white)});
}

/// The amplitude range as the axis can draw it, and its scale. The axis is logarithmic; a range
/// of a single value (a spectrum without lines, or a mass range that holds none of them) is
/// opened up with that value low on the axis, as a range of lines would place it, and a range
/// reaching 0 or below, which a logarithmic axis cannot show, is drawn on a linear axis.
/// The range of a flat curve comes out of the logarithms a few ulps wide rather than exactly
/// collapsed, so ranges narrower than any amplitude a spectrum can tell apart count as one value.
std::pair<PlotRange, ScaleType> drawableAmplitudeRange(const SpectrumPlotData& data) {
    // The scale is applied here, so the result is in axis units and the caller must not scale it
    // again.
    const PlotRange range = data.yRange.scale(data.yScale);
    // The bounds are ordered only for the tests below; a range that needs no correction is
    // returned as it came.
    const double low = std::min(range.x0, range.x1), high = std::max(range.x0, range.x1);
    // An infinite bound leaves nothing to place ticks on, so the axis falls back to the 0 to 10
    // that the empty graph also shows.
    if (!std::isfinite(low) || !std::isfinite(high)) return {PlotRange(0.0, 10.0), ScaleType::linear};
    constexpr double flat = 1e-9;
    // The tolerance is relative to the larger bound: 1000 to 1000.0000005 is 5e-7 wide, below 1000
    // * 1e-9 = 1e-6, and counts as one value. The comparison includes equality so that 0 to 0 is
    // also collapsed.
    const bool collapsed = high - low <= flat * std::max(std::abs(low), std::abs(high));
    if (!(low > 0)) {
        // Opened by one on both sides, so that a range of 0 to 0 becomes -1 to 1 and has a width
        // to divide into intervals.
        if (collapsed) return {PlotRange(low - 1, high + 1), ScaleType::linear};
        return {range, ScaleType::linear};
    }
    // A single value of 50 is passed on as the range 50 to 500, one decade upwards, which puts the
    // value low on the axis.
    if (collapsed) return {VelorametricsPlotModel::amplitudeRange(low, 10 * low), ScaleType::log};
    return {range, ScaleType::log};
}

} // namespace

std::shared_ptr<SpectrumPlotGraph> SpectrumPlotGraph::make(const std::shared_ptr<VelorametricsPlot>& plot) {
    auto graph = std::make_shared<SpectrumPlotGraph>();
    // Kept as a weak pointer because the plot's `renderer` can own this graph; a strong pointer
    // back would form a cycle and neither would be freed.
    graph->plot_ = plot;
    if (plot) graph->theme = plot->theme;
    return graph;
}

// Until this has run, `view_` is null and `setupGraph` returns at once.
void SpectrumPlotGraph::createHostingView() { view_ = replaceWithFillingHostingView(); }

// Gives the plot layer's marker series the numbers that `Identifier::fromNumber` recognises, for
// example -15 for the vertical marker, so that the data source can tell them from the spectrum's
// own series.
dataplot::PlotIdentifierObject SpectrumPlotGraph::markerIdentifier(dataplot::DataPlotMarker marker) const {
    switch (marker) {
    case dataplot::DataPlotMarker::vertical: return Identifier::verticalMarker().number();
    case dataplot::DataPlotMarker::horizontal: return Identifier::horizontalMarker().number();
    case dataplot::DataPlotMarker::permantentVertical: return Identifier::permanentVerticalMarker().number();
    case dataplot::DataPlotMarker::permanentHorizontal: return Identifier::permanentHorizontalMarker().number();
    }
    return dataplot::identifier(marker);
}

// Rebuilds the whole graph instead of adjusting the one on show. An expired plot, or one holding
// no spectrum data, leads to the empty graph, while a missing view or a failed `format` ends the
// rebuild without calling `graphChanged`.
void SpectrumPlotGraph::setupGraph(double x0, double x1) {
    if (!view_) return;
    const auto plot = plot_.lock();
    // Read again on each rebuild and before anything is built, since the colours below are chosen
    // from `theme`; a changed plot theme therefore shows from the next rebuild on.
    if (plot) theme = plot->theme;
    auto graph = format(view_, {0, 0, VelorametricsPlot::paddingTop, VelorametricsPlot::paddingBottom},
                        {plotAreaPaddingLeft, plotAreaPaddingTop, plotAreaPaddingRight, plotAreaPaddingBottom});
    if (!graph) return;
    if (const auto* data = plot ? plot->spectrumData() : nullptr)
        buildSpectrumGraph(graph, *data, x0, x1);
    else
        buildEmptyGraph(graph, x0, x1);
    if (graphChanged) graphChanged();
}

void SpectrumPlotGraph::buildSpectrumGraph(const std::shared_ptr<dataplot::XYGraph>& graph, const SpectrumPlotData& d,
                                           double x0, double x1) {
    const double xInterval = d.xRange.optimumIntervalLength(d.xScale);
    const double yInterval = d.yRange.optimumIntervalLength(d.yScale);

    // The mass scale: ticks at the markers' times, labelled with their masses.
    std::optional<std::set<double>> massTicks;
    std::optional<std::vector<dataplot::AxisLabel>> massLabels;
    // With no mass scale both optionals stay unset instead of becoming empty, and `hasMassScale`
    // below relies on that difference to turn off the upper axis' grid, ticks and labels.
    if (!d.massScale.empty()) {
        massTicks.emplace();
        massLabels.emplace();
        for (const auto& marker : d.massScale) {
            // The set sorts the positions and merges equal ones. A marker without a label still
            // gets its tick, so there can be more ticks than labels.
            massTicks->insert(marker.x);
            if (auto label = marker.axisLabel()) massLabels->push_back(std::move(*label));
        }
    }

    // Equal bounds stand for the data's own range, which is how `setupGraph(0, 0)` shows the whole
    // spectrum.
    PlotRange shown = x0 != x1 ? PlotRange(x0, x1) : d.xRange;
    // A picture without a time range still gets an axis it can draw.
    if (shown.isEmpty()) shown = PlotRange(0.0, 1.0);
    auto bottom = formatXAxis(graph, {.title = "Time of Flight (µs)",
                                      .xRange = shown,
                                      .xScale = 1,
                                      .xMajorIntervalLength = xInterval,
                                      .gridLines = false,
                                      .tickMarks = true});
    const bool hasMassScale = massTicks.has_value();
    auto top = formatXAxis(graph, {.xRange = d.xRange,
                                   .xMajorIntervalLength = d.xRange.optimumIntervalLength(1.0),
                                   .gridLines = hasMassScale,
                                   .noLabels = !hasMassScale,
                                   .tickMarks = hasMassScale,
                                   .tickLocations = massTicks,
                                   .axisLabels = massLabels,
                                   .upperAxis = true});

    const auto [amplitude, yScaleType] = drawableAmplitudeRange(d);
    const bool logarithmic = yScaleType == ScaleType::log;
    // The amplitude range already contains `d.yScale`, hence the scale of 1 here. On a linear axis
    // the interval is computed from the range actually drawn, because that one may have been
    // opened up or replaced and `yInterval` would not fit it.
    auto left = formatYAxis(graph, {.title = "Intensity",
                                    .titleOffset = amplitudeTitleOffset,
                                    .yMajorIntervalLength = logarithmic ? yInterval : amplitude.optimumIntervalLength(1.0),
                                    .axisConstraints = AxisConstraints::lower(0),
                                    .yRange = amplitude,
                                    .yScale = 1,
                                    .gridLines = true,
                                    .tickMarks = true});
    auto right = formatYAxis(graph, {.yMajorIntervalLength = d.yRange.optimumIntervalLength(1.0),
                                     .axisConstraints = AxisConstraints::upper(0),
                                     .yRange = amplitude,
                                     .noLabels = true,
                                     .tickMarks = false,
                                     .rightAxis = true});
    setupAxis(graph, bottom, top, left, right, ScaleType::linear, yScaleType);
    // Powers of ten suit only the logarithmic axis; a linear one keeps its default labels.
    if (left && logarithmic) {
        left->labelingPolicy = dataplot::LabelingPolicy::automatic;
        left->labelFormatter = std::make_shared<support::PowerFormatter>();
    }

    // Line curves first, each filled in its line's colour down to the smallest abundance.
    const auto grey = dataplot::fillGraphColor(theme);
    // The position in `linePlotData` becomes the series number: the curve at position 2 is added
    // as 12, and the data source turns 12 back into position 2. The list must therefore keep its
    // order for as long as the graph asks for records.
    for (std::size_t i = 0; i < d.linePlotData.size(); ++i) {
        auto curve = addPlotIdentifiedBy(graph, Identifier::lineValues(static_cast<std::int64_t>(i)).number(),
                                         colorOf(support::Color::antiFlashWhite(1.0), theme), std::nullopt,
                                         {.lineWidth = 1});
        if (!curve) continue;
        const auto& color = d.linePlotData[i].color;
        curve->areaFill = dataplot::Fill{color ? colorOf(*color, theme) : grey};
        curve->areaBaseValue = d.yMin;
    }

    // The amplitude curve above them, filled in summed mode.
    if (auto values = addPlotIdentifiedBy(graph, Identifier::of(Identifier::Kind::values).number(),
                                          dataplot::plotGraphColor(theme), std::nullopt, {.lineWidth = 2})) {
        if (d.fillSpectrum) {
            values->areaFill = dataplot::Fill{grey};
            // Scaled like the axis range, so that the fill ends at the axis' lower bound: with
            // `x0` 0.5 and a scale of 100 the base is 50.
            values->areaBaseValue = d.yRange.x0 * d.yScale;
        }
    }

    // Peaks: triangles with their labels standing upright above them.
    if (auto peaks = addPlotIdentifiedBy(graph, Identifier::of(Identifier::Kind::peaks).number(), std::nullopt,
                                         std::nullopt,
                                         {.label = true, .labelOffset = 5,
                                          .labelRotation = static_cast<float>(std::numbers::pi / 2)}))
        peaks->plotSymbol = peakSymbol();

    const auto lineColor = dataplot::plotGraphColor(theme);
    // The index runs over the whole marker list, including boxes, which add no series. A line at
    // position 2 behind a box is thus still 10002, and `markerValue` finds the right entry.
    for (std::size_t i = 0; i < d.markers.size(); ++i) {
        const auto& marker = d.markers[i];
        const auto id = Identifier::markers(static_cast<std::int64_t>(i)).number();
        switch (marker.type) {
        case PlotMarker::MarkerType::symbol:
            if (auto p = addPlotIdentifiedBy(graph, id, lineColor, std::nullopt, {.lineWidth = 1}))
                p->plotSymbol = peakSymbol();
            break;
        case PlotMarker::MarkerType::label: addPlotIdentifiedBy(graph, id, lineColor, std::nullopt, {.lineWidth = 1}); break;
        case PlotMarker::MarkerType::verticalLine:
        case PlotMarker::MarkerType::horizontalLine:
            // Of the marker types, only the two lines use a colour of their own; without one they
            // take the theme's plot colour.
            addPlotIdentifiedBy(graph, id, marker.color ? colorOf(*marker.color, theme) : lineColor, std::nullopt,
                                {.lineWidth = 0.5f});
            break;
        case PlotMarker::MarkerType::box: break;
        }
    }

    // Annotations are applied last, once the axes and series they share the graph with are in
    // place.
    for (auto annotation : d.annotations) annotation.annotate(graph);
}

// Draws axes without adding any series, so no spectrum records are needed. Equal bounds give 0 to
// 1, since there is no data range to fall back on.
void SpectrumPlotGraph::buildEmptyGraph(const std::shared_ptr<dataplot::XYGraph>& graph, double x0, double x1) {
    const PlotRange range = x0 != x1 ? PlotRange(x0, x1) : PlotRange(0.0, 1.0);
    const double interval = range.optimumIntervalLength(1.0);
    const PlotRange amplitude(0.0, 10.0);
    auto bottom = formatXAxis(graph, {.title = "Time", .xRange = range, .xScale = 1, .xMajorIntervalLength = interval,
                                      .gridLines = true, .tickMarks = true});
    auto top = formatXAxis(graph, {.xRange = range, .xMajorIntervalLength = interval, .noLabels = true,
                                   .tickMarks = false, .upperAxis = true});
    auto left = formatYAxis(graph, {.yMajorIntervalLength = amplitude.optimumIntervalLength(1.0),
                                    .axisConstraints = AxisConstraints::lower(0),
                                    .yRange = amplitude,
                                    .gridLines = true,
                                    .tickMarks = true});
    auto right = formatYAxis(graph, {.yMajorIntervalLength = amplitude.optimumIntervalLength(1.0),
                                     .axisConstraints = AxisConstraints::upper(0),
                                     .yRange = amplitude,
                                     .tickMarks = false,
                                     .rightAxis = true});
    setupAxis(graph, bottom, top, left, right, ScaleType::linear, ScaleType::linear);
}

std::uint64_t SpectrumPlotGraph::numberOfRecords(const dataplot::Plot& plot) {
    const auto source = plot_.lock();
    return source ? source->numberOfRecords(numberOf(plot)) : 0;
}

std::optional<double> SpectrumPlotGraph::number(const dataplot::Plot& plot, std::uint64_t field, std::uint64_t record) {
    const auto source = plot_.lock();
    return source ? source->number(numberOf(plot), field, record) : std::nullopt;
}

std::vector<double> SpectrumPlotGraph::numbers(const dataplot::Plot& plot, std::uint64_t field, std::uint64_t count) {
    // The curves hold their numbers in arrays: hand them over whole instead of record by record.
    const auto source = plot_.lock();
    const auto* data = source ? source->spectrumData() : nullptr;
    const auto identifier = Identifier::fromNumber(numberOf(plot));
    // Field 0 is x and field 1 is y. Peaks and markers leave `values` null and take the general
    // path at the end.
    if (data && identifier && (field == 0 || field == 1)) {
        const std::vector<double>* values = nullptr;
        if (identifier->kind() == Identifier::Kind::values) values = field == 0 ? &data->x : &data->y;
        if (identifier->kind() == Identifier::Kind::lineValues) {
            const auto index = static_cast<std::size_t>(identifier->index());
            // Checked before indexing, because the number comes from the graph and `operator[]`
            // would not catch a position past the end.
            if (index < data->linePlotData.size())
                values = field == 0 ? &data->linePlotData[index].x : &data->linePlotData[index].y;
        }
        // Copies the first `count` values, say 100 out of 500. An array shorter than `count` is
        // left to the base class, as the iterator would run past its end.
        if (values && values->size() >= count) return {values->begin(), values->begin() + static_cast<std::ptrdiff_t>(count)};
    }
    return DataPlotWithMarkers::numbers(plot, field, count);
}

std::optional<dataplot::TextLayer> SpectrumPlotGraph::dataLabel(const dataplot::Plot& plot, std::uint64_t record) {
    const auto source = plot_.lock();
    return source ? source->dataLabel(numberOf(plot), record) : std::nullopt;
}

} // namespace velorametrics
