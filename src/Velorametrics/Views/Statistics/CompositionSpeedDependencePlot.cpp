/*
 * Builds the stacked composition graph and answers the renderer's requests for it. configureGraph
 * adds one numbered plot per species; the renderer then asks for record counts and coordinates by
 * plot, and the number is read back into a species index through fromIdentifier. The member
 * functions only fetch the current composition data and pass it to the static functions, which
 * hold no state.
 */
#include "Velorametrics/Views/Statistics/CompositionSpeedDependencePlot.hpp"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "DataPlot/ColorConversions.hpp"

namespace velorametrics {

namespace {

using Data = CompositionSpeedDependencePlotData;
using Identifier = CompositionSpeedDependencePlot::PlotIdentifier;

} // namespace

std::optional<Identifier> Identifier::fromIdentifier(const dataplot::PlotIdentifierObject& object) {
    std::int64_t n = 0;
    if (const auto* i = std::get_if<std::int64_t>(&object)) {
        n = *i;
    } else if (const auto* d = std::get_if<double>(&object)) {
        // The size check has to come before the cast, because converting a real outside the
        // integer's range is undefined. So 12.0 gives species 12, while 12.5, 1000.0 and NaN give
        // none.
        if (!std::isfinite(*d) || std::trunc(*d) != *d || std::abs(*d) >= static_cast<double>(count)) return std::nullopt;
        n = static_cast<std::int64_t>(*d);
    } else {
        return std::nullopt;
    }
    if (n < 0 || n >= count) return std::nullopt;
    return Identifier{n};
}

void CompositionSpeedDependencePlot::configureGraph(const std::shared_ptr<dataplot::XYGraph>& graph) {
    const auto* data = compositionData();
    if (!this->graph() || !data) {
        configureEmptyGraph(graph);
        return;
    }
    setupAxes(graph, data->xTitle, data->xRange, "Ion Fraction (%)", data->yRange, true);
    // The fills reach down to the base of the plot area, so axis lines drawn beneath them would be
    // covered there.
    graph->plotAreaFrame->plotArea->topDownLayerOrder = {dataplot::PlotAreaLayer::axisLines};

    // The last species first: plots added later lie above, so each band shows between its own
    // line and the line of the species before it.
    std::vector<std::pair<std::shared_ptr<dataplot::ScatterPlot>, dataplot::GraphColor>> areas;
    const auto grey = dataplot::fillGraphColor(theme);
    // Counts down without letting the unsigned index pass below 0: three species give 2, 1, 0 and
    // no species gives no pass. The style lists may be shorter than the species list; a missing
    // width becomes 1, a missing line colour stays unset and a missing fill becomes the theme's
    // grey.
    for (std::size_t k = data->species.size(); k-- > 0;) {
        const double width = k < data->bound.size() ? data->bound[k] : 1.0;
        const auto line = k < data->boundColors.size() ? resolve(data->boundColors[k]) : std::nullopt;
        auto plot = addPlotIdentifiedBy(graph, Identifier{static_cast<std::int64_t>(k)}.identifier(), line, std::nullopt,
                                        {.lineWidth = static_cast<float>(width), .circleSize = 6, .labelOffset = 5});
        if (plot) areas.emplace_back(plot, k < data->fillColors.size() ? data->fillColors[k] : grey);
    }
    for (const auto& [plot, fill] : areas) {
        // Each area goes from its line to 0, not to the line below it. With lines at 40 and 100,
        // the second area is painted from 0 to 100 and the first then covers 0 to 40, which leaves
        // 40 to 100 showing.
        plot->areaFill = dataplot::Fill{fill};
        plot->areaBaseValue = 0;
    }
    for (const auto& annotation : data->annotations)
        if (annotation) annotation->annotate(graph);
    // Beside the plot area, so that it covers no band; 28 shipped species take two columns.
    graph->legendEntries = data->legend;
    graph->legendRows = 20;
    graph->legendEntriesName = "species";
}

std::uint64_t CompositionSpeedDependencePlot::recordCount(const Data* data,
                                                          const dataplot::PlotIdentifierObject& identifier) {
    // The species share one x list, so the count is the same for each readable number. Species
    // 1000 and above are refused by fromIdentifier and get 0 records.
    if (!data || !Identifier::fromIdentifier(identifier)) return 0;
    return data->x.size();
}

std::optional<double> CompositionSpeedDependencePlot::numberFor(const Data* data,
                                                                const dataplot::PlotIdentifierObject& identifier,
                                                                std::uint64_t field, std::uint64_t record) {
    const auto id = Identifier::fromIdentifier(identifier);
    if (!data || !id) return std::nullopt;
    // Only the identifier is judged here; field and record go on to the data as they come.
    return data->value(field, record, static_cast<std::uint64_t>(id->species));
}

std::optional<dataplot::TextLayer> CompositionSpeedDependencePlot::labelFor(
    const Data* data, const dataplot::PlotIdentifierObject& identifier, std::uint64_t record) {
    // This plot is known by a string, which fromIdentifier does not read, so recordCount gives 0
    // for the same identifier.
    const auto* name = std::get_if<std::string>(&identifier);
    if (!data || !name || *name != "markers" || record >= data->markers.size()) return std::nullopt;
    return data->markers[record].graphLabel();
}

std::uint64_t CompositionSpeedDependencePlot::numberOfRecords(const dataplot::Plot& plot) {
    // The data is looked up anew on each call, so an answer follows whatever plotData holds at
    // that moment.
    return recordCount(compositionData(), plot.identifier);
}

std::optional<double> CompositionSpeedDependencePlot::number(const dataplot::Plot& plot, std::uint64_t field,
                                                             std::uint64_t record) {
    return numberFor(compositionData(), plot.identifier, field, record);
}

std::optional<dataplot::TextLayer> CompositionSpeedDependencePlot::dataLabel(const dataplot::Plot& plot,
                                                                             std::uint64_t record) {
    return labelFor(compositionData(), plot.identifier, record);
}

} // namespace velorametrics
