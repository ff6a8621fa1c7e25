#pragma once

#include "Velorametrics/Core/Statistics/PlotHost.hpp"
#include "Velorametrics/Core/Statistics/Sequences/SequencePlotViewModel.hpp"
#include "Velorametrics/Core/Statistics/SpeedDependence/LineAreaSpeedDependencePlotData.hpp"
#include "Velorametrics/Core/Statistics/SpeedDependence/MoleculeSpeedDependenceGraphView.hpp"
#include "Velorametrics/Views/Statistics/LineAreaSpeedDependencePlot.hpp"

namespace velorametrics {

/// The host of the line-area speed-dependence plot.
using LineAreaSpeedDependenceGraphView =
    PlotHost<LineAreaSpeedDependencePlot, LineAreaSpeedDependencePlotData, LineAreaSpeedDependenceGraphViewNames>;

/// The line-area window's plot view model: a right click changes nothing, tracking stays off.
class LineAreaSpeedDependencePlotViewModel : public SequencePlotViewModel<LineAreaSpeedDependencePlot> {};

} // namespace velorametrics
