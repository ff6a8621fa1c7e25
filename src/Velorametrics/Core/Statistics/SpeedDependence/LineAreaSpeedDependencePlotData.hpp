#pragma once

// A finished line-area speed-dependence plot: per compared cluster line the area ratio over the
// reference line against impact speed, with its error bars, colour and legend text, and the
// ranges and titles of the whole plot. Plain values, built once; the plot's data source reads
// them through the lookups below.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DataPlot/Model/TextLayer.hpp"
#include "DataPlot/PlotAnnotation.hpp"
#include "DataPlot/PlotMarker.hpp"
#include "DataPlot/PlotRange.hpp"
#include "DataPlot/PlotTheme.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "Support/Color.hpp"
#include "Velorametrics/Core/SpectrumPlot/SpectrumPlotData.hpp"

namespace velorametrics {

/// Equal exactly when the ids are equal; copies share their annotation objects.
struct LineAreaSpeedDependencePlotData : HostedPlotData {
    /// One series: the ratios of one compared line type, ascending in speed.
    struct LineRatioPlotData {
        platform::UUID id = platform::UUID::random();
        /// Impact speeds, ascending, and the ratios at them.
        std::vector<double> x;
        std::vector<double> y;
        /// Empty, or three entries per point: ratio − uncertainty, ratio + uncertainty, none.
        std::vector<std::optional<double>> dy;
        support::Color color = support::Color::macOsWhite(1.0);
        /// None draws circles.
        std::optional<dataplot::PlotSymbol> symbol;
        dataplot::PlotTheme theme = dataplot::PlotTheme::black;
        std::vector<dataplot::PlotMarker> markers;
        std::vector<std::shared_ptr<dataplot::PlotAnnotation>> annotations;

        // The numbers of the series' three plots by field (x 0, y 1) and record; none for
        // another field or a record beyond the lists.
        /// The ratio points: x[record] or y[record].
        std::optional<double> value(std::uint64_t field, std::uint64_t record) const;
        /// The error bars, three records per point: x[record ÷ 3] or dy[record].
        std::optional<double> error(std::uint64_t field, std::uint64_t record) const;
        /// The marker labels: the position of markers[record].
        std::optional<double> labelsValue(std::uint64_t field, std::uint64_t record) const;
    };

    platform::UUID id = platform::UUID::random();
    /// In the order of their series index.
    std::vector<LineRatioPlotData> plotData;
    dataplot::PlotRange xRange{0.0, 1.0};
    dataplot::PlotRange yRange{0.0, 1.0};
    std::string xTitle;
    std::string yTitle;
    std::string title;
    std::vector<dataplot::PlotMarker> markers;
    /// One legend text per series.
    std::vector<std::shared_ptr<dataplot::PlotAnnotation>> annotations;
    dataplot::PlotTheme theme = dataplot::PlotTheme::black;

    friend bool operator==(const LineAreaSpeedDependencePlotData& a, const LineAreaSpeedDependencePlotData& b) {
        return a.id == b.id;
    }

    /// The text of marker `record` of series `series`; none outside the lists.
    std::optional<dataplot::TextLayer> label(std::uint64_t series, std::uint64_t record) const;
};

} // namespace velorametrics
