/*
 * Turns a click into a picked line, changing nothing unless the plot finds a line near it.
 */
#include "Velorametrics/Core/Statistics/Sequences/ClusterSequencePlotViewModel.hpp"

namespace velorametrics {

void ClusterSequencePlotViewModel::selectLine(const std::optional<dataplot::MouseEvent>& event) {
    if (!event || !plot) return;
    const auto location = event->locationInWindow;
    const auto container = graphView.lock();
    if (!plot->plotView || !container) return;
    const double height = container->frame().height;
    const auto line = plot->line(*event, pickTolerance);
    if (!line) return;
    // Measures y from the top: height 400 and y 100 give 300. Stored before the line is sent, so
    // receivers find the new point.
    mouseClickPoint = dataplot::GraphPoint{location.x, height - location.y};
    mouseClickLine.send(*line);
}

} // namespace velorametrics
