#pragma once

// How the area of line #n of chosen cluster types changes with impact speed, relative to line #n
// of a reference cluster type: one series of ratios per compared cluster type over the selected
// spectra. For the default (water) cluster type line #n is the line of length n + 1.
//
// Threads: `make` runs on the calling thread and asks the reference database once. The model is
// an immutable value; `plotData` runs on a worker, reads the spectra's lines once per call under
// their locks in one child task per spectrum, and may run on several copies at once.

#include <cstdint>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

#include "Chemistry/Clusters/ClusterType.hpp"
#include "Chemistry/LineTypes/LineType.hpp"
#include "DataPlot/PlotTheme.hpp"
#include "Velorametrics/Core/Statistics/SpeedDependence/LineAreaSpeedDependencePlotData.hpp"

namespace velorametrics {

class Spectrum;

struct LineAreaSpeedDependencePlotModel {
    dataplot::PlotTheme theme = dataplot::PlotTheme::black;
    /// The spectra selected when the model was made, in the caller's order.
    std::vector<std::shared_ptr<const Spectrum>> spectra;
    chemistry::ClusterType reference;
    /// The cluster types compared with the reference, in the caller's order.
    std::vector<chemistry::ClusterType> clusters;
    /// n, the cluster length shown in the title.
    std::int64_t clusterNumber = 0;
    bool showUncertainties = false;
    /// Line #n of the reference cluster type.
    chemistry::LineType referenceType;
    /// The backbone line type of the reference cluster type.
    chemistry::LineType backboneType;

    /// The model over the selected ones of `spectra`. None (logged as an error) when the reference
    /// database holds no cation line type of the reference cluster type at its length; throws the
    /// database's ReferenceDatabaseError when the query fails. Without a theme the user's plot
    /// theme is taken.
    static std::optional<LineAreaSpeedDependencePlotModel> make(const std::vector<std::shared_ptr<const Spectrum>>& spectra,
                                                                const chemistry::ClusterType& reference,
                                                                const std::vector<chemistry::ClusterType>& clusters,
                                                                std::int64_t clusterNumber, bool showUncertainties,
                                                                std::optional<dataplot::PlotTheme> theme);

    /// The plot data, with new identities on every call; none when nothing can be plotted or the
    /// stop was requested. Never throws.
    std::optional<LineAreaSpeedDependencePlotData> plotData(std::stop_token stop = {}) const;

    /// The cluster length looked up for a cluster type: n + 1 for the default cluster type, else n.
    std::int64_t effectiveLength(const chemistry::ClusterType& clusterType) const;
    /// The first of `candidates` that is a cation of the cluster type at its effective length.
    std::optional<chemistry::LineType> lineNumber(const chemistry::ClusterType& clusterType,
                                                  const std::vector<chemistry::LineType>& candidates) const;
};

} // namespace velorametrics
