#pragma once

#include "Velorametrics/Core/Statistics/PlotHost.hpp"
#include "Velorametrics/Core/Statistics/Sequences/SequencePlotViewModel.hpp"
#include "Velorametrics/Core/Statistics/SpeedDependence/CompositionSpeedDependencePlotData.hpp"
#include "Velorametrics/Views/Statistics/CompositionSpeedDependencePlot.hpp"

namespace velorametrics {

struct CompositionSpeedDependenceGraphViewNames {
    static constexpr const char* category = "CompositionSpeedDependenceGraphView";
    static constexpr const char* created = "created CompositionSpeedDependenceGraphView.Coordinator";
    static constexpr const char* dismantled = "dismantled CompositionSpeedDependenceGraphView";
};

/// The host of the composition speed-dependence plot: draws each record once (by its id), in
/// the record's own theme.
using CompositionSpeedDependenceGraphView =
    PlotHost<CompositionSpeedDependencePlot, CompositionSpeedDependencePlotData, CompositionSpeedDependenceGraphViewNames>;

/// The composition window's plot view model: a right click changes nothing, tracking stays off.
class CompositionSpeedDependencePlotViewModel : public SequencePlotViewModel<CompositionSpeedDependencePlot> {};

} // namespace velorametrics
