#pragma once

// The finished picture of one spectrum: the sampled amplitude curve, the per-line curves, the
// peak markers with their labels, the mass scale and the axis ranges. Built in the background by
// `VelorametricsPlotModel`, handed whole to the plot on the main thread.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "DataPlot/Model/TextLayer.hpp"
#include "DataPlot/PlotAnnotation.hpp"
#include "DataPlot/PlotMarker.hpp"
#include "DataPlot/PlotRange.hpp"
#include "DataPlot/PlotTheme.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "Velorametrics/Core/Lines/LinePlotData.hpp"

namespace velorametrics {

/// Marker interface of the plot-data records a plot data source accepts.
struct HostedPlotData {
    virtual ~HostedPlotData() = default;
};

/// Equal exactly when the ids are equal: holders tell a new picture from the one shown by `id`.
/// Only the three marker arrays may change after the record is built.
struct SpectrumPlotData : HostedPlotData {
    platform::UUID id;
    dataplot::PlotTheme theme = dataplot::PlotTheme::black;
    /// Sample times, µs.
    std::vector<double> x;
    /// Amplitude at each sample.
    std::vector<double> y;
    /// One label per peak marker, in marker order.
    std::vector<std::optional<dataplot::TextLayer>> peakLabels;
    /// Two entries per peak marker: its coordinate, then a gap.
    std::vector<std::optional<double>> xPeaks;
    std::vector<std::optional<double>> yPeaks;
    double yMin = 0;
    /// The sampled time range, µs.
    dataplot::PlotRange xRange;
    double xScale = 1.0;
    dataplot::PlotRange yRange;
    double yScale = 1.0;
    std::string yTitle = "Amplitude";
    std::string title = "Spectrum";
    /// One cumulative curve per line in line-profile mode; empty in summed mode.
    std::vector<LinePlotData> linePlotData;
    /// Labelled tick markers of the mass scale (x in µs).
    std::vector<dataplot::PlotMarker> massScale;
    std::vector<dataplot::PlotAnnotation> annotations;
    /// Built markers other than symbols and labels.
    std::vector<dataplot::PlotMarker> markers;
    std::vector<dataplot::PlotMarker> verticalMarkers;
    std::vector<dataplot::PlotMarker> horizontalMarkers;
    /// Summed mode draws the amplitude curve filled.
    bool fillSpectrum = true;

    /// Splits built markers: symbols and labels become peaks (label, coordinate and a gap each),
    /// every other marker goes to `markers`; the order is kept.
    void setBuiltMarkers(const std::vector<dataplot::PlotMarker>& built);

    /// Field 0 gives x, field 1 y at the record; other fields nothing. The record must lie
    /// inside the arrays.
    std::optional<double> value(std::uint64_t field, std::uint64_t record) const;
    /// A coordinate of end point `point` (0 or 1) of `markers[record]` by the marker's type;
    /// boxes and fields other than 0 and 1 give nothing.
    std::optional<double> markerValue(std::uint64_t field, std::uint64_t point, std::uint64_t record) const;

    friend bool operator==(const SpectrumPlotData& a, const SpectrumPlotData& b) { return a.id == b.id; }
};

} // namespace velorametrics
