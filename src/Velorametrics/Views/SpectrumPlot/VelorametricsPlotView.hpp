#pragma once

#include <memory>

#include <QPointer>
#include <QWidget>

#include "Platform/Observation/Cancellable.hpp"
#include "UIExtensions/EventAccessor.hpp"
#include "Velorametrics/Core/SpectrumPlot/VelorametricsPlotHost.hpp"
#include "Velorametrics/Core/SpectrumPlot/VelorametricsPlotViewModel.hpp"
#include "Velorametrics/Core/SpectrumPlot/SpectrumPlotting.hpp"

namespace dataplot::render {
class PlotHostWidget;
}

namespace velorametrics {

class SpectrumPlotGraph;

/// Puts the spectrum plot into a window: a plain container in which the plot's graph is drawn,
/// with the mouse-event view behind it. The plot is reported to the view model once, when the
/// container is made; actions then rebuild the graph inside the same container and draw it.
class VelorametricsPlotView : public QWidget {
public:
    VelorametricsPlotView(std::shared_ptr<VelorametricsPlotViewModel> model, QWidget* parent = nullptr);
    ~VelorametricsPlotView() override;

    /// Applies the pending show or update action.
    void setPlotAction(const PlotAction& action);

    /// The container of the plot's graph.
    QWidget* plotHostView() const noexcept { return container_; }
    uiextensions::PlotEventAccessorView* eventView() const noexcept { return eventView_; }
    const uiextensions::EventPointer& events() const noexcept { return events_; }
    const VelorametricsPlotHostCoordinator& coordinator() const noexcept { return coordinator_; }
    /// The graph drawn in the container.
    const std::shared_ptr<SpectrumPlotGraph>& graph() const noexcept { return graph_; }
    /// Draws the plot into a PDF page at the container's size (the document's "Save as PDF...").
    const std::shared_ptr<SpectrumPlotExportView>& exportView() const noexcept { return exportView_; }

private:
    std::shared_ptr<VelorametricsPlotViewModel> model_;
    VelorametricsPlotHostCoordinator coordinator_;
    uiextensions::EventPointer events_ = std::make_shared<uiextensions::EventAccessor::Event>();
    QWidget* container_ = nullptr;
    std::shared_ptr<SpectrumPlotGraph> graph_;
    dataplot::render::PlotHostWidget* graphView_ = nullptr;
    std::shared_ptr<SpectrumPlotExportView> exportView_;
    uiextensions::PlotEventAccessorView* eventView_ = nullptr;
    platform::Cancellable trackingSubscription_;
};

} // namespace velorametrics
