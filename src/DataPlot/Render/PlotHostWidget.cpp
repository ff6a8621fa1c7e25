#include "DataPlot/Render/PlotHostWidget.hpp"

#include <algorithm>
#include <chrono>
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
    giveBackFreedMemorySoon();
}

void retire(QCustomPlot* plot) {
    plot->hide();
    plot->setParent(nullptr);
    // Only a fall-back: post routines run once the application object has torn down its windows.
    static const bool atExit = [] {
        qAddPostRoutine(deleteRetiredPlots);
        return true;
    }();
    (void)atExit;
    retiredPlots().insert(plot);
    QTimer::singleShot(0, plot, [plot] { emptyRetired(plot); });
}

QCustomPlot* makePlot(QWidget* parent) {
    auto* plot = new QCustomPlot(parent);
    plot->setAutoAddPlottableToLegend(false);
    // On screen a solid line is drawn a segment at a time: Qt strokes a long polyline wider than
    // a pixel (a spectrum's line) many times more slowly, and the joins look the same at that
    // width. Printing and images draw the polyline.
    plot->setPlottingHint(QCP::phFastPolylines, true);
    // The host handles the mouse in the plot layer's terms.
    plot->setAttribute(Qt::WA_TransparentForMouseEvents);
    return plot;
}

void showBuilt(QCustomPlot& plot) {
    // Thousands of series are drawn off the main thread; the window stays responsive.
    for (int k = 0; k < plot.plottableCount(); ++k)
        if (auto* series = dynamic_cast<SeriesPlottable*>(plot.plottable(k))) series->setDrawnInBackground(true);
    plot.show();
    plot.replot();
}

} // namespace

void deleteRetiredPlots() {
    for (auto* plot : std::exchange(retiredPlots(), {})) {
        clearPlot(*plot);
        delete plot;
    }
}

PlotHostWidget::~PlotHostWidget() {
    for (std::size_t i = 0; i < pending_.size(); ++i) cancelBuilding(i);
    for (auto* plot : plots_) retire(plot);
    for (auto& plots : held_) discardInShares(std::move(plots));
}

void PlotHostWidget::updateChart() {
    chart_.updateNSView(plotView_);
    refresh();
}

bool PlotHostWidget::isBuilding() const noexcept {
    return std::any_of(pending_.begin(), pending_.end(), [](const Pending& p) { return p.plot != nullptr; });
}

void PlotHostWidget::cancelBuilding(std::size_t slot) {
    if (slot >= pending_.size() || !pending_[slot].plot) return;
    // The building refers to the plot: it goes first.
    pending_[slot].building.reset();
    retire(std::exchange(pending_[slot].plot, nullptr));
}

void PlotHostWidget::refresh() {
    window_->setFrame({0, 0, static_cast<double>(width()), static_cast<double>(height())});
    plotView_->setFrame({0, 0, static_cast<double>(width()), static_cast<double>(height())});
    window_->layoutSubtreeIfNeeded();

    std::vector<std::shared_ptr<GraphHostingView>> views;
    collectHostingViews(*plotView_, views);
    while (plots_.size() < views.size()) plots_.push_back(makePlot(this));
    pending_.resize(plots_.size());
    held_.resize(plots_.size());
    for (std::size_t i = 0; i < plots_.size(); ++i) {
        auto* plot = plots_[i];
        // What was in the making is out of date.
        cancelBuilding(i);
        const auto graph = i < views.size() ? views[i]->hostedGraph() : nullptr;
        if (!graph) {
            discardInShares(std::exchange(held_[i], nullptr));
            plot->hide();
            continue;
        }
        // The plots of the graph drawn before are let go of between events: when the plot layer
        // made its plots anew, tens of thousands of them would otherwise go at once.
        discardInShares(std::exchange(
            held_[i], std::make_shared<std::vector<std::shared_ptr<Plot>>>(graph->allPlots())));
        const Rect inWindow{views[i]->convertToWindow({0, 0}).x, views[i]->convertToWindow({0, 0}).y,
                            views[i]->frame().width, views[i]->frame().height};
        const QRect geometry = toQt(inWindow, height()).toRect();
        // A stacked area plot has a few plots, each of a record per spectrum.
        if (graph->allPlots().size() <= plotsBuiltAtOnce && !moreRecordsThan(*graph, recordsBuiltAtOnce)) {
            plot->setGeometry(geometry);
            renderer_->build(*plot, *graph);
            showBuilt(*plot);
            continue;
        }
        // The plot shown stays until the new one is complete.
        auto* fresh = makePlot(this);
        fresh->hide();
        fresh->setGeometry(geometry);
        pending_[i] = {fresh, renderer_->startBuilding(*fresh, graph)};
    }
    if (isBuilding() && !stepping_) {
        stepping_ = true;
        QTimer::singleShot(0, this, [this] { buildOn(); });
    }
}

void PlotHostWidget::buildOn() {
    stepping_ = false;
    // Some milliseconds of building per turn of the event loop, for all graphs together: the
    // records and plots let go of between events take their share of the turn as well.
    constexpr auto budget = std::chrono::milliseconds(10);
    for (std::size_t i = 0; i < pending_.size(); ++i) {
        auto& pending = pending_[i];
        if (!pending.plot) continue;
        if (!pending.building) {
            // Complete: shown at a turn of its own, its first drawing takes a while.
            retire(std::exchange(plots_[i], std::exchange(pending.plot, nullptr)));
            showBuilt(*plots_[i]);
        } else if (renderer_->continueBuilding(*pending.building, budget)) {
            pending.building.reset();
        }
        break;
    }
    if (isBuilding()) {
        stepping_ = true;
        QTimer::singleShot(0, this, [this] { buildOn(); });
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
