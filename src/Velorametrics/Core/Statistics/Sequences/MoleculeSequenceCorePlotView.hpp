/*
 * Names the host type of the molecule sequence plot by instantiating `PlotHost` with the plot, its
 * data record and a struct of fixed strings; nothing here runs or holds state by itself.
 */
#pragma once

#include "Velorametrics/Core/Statistics/PlotHost.hpp"
#include "Velorametrics/Core/Statistics/Sequences/MoleculeSequencePlot.hpp"

namespace velorametrics {

struct MoleculeSequenceCorePlotViewNames {
    static constexpr const char* category = "MoleculeSequenceCorePlotView";
    static constexpr const char* created = "created MoleculeSequenceCorePlotView.Coordinator";
    static constexpr const char* dismantled = "dismantled MoleculeSequenceCorePlotView";
};

/// The host of the molecule sequence plot.
using MoleculeSequenceCorePlotView = PlotHost<MoleculeSequencePlot, MoleculeSequencePlotData, MoleculeSequenceCorePlotViewNames>;

} // namespace velorametrics
