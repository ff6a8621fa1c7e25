#pragma once

#include "Velorametrics/Core/Intents/WindowLocators.hpp"
#include "Velorametrics/Views/Statistics/ClusterSequenceView.hpp"
#include "Velorametrics/Views/Statistics/SequenceWindow.hpp"

namespace velorametrics {

/// The "Ion Cluster Sequence" window of a locator.
using ClusterSequenceWindow = SpectrumSequenceWindow<ClusterSequenceWindowLocator, ClusterSequenceView>;

} // namespace velorametrics
