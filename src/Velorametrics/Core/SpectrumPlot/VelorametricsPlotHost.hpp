#pragma once

// What drives the spectrum plot: one pending action (show new data, or redraw over a time range)
// and the coordinator that turns each action into a rebuild of the graph, skipping a show of
// the picture already shown.

#include <memory>
#include <optional>

#include "DataPlot/PlotRange.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "Velorametrics/Core/SpectrumPlot/SpectrumPlotData.hpp"
#include "Velorametrics/Core/SpectrumPlot/VelorametricsPlot.hpp"

namespace velorametrics {

/// The instruction to the plot's host view: show new data (none keeps what is shown; the range is
/// not used, a show starts at the data's own time range), or redraw the current data over a time
/// range (µs).
struct PlotAction {
    enum class Kind { show, update };
    Kind kind = Kind::show;
    std::shared_ptr<const SpectrumPlotData> plotData;
    dataplot::PlotRange range;

    static PlotAction show(std::shared_ptr<const SpectrumPlotData> data, dataplot::PlotRange range = {}) {
        return {Kind::show, std::move(data), range};
    }
    static PlotAction update(dataplot::PlotRange range) { return {Kind::update, nullptr, range}; }
    friend bool operator==(const PlotAction&, const PlotAction&) = default;
};

/// One per platform view: owns the plot and remembers which picture it shows.
class VelorametricsPlotHostCoordinator {
public:
    VelorametricsPlotHostCoordinator();

    const std::shared_ptr<VelorametricsPlot>& plot() const noexcept { return plot_; }
    const std::optional<platform::UUID>& dataID() const noexcept { return dataID_; }

    /// Applies the pending action: an update always rebuilds; a show rebuilds only for data with
    /// a new id, after taking its data and theme.
    void apply(const PlotAction& action);
    /// The platform view goes away: the plot loses its renderer.
    void dismantle();

private:
    std::shared_ptr<VelorametricsPlot> plot_;
    std::optional<platform::UUID> dataID_;
};

} // namespace velorametrics
