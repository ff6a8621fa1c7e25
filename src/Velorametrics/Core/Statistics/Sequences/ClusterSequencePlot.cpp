/*
 * Picks each point's symbol from the record and finds the line under a mouse event, leaving the
 * nearest-point search to the record's `lineID`.
 */
#include "Velorametrics/Core/Statistics/Sequences/ClusterSequencePlot.hpp"

#include <cmath>

#include "DataPlot/ColorConversions.hpp"

namespace velorametrics {

std::optional<SequencePlotIdentifier> sequencePlotIdentifier(const dataplot::PlotIdentifierObject& object) {
    return dataplot::identifierFrom<SequencePlotIdentifier>(object);
}

std::optional<dataplot::GraphSymbol> ClusterSequencePlot::pointSymbol(const ClusterSequencePlotData& data,
                                                                      std::uint64_t record) const {
    // The record keeps one symbol and one colour per point; a shorter list draws the plot's own.
    if (record >= data.symbols.size() || record >= data.colors.size()) return std::nullopt;
    return dataplot::symbol(data.symbols[record], dataplot::getGraphColor(data.colors[record]), data.theme);
}

std::optional<platform::UUID> ClusterSequencePlot::line(const dataplot::MouseEvent& event, double tolerance) const {
    if (!graph_ || !graph_->defaultPlotSpace) return std::nullopt;
    const auto point = graph_->plotPoint(*graph_->defaultPlotSpace, event);
    if (!point) return std::nullopt;
    std::vector<double> coordinates;
    // Dropping a NaN or infinite coordinate of a two-value point leaves one value, which `lineID`
    // rejects as too short.
    for (double value : *point)
        if (std::isfinite(value)) coordinates.push_back(value);
    const auto* data = record();
    if (!data) return std::nullopt;
    // Both flags are false because the axes are linear; a `tolerance` of 0.02 means 2 percent of
    // the axis spans.
    return data->lineID(coordinates, false, false, tolerance);
}

} // namespace velorametrics
