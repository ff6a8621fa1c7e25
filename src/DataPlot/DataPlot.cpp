/*
 * Manages the life of a data source inside its view: it builds and removes the stack of hosting
 * views, sets up their graphs, maps mouse events to views, computes axis ranges and exports PDF.
 * `initPlot` stores the view and theme and then calls the adopter's `createHostingView`, which can
 * build on `replaceWithFillingHostingView` or the stacking `setViews`; both begin with
 * `removeViews`. The shared state is `plotViews`, whose order is the stacking order from the
 * bottom up and which hit testing, removal and PDF output all walk.
 */
#include "DataPlot/DataPlot.hpp"

#include <cmath>
#include <utility>

#include "DataPlot/ColorConversions.hpp"
#include "DataPlot/Render/GraphRenderer.hpp"
#include "Platform/Foundation/Files.hpp"

namespace dataplot {

void DataPlot::show() { show(PlotRange(0.0, 0.0)); }
void DataPlot::update() { update(PlotRange(0.0, 0.0)); }
// Unless an adopter overrides it, an update is a complete `show`; `update()` also arrives here
// through virtual dispatch.
void DataPlot::update(const PlotRange& presented) { show(presented); }

void DataPlot::set(const std::shared_ptr<View>& view) { initPlot(view, theme); }

void DataPlot::initPlot(const std::shared_ptr<View>& view, PlotTheme newTheme) {
    // This empties the incoming view, not the one held before. Earlier hosting views are still
    // listed in `plotViews`, so `removeViews` can take them out of the old view later.
    if (view) view->removeAllSubviews();
    plotView = view;
    theme = newTheme;
    plotViewsConstraints.clear();
    // Has to come last, because the view builders read `plotView` and adopters may read `theme`.
    createHostingView();
}

PlotRange DataPlot::getCurrentShowRange(const std::shared_ptr<XYGraph>& graph, double xScale) const {
    const auto* space = graph ? dynamic_cast<const XYPlotSpace*>(graph->defaultPlotSpace.get()) : nullptr;
    if (!space) return {0.0, 0.0};
    // Plot-space units are data units times `xScale`, so a space from 2000 to 5000 with an
    // `xScale` of 1000 gives (2, 5).
    return {space->xRange.location / xScale, space->xRange.end() / xScale};
}

namespace {

// The event's window location taken as a point of `from` and converted into `to`'s coordinates.
GraphPoint locationIn(const View& to, const MouseEvent& event, const View& from) {
    return to.convertFromView(event.locationInWindow, &from);
}

} // namespace

bool DataPlot::mouseInPlotView(const MouseEvent& event) const {
    const auto super = plotView ? plotView->superview() : nullptr;
    if (!super) return false;
    const GraphPoint p = locationIn(*plotView, event, *super);
    const Rect f = plotView->frame();
    // The point is already relative to `plotView`, so only the frame's size is compared and its
    // origin is left out.
    return p.x >= 0 && p.x <= f.width && p.y >= 0 && p.y <= f.height;
}

bool DataPlot::mouseInPlotView(const MouseEvent& event, const std::shared_ptr<View>& view) const {
    if (!plotView || !view) return false;
    const GraphPoint p = locationIn(*plotView, event, *view);
    const Rect f = plotView->frame();
    return p.x >= 0 && p.x <= f.width && p.y >= 0 && p.y <= f.height;
}

std::optional<std::size_t> DataPlot::getViewIndex(const MouseEvent& event) const {
    const auto super = plotView ? plotView->superview() : nullptr;
    if (plotViews.empty() || !super) return std::nullopt;
    // Only the height decides: a point to the left or right of the plot still yields an index.
    const double y = locationIn(*plotView, event, *super).y;
    if (y < 0 || y > plotView->bounds().height) return std::nullopt;
    for (std::size_t i = 0; i < plotViews.size(); ++i) {
        const Rect f = plotViews[i]->frame();
        if (f.minY() <= y && y <= f.minY() + f.height) return i;
    }
    // Reached when the point falls in a strip that no hosting view covers, for example above the
    // top view.
    return std::nullopt;
}

std::shared_ptr<XYGraph> DataPlot::format(const std::shared_ptr<GraphHostingView>& view,
                                          const std::vector<double>& graphPadding,
                                          const std::vector<double>& frameLayerPadding) {
    if (!view) return nullptr;
    // The graph is fully set up before it is hosted. It is not added to `plotGraphs`; a caller
    // that wants it there must do so.
    auto graph = std::make_shared<XYGraph>(view->bounds());
    formatGraph(*graph, graphPadding, frameLayerPadding);
    view->setHostedGraph(graph);
    return graph;
}

void DataPlot::formatGraph(XYGraph& graph, const std::vector<double>& graphPadding,
                           const std::vector<double>& frameLayerPadding) const {
    if (graphPadding.size() < 4 || frameLayerPadding.size() < 4)
        platform::fatalError("A graph needs four graph paddings and four plot-area paddings");
    // The theme goes first so that the paddings and border settings below win over whatever it
    // sets.
    if (const auto framework = graphTheme(theme)) graph.applyTheme(*framework);
    graph.paddingLeft = graphPadding[0];
    graph.paddingRight = graphPadding[1];
    graph.paddingTop = graphPadding[2];
    graph.paddingBottom = graphPadding[3];
    const auto& frame = graph.plotAreaFrame;
    frame->borderLineStyle.reset();
    frame->cornerRadius = 0;
    frame->masksToBorder = false;
    // The order differs from the graph paddings: with {10, 20, 30, 40} in both vectors, the graph
    // gets right 20 and top 30, while the frame gets top 20 and right 30.
    frame->paddingLeft = frameLayerPadding[0];
    frame->paddingTop = frameLayerPadding[1];
    frame->paddingRight = frameLayerPadding[2];
    frame->paddingBottom = frameLayerPadding[3];
}

std::optional<GraphColor> DataPlot::getGraphColor(const std::optional<std::string>& name) const {
    if (!name) return std::nullopt;
    static const std::pair<const char*, GraphColor> colors[]{
        {"red", {1, 0, 0, 1}},
        {"green", {0, 1, 0, 1}},
        {"blue", {0, 0, 1, 1}},
        {"cyan", {0, 1, 1, 1}},
        {"yellow", {1, 1, 0, 1}},
        {"magenta", {1, 0, 1, 1}},
        {"orange", {1, 0.5, 0, 1}},
        {"purple", {0.5, 0, 0.5, 1}},
        {"brown", {0.6, 0.4, 0.2, 1}},
        {"verylightgray", {0.8, 0.8, 0.8, 1}},
        {"lightgray", {2.0 / 3.0, 2.0 / 3.0, 2.0 / 3.0, 1}},
        {"gray", {0.5, 0.5, 0.5, 1}},
        {"darkgray", {1.0 / 3.0, 1.0 / 3.0, 1.0 / 3.0, 1}},
        {"white", {1, 1, 1, 1}},
        {"black", {0, 0, 0, 1}},
    };
    // The match is case-sensitive, and an unknown name gives none rather than a default colour.
    for (const auto& [n, color] : colors)
        if (*name == n) return color;
    return std::nullopt;
}

void DataPlot::cleanRemoveFromSuperview(const std::shared_ptr<View>& view) {
    const auto super = view ? view->superview() : nullptr;
    if (!super) return;
    // A copy, because the loop removes constraints from the superview while walking them.
    const auto held = super->constraints();
    for (const auto& c : held) {
        // An item that no longer exists locks to null and cannot match, since `view` is not null
        // here.
        if (c->firstItem.lock() != view && c->secondItem.lock() != view) continue;
        super->removeConstraint(c);
        if (!c->identifier.empty()) plotViewsConstraints.erase(c->identifier);
    }
    view->removeFromSuperview();
}

void DataPlot::removeViews() {
    for (const auto& view : plotViews) {
        // Done here because `cleanRemoveFromSuperview` returns early for a view without a
        // superview, which must still let go of its graph.
        view->setHostedGraph(nullptr);
        cleanRemoveFromSuperview(view);
    }
    plotViews.clear();
    plotGraphs.clear();
}

std::shared_ptr<GraphHostingView> DataPlot::replaceWithFillingHostingView() {
    // Precedes the null check, so old hosting views go even when there is no `plotView` to hold a
    // new one.
    removeViews();
    if (!plotView) return nullptr;
    plotView->autoresizingMask = View::widthSizable | View::heightSizable;
    plotView->autoresizesSubviews = true;
    const auto bounds = plotView->bounds();
    auto hosting = GraphHostingView::make({0, 0, bounds.width, bounds.height});
    hosting->autoresizesSubviews = true;
    hosting->autoresizingMask = View::widthSizable | View::heightSizable;
    plotView->addSubview(hosting);
    plotViews.push_back(hosting);
    return hosting;
}

void DataPlot::setViews(std::int64_t count, double paddingTop, double paddingBottom) {
    if (count < 1) platform::fatalError("Stacked plot views need a count of at least 1");
    removeViews();
    if (!plotView) return;
    plotView->translatesAutoresizingMaskIntoConstraints = false;
    std::vector<std::shared_ptr<LayoutConstraint>> constraints;
    const double n = static_cast<double>(count);
    // The paddings are spread over all views, and the outer views get theirs back below. With 3
    // views, top 30 and bottom 60, `base` is -31 and the constants from the bottom up are 29, -31
    // and -1; a height of 600 gives 229, 169 and 199.
    const double base = -1.0 - (paddingTop + paddingBottom) / n;

    auto makeView = [&](std::int64_t i) {
        auto view = GraphHostingView::make();
        view->setContentCompressionResistancePriority(999, LayoutOrientation::vertical);
        view->setContentCompressionResistancePriority(250, LayoutOrientation::horizontal);
        view->translatesAutoresizingMaskIntoConstraints = false;
        view->autoresizesSubviews = true;
        plotView->addSubview(view);
        plotViews.push_back(view);
        constraints.push_back(LayoutConstraint::make(view, LayoutAttribute::leading, plotView, LayoutAttribute::leading));
        constraints.push_back(
            LayoutConstraint::make(view, LayoutAttribute::trailing, plotView, LayoutAttribute::trailing));
        double multiplier = 1, constant = 0;
        // A single view takes the full height and ignores the paddings.
        if (count >= 2) {
            multiplier = 1.0 / n;
            constant = i == 0 ? base + paddingBottom : (i == count - 1 ? base + paddingTop : base);
        }
        constraints.push_back(
            LayoutConstraint::make(view, LayoutAttribute::height, plotView, LayoutAttribute::height, multiplier, constant));
        return view;
    };

    auto below = makeView(0);
    auto bottom = LayoutConstraint::make(below, LayoutAttribute::bottom, plotView, LayoutAttribute::bottom);
    bottom->priority = 999;
    constraints.push_back(bottom);
    for (std::int64_t i = 1; i < count; ++i) {
        auto view = makeView(i);
        constraints.push_back(LayoutConstraint::make(view, LayoutAttribute::bottom, below, LayoutAttribute::top));
        below = view;
    }
    // With two or more views the heights add up to `count` points less than `plotView`, so both
    // pins cannot hold exactly. This one ranks below the bottom pin and gives way, keeping the
    // stack on the bottom edge.
    auto top = LayoutConstraint::make(below, LayoutAttribute::top, plotView, LayoutAttribute::top);
    top->priority = LayoutPriority::defaultHigh;
    constraints.push_back(top);
    // Activated together once every view is a subview, as constraints between two views need a
    // common ancestor.
    LayoutConstraint::activate(constraints);
}

std::vector<float> DataPlot::getLinearPlotRange(float, const std::vector<float>& amplitudeRange,
                                                const std::vector<float>& factor) {
    if (amplitudeRange.size() < 2 || factor.size() < 2) platform::fatalError("Index out of bounds");
    const float y1 = std::min(amplitudeRange[0], 0.0f), y2 = amplitudeRange[1];
    const float f1 = factor[0], f2 = factor[1];
    // Solves r0 + f1 * (r1 - r0) = y1 and r0 + f2 * (r1 - r0) = y2. Amplitudes (0, 6) at fractions
    // 0.25 and 0.75 give (-3, 9). The fractions must differ and the first must not be 0, as both
    // are divided by.
    const float r0 = (y1 * f2 - f1 * y2) / (f2 - f1);
    const float r1 = y1 / f1 - ((1.0f - f1) / f1) * r0;
    return {r0, r1};
}

std::vector<float> DataPlot::getLogPlotRange(float offset, float maximumAmplitude, const std::vector<float>& factor) {
    if (factor.size() < 2) platform::fatalError("Index out of bounds");
    // The same equations as in `getLinearPlotRange`, solved on natural logarithms, so both
    // amplitudes must be positive. Offset 1 and maximum 100 at 0.25 and 0.75 give (-1, 3), an axis
    // from 0.1 to 1000.
    const float a = std::log(offset), c = std::log(maximumAmplitude);
    const float f1 = factor[0], f2 = factor[1];
    const float s0 = (a * f2 - c * f1) / (f2 - f1);
    const float s1 = a / f1 + ((f1 - 1.0f) / f1) * s0;
    return {std::log10(std::exp(s0)), std::log10(std::exp(s1))};
}

std::optional<platform::Data> DataPlot::createPDF(const Rect& mediaBox) {
    std::vector<render::PlacedGraph> graphs;
    for (const auto& view : plotViews)
        if (auto graph = view->hostedGraph()) graphs.push_back({graph, view->frame()});
    return render::pdfPage(graphs, mediaBox);
}

void DataPlot::savePDF(const std::filesystem::path& to, const Rect& mediaBox) {
    const auto data = createPDF(mediaBox);
    // An export that produced nothing must not look like a success to the user.
    if (!data || data->empty()) throw PlotExportError("The plot could not be rendered as PDF.");
    platform::writeFileAtomically(to, *data);
}

void copyBounds(View& receiver, const View& source) {
    const auto& mine = receiver.subviews();
    const auto& theirs = source.subviews();
    // Views are paired by index, which means nothing when the counts differ.
    if (mine.size() != theirs.size()) return;
    for (std::size_t i = 0; i < mine.size(); ++i) {
        auto* to = dynamic_cast<GraphHostingView*>(mine[i].get());
        const auto* from = dynamic_cast<const GraphHostingView*>(theirs[i].get());
        // A pair in which either side is another kind of view is skipped without shifting the
        // later pairs.
        if (!to || !from) continue;
        to->setBounds(from->bounds());
        to->setFrame(from->frame());
    }
}

} // namespace dataplot
