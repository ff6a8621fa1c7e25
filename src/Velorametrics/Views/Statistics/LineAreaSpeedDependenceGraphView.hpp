#pragma once

#include "Velorametrics/Core/Statistics/LineAreaSpeedDependencePlotData.hpp"
#include "Velorametrics/Core/Statistics/MoleculeSpeedDependenceGraphView.hpp"
#include "Velorametrics/Core/Statistics/PlotHost.hpp"
#include "Velorametrics/Views/Statistics/LineAreaSpeedDependencePlot.hpp"

namespace velorametrics {

/// The host of the line-area speed-dependence plot.
using LineAreaSpeedDependenceGraphView =
    PlotHost<LineAreaSpeedDependencePlot, LineAreaSpeedDependencePlotData, LineAreaSpeedDependenceGraphViewNames>;

} // namespace velorametrics
