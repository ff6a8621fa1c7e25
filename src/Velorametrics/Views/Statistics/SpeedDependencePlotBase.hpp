#pragma once

// What the line-area and composition plots share: one hosting view filling the plot view, a
// graph rebuilt from the current data on every set-up, the four axes that frame the plot area
// (titled and labelled below and left, bare lines above and right) and the empty graph shown
// without data. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "DataPlot/DataPlot.hpp"
#include "Velorametrics/Core/SpectrumPlot/SpectrumPlotData.hpp"

namespace velorametrics {

class SpeedDependencePlotBase : public dataplot::DataPlot {
public:
    // Graph geometry: no graph padding; the plot area inset left 50 (unless a plot needs more
    // room for its left axis), top 20, right 20, bottom 50.
    static constexpr double plotAreaPaddingLeft = 50, plotAreaPaddingTop = 20, plotAreaPaddingRight = 20,
                            plotAreaPaddingBottom = 50;

    /// The data shown; each plot draws only its own record type.
    std::shared_ptr<const HostedPlotData> plotData;
    // Kept at 0; nothing reads them.
    double xMarker = 0, yMarker = 0, xPermanentMarker = 0, yPermanentMarker = 0;

    /// Told after each new graph, so that the widget drawing it refreshes.
    std::function<void()> graphChanged;
    /// The graph of the last `setupGraph`, or none.
    const std::shared_ptr<dataplot::XYGraph>& graph() const noexcept { return graph_; }
    /// The hosting view the graph is drawn in, or none.
    const std::shared_ptr<dataplot::GraphHostingView>& view() const noexcept { return view_; }

    /// A new graph from `plotData` and `theme` in the hosting view; nothing without one.
    void setupGraph();
    /// Fills a graph from `plotData`, or with the empty axes when it holds no data of the plot's.
    virtual void configureGraph(const std::shared_ptr<dataplot::XYGraph>& graph) = 0;
    /// The axes without data: "Molecule Mass (u)" 1 to 10 below, an untitled 0 to 1 left.
    void configureEmptyGraph(const std::shared_ptr<dataplot::XYGraph>& graph);

    using DataPlot::show;
    using DataPlot::update;
    void show(const dataplot::PlotRange&) override { setupGraph(); }
    void update(const dataplot::PlotRange&) override { setupGraph(); }
    /// One hosting view filling the plot view, resizing with it.
    void createHostingView() override;
    /// The plot's PDF comes from `createPDF` over its hosting view.
    std::optional<platform::Data> pdfRepresentation() override { return std::nullopt; }

protected:
    SpeedDependencePlotBase() = default;
    /// The plot area's inset on the left, where the left axis's tick labels and title stand.
    explicit SpeedDependencePlotBase(double paddingLeft) : paddingLeft_(paddingLeft) {}

    /// The four axes over the ranges, positioned on the plot area's edges on linear scales. With
    /// `grid` the bottom and left axes draw major grid lines across the plot area.
    void setupAxes(const std::shared_ptr<dataplot::XYGraph>& graph, const std::string& xTitle,
                   const dataplot::PlotRange& xRange, const std::string& yTitle, const dataplot::PlotRange& yRange,
                   bool grid);

private:
    double paddingLeft_ = plotAreaPaddingLeft;
    std::shared_ptr<dataplot::XYGraph> graph_;
    std::shared_ptr<dataplot::GraphHostingView> view_;
};

} // namespace velorametrics
