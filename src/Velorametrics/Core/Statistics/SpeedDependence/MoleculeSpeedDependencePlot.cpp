/*
 * Builds the graph of several spectra's molecule sequences and answers the renderer's later
 * questions about its points. While building, a member's index in the record becomes a plot
 * number; when the renderer asks for a count, value, label or symbol, that number is turned back
 * into a kind and an index, and the answer is read from the record held in plotData. The two
 * directions share the same range tables, so they have to change together. A graph can also be
 * prepared ahead on a worker, where it travels inside the record with the plot that answers for
 * it.
 */
#include "Velorametrics/Core/Statistics/SpeedDependence/MoleculeSpeedDependencePlot.hpp"

#include <algorithm>
#include <cmath>
#include <set>

#include <fmt/format.h>

#include "DataPlot/DataPlotIdentifier.hpp"
#include "Platform/Concurrency/Task.hpp"
#include "Platform/Foundation/Error.hpp"

namespace velorametrics {

namespace {

using Kind = MoleculeSpeedDependencePlot::PlotIdentifier::Kind;

// The small ranges keep the numbers earlier builds gave; the wide ones, which nothing else uses,
// take the members beyond them.
struct Range {
    Kind kind;
    // The number of member 0. The range is half-open: errors with first 200 and count 100 cover
    // 200 to 299.
    std::int64_t first;
    std::int64_t count;
};
constexpr Range smallRanges[]{{Kind::values, 100, 100}, {Kind::errors, 200, 100}, {Kind::labels, 10000, 1000}};
constexpr Range wideRanges[]{{Kind::values, 1000000, 1000000}, {Kind::errors, 2000000, 1000000},
                             {Kind::labels, 3000000, 1000000}};

// Accepts an integer, or a real without a fraction: 105.0 gives 105, while 105.5, NaN and infinity
// give none. The bound of 9.0e15 lies just below 2^53, up to which a double holds whole numbers
// exactly, and keeps the cast within int64.
std::optional<std::int64_t> wholeNumber(const dataplot::PlotIdentifierObject& object) {
    if (const auto* i = std::get_if<std::int64_t>(&object)) return *i;
    if (const auto* d = std::get_if<double>(&object)) {
        if (!std::isfinite(*d) || std::trunc(*d) != *d || std::abs(*d) > 9.0e15) return std::nullopt;
        return static_cast<std::int64_t>(*d);
    }
    return std::nullopt;
}

} // namespace

// The small table is searched first, so a wide number is given only once the member outgrows its
// small range: values 99 gives 199, values 100 gives 1000100. Labels change over later, at member
// 1000, which gives 3001000.
std::int64_t MoleculeSpeedDependencePlot::PlotIdentifier::number() const {
    if (kind == Kind::marker) return 0;
    for (const auto* table : {smallRanges, wideRanges})
        for (std::size_t i = 0; i < 3; ++i)
            if (table[i].kind == kind && member < table[i].count) return table[i].first + member;
    return 0;
}

// Undoes number(): 250 gives errors 50, and 300 lies in no range and gives none. A wide number
// with a low member is accepted too, so 1000005 and 105 both give values 5, though number() yields
// only 105.
std::optional<MoleculeSpeedDependencePlot::PlotIdentifier>
MoleculeSpeedDependencePlot::PlotIdentifier::fromIdentifier(const dataplot::PlotIdentifierObject& object) {
    const auto n = wholeNumber(object);
    if (!n) return std::nullopt;
    // Tested apart because no range in the tables contains 0.
    if (*n == 0) return marker();
    for (const auto* table : {smallRanges, wideRanges})
        for (std::size_t i = 0; i < 3; ++i)
            if (*n >= table[i].first && *n < table[i].first + table[i].count)
                return PlotIdentifier{table[i].kind, *n - table[i].first};
    return std::nullopt;
}

double moleculeSpeedDependenceMarkerValue(const MoleculeSpeedDependencePlotData& data, std::uint64_t field,
                                          std::uint64_t record) {
    if (field == 1) return 1;
    if (field == 0) {
        if (record == 0) return data.xRange.x0;
        if (record == 1) return data.xRange.x1;
        platform::fatalError("Index out of bounds");
    }
    // The text carries the source line through __LINE__, so it changes whenever lines above it are
    // added or removed.
    platform::fatalError(fmt::format("MoleculeSpeedDependencePlotData.markerValue(field:record:): field case "
                                     "undefined (Velorametrics/MoleculeSpeedDependencePlot:{}) field {}",
                                     __LINE__, field));
}

// The shared bounds check of the answers below. The pointer leads into the record in plotData and
// is valid only as long as that record stays in place.
const MoleculeSequencePlotData* MoleculeSpeedDependencePlot::member(const PlotIdentifier& id) const {
    const auto* data = record();
    if (!data || id.member < 0 || static_cast<std::size_t>(id.member) >= data->plotData.size()) return nullptr;
    return &data->plotData[static_cast<std::size_t>(id.member)];
}

std::uint64_t MoleculeSpeedDependencePlot::recordCount(const std::optional<PlotIdentifier>& id) const {
    if (!record() || !id) return 0;
    // Answered before the member lookup: the marker line belongs to no member and has its two ends
    // even when the record has no members.
    if (id->kind == Kind::marker) return 2;
    const auto* m = member(*id);
    if (!m) return 0;
    switch (id->kind) {
    case Kind::values: return m->x.size();
    // Counted by the errors and not by x, so a member without errors has no error records.
    case Kind::errors: return m->dy.size();
    case Kind::labels: return m->markers.size();
    case Kind::marker: break;
    }
    return 0;
}

std::optional<double> MoleculeSpeedDependencePlot::number(const std::optional<PlotIdentifier>& id, std::uint64_t field,
                                                          std::uint64_t record) const {
    // A plot without a valid identifier reads as 0.0, whereas a missing record or member gives no
    // value.
    if (!id) return 0.0;
    const auto* data = this->record();
    if (!data) return std::nullopt;
    // The marker function stops the program on an index it does not know, so only the pairs it can
    // answer are passed on.
    if (id->kind == Kind::marker) {
        // y is 1 for any record; x only has the line's two ends.
        if (field == 1 || (field == 0 && record <= 1)) return moleculeSpeedDependenceMarkerValue(*data, field, record);
        return std::nullopt;
    }
    const auto* m = member(*id);
    if (!m) return std::nullopt;
    switch (id->kind) {
    case Kind::values: return m->value(field, record);
    case Kind::errors: return m->error(field, record);
    case Kind::labels: return m->labelsValue(field, record);
    case Kind::marker: break;
    }
    return std::nullopt;
}

std::optional<dataplot::TextLayer> MoleculeSpeedDependencePlot::label(const std::optional<PlotIdentifier>& id,
                                                                      std::uint64_t record) const {
    if (!id || id->kind != Kind::labels) return std::nullopt;
    const auto* m = member(*id);
    if (!m || record >= m->markers.size()) return std::nullopt;
    // The parameter hides the method record(), hence the explicit this. The result is not null
    // here, since member() has already found a record.
    return this->record()->dataLabel(static_cast<std::size_t>(id->member), record);
}

std::optional<dataplot::GraphSymbol> MoleculeSpeedDependencePlot::recordSymbol(const std::optional<PlotIdentifier>& id,
                                                                               std::uint64_t record) const {
    // Only the line's points carry a circle; error bars, labels and the marker get no symbol.
    if (!id || id->kind != Kind::values) return std::nullopt;
    const auto* m = member(*id);
    if (!m || record >= m->x.size()) return std::nullopt;
    return dataplot::symbol(dataplot::PlotSymbol::circle, support::Color::cornflowerBlueCrayola(1.0), m->theme);
}

std::uint64_t MoleculeSpeedDependencePlot::numberOfRecords(const dataplot::Plot& plot) {
    return recordCount(PlotIdentifier::fromIdentifier(plot.identifier));
}
std::optional<double> MoleculeSpeedDependencePlot::number(const dataplot::Plot& plot, std::uint64_t field,
                                                          std::uint64_t record) {
    return number(PlotIdentifier::fromIdentifier(plot.identifier), field, record);
}
std::optional<dataplot::TextLayer> MoleculeSpeedDependencePlot::dataLabel(const dataplot::Plot& plot,
                                                                          std::uint64_t record) {
    return label(PlotIdentifier::fromIdentifier(plot.identifier), record);
}
std::optional<dataplot::GraphSymbol> MoleculeSpeedDependencePlot::symbol(const dataplot::Plot& plot,
                                                                         std::uint64_t record) {
    return recordSymbol(PlotIdentifier::fromIdentifier(plot.identifier), record);
}

MoleculeSpeedDependencePlotData MoleculeSpeedDependencePlot::withGraph(MoleculeSpeedDependencePlotData data,
                                                                      std::stop_token stop) {
    auto source = std::make_shared<MoleculeSpeedDependencePlot>();
    source->theme = data.theme;
    // Cleared before the copy below, so the source's own record holds no graph: an earlier one is
    // not kept alive through it, and builtGraph() on the source returns null.
    data.graph.reset();
    source->plotData = data;
    source->stop_ = std::move(stop);
    auto graph = source->buildUnhostedGraph();
    // The token serves this build only. A default token never reports a stop, so a later build by
    // the source cannot be cancelled by a study that has ended.
    source->stop_ = {};
    data.graph = std::make_shared<const MoleculeSpeedDependenceGraph>(
        MoleculeSpeedDependenceGraph{std::move(graph), std::move(source)});
    return data;
}

// After a theme change this returns null until a record made in the new theme is set.
std::shared_ptr<dataplot::XYGraph> MoleculeSpeedDependencePlot::builtGraph() const {
    const auto* data = record();
    if (!data || !data->graph || data->theme != theme) return nullptr;
    return data->graph->graph;
}

void MoleculeSpeedDependencePlot::buildGraph(const std::shared_ptr<dataplot::XYGraph>& graph) {
    const auto* data = record();
    // Without a record the graph gets bare axes, x from 1 to 10 and y from 0 to 1, and no plots.
    if (!data) {
        auto bottom = formatXAxis(graph, {.title = "Molecule Mass (u)", .xRange = {1.0, 10.0}, .xScale = 1});
        auto top = formatXAxis(graph, {.xRange = {1.0, 10.0}, .xScale = 1, .gridLines = true, .noLabels = true,
                                       .tickMarks = false, .upperAxis = true});
        auto left = formatYAxis(graph, {.title = "", .yRange = {0.0, 1.0}, .yScale = 1});
        auto right = formatYAxis(graph, {.yRange = {0.0, 1.0}, .yScale = 1, .gridLines = true, .tickMarks = false,
                                         .rightAxis = true});
        setupAxis(graph, bottom, top, left, right, dataplot::ScaleType::linear, dataplot::ScaleType::linear);
        return;
    }
    add(data->title, graph, {0, 0});
    // The top axis marks the members: ticks at the markers, their labels; both sets.
    std::set<double> ticks;
    std::vector<dataplot::AxisLabel> labels;
    // Spectra can share members, so the same marker may come up repeatedly. The set folds equal x
    // values into one tick, and a marker without a label still leaves its tick.
    for (const auto& marker : data->markers) {
        ticks.insert(marker.x);
        auto label = marker.axisLabel();
        if (!label) continue;
        // A label is a duplicate only if both text and location match; two different texts at one
        // location are both kept.
        const bool seen = std::any_of(labels.begin(), labels.end(), [&](const dataplot::AxisLabel& other) {
            return other.text == label->text && other.tickLocation == label->tickLocation;
        });
        if (!seen) labels.push_back(std::move(*label));
    }
    auto bottom = formatXAxis(graph, {.title = data->xTitle, .xRange = data->xRange, .xScale = 1});
    // Takes the same x range as the bottom axis, so the ticks stand above the members' points.
    auto top = formatXAxis(graph, {.xRange = data->xRange, .xScale = 1, .gridLines = true, .tickMarks = true,
                                   .tickLocations = ticks, .axisLabels = labels, .upperAxis = true});
    auto left = formatYAxis(graph, {.title = data->yTitle, .yRange = data->yRange, .yScale = 1});
    auto right = formatYAxis(graph, {.yRange = data->yRange, .yScale = 1, .gridLines = true, .tickMarks = false,
                                     .rightAxis = true});
    setupAxis(graph, bottom, top, left, right, dataplot::ScaleType::linear, dataplot::ScaleType::linear);
    for (std::size_t k = 0; k < data->plotData.size(); ++k) {
        // Looks for a stop before the first member and then every 1024 members.
        if (k % 1024 == 0) platform::checkCancellation(stop_);
        const auto& m = data->plotData[k];
        const auto index = static_cast<std::int64_t>(k);
        // The index is all that ties the plot to its data: member 3 is added as 103 and its error
        // bars as 203, and the answers look up plotData[3]. The order of the members must
        // therefore not change while the graph is in use.
        addPlotIdentifiedBy(graph, PlotIdentifier::values(index).number(), resolve(m.color), std::nullopt,
                            {.lineWidth = 1});
        if (!m.dy.empty())
            addPlotIdentifiedBy(graph, PlotIdentifier::errors(index).number(), std::nullopt, std::nullopt,
                                {.lineWidth = 1});
    }
    placeAnnotations(graph, data->annotations);
    graph->legendEntriesName = "spectra"; // one entry per spectrum, named by its speed
}

} // namespace velorametrics
