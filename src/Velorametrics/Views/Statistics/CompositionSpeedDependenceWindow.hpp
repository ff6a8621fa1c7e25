#pragma once

#include "Velorametrics/Views/Statistics/CompositionSpeedDependenceView.hpp"
#include "Velorametrics/Views/Statistics/MoleculeSpeedDependenceWindow.hpp"

namespace velorametrics {

/// The "Composition Speed Dependence" window.
using CompositionSpeedDependenceWindow =
    SpeedDependenceWindow<CompositionSpeedDependenceWindowLocator, CompositionSpeedDependenceView>;

} // namespace velorametrics
