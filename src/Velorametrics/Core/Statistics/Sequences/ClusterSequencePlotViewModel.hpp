#pragma once

#include <optional>

#include "Velorametrics/Core/Statistics/Sequences/ClusterSequencePlot.hpp"
#include "Velorametrics/Core/Statistics/Sequences/SequencePlotViewModel.hpp"

namespace velorametrics {

/// The cluster sequence window's plot view model: a right click picks the line under it.
class ClusterSequencePlotViewModel : public SequencePlotViewModel<ClusterSequencePlot> {
public:
    /// How near a click must come to a point, in fractions of the axes' spans.
    static constexpr double pickTolerance = 0.05;

    /// Picks the line of the point nearest the right mouse-down (window points of the plot's
    /// host, y up) within the tolerance; nothing without event, plot, container or nearby point.
    void selectLine(const std::optional<dataplot::MouseEvent>& event);
};

} // namespace velorametrics
