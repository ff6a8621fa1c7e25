#pragma once

#include "Velorametrics/Core/Intents/WindowLocators.hpp"
#include "Velorametrics/Views/Statistics/MoleculeSequenceView.hpp"
#include "Velorametrics/Views/Statistics/SequenceWindow.hpp"

namespace velorametrics {

/// The "Molecule Cluster Sequence" window of a locator.
using MoleculeSequenceWindow = SpectrumSequenceWindow<MoleculeSequenceWindowLocator, MoleculeSequenceView>;

} // namespace velorametrics
