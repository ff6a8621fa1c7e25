#pragma once

#include "Velorametrics/Core/Statistics/PlotHost.hpp"
#include "Velorametrics/Core/Statistics/Sequences/SequencePlotViewModel.hpp"
#include "Velorametrics/Core/Statistics/SpeedDependence/MoleculeSpeedDependencePlot.hpp"

namespace velorametrics {

struct MoleculeSpeedDependenceGraphViewNames {
    static constexpr const char* category = "MoleculeSpeedDependenceGraphView";
    static constexpr const char* created = "created MoleculeSpeedDependenceCorePlotView.Coordinator";
    static constexpr const char* dismantled = "dismantled MoleculeSpeedDependenceGraphView";
};

/// The host of the molecule speed-dependence plot.
using MoleculeSpeedDependenceGraphView =
    PlotHost<MoleculeSpeedDependencePlot, MoleculeSpeedDependencePlotData, MoleculeSpeedDependenceGraphViewNames>;

/// The molecule speed-dependence window's plot view model: a right click changes nothing.
class MoleculeSpeedDependencePlotViewModel : public SequencePlotViewModel<MoleculeSpeedDependencePlot> {};

/// The log texts of the line-area plot's host, `PlotHost<LineAreaSpeedDependencePlot,
/// LineAreaSpeedDependencePlotData, LineAreaSpeedDependenceGraphViewNames>`: it writes nothing
/// when its coordinator is made.
struct LineAreaSpeedDependenceGraphViewNames {
    static constexpr const char* category = "LineAreaSpeedDependenceGraphView";
    static constexpr const char* created = nullptr;
    static constexpr const char* dismantled = "dismantled LineAreaSpeedDependenceGraphView";
};

} // namespace velorametrics
