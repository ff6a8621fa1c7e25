/*
 * Lays out a plot with an optional colour bar at its trailing side and fills in the bar and an
 * empty figure. setViews builds the hosting views, the format methods create the graphs in them,
 * and only then can createColorbar and renderEmptyPlot draw, since both return at once without
 * their graph. Whether a bar is shown decides the constraints in setViews and the frames in
 * setFrameSize alike.
 */
#include "DataPlot/ColorbarPlot.hpp"

#include "DataPlot/ColorTables/PlotColorTable.hpp"

namespace dataplot {

namespace {

std::shared_ptr<GraphHostingView> makeHostingView(View& plotView) {
    auto view = GraphHostingView::make();
    // The view resists being squeezed vertically far more than horizontally, so its content gives
    // way in width first.
    view->setContentCompressionResistancePriority(999, LayoutOrientation::vertical);
    view->setContentCompressionResistancePriority(250, LayoutOrientation::horizontal);
    // Switched off because setViews positions the view with its own constraints, which ones
    // derived from the frame would contradict.
    view->translatesAutoresizingMaskIntoConstraints = false;
    view->autoresizesSubviews = true;
    plotView.addSubview(view);
    return view;
}

using A = LayoutAttribute;

} // namespace

void ColorbarPlot::setViews() {
    // Clears the result of an earlier call first. Otherwise colorbarView would survive a change to
    // a layout without a bar. When plotView is missing, both view members stay empty.
    removeViews();
    if (!plotView) return;
    plotView->autoresizingMask = View::widthSizable | View::heightSizable;
    plotView->autoresizesSubviews = true;
    plotView->translatesAutoresizingMaskIntoConstraints = false;

    figureView = makeHostingView(*plotView);
    plotViews.push_back(figureView);
    // These three edges hold with or without a bar; only the trailing edge of the figure depends
    // on it and is added below.
    std::vector<std::shared_ptr<LayoutConstraint>> constraints{
        LayoutConstraint::make(figureView, A::bottom, plotView, A::bottom),
        LayoutConstraint::make(figureView, A::top, plotView, A::top),
        LayoutConstraint::make(figureView, A::leading, plotView, A::leading),
    };
    if (showsColorBar()) {
        colorbarView = makeHostingView(*plotView);
        plotViews.push_back(colorbarView);
        constraints.push_back(LayoutConstraint::make(colorbarView, A::bottom, plotView, A::bottom));
        constraints.push_back(LayoutConstraint::make(colorbarView, A::top, plotView, A::top));
        // The figure ends where the bar begins and the bar ends at the edge of plotView. As the
        // bar's width is fixed, the figure takes up the rest.
        constraints.push_back(LayoutConstraint::make(figureView, A::trailing, colorbarView, A::leading));
        constraints.push_back(LayoutConstraint::make(colorbarView, A::trailing, plotView, A::trailing));
        // Activated at once and not added to the list, which holds only the constraints between
        // two views.
        LayoutConstraint::make(colorbarView, A::width, nullptr, A::notAnAttribute, 1, colorbarWidth)->setActive(true);
    } else {
        constraints.push_back(LayoutConstraint::make(figureView, A::trailing, plotView, A::trailing));
    }
    LayoutConstraint::activate(constraints);
}

void ColorbarPlot::removeViews() {
    DataPlot::removeViews();
    // These members share ownership with plotViews, so the views would stay alive if the members
    // were not reset as well.
    colorbarView.reset();
    figureView.reset();
}

void ColorbarPlot::formatColorBarPlotViews() {
    formatFigureView();
    formatColorbarView();
}

void ColorbarPlot::formatFigureView() { figureGraph = format(figureView, {0, 0, 0, 0}, {70, 20, 20, 50}); }

void ColorbarPlot::formatColorbarView() {
    // Returns without touching colorbarGraph, which keeps its previous value.
    if (colorCodeIsNone()) return;
    colorbarGraph = format(colorbarView, {0, 0, 0, 0}, {50, 20, 20, 50});
}

void ColorbarPlot::setFrameSize(GraphPoint size) {
    // The same split as the constraints, in numbers: for a size of 600 by 400 and a bar width of
    // 80, the figure gets x 0 and width 520, the bar x 520 and width 80. Without a bar the figure
    // gets the full width.
    const double w = showsColorBar() ? colorbarWidth : 0;
    if (figureView) {
        figureView->setFrame({0, 0, size.x - w, size.y});
        figureView->needsDisplay = true;
    }
    // A bar can be wanted before setViews has created its view, hence the second test.
    if (showsColorBar() && colorbarView) {
        colorbarView->setFrame({size.x - w, 0, w, size.y});
        colorbarView->needsDisplay = true;
    }
}

void ColorbarPlot::createColorbar(const std::optional<ColorBarDefinition>& definition) {
    if (!colorbarGraph || !definition) return;
    auto space = std::dynamic_pointer_cast<XYPlotSpace>(colorbarGraph->defaultPlotSpace);
    // A discrete bar gets neither axes nor image here, and a graph whose default space is not an
    // XYPlotSpace is left untouched.
    if (!space || definition->type() == ColorBarDefinition::AxisType::discrete) return;

    XAxisOptions bottom;
    bottom.xRange = xRange();
    bottom.gridLines = true;
    bottom.noLabels = true;
    bottom.tickMarks = false;
    // Copied at this point so that the top axis shares the settings above; later changes to bottom
    // would not reach it.
    XAxisOptions top = bottom;
    top.upperAxis = true;
    YAxisOptions left;
    left.title = definition->title();
    left.yRange = definition->range();
    left.formatter = ColorBarDefinition::formatterFor(definition->formatter());
    left.gridLines = false;
    left.tickMarks = true;
    YAxisOptions right;
    // Both y axes take the same range so that they agree: the left one carries title, number
    // format and tick marks, the right one the grid lines.
    right.yRange = definition->range();
    right.gridLines = true;
    right.tickMarks = false;
    right.rightAxis = true;
    auto x1 = formatXAxis(colorbarGraph, bottom);
    auto x2 = formatXAxis(colorbarGraph, top);
    auto y1 = formatYAxis(colorbarGraph, left);
    auto y2 = formatYAxis(colorbarGraph, right);
    setupAxis(colorbarGraph, x1, x2, y1, y2, ScaleType::linear, ScaleType::linear);
    // setupAxis is given linear for both axes even for a logarithmic bar, so the real y scale is
    // set after it.
    space->yScaleType = definition->type() == ColorBarDefinition::AxisType::log ? ScaleType::log : ScaleType::linear;

    // The upright bitmap starts with the last colour of the table. If the table has no image or
    // the graph no plot area, the existing fill stays.
    const auto image = table(definition->colorTable()).getBarGraphImage(false);
    if (image && colorbarGraph->plotAreaFrame && colorbarGraph->plotAreaFrame->plotArea)
        colorbarGraph->plotAreaFrame->plotArea->fill = PlotAreaFill{std::nullopt, *image};
}

void XYColorbarPlot::renderEmptyPlot() {
    if (!figureGraph) return;
    XAxisOptions bottom;
    bottom.title = std::string();
    bottom.titleOffset = 18;
    bottom.xRange = xRange();
    bottom.gridLines = true;
    XAxisOptions top;
    top.xRange = xRange();
    top.gridLines = true;
    top.noLabels = true;
    top.tickMarks = false;
    top.upperAxis = true;
    YAxisOptions left;
    // The y ranges are fixed and independent of any data, 0 to 100 on the left and 0 to 10 on the
    // right; only the x range comes from the plot.
    left.yRange = {0.0, 100.0};
    left.axisConstraints = AxisConstraints::lower(0);
    left.gridLines = true;
    YAxisOptions right;
    right.yRange = {0.0, 10.0};
    right.axisConstraints = AxisConstraints::upper(0);
    right.gridLines = true;
    right.tickMarks = false;
    right.rightAxis = true;
    auto x1 = formatXAxis(figureGraph, bottom);
    auto x2 = formatXAxis(figureGraph, top);
    auto y1 = formatYAxis(figureGraph, left);
    auto y2 = formatYAxis(figureGraph, right);
    setupAxis(figureGraph, x1, x2, y1, y2, ScaleType::linear, ScaleType::linear);
}

} // namespace dataplot
