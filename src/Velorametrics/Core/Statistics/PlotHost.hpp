#pragma once

// The host of a statistics plot: it makes the plot data source once, places it in the container
// made for it (where it makes its hosting view), and turns each action the window's model
// publishes into work on it: a show hands over a record with a new id and rebuilds the graph, an
// update rebuilds it from what the plot holds, and the take-down removes the hosting views. The
// sequence and speed-dependence windows each have one, named by a record of log texts (a null
// `created` writes no message when the coordinator is made):
//
//     struct Names {
//         static constexpr const char* category = "ClusterSequenceCorePlotView";
//         static constexpr const char* created = "created ClusterSequenceCorePlotView.Coordinator";
//         static constexpr const char* dismantled = "dismantled ClusterSequenceCorePlotView";
//     };
//     using ClusterSequenceCorePlotView = PlotHost<ClusterSequencePlot, ClusterSequencePlotData, Names>;
//
// The Qt view makes the container (through the plot layer's host widget) and reports it with
// `didMakeNSView`; tests use `makeNSView`. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

#include "DataPlot/Model/View.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "Velorametrics/Core/Statistics/SequencePlotAction.hpp"

namespace velorametrics {

template <class Plot, class Data, class Names>
class PlotHost {
public:
    /// The host's own action type; the window's model publishes it.
    using PlotAction = SequencePlotAction<Data>;

    /// Told once, when the container is made, with the container and the plot data source.
    using Update = std::function<void(const std::shared_ptr<dataplot::View>&, const std::shared_ptr<Plot>&)>;

    /// Owns the plot data source and remembers the record it shows.
    class Coordinator {
    public:
        Coordinator() : plot_(std::make_shared<Plot>()) {
            if constexpr (Names::created != nullptr) logger().debug(Names::created);
        }

        const std::shared_ptr<Plot>& plot() const noexcept { return plot_; }
        const std::optional<platform::UUID>& dataID() const noexcept { return dataID_; }

        void apply(const PlotAction& action) {
            if (action.kind == PlotAction::Kind::update) {
                plot_->setupGraph();
                return;
            }
            const auto& data = action.plotData;
            if (!data || dataID_ == data->id) return;
            assignPlotData(plot_->plotData, *data);
            plot_->theme = data->theme;
            plot_->setupGraph();
            // Recorded also when no graph could be made, so the same record is not tried again.
            dataID_ = data->id;
        }

    private:
        std::shared_ptr<Plot> plot_;
        std::optional<platform::UUID> dataID_;
    };

    explicit PlotHost(Update update = {}) : update_(std::move(update)) {}

    /// A plot holds its record as any record (`std::any`) or behind a shared base pointer.
    template <class Target> static void assignPlotData(Target& target, const Data& data) {
        if constexpr (std::is_assignable_v<Target&, const Data&>)
            target = data;
        else
            target = std::make_shared<const Data>(data);
    }

    Coordinator& coordinator() noexcept { return coordinator_; }
    const Coordinator& coordinator() const noexcept { return coordinator_; }
    const std::shared_ptr<Plot>& plot() const noexcept { return coordinator_.plot(); }

    /// A new container in which the plot has made its hosting view.
    std::shared_ptr<dataplot::View> makeNSView() {
        auto container = dataplot::View::make();
        plot()->initPlot(container, plot()->theme);
        didMakeNSView(container);
        return container;
    }
    /// The container was made elsewhere (the plot already placed in it): report it.
    void didMakeNSView(const std::shared_ptr<dataplot::View>& container) {
        if (update_) update_(container, plot());
    }
    void updateNSView(const PlotAction& action) { coordinator_.apply(action); }
    /// The view goes: the plot's hosting views are removed; its record and graph stay.
    void dismantleNSView() {
        logger().debug(Names::dismantled);
        plot()->removeViews();
    }

private:
    static const platform::Logger& logger() {
        static const platform::Logger log("edu.Marnwick.Vexa.Tolvo.Velorametrics", Names::category);
        return log;
    }

    Coordinator coordinator_;
    Update update_;
};

} // namespace velorametrics
