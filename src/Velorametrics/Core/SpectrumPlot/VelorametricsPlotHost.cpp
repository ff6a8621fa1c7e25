/*
 * Passes pending actions to the one plot the coordinator creates and keeps, and logs when the host
 * view comes and goes.
 */
#include "Velorametrics/Core/SpectrumPlot/VelorametricsPlotHost.hpp"

#include "Platform/Foundation/Logger.hpp"

namespace velorametrics {

namespace {
const platform::Logger& logger() {
    // Built on the first call, which the language makes thread-safe, and shared by later calls.
    static const platform::Logger log("edu.Marnwick.Vexa.Tolvo.Velorametrics", "VelorametricsPlotHostView");
    return log;
}
} // namespace

VelorametricsPlotHostCoordinator::VelorametricsPlotHostCoordinator() : plot_(std::make_shared<VelorametricsPlot>()) {
    logger().debug("created VelorametricsPlotHostView.Coordinator");
}

void VelorametricsPlotHostCoordinator::apply(const PlotAction& action) {
    if (action.kind == PlotAction::Kind::update) {
        plot_->setupGraph(action.range.x0, action.range.x1);
        return;
    }
    const auto& data = action.plotData;
    if (!data || dataID_ == data->id) return;
    plot_->plotData = data;
    plot_->theme = data->theme;
    plot_->setupGraph(0, 0);
    // Recorded last, so a show whose setup throws can be applied again; an update leaves the id as
    // it is.
    dataID_ = data->id;
}

void VelorametricsPlotHostCoordinator::dismantle() {
    logger().debug("dismantled VelorametricsPlotHostView");
    plot_->renderer.reset();
}

} // namespace velorametrics
