#pragma once

// What belongs to a sequence window's drawn plot: the plot data source and the container the
// host made for it, and the state of the mouse, above all the line last picked with the right
// mouse button. One per window, made with the window's content and kept for its life. The
// context menus reach the plot through it for the PDF export. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DataPlot/Model/GraphPoint.hpp"
#include "DataPlot/Model/View.hpp"
#include "DataPlot/PlotInteraction.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "Platform/Observation/Cancellable.hpp"
#include "Platform/Observation/Subjects.hpp"
#include "Velorametrics/Core/Statistics/SequencePlotExport.hpp"

namespace velorametrics {

template <class Plot>
class SequencePlotViewModel {
public:
    /// Mouse-move tracking; nothing in the sequence windows turns it on.
    platform::Published<bool> isTracking{false};
    /// The line last picked with the right mouse button (cluster window only); every pick is
    /// published, also of the same line again.
    platform::Published<std::optional<platform::UUID>> mouseClickLine{std::nullopt};
    platform::Published<std::string> windowTitle{std::string()};
    bool hasControl = false;
    /// The host's container, held weakly: empty once it is gone.
    std::weak_ptr<dataplot::View> graphView;
    /// Where the click that set `mouseClickLine` was (window points, y down).
    std::optional<dataplot::GraphPoint> mouseClickPoint;
    platform::PassthroughSubject<dataplot::MousePlotAction> mouseClickAction;
    std::int64_t pannel = -1;
    /// The host's plot data source, recorded together with `graphView`.
    std::shared_ptr<Plot> plot;
    std::function<void(const std::optional<std::vector<double>>&)> completion;
    std::optional<double> temporary;
    std::vector<double> rightClickPoint;
    std::vector<platform::Cancellable> subscriptions;

    /// The host made its container: record it (weakly) and its plot data source.
    void hostDidMake(const std::shared_ptr<dataplot::View>& container, const std::shared_ptr<Plot>& source) {
        graphView = container;
        plot = source;
    }

    /// The size of the plot's container for the PDF export; none before the host handed over
    /// its plot, or when the plot has no container.
    std::optional<PlotViewSize> plotViewSize() const {
        if (!plot || !plot->plotView) return std::nullopt;
        const auto bounds = plot->plotView->bounds();
        return PlotViewSize{bounds.width, bounds.height};
    }
};

} // namespace velorametrics
