#pragma once

#include <memory>

#include "DataPlot/PlotInteraction.hpp"
#include "Platform/Observation/Subjects.hpp"
#include "Velorametrics/Core/SpectrumPlot/VelorametricsPlot.hpp"

namespace velorametrics {

/// The state of the plot view that the document window reaches: the current plot data source,
/// the mouse-move tracking switch and the click-action stream. Main thread only.
class VelorametricsPlotViewModel {
public:
    /// Mouse movement over the plot is tracked only while this is on.
    platform::Published<bool> isTracking{false};
    platform::PassthroughSubject<dataplot::MousePlotAction> mouseClickAction;

    const std::shared_ptr<VelorametricsPlot>& plot() const noexcept { return plot_; }
    /// The host view reports its plot once, when it makes its platform view; the previous plot
    /// is released.
    void setPlot(std::shared_ptr<VelorametricsPlot> plot) { plot_ = std::move(plot); }

private:
    std::shared_ptr<VelorametricsPlot> plot_;
};

} // namespace velorametrics
