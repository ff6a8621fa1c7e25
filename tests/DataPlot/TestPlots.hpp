#pragma once

// Small plot data sources for the plot-layer tests: one hosting view that fills the plot view
// (as the application's plots make it), records from two arrays, and a graph with four axes.

#include <QApplication>

#include "DataPlot/DataPlot.hpp"
#include "DataPlot/DataPlotWithMarkers.hpp"
#include "PlatformQt/QtMainQueue.hpp"

namespace dataplot::testing {

/// The application object the renderer and the PDF writer need, and the program's executors
/// over its event loop and the worker pool (the drawings off the main thread run there); made once.
inline void ensureApplication() {
    static int argc = 1;
    static char name[] = "DataPlotTests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        QApplication* made = QApplication::instance() ? nullptr : new QApplication(argc, argv);
        platformqt::installApplicationExecutors();
        return made;
    }();
    (void)app;
}

template <class Base> class RecordPlot : public Base {
public:
    std::vector<double> xs{1, 2, 3, 4};
    std::vector<double> ys{1, 4, 9, 16};
    int shows = 0;
    PlotRange presented;

    using Base::show;

    void show(const PlotRange& range) override {
        ++shows;
        presented = range;
    }
    void createHostingView() override {
        this->removeViews();
        if (!this->plotView) return;
        this->plotView->autoresizingMask = View::widthSizable | View::heightSizable;
        auto view = GraphHostingView::make(this->plotView->bounds());
        view->autoresizingMask = View::widthSizable | View::heightSizable;
        this->plotView->addSubview(view);
        this->plotViews.push_back(view);
    }
    std::optional<platform::Data> pdfRepresentation() override { return std::nullopt; }

    std::uint64_t numberOfRecords(const Plot&) override { return xs.size(); }
    std::optional<double> number(const Plot&, std::uint64_t field, std::uint64_t record) override {
        const auto& values = field == PlotField::scatterX ? xs : ys;
        if (record >= values.size() || std::isnan(values[record])) return std::nullopt;
        return values[record];
    }

    /// The graph of the main hosting view with bottom, top, left and right axes.
    std::shared_ptr<XYGraph> fourAxisGraph(PlotRange x, PlotRange y) {
        auto graph = this->format(this->plotViews.at(0), {10, 10, 30, 10}, {60, 10, 60, 50});
        XAxisOptions bottom{.title = "Mass (u)", .xRange = x, .gridLines = true};
        XAxisOptions top{.xRange = x, .noLabels = true, .upperAxis = true};
        YAxisOptions left{.title = "Amplitude (V)", .yRange = y, .gridLines = true};
        YAxisOptions right{.yRange = y, .noLabels = true, .rightAxis = true};
        auto x1 = this->formatXAxis(graph, bottom);
        auto x2 = this->formatXAxis(graph, top);
        auto y1 = this->formatYAxis(graph, left);
        auto y2 = this->formatYAxis(graph, right);
        this->setupAxis(graph, x1, x2, y1, y2, ScaleType::linear, ScaleType::linear);
        this->plotGraphs.push_back(graph);
        return graph;
    }
};

using SimplePlot = RecordPlot<DataPlot>;
using MarkerPlot = RecordPlot<DataPlotWithMarkers>;

/// A marker plot whose identifier type names the markers.
class IdentifiedMarkerPlot : public MarkerPlot {
public:
    PlotIdentifierObject markerIdentifier(DataPlotMarker marker) const override {
        return markerIdentifierOf<DefaultPlotWithMarkerIdentifier>(marker);
    }
};

/// A data source of its kind in a window-sized plot view inside a window view.
template <class T> std::shared_ptr<T> placed(Rect frame = {0, 0, 400, 300}, PlotTheme theme = PlotTheme::white) {
    auto window = View::make(frame);
    auto view = View::make({0, 0, frame.width, frame.height});
    window->addSubview(view);
    auto plot = DataPlot::make<T>(view, theme);
    // The window view lives as long as the test keeps the plot view's superview alive.
    static std::vector<std::shared_ptr<View>> windows;
    windows.push_back(window);
    return plot;
}

} // namespace dataplot::testing
