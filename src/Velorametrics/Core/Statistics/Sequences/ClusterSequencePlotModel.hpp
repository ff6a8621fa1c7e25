#pragma once

// The plot request of a cluster sequence window: the members of one cluster type by size, each
// size shown by its most abundant line at its abundance-corrected area, a logistic fit through
// the points whose lines are marked for fitting, and the share of the spectrum's area that the
// chosen lines hold (the ion fraction).
//
// Every request reads the spectrum's lines once, as one snapshot; each point's `index` is the
// position of its line in that snapshot.
//
// Threads: `plotData` runs on a worker; see the molecule sequence's plot model.

#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

#include "DataPlot/PlotTheme.hpp"
#include "Platform/Foundation/PlatformColor.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "Velorametrics/Core/Statistics/Sequences/ClusterSequencePlotData.hpp"

namespace velorametrics {

class Spectrum;

struct ClusterSequencePlotModel {
    /// The plot theme as the window read it from the settings.
    dataplot::PlotTheme theme = dataplot::PlotTheme::black;
    std::shared_ptr<const Spectrum> spectrum;
    /// The cluster type of the series.
    platform::UUID clusterSequence;
    bool showFit = true;
    /// Fills the record's `dy` (√y either side of every point).
    bool showUncertainties = true;
    std::vector<double> clusterFit;
    /// The size and colour of the fit formula's text.
    double fontSize = 13.0;
    /// None: the text colour of the theme the plot is drawn in (white on `black`, black on
    /// `white`), so the formula stays readable in every theme and in the white PDF.
    std::optional<platform::PlatformColor> labelColor;

    /// The plot data, made for `white` when forced, else for `theme`; none without spectrum,
    /// cluster type or member. Throws the reference database's error of the cluster type's
    /// look-up, the fitter's error, and CancellationError when `stop` is requested.
    std::optional<ClusterSequencePlotData> plotData(bool forceWhiteTheme, std::stop_token stop = {}) const;
};

} // namespace velorametrics
