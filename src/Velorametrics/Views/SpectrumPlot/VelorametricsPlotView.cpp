/*
 * Sets up the drawing side and the input side of the plot. The graph is made for the coordinator's
 * plot, becomes its renderer and is drawn by a host widget, which refreshes when the graph reports
 * a change. Mouse events are taken by a separate view whose tracking follows the view model.
 */
#include "Velorametrics/Views/SpectrumPlot/VelorametricsPlotView.hpp"

#include <QPointer>
#include <QVBoxLayout>

#include "DataPlot/PlotView.hpp"
#include "DataPlot/Render/PlotHostWidget.hpp"
#include "Velorametrics/Core/SpectrumPlot/SpectrumPlotGraph.hpp"
#include "Velorametrics/Views/SpectrumPlot/SpectrumPlotExport.hpp"

namespace velorametrics {

VelorametricsPlotView::VelorametricsPlotView(std::shared_ptr<VelorametricsPlotViewModel> model, QWidget* parent)
    : QWidget(parent), model_(std::move(model)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    container_ = new QWidget(this);
    // Covers the container's children as well, so mouse events pass through the drawn graph to the
    // event view lowered behind it.
    container_->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(container_);

    // The graph lives in the container: placing it there makes its hosting view; every show or
    // update action rebuilds the graph, which is then drawn at the container's size.
    const auto& plot = coordinator_.plot();
    graph_ = SpectrumPlotGraph::make(plot);
    plot->renderer = graph_;
    auto* containerLayout = new QVBoxLayout(container_);
    containerLayout->setContentsMargins(0, 0, 0, 0);
    graphView_ = new dataplot::render::PlotHostWidget(dataplot::ChartView<dataplot::DataPlot>::model(graph_), container_);
    containerLayout->addWidget(graphView_);
    graph_->graphChanged = [view = QPointer<dataplot::render::PlotHostWidget>(graphView_)] {
        if (view) view->refresh();
    };
    // Holds the graph weakly, so keeping the export view does not keep the graph alive.
    exportView_ = std::make_shared<SpectrumPlotExport>(graph_);
    model_->setPlot(plot);

    eventView_ = new uiextensions::PlotEventAccessorView(
        this, {.event = uiextensions::Binding<uiextensions::EventPointer>::constant(events_),
               .isTracking = uiextensions::Binding<bool>::to(model_->isTracking),
               .trackingOptions = uiextensions::TrackingOption::mouseMoved | uiextensions::TrackingOption::activeAlways});
    eventView_->lower();
    eventView_->updateView();
    // The first value is dropped because the view has just been updated for it.
    trackingSubscription_ = model_->isTracking.publisher().dropFirst().sink([this](const bool&) { eventView_->updateView(); });
}

// The subscription ends first, so no tracking change reaches an event view being dismantled, and
// the callback is cleared before the graph's views go. All this happens here because the members
// are destroyed before the child widgets.
VelorametricsPlotView::~VelorametricsPlotView() {
    trackingSubscription_.cancel();
    coordinator_.dismantle();
    graph_->graphChanged = nullptr;
    graph_->removeViews();
    eventView_->dismantle();
}

void VelorametricsPlotView::setPlotAction(const PlotAction& action) { coordinator_.apply(action); }

} // namespace velorametrics
