#pragma once

#include "Velorametrics/Views/Statistics/LineAreaSpeedDependenceView.hpp"
#include "Velorametrics/Views/Statistics/MoleculeSpeedDependenceWindow.hpp"

namespace velorametrics {

/// The "Line Area Speed Dependence" window.
using LineAreaSpeedDependenceWindow = SpeedDependenceWindow<LineAreaSpeedDependenceWindowLocator, LineAreaSpeedDependenceView>;

} // namespace velorametrics
