#pragma once

// The widget that shows a plot data source: it holds the data source's view (a `ChartView`),
// places one QCustomPlot per graph hosting view at the view's y-up frame and draws each graph.

#include <functional>
#include <memory>
#include <vector>

#include <QEvent>
#include <QWidget>

#include "DataPlot/DataPlot.hpp"
#include "DataPlot/PlotView.hpp"

class QCustomPlot;

namespace dataplot::render {

class GraphRenderer;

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

    /// Told of mouse presses, releases and moves with their window location, y up.
    std::function<void(QEvent::Type, const MouseEvent&)> mouseHandler;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void forward(QMouseEvent* event);

    ChartView<DataPlot> chart_;
    std::shared_ptr<View> window_;
    std::shared_ptr<View> plotView_;
    std::vector<QCustomPlot*> plots_;
    std::unique_ptr<GraphRenderer> renderer_;
};

} // namespace dataplot::render
