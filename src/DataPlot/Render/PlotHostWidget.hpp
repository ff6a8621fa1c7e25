#pragma once

// The widget that shows a plot data source: it holds the data source's view (a `ChartView`),
// places one QCustomPlot per graph hosting view at the view's y-up frame and draws each graph.
// A graph of very many plots is built between events into a plot of its own, which takes the
// place of the one shown once it is complete: the window keeps answering meanwhile.

#include <functional>
#include <memory>
#include <vector>

#include <QEvent>
#include <QWidget>

#include "DataPlot/DataPlot.hpp"
#include "DataPlot/PlotView.hpp"
#include "DataPlot/Render/GraphRenderer.hpp"

class QCustomPlot;

namespace dataplot::render {

class PlotHostWidget : public QWidget {
public:
    explicit PlotHostWidget(ChartView<DataPlot> chart, QWidget* parent = nullptr);
    ~PlotHostWidget() override;

    /// The window-level view that holds the data source's view.
    const std::shared_ptr<View>& window() const noexcept { return window_; }
    const std::shared_ptr<View>& plotView() const noexcept { return plotView_; }

    /// Runs the chart's update, lays the views out and draws every hosted graph.
    void updateChart();
    /// Lays the views out and draws every hosted graph again.
    void refresh();

    /// Graphs of more plots, or of more records, than these are built between events; the others
    /// at once.
    std::size_t plotsBuiltAtOnce = 2000;
    std::uint64_t recordsBuiltAtOnce = 100000;
    /// Whether a graph is still being built between events.
    bool isBuilding() const noexcept;

    /// Told of mouse presses, releases and moves with their window location, y up.
    std::function<void(QEvent::Type, const MouseEvent&)> mouseHandler;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void forward(QMouseEvent* event);
    /// Builds on the graphs in the making for a turn of the event loop; shows the complete ones.
    void buildOn();
    void cancelBuilding(std::size_t slot);

    /// A graph built between events into a plot not yet shown; no building once complete.
    struct Pending {
        QCustomPlot* plot = nullptr;
        std::shared_ptr<GraphRenderer::Building> building;
    };

    ChartView<DataPlot> chart_;
    std::shared_ptr<View> window_;
    std::shared_ptr<View> plotView_;
    std::vector<QCustomPlot*> plots_;
    std::vector<Pending> pending_;
    /// The plots of each graph drawn last, held until the next is drawn.
    std::vector<std::shared_ptr<std::vector<std::shared_ptr<Plot>>>> held_;
    bool stepping_ = false;
    std::unique_ptr<GraphRenderer> renderer_;
};

/// Deletes at once the plots of closed hosts that still wait to be emptied between events. The
/// program calls it after its event loop, before the application object goes, which takes the
/// native windows and the style the plots use with it; a plot retired later still goes when the
/// application object ends.
void deleteRetiredPlots();

} // namespace dataplot::render
