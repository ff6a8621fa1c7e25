/*
 * Looks up one number of the plot by field and indices, giving none where a list ends.
 */
#include "Velorametrics/Core/Statistics/SpeedDependence/CompositionSpeedDependencePlotData.hpp"

#include "DataPlot/Model/Plots.hpp"

namespace velorametrics {

std::optional<double> CompositionSpeedDependencePlotData::value(std::uint64_t field, std::uint64_t record,
                                                                std::uint64_t speciesIndex) const {
    if (field == dataplot::PlotField::scatterX) {
        if (record >= x.size()) return std::nullopt;
        return x[record];
    }
    if (field == dataplot::PlotField::scatterY) {
        // The record is checked first, since the species check reads that row: with 3 fractions in
        // it, index 2 is the last answered.
        if (record >= ySpecie.size() || speciesIndex >= ySpecie[record].size()) return std::nullopt;
        return ySpecie[record][speciesIndex];
    }
    return std::nullopt;
}

} // namespace velorametrics
