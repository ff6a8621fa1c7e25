/*
 * Answers the graph's requests for record counts, values and labels from the spectrum data
 * currently held. Each request carries a series number, which `fromNumber` turns into a kind and
 * an index that select the array to read. Missing data or an unknown number gives zero records or
 * none. An index beyond the data makes `at` throw, so the graph must have been built from the same
 * `plotData` that answers here.
 */
#include "Velorametrics/Core/SpectrumPlot/VelorametricsPlot.hpp"

namespace velorametrics {

using Identifier = VelorametricsPlot::PlotIdentifier;
using dataplot::PlotMarker;

// The inverse of `number()`; the two must be changed together, or series would be added under
// numbers that find no data.
std::optional<Identifier> Identifier::fromNumber(std::optional<std::int64_t> number) {
    if (!number) return std::nullopt;
    const std::int64_t n = *number;
    // Lines take 10 to 1010 and markers 10000 to 11000, each for indexes 0 to 1000, so 10003 is
    // marker 3. The fixed numbers below lie outside both blocks.
    if (n >= 10 && n <= 1010) return lineValues(n - 10);
    if (n >= 10000 && n <= 11000) return markers(n - 10000);
    switch (n) {
    case 0: return of(Kind::values);
    case 1: return of(Kind::peaks);
    case -11: return of(Kind::permantentVerticalPlotMarker);
    case -10: return of(Kind::permantentHorizontalPlotMarker);
    case -14: return of(Kind::horizontalPlotMarker);
    case -15: return of(Kind::verticalPlotMarker);
    default: return std::nullopt;
    }
}

std::int64_t Identifier::number() const {
    switch (kind_) {
    case Kind::lineValues: return 10 + index_;
    case Kind::markers: return 10000 + index_;
    case Kind::values: return 0;
    case Kind::peaks: return 1;
    case Kind::permantentVerticalPlotMarker: return -11;
    case Kind::permantentHorizontalPlotMarker: return -10;
    case Kind::horizontalPlotMarker: return -14;
    case Kind::verticalPlotMarker: return -15;
    }
    return 0;
}

std::uint64_t VelorametricsPlot::numberOfRecords(std::optional<std::int64_t> number) const {
    const auto* data = spectrumData();
    const auto identifier = Identifier::fromNumber(number);
    if (!data || !identifier) return 0;
    const auto index = static_cast<std::size_t>(identifier->index());
    switch (identifier->kind()) {
    case Identifier::Kind::lineValues: return data->linePlotData.at(index).x.size();
    case Identifier::Kind::markers: {
        switch (data->markers.at(index).type) {
        case PlotMarker::MarkerType::symbol:
        case PlotMarker::MarkerType::label: return 1;
        case PlotMarker::MarkerType::verticalLine:
        // A line is drawn between two points, so it needs two records where a symbol or label
        // needs one.
        case PlotMarker::MarkerType::horizontalLine: return 2;
        case PlotMarker::MarkerType::box: return 0;
        }
        return 0;
    }
    case Identifier::Kind::values: return data->x.size();
    case Identifier::Kind::peaks: return data->xPeaks.size();
    // The plot layer's four marker series have no records in the spectrum data.
    default: return 0;
    }
}

std::optional<double> VelorametricsPlot::number(std::optional<std::int64_t> number, std::uint64_t field,
                                                std::uint64_t record) const {
    const auto* data = spectrumData();
    const auto identifier = Identifier::fromNumber(number);
    if (!data || !identifier) return std::nullopt;
    const auto index = static_cast<std::size_t>(identifier->index());
    switch (identifier->kind()) {
    case Identifier::Kind::lineValues:
        return data->linePlotData.at(index).number(static_cast<std::int64_t>(field), static_cast<std::int64_t>(record));
    // The marker's index goes last here, after field and record.
    case Identifier::Kind::markers: return data->markerValue(field, record, index);
    case Identifier::Kind::values: return data->value(field, record);
    case Identifier::Kind::peaks:
        if (field == 0) return data->xPeaks.at(record);
        if (field == 1) return data->yPeaks.at(record);
        return std::nullopt;
    default: return std::nullopt;
    }
}

std::optional<dataplot::TextLayer> VelorametricsPlot::dataLabel(std::optional<std::int64_t> number,
                                                                std::uint64_t record) const {
    const auto* data = spectrumData();
    const auto identifier = Identifier::fromNumber(number);
    // Only the peak series carries labels, so the other kinds are turned away before the index is
    // used.
    if (!data || !identifier || identifier->kind() != Identifier::Kind::peaks) return std::nullopt;
    // Two records per label: the peak and the gap behind it.
    return data->peakLabels.at(record / 2);
}

} // namespace velorametrics
