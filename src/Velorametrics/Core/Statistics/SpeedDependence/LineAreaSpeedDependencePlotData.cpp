/*
 * Bounds-checked lookups through which the numbers and texts of a finished plot are read by field
 * and record: ratio points, error bars, marker positions and marker texts. An index beyond a list
 * gives none instead of reading outside the vector, and so does a field other than x and y.
 */
#include "Velorametrics/Core/Statistics/SpeedDependence/LineAreaSpeedDependencePlotData.hpp"

#include "DataPlot/Model/Plots.hpp"

namespace velorametrics {

namespace {

template <class T> std::optional<double> entry(const std::vector<T>& values, std::uint64_t index) {
    if (index >= values.size()) return std::nullopt;
    return values[index];
}

} // namespace

using Series = LineAreaSpeedDependencePlotData::LineRatioPlotData;

std::optional<double> Series::value(std::uint64_t field, std::uint64_t record) const {
    if (field == dataplot::PlotField::scatterX) return entry(x, record);
    if (field == dataplot::PlotField::scatterY) return entry(y, record);
    return std::nullopt;
}

std::optional<double> Series::error(std::uint64_t field, std::uint64_t record) const {
    if (record >= dy.size()) return std::nullopt;
    // Three records share one point, so records 3, 4 and 5 all give x[1], while dy holds an entry
    // of its own for each of them.
    if (field == dataplot::PlotField::scatterX) return entry(x, record / 3);
    // The entry may itself be none, as the third of each point is.
    if (field == dataplot::PlotField::scatterY) return dy[record];
    return std::nullopt;
}

std::optional<double> Series::labelsValue(std::uint64_t field, std::uint64_t record) const {
    if (record >= markers.size()) return std::nullopt;
    if (field == dataplot::PlotField::scatterX) return markers[record].x;
    if (field == dataplot::PlotField::scatterY) return markers[record].y;
    return std::nullopt;
}

std::optional<dataplot::TextLayer> LineAreaSpeedDependencePlotData::label(std::uint64_t series,
                                                                          std::uint64_t record) const {
    if (series >= plotData.size() || record >= plotData[series].markers.size()) return std::nullopt;
    return plotData[series].markers[record].graphLabel();
}

} // namespace velorametrics
