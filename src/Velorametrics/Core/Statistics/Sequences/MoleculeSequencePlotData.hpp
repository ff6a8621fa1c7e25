#pragma once

// The plot data of a molecule sequence: one point per number of molecules (its mass against its
// share of the spectrum's total line area, in per cent), the uncertainty bars, the fitted curve
// and the labels. The molecule speed-dependence plot holds one such record per spectrum.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "DataPlot/PlotAnnotation.hpp"
#include "DataPlot/PlotMarker.hpp"
#include "DataPlot/PlotRange.hpp"
#include "DataPlot/PlotTheme.hpp"
#include "Platform/Foundation/PlatformColor.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "Support/Color.hpp"

namespace velorametrics {

namespace detail {

/// Entry `record` of a list, none past its end: the plot asks only below its counts, but a
/// record must never be read out of bounds.
template <class T> std::optional<T> sequenceEntry(const std::vector<T>& list, std::uint64_t record) {
    if (record >= list.size()) return std::nullopt;
    return list[record];
}
template <class T> std::optional<T> sequenceEntry(const std::vector<std::optional<T>>& list, std::uint64_t record) {
    if (record >= list.size()) return std::nullopt;
    return list[record];
}
/// The x (or y) of marker `record`, none past the end.
inline std::optional<double> markerCoordinate(const std::vector<dataplot::PlotMarker>& markers, std::uint64_t record,
                                              bool y) {
    if (record >= markers.size()) return std::nullopt;
    return y ? markers[record].y : markers[record].x;
}

} // namespace detail

/// The fields of a scatter-plot record that the accessors serve.
enum class SequencePlotField : std::uint64_t { x = 0, y = 1 };

/// Immutable once made; records are told apart by `id` alone (a new one for every build).
struct MoleculeSequencePlotData {
    platform::UUID id = platform::UUID::random();
    /// −1 in the molecule sequence window; the spectrum's position in a speed-dependence plot.
    std::int64_t index = -1;
    /// The points' masses and values, in ascending number of molecules.
    std::vector<double> x;
    std::vector<double> y;
    /// Three entries per point (y − dy, y + dy, none) with uncertainties, else empty.
    std::vector<std::optional<double>> dy;
    std::vector<double> xFit;
    std::vector<double> yFit;
    dataplot::PlotRange xRange{0.0, 1.0};
    dataplot::PlotRange yRange{0.0, 1.0};
    support::Color color = support::Color::macOsWhite(1.0);
    std::vector<platform::PlatformColor> colors;
    std::vector<dataplot::PlotSymbol> symbols;
    std::string title;
    /// One label per point.
    std::vector<dataplot::PlotMarker> markers;
    std::vector<dataplot::PlotAnnotation> annotations;
    dataplot::PlotTheme theme = dataplot::PlotTheme::black;

    friend bool operator==(const MoleculeSequencePlotData& a, const MoleculeSequencePlotData& b) { return a.id == b.id; }

    // What the plot data source reads, by field and record; a field other than x and y stops the
    // program. A record beyond the series concerned answers none.
    /// `x` or `y` of the point.
    std::optional<double> value(std::uint64_t field, std::uint64_t record) const;
    /// The error bar's records, three per point: `x` of point record ÷ 3, or `dy`[record].
    std::optional<double> error(std::uint64_t field, std::uint64_t record) const;
    /// The fitted curve.
    std::optional<double> fitValue(std::uint64_t field, std::uint64_t record) const;
    /// The position of the label marker.
    std::optional<double> labelsValue(std::uint64_t field, std::uint64_t record) const;
};

} // namespace velorametrics
