#include "DataPlot/Render/PlotHostWidget.hpp"

#include <set>
#include <utility>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QTimer>
#include <QResizeEvent>
#include <qcustomplot.h>

#include "DataPlot/Render/GraphRenderer.hpp"
#include "DataPlot/Render/SeriesPlottable.hpp"
#include "DataPlot/Render/YUp.hpp"

namespace dataplot::render {

namespace {

void collectHostingViews(const View& view, std::vector<std::shared_ptr<GraphHostingView>>& into) {
    for (const auto& sub : view.subviews()) {
        if (auto hosting = std::dynamic_pointer_cast<GraphHostingView>(sub)) into.push_back(hosting);
        collectHostingViews(*sub, into);
    }
}

} // namespace

PlotHostWidget::PlotHostWidget(ChartView<DataPlot> chart, QWidget* parent)
    : QWidget(parent), chart_(std::move(chart)), window_(View::make()), renderer_(std::make_unique<GraphRenderer>()) {
    plotView_ = chart_.makeNSView();
    plotView_->autoresizingMask = View::widthSizable | View::heightSizable;
    window_->addSubview(plotView_);
    setMouseTracking(true);
}

namespace {

/// The plots of closed windows, emptied a share at a time between events: a plot of tens of
/// thousands of graphs takes a while to delete, which a closing window would spend at once.
/// What is left when the application ends goes then.
std::set<QCustomPlot*>& retiredPlots() {
    static std::set<QCustomPlot*> plots;
    return plots;
}

void emptyRetired(QCustomPlot* plot) {
    // Some milliseconds of deletion per turn of the event loop.
    constexpr std::size_t share = 4000;
    if (clearPlot(*plot, share)) {
        QTimer::singleShot(0, plot, [plot] { emptyRetired(plot); });
        return;
    }
    retiredPlots().erase(plot);
    delete plot;
}

void retire(QCustomPlot* plot) {
    plot->hide();
    plot->setParent(nullptr);
    static const bool atExit = [] {
        qAddPostRoutine([] {
            for (auto* plot : std::exchange(retiredPlots(), {})) {
                clearPlot(*plot);
                delete plot;
            }
        });
        return true;
    }();
    (void)atExit;
    retiredPlots().insert(plot);
    QTimer::singleShot(0, plot, [plot] { emptyRetired(plot); });
}

} // namespace

PlotHostWidget::~PlotHostWidget() {
    for (auto* plot : plots_) retire(plot);
}

void PlotHostWidget::updateChart() {
    chart_.updateNSView(plotView_);
    refresh();
}

void PlotHostWidget::refresh() {
    window_->setFrame({0, 0, static_cast<double>(width()), static_cast<double>(height())});
    plotView_->setFrame({0, 0, static_cast<double>(width()), static_cast<double>(height())});
    window_->layoutSubtreeIfNeeded();

    std::vector<std::shared_ptr<GraphHostingView>> views;
    collectHostingViews(*plotView_, views);
    while (plots_.size() < views.size()) {
        auto* plot = new QCustomPlot(this);
        plot->setAutoAddPlottableToLegend(false);
        // The host handles the mouse in the plot layer's terms.
        plot->setAttribute(Qt::WA_TransparentForMouseEvents);
        plots_.push_back(plot);
    }
    for (std::size_t i = 0; i < plots_.size(); ++i) {
        auto* plot = plots_[i];
        const auto graph = i < views.size() ? views[i]->hostedGraph() : nullptr;
        if (!graph) {
            plot->hide();
            continue;
        }
        const Rect inWindow{views[i]->convertToWindow({0, 0}).x, views[i]->convertToWindow({0, 0}).y,
                            views[i]->frame().width, views[i]->frame().height};
        plot->setGeometry(toQt(inWindow, height()).toRect());
        renderer_->build(*plot, *graph);
        // Thousands of series are drawn off the main thread; the window stays responsive.
        for (int k = 0; k < plot->plottableCount(); ++k)
            if (auto* series = dynamic_cast<SeriesPlottable*>(plot->plottable(k))) series->setDrawnInBackground(true);
        plot->show();
        plot->replot();
    }
}

void PlotHostWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    refresh();
}

void PlotHostWidget::forward(QMouseEvent* event) {
    if (mouseHandler) mouseHandler(event->type(), MouseEvent{fromQt(event->position(), height())});
}

void PlotHostWidget::mousePressEvent(QMouseEvent* event) { forward(event); }
void PlotHostWidget::mouseReleaseEvent(QMouseEvent* event) { forward(event); }
void PlotHostWidget::mouseMoveEvent(QMouseEvent* event) { forward(event); }

} // namespace dataplot::render
