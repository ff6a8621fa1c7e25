#pragma once

#include <memory>
#include <variant>
#include <vector>

#include "Platform/Observation/Subjects.hpp"
#include "Velorametrics/SpectrumPlot/VelorametricsPlot.hpp"

namespace velorametrics {

/// One mouse action on a plot: its position in plot values and in the view (points).
struct MousePlotAction {
    enum class Kind { rightMouseDown, rightMouseUp, mouseDown, mouseUp, mouseMoved };
    Kind kind;
    std::vector<double> point;
    double locationX = 0;
    double locationY = 0;
};

/// The state of the plot view that the document window reaches: the current plot data source,
/// the mouse-move tracking switch and the click-action stream. Main thread only.
class VelorametricsPlotViewModel {
public:
    /// Mouse movement over the plot is tracked only while this is on.
    platform::Published<bool> isTracking{false};
    platform::PassthroughSubject<MousePlotAction> mouseClickAction;

    const std::shared_ptr<VelorametricsPlot>& plot() const noexcept { return plot_; }
    /// The host view reports its plot once, when it makes its platform view; the previous plot
    /// is released.
    void setPlot(std::shared_ptr<VelorametricsPlot> plot) { plot_ = std::move(plot); }

private:
    std::shared_ptr<VelorametricsPlot> plot_;
};

} // namespace velorametrics
