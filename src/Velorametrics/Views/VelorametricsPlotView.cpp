/*
 * Lays a container for the graph over a view that collects mouse events, and passes plot actions
 * on to the coordinator. The container is transparent to the mouse, so events reach the view
 * lowered behind it.
 */
#include "Velorametrics/Views/VelorametricsPlotView.hpp"

#include <QVBoxLayout>

namespace velorametrics {

VelorametricsPlotView::VelorametricsPlotView(std::shared_ptr<VelorametricsPlotViewModel> model, QWidget* parent)
    : QWidget(parent), model_(std::move(model)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    container_ = new QWidget(this);
    container_->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(container_);
    model_->setPlot(coordinator_.plot());

    eventView_ = new uiextensions::PlotEventAccessorView(
        this, {.event = uiextensions::Binding<uiextensions::EventPointer>::constant(events_),
               .isTracking = uiextensions::Binding<bool>::to(model_->isTracking),
               .trackingOptions = uiextensions::TrackingOption::mouseMoved | uiextensions::TrackingOption::activeAlways});
    eventView_->lower();
    eventView_->updateView();
    // The first value is dropped because `updateView` has just run with the current tracking
    // state.
    trackingSubscription_ = model_->isTracking.publisher().dropFirst().sink([this](const bool&) { eventView_->updateView(); });
}

VelorametricsPlotView::~VelorametricsPlotView() {
    // Cancelled first, since its handler uses `eventView_`, which is dismantled below.
    trackingSubscription_.cancel();
    coordinator_.dismantle();
    eventView_->dismantle();
}

void VelorametricsPlotView::setPlotAction(const PlotAction& action) { coordinator_.apply(action); }

} // namespace velorametrics
