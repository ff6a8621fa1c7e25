#pragma once

// A finished composition speed-dependence plot: the speeds of the spectra and, per species (line
// type), its name, fill, boundary line and cumulative ion fraction in each spectrum, with the
// ranges, titles and species labels. A plain value, built once; the plot's data source reads it
// through `value`.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DataPlot/Model/GraphColor.hpp"
#include "DataPlot/Model/TextLayer.hpp"
#include "DataPlot/PlotAnnotation.hpp"
#include "DataPlot/PlotMarker.hpp"
#include "DataPlot/PlotRange.hpp"
#include "DataPlot/PlotTheme.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "Support/Color.hpp"
#include "Velorametrics/Core/Statistics/SharedRecords.hpp"
#include "Velorametrics/Core/SpectrumPlot/SpectrumPlotData.hpp"

namespace velorametrics {

/// Equal exactly when the ids are equal; copies share their annotation objects.
struct CompositionSpeedDependencePlotData : HostedPlotData {
    platform::UUID id = platform::UUID::random();
    dataplot::PlotTheme theme = dataplot::PlotTheme::black;
    /// One speed per row (spectrum), ascending.
    std::vector<double> x;
    /// Not drawn.
    std::vector<double> xFit;
    std::vector<double> yFit;
    /// The species' names, by ascending mass.
    std::vector<std::string> species;
    /// Per species.
    std::vector<dataplot::GraphColor> fillColors;
    /// Per row, one entry per species: the fraction of species 0 to i, in per cent. Shared by the
    /// copies: the window, its plot action and the host each hold one, and 20,000 rows took the
    /// main thread 25 to 45 ms to copy and free at each replot.
    SharedRecords<std::vector<double>> ySpecie;
    /// Per species: the width (3.0 or 1.0) and colour of its boundary line.
    std::vector<double> bound;
    std::vector<support::Color> boundColors;
    dataplot::PlotRange xRange{0.0, 1.0};
    dataplot::PlotRange yRange{0.0, 100.0};
    std::vector<dataplot::PlotMarker> markers;
    /// The species labels.
    std::vector<std::shared_ptr<dataplot::PlotAnnotation>> annotations;
    /// The legend beside the plot area, the lowest band first.
    std::vector<dataplot::TextLayer> legend;
    /// Not drawn.
    std::vector<double> y;
    std::string xTitle;
    std::string yTitle;

    friend bool operator==(const CompositionSpeedDependencePlotData& a, const CompositionSpeedDependencePlotData& b) {
        return a.id == b.id;
    }

    /// The x field (0) of a record is its row's speed, the y field (1) the cumulative fraction of
    /// species `speciesIndex` in that row; none for another field or an index beyond the lists.
    std::optional<double> value(std::uint64_t field, std::uint64_t record, std::uint64_t speciesIndex) const;
};

} // namespace velorametrics
