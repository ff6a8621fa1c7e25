/*
 * Turns plot actions into calls on one shared plot, remembering the id of the data last shown so
 * repeated requests are skipped.
 */
#include "Velorametrics/SpectrumPlot/VelorametricsPlotHost.hpp"

#include "Platform/Foundation/Logger.hpp"

namespace velorametrics {

namespace {
const platform::Logger& logger() {
    static const platform::Logger log("edu.Marnwick.Vexa.Tolvo.Velorametrics", "VelorametricsPlotHostView");
    return log;
}
} // namespace

VelorametricsPlotHostCoordinator::VelorametricsPlotHostCoordinator() : plot_(std::make_shared<VelorametricsPlot>()) {
    logger().debug("created VelorametricsPlotHostView.Coordinator");
}

void VelorametricsPlotHostCoordinator::apply(const PlotAction& action) {
    if (const auto* update = std::get_if<PlotAction::Update>(&action.value)) {
        plot_->setupGraph(update->range.x0, update->range.x1);
        return;
    }
    // std::get throws std::bad_variant_access if the action holds neither alternative.
    const auto& show = std::get<PlotAction::Show>(action.value);
    // Only the id is compared: showing A, A, B sets up twice, and new contents under an unchanged
    // id are ignored.
    if (!show.data || dataID_ == show.data->id) return;
    plot_->plotData = show.data;
    plot_->theme = show.data->theme;
    plot_->setupGraph(0, 0);
    dataID_ = show.data->id;
}

void VelorametricsPlotHostCoordinator::dismantle() {
    logger().debug("dismantled VelorametricsPlotHostView");
    // Clears the renderer alone; plot_ and dataID_ keep their values.
    plot_->renderer.reset();
}

} // namespace velorametrics
