/*
 * Binds the cluster plot, its record type and a set of name strings into one `PlotHost` type.
 */
#pragma once

#include "Velorametrics/Core/Statistics/PlotHost.hpp"
#include "Velorametrics/Core/Statistics/Sequences/ClusterSequencePlot.hpp"

namespace velorametrics {

// Handed over as a type, so the strings are reached without an object.
struct ClusterSequenceCorePlotViewNames {
    static constexpr const char* category = "ClusterSequenceCorePlotView";
    static constexpr const char* created = "created ClusterSequenceCorePlotView.Coordinator";
    static constexpr const char* dismantled = "dismantled ClusterSequenceCorePlotView";
};

/// The host of the cluster sequence plot.
using ClusterSequenceCorePlotView = PlotHost<ClusterSequencePlot, ClusterSequencePlotData, ClusterSequenceCorePlotViewNames>;

} // namespace velorametrics
