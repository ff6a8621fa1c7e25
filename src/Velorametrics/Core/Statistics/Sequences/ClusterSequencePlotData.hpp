#pragma once

// The plot data of a cluster sequence: per cluster size the mass of that size's most abundant
// line against its abundance-corrected area, with the line each point stands for, the fitted
// curve and the ion fraction of the series.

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
#include "Velorametrics/Core/Statistics/Sequences/MoleculeSequencePlotData.hpp"

namespace velorametrics {

/// Immutable once made; a new `id` for every build.
struct ClusterSequencePlotData {
    /// The fitted curve: 100 masses, the model at them, the formula annotation, the parameters.
    struct FitData {
        std::vector<double> xFit;
        std::vector<double> yFit;
        std::vector<dataplot::PlotAnnotation> annotation;
        std::optional<std::vector<double>> fit;
    };

    platform::UUID id = platform::UUID::random();
    /// The points' masses and abundance-corrected areas, in ascending cluster size.
    std::vector<double> x;
    std::vector<double> y;
    /// With uncertainties three entries per point (y − √y, y + √y, none), else empty.
    std::vector<std::optional<double>> dy;
    dataplot::PlotRange xRange{0.0, 1.0};
    dataplot::PlotRange yRange{0.0, 1.0};
    /// The id of each point's line.
    std::vector<platform::UUID> lines;
    /// Each point's fill: the colour of its line's data source.
    std::vector<platform::PlatformColor> colors;
    /// `circle` for a line used for the fit, else `rectangle`.
    std::vector<dataplot::PlotSymbol> symbols;
    std::string title;
    /// One cluster-size label per point.
    std::vector<dataplot::PlotMarker> markers;
    /// The ion fraction, then the fit formula when there is a fit.
    std::vector<dataplot::PlotAnnotation> annotations;
    std::optional<FitData> fitData;
    dataplot::PlotTheme theme = dataplot::PlotTheme::black;

    friend bool operator==(const ClusterSequencePlotData& a, const ClusterSequencePlotData& b) { return a.id == b.id; }

    // The plot data source's reads, as for the molecule sequence; a field other than x and y
    // stops the program.
    std::optional<double> value(std::uint64_t field, std::uint64_t record) const;
    std::optional<double> error(std::uint64_t field, std::uint64_t record) const;
    /// Without `fitData` the curve has no records.
    std::optional<double> fitValue(std::uint64_t field, std::uint64_t record) const;
    std::optional<double> labelsValue(std::uint64_t field, std::uint64_t record) const;

    /// The line of the point nearest to `point` (x, y in data units), distances measured in
    /// fractions of the ranges (of their logarithms on a logarithmic axis); none outside the
    /// ranges, without points, or when the nearest lies `maximumDistance` or farther. Of equal
    /// distances the earlier point wins.
    std::optional<platform::UUID> lineID(const std::vector<double>& point, bool xLog, bool yLog,
                                         double maximumDistance) const;
};

} // namespace velorametrics
