/*
 * Builds the line-area graph and answers the renderer's requests for its records. configureGraph
 * gives each plot a number that encodes its kind and its series; the renderer's calls come back
 * with that number, fromIdentifier decodes it, and the kind selects the list to read. identifier
 * and fromIdentifier must therefore be changed together. The static functions take the data as an
 * argument and keep no state.
 */
#include "Velorametrics/Views/Statistics/LineAreaSpeedDependencePlot.hpp"

#include <cmath>

#include "Velorametrics/Core/Statistics/StatisticsPlot.hpp"

namespace velorametrics {

namespace {

using Identifier = LineAreaSpeedDependencePlot::PlotIdentifier;
using Kind = Identifier::Kind;
using Data = LineAreaSpeedDependencePlotData;

// Series below 100 keep their historical numbers; from 100 on each kind has a range of its own.
constexpr std::int64_t narrowSeries = 100;
// The bases lie 1,000,000 apart, which is also the width of each range, so the numbers stay
// distinct as long as a series index is below 1,000,000.
constexpr std::int64_t wideValues = 1'000'000, wideErrors = 2'000'000, wideLabels = 3'000'000;

// Reads a plot number held as an integer or as a real without a fraction. The bound on reals lies
// below 2^53, up to which a double holds whole numbers exactly, and it keeps the cast within the
// integer's range.
std::optional<std::int64_t> wholeNumber(const dataplot::PlotIdentifierObject& object) {
    if (const auto* i = std::get_if<std::int64_t>(&object)) return *i;
    if (const auto* d = std::get_if<double>(&object))
        if (std::isfinite(*d) && std::trunc(*d) == *d && std::abs(*d) < 9.0e15) return static_cast<std::int64_t>(*d);
    return std::nullopt;
}

const Data::LineRatioPlotData* seriesOf(const Data& data, std::int64_t n) {
    // The sign is tested first, since a negative index would turn into a huge unsigned one. The
    // pointer returned leads into the data's own list and is valid only while that list is
    // unchanged.
    if (n < 0 || static_cast<std::uint64_t>(n) >= data.plotData.size()) return nullptr;
    return &data.plotData[static_cast<std::size_t>(n)];
}

} // namespace

dataplot::PlotIdentifierObject Identifier::identifier() const {
    // Series 99 has its ratios at 199 and its error bars at 299. Series 100 would run into the
    // next range that way, so it moves to 1,000,100 and 2,000,100.
    const bool wide = series >= narrowSeries;
    switch (kind) {
    case Kind::values: return (wide ? wideValues : 100) + series;
    case Kind::errors: return (wide ? wideErrors : 200) + series;
    case Kind::labels: return (wide ? wideLabels : 10000) + series;
    case Kind::marker: break;
    }
    // The reference line belongs to no series; its number 0 lies outside the ranges of the other
    // kinds.
    return std::int64_t{0};
}

std::optional<Identifier> Identifier::fromIdentifier(const dataplot::PlotIdentifierObject& object) {
    const auto number = wholeNumber(object);
    if (!number) return std::nullopt;
    const std::int64_t i = *number;
    if (i == 0) return marker();
    if (i >= 100 && i <= 199) return values(i - 100);
    if (i >= 200 && i <= 299) return errors(i - 200);
    // This range is wider than what identifier() writes: 10250 is read as the labels of series
    // 250, whose written number is 3,000,250.
    if (i >= 10000 && i <= 10999) return labels(i - 10000);
    // The first 100 numbers of each wide range stay unused, because those series have their low
    // numbers. So 2,000,250 means the error bars of series 250, and 2,000,050 means nothing.
    for (const auto& [base, kind] : {std::pair{wideValues, Kind::values}, std::pair{wideErrors, Kind::errors},
                                    std::pair{wideLabels, Kind::labels}})
        if (i >= base + narrowSeries && i < base + wideValues) return Identifier{kind, i - base};
    return std::nullopt;
}

void LineAreaSpeedDependencePlot::configureGraph(const std::shared_ptr<dataplot::XYGraph>& graph) {
    const auto* data = lineAreaData();
    if (!data) {
        configureEmptyGraph(graph);
        return;
    }
    add(data->title, graph, {0, 0});
    setupAxes(graph, data->xTitle, data->xRange, data->yTitle, data->yRange, false);

    // Later plots are drawn above earlier ones: the reference line, then per series its ratios
    // and its error bars.
    const dataplot::ScatterPlotOptions style{.lineWidth = 1, .circleSize = 6, .labelOffset = 5};
    // The line at ratio 1 is added only if the y range extends above 1; with an upper end of 0.8,
    // or of exactly 1, it is left out.
    if (data->yRange.x1 > 1.0)
        addPlotIdentifiedBy(graph, Identifier::marker().identifier(), resolve(support::Color::timberwolfCrayola(1.0)),
                            std::nullopt, style);
    // The position in plotData is the series index inside the plot numbers, so the order of that
    // list must not change while a graph built from it is in use.
    for (std::size_t n = 0; n < data->plotData.size(); ++n) {
        const auto& series = data->plotData[n];
        const auto index = static_cast<std::int64_t>(n);
        const auto values = Identifier::values(index).identifier();
        // Every ratio of a series has the series' symbol: it is the plot's, and no record is
        // asked for one of its own (a record per spectrum).
        if (auto plot = addPlotIdentifiedBy(graph, values, resolve(series.color), std::nullopt, style))
            plot->plotSymbol = symbolFor(data, values, 0);
        // Without a colour of their own the bars take the theme's line colour.
        if (!series.dy.empty())
            addPlotIdentifiedBy(graph, Identifier::errors(index).identifier(), std::nullopt, std::nullopt, style);
    }
    placeAnnotations(graph, data->annotations);
}

std::uint64_t LineAreaSpeedDependencePlot::recordCount(const Data* data,
                                                       const dataplot::PlotIdentifierObject& identifier) {
    const auto id = Identifier::fromIdentifier(identifier);
    if (!data || !id) return 0;
    // Two end points are enough for a straight line.
    if (id->kind == Kind::marker) return 2;
    const auto* series = seriesOf(*data, id->series);
    if (!series) return 0;
    switch (id->kind) {
    case Kind::values: return series->x.size();
    // Counted from the uncertainties, not from x, so a series without them has no error records.
    case Kind::errors: return series->dy.size();
    case Kind::labels: return series->markers.size();
    case Kind::marker: break;
    }
    return 0;
}

std::optional<double> LineAreaSpeedDependencePlot::numberFor(const Data* data,
                                                             const dataplot::PlotIdentifierObject& identifier,
                                                             std::uint64_t field, std::uint64_t record) {
    // Data is tested before the identifier: without data the answer is none even for an unreadable
    // number, which otherwise gives 0. A readable number whose series does not exist gives none.
    if (!data) return std::nullopt;
    const auto id = Identifier::fromIdentifier(identifier);
    if (!id) return 0.0;
    if (id->kind == Kind::marker) return markerValue(*data, field, record);
    const auto* series = seriesOf(*data, id->series);
    if (!series) return std::nullopt;
    switch (id->kind) {
    case Kind::values: return series->value(field, record);
    case Kind::errors: return series->error(field, record);
    case Kind::labels: return series->labelsValue(field, record);
    case Kind::marker: break;
    }
    return std::nullopt;
}

std::optional<dataplot::TextLayer> LineAreaSpeedDependencePlot::labelFor(const Data* data,
                                                                         const dataplot::PlotIdentifierObject& identifier,
                                                                         std::uint64_t record) {
    const auto id = Identifier::fromIdentifier(identifier);
    // The test for a negative series protects the cast to unsigned below.
    if (!data || !id || id->kind != Kind::labels || id->series < 0) return std::nullopt;
    return data->label(static_cast<std::uint64_t>(id->series), record);
}

std::optional<dataplot::GraphSymbol> LineAreaSpeedDependencePlot::symbolFor(
    const Data* data, const dataplot::PlotIdentifierObject& identifier, std::uint64_t) {
    const auto id = Identifier::fromIdentifier(identifier);
    if (!data || !id || id->kind != Kind::values) return std::nullopt;
    const auto* series = seriesOf(*data, id->series);
    if (!series) return std::nullopt;
    // Colour and theme come from the series itself, not from the plot's theme.
    return dataplot::symbol(series->symbol.value_or(dataplot::PlotSymbol::circle), series->color, series->theme);
}

std::optional<double> LineAreaSpeedDependencePlot::markerValue(const Data& data, std::uint64_t field,
                                                               std::uint64_t record) {
    if (record > 1) return std::nullopt;
    // For an x range from 100 to 500 the two records are (100, 1) and (500, 1), so the line spans
    // the whole width.
    if (field == dataplot::PlotField::scatterX) return record == 0 ? data.xRange.x0 : data.xRange.x1;
    if (field == dataplot::PlotField::scatterY) return 1.0;
    return std::nullopt;
}

std::uint64_t LineAreaSpeedDependencePlot::numberOfRecords(const dataplot::Plot& plot) {
    return recordCount(lineAreaData(), plot.identifier);
}

std::optional<double> LineAreaSpeedDependencePlot::number(const dataplot::Plot& plot, std::uint64_t field,
                                                          std::uint64_t record) {
    return numberFor(lineAreaData(), plot.identifier, field, record);
}

// Answers a whole column in one call, with the same values as number() gives one by one.
std::vector<double> LineAreaSpeedDependencePlot::numbers(const dataplot::Plot& plot, std::uint64_t field,
                                                          std::uint64_t count) {
    // The data is looked up once for all records.
    const auto* data = lineAreaData();
    std::vector<double> values(count);
    // A missing value becomes NaN instead of being dropped, so that entry i still belongs to
    // record i and the result has exactly count entries.
    for (std::uint64_t i = 0; i < count; ++i)
        values[i] = numberFor(data, plot.identifier, field, i).value_or(std::nan(""));
    return values;
}

std::optional<dataplot::TextLayer> LineAreaSpeedDependencePlot::dataLabel(const dataplot::Plot& plot,
                                                                          std::uint64_t record) {
    return labelFor(lineAreaData(), plot.identifier, record);
}


} // namespace velorametrics
