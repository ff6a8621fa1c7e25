#pragma once

#include <memory>

#include <QPointer>
#include <QWidget>

#include "Platform/Observation/Cancellable.hpp"
#include "UIExtensions/EventAccessor.hpp"
#include "Velorametrics/SpectrumPlot/VelorametricsPlotHost.hpp"
#include "Velorametrics/SpectrumPlot/VelorametricsPlotViewModel.hpp"

namespace velorametrics {

/// Puts the spectrum plot into a window: a plain container in which the plot's graph is drawn,
/// with the mouse-event view behind it. The plot is reported to the view model once, when the
/// container is made; actions then rebuild the graph inside the same container.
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

private:
    std::shared_ptr<VelorametricsPlotViewModel> model_;
    VelorametricsPlotHostCoordinator coordinator_;
    uiextensions::EventPointer events_ = std::make_shared<uiextensions::EventAccessor::Event>();
    QWidget* container_ = nullptr;
    uiextensions::PlotEventAccessorView* eventView_ = nullptr;
    platform::Cancellable trackingSubscription_;
};

} // namespace velorametrics
