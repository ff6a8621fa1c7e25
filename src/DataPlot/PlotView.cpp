/*
 * Copies the geometry of a view into a plot view and passes size changes on to a delegate.
 */
#include "DataPlot/PlotView.hpp"

namespace dataplot {

std::shared_ptr<PlotView> PlotView::make(const View& view) {
    auto result = std::shared_ptr<PlotView>(new PlotView(view.frame()));
    result->setBounds(view.bounds());
    return result;
}

std::shared_ptr<PlotView> PlotView::bounds(const View& view) {
    setFrame(view.frame());
    setBounds(view.bounds());
    return std::static_pointer_cast<PlotView>(shared_from_this());
}

void PlotView::setFrameSize(GraphPoint size) {
    View::setFrameSize(size);
    // The delegate is held weakly: if it is unset or already destroyed, nobody is told.
    if (auto listener = delegate.lock()) listener->setFrameSize(size);
}

} // namespace dataplot
