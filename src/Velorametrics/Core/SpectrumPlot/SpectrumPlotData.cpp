/*
 * Sorts built markers into peak arrays and other markers, and answers coordinate queries by field
 * and record number. Field 0 means x and field 1 means y in both query methods.
 */
#include "Velorametrics/Core/SpectrumPlot/SpectrumPlotData.hpp"

#include "Platform/Foundation/Error.hpp"

namespace velorametrics {

using dataplot::PlotMarker;

void SpectrumPlotData::setBuiltMarkers(const std::vector<PlotMarker>& built) {
    for (const auto& marker : built) {
        if (marker.type == PlotMarker::MarkerType::symbol || marker.type == PlotMarker::MarkerType::label) {
            peakLabels.push_back(marker.graphLabel());
            // The gap after each coordinate keeps neighbouring peaks apart: peaks at 3 and 7 give
            // 3, gap, 7, gap, so peak i sits at index 2i. Entries are appended, so a second call
            // adds to the first.
            xPeaks.insert(xPeaks.end(), {marker.x, std::nullopt});
            yPeaks.insert(yPeaks.end(), {marker.y, std::nullopt});
        } else {
            markers.push_back(marker);
        }
    }
}

std::optional<double> SpectrumPlotData::value(std::uint64_t field, std::uint64_t record) const {
    if (field == 0) return x.at(record);
    if (field == 1) return y.at(record);
    return std::nullopt;
}

std::optional<double> SpectrumPlotData::markerValue(std::uint64_t field, std::uint64_t point,
                                                    std::uint64_t record) const {
    // Looked up before the field is tested, so a record past the end throws std::out_of_range
    // whatever the field.
    const PlotMarker& marker = markers.at(record);
    if (field > 1) return std::nullopt;
    switch (marker.type) {
    case PlotMarker::MarkerType::symbol:
    case PlotMarker::MarkerType::label: return field == 0 ? marker.x : marker.y;
    // A vertical line has one x for both end points, and `point` selects the end of its y range;
    // the horizontal line mirrors this.
    case PlotMarker::MarkerType::verticalLine: return field == 0 ? marker.x : marker.yRange.value(point);
    case PlotMarker::MarkerType::horizontalLine: return field == 0 ? marker.xRange.value(point) : marker.y;
    case PlotMarker::MarkerType::box: return std::nullopt;
    }
    return std::nullopt;
}

} // namespace velorametrics
