/*
 * Checks how a plot places itself in a view, formats graphs, maps mouse events to its hosting
 * views, stacks and removes those views, and converts identifiers and axis ranges. Most tests
 * start from a plot that the placed helper has put in a view; the hit tests build the view tree by
 * hand so that the offsets are known. Stacking tests must run a layout pass before they read
 * frames, because the sizes come from constraints. Programming errors such as a list that is too
 * short are expected to end the process, while a null view or an unknown name gives an empty
 * result.
 */
#include <gtest/gtest.h>

#include "DataPlot/DataPlot.hpp"
#include "TestPlots.hpp"

using namespace dataplot;
using namespace dataplot::testing;

namespace {

// Placing takes over the whole view: the two subviews put in beforehand and the kept entry "old"
// must be gone afterwards, leaving one hosting view that fills the bounds.
TEST(DataPlotPlacement, InitPlotEmptiesTheViewAndMakesNewHostingViews) {
    auto view = View::make({0, 0, 300, 200});
    view->addSubview(View::make());
    view->addSubview(View::make());
    auto plot = std::make_shared<SimplePlot>();
    plot->plotViewsConstraints["old"] = LayoutConstraint::make(view, LayoutAttribute::width, nullptr,
                                                               LayoutAttribute::notAnAttribute, 1, 5);
    plot->initPlot(view, PlotTheme::print);

    // An assertion rather than an expectation, since the next line indexes the list and must not
    // run on an empty one.
    ASSERT_EQ(view->subviews().size(), 1u);
    EXPECT_EQ(view->subviews()[0], plot->plotViews.at(0));
    EXPECT_EQ(plot->plotViews[0]->frame(), (Rect{0, 0, 300, 200}));
    EXPECT_EQ(plot->theme, PlotTheme::print);
    EXPECT_TRUE(plot->plotViewsConstraints.empty());

    // Placing again in another view keeps the theme and replaces the hosting views.
    auto other = View::make({0, 0, 50, 50});
    // Remembered before set runs, because plotViews[0] names the new view afterwards.
    const auto old = plot->plotViews[0];
    plot->set(other);
    EXPECT_EQ(plot->theme, PlotTheme::print);
    EXPECT_EQ(plot->plotViews.size(), 1u);
    EXPECT_NE(plot->plotViews[0], old);
    EXPECT_TRUE(view->subviews().empty());
}

// An update without a range presents 0 to 0, which is how a subclass sees that no range was
// chosen; a given range arrives unchanged.
TEST(DataPlotPlacement, ShowAndUpdateForwardTheEmptyRange) {
    auto plot = placed<SimplePlot>();
    plot->update();
    EXPECT_EQ(plot->shows, 1);
    EXPECT_EQ(plot->presented, PlotRange(0.0, 0.0));
    plot->update(PlotRange(2.0, 3.0));
    EXPECT_EQ(plot->presented, PlotRange(2.0, 3.0));
}

// The first list is read as left, right, top, bottom and the second as left, top, right, bottom.
// Eight different numbers are used so that swapping two entries, or the two lists, makes a
// comparison fail.
TEST(DataPlotGraph, FormatReadsTheTwoPaddingListsInTheirOwnOrders) {
    auto plot = placed<SimplePlot>();
    auto graph = plot->format(plot->plotViews[0], {1, 2, 3, 4}, {5, 6, 7, 8});
    ASSERT_TRUE(graph);
    EXPECT_EQ(plot->plotViews[0]->hostedGraph(), graph);
    EXPECT_EQ(graph->frame, plot->plotViews[0]->bounds());
    EXPECT_EQ((std::array{graph->paddingLeft, graph->paddingRight, graph->paddingTop, graph->paddingBottom}),
              (std::array{1.0, 2.0, 3.0, 4.0}));
    const auto& f = *graph->plotAreaFrame;
    EXPECT_EQ((std::array{f.paddingLeft, f.paddingTop, f.paddingRight, f.paddingBottom}),
              (std::array{5.0, 6.0, 7.0, 8.0}));
    EXPECT_FALSE(f.borderLineStyle);
    EXPECT_EQ(f.cornerRadius, 0);
    EXPECT_FALSE(f.masksToBorder);
    // The graph is the caller's to keep.
    EXPECT_TRUE(plot->plotGraphs.empty());
    // Both lists have four entries here, so the empty result comes from the missing hosting view
    // and not from the check on the paddings.
    EXPECT_FALSE(plot->format(nullptr, {1, 2, 3, 4}, {5, 6, 7, 8}));
}

// Print shares the plain white theme with white, and none leaves the graph's theme unset. The
// border line is absent under each of the four, so a theme must not bring one back.
TEST(DataPlotGraph, ThemeChoosesTheFrameworkTheme) {
    const std::pair<PlotTheme, std::optional<GraphTheme>> cases[]{
        {PlotTheme::black, GraphTheme::plainBlack},
        {PlotTheme::white, GraphTheme::plainWhite},
        {PlotTheme::print, GraphTheme::plainWhite},
        {PlotTheme::none, std::nullopt},
    };
    // A fresh plot per case keeps one theme from affecting the next; the number streamed after the
    // comparison tells which case failed.
    for (const auto& [theme, expected] : cases) {
        auto plot = placed<SimplePlot>({0, 0, 100, 100}, theme);
        auto graph = plot->format(plot->plotViews[0], {0, 0, 0, 0}, {0, 0, 0, 0});
        EXPECT_EQ(graph->theme, expected) << static_cast<int>(theme);
        EXPECT_FALSE(graph->plotAreaFrame->borderLineStyle);
    }
}

// Names match by case, so "Red" finds nothing, just like an unknown name or no name. Colours are
// compared exactly, which is why dark gray is written as 1.0 / 3 and not as a rounded decimal.
TEST(DataPlotGraph, GraphColoursByExactName) {
    SimplePlot plot;
    EXPECT_EQ(plot.getGraphColor("verylightgray"), (GraphColor{0.8, 0.8, 0.8, 1}));
    EXPECT_EQ(plot.getGraphColor("orange"), (GraphColor{1, 0.5, 0, 1}));
    EXPECT_EQ(plot.getGraphColor("darkgray"), (GraphColor{1.0 / 3, 1.0 / 3, 1.0 / 3, 1}));
    EXPECT_FALSE(plot.getGraphColor("Red"));
    EXPECT_FALSE(plot.getGraphColor(std::nullopt));
    EXPECT_FALSE(plot.getGraphColor("pink"));
}

// The plot space stores a location and a length, while PlotRange holds two ends. {2, 6} therefore
// covers 2 to 8, and dividing by the scale 2 gives 1 to 4.
TEST(DataPlotGraph, CurrentShowRangeIsInDataUnits) {
    SimplePlot plot;
    auto graph = std::make_shared<XYGraph>();
    std::static_pointer_cast<XYPlotSpace>(graph->defaultPlotSpace)->xRange = {2, 6};
    EXPECT_EQ(plot.getCurrentShowRange(graph, 2), PlotRange(1.0, 4.0));
    EXPECT_EQ(plot.getCurrentShowRange(nullptr, 2), PlotRange(0.0, 0.0));
    // A plain plot space has no x range to read, so the result is the empty range, as for a null
    // graph.
    graph->defaultPlotSpace = std::make_shared<PlotSpace>();
    EXPECT_EQ(plot.getCurrentShowRange(graph, 2), PlotRange(0.0, 0.0));
}

TEST(DataPlotHitTests, EventsAreTestedInYUpCoordinatesOfThePlotView) {
    // The plot view sits at (50, 20) in its window; 200 × 200 with two stacked hosting views.
    auto window = View::make({0, 0, 400, 300});
    auto view = View::make({50, 20, 200, 200});
    window->addSubview(view);
    auto plot = std::make_shared<SimplePlot>();
    plot->plotView = view;
    // The hosting views are added directly instead of through setViews, so their frames are fixed
    // and no layout pass is needed. Index 0 is the lower one, covering y 0 to 100, and index 1
    // covers 100 to 200.
    for (double y : {0.0, 100.0}) {
        auto hosting = GraphHostingView::make({0, y, 200, 100});
        view->addSubview(hosting);
        plot->plotViews.push_back(hosting);
    }
    auto at = [](double x, double y) { return MouseEvent{{x, y}}; };
    // On the shared border both views contain the point and the lower index wins. The next event
    // has y = 170 - 20 = 150 and falls in the upper view; 19 and 221 lie one point outside the
    // plot view at either end.
    EXPECT_EQ(plot->getViewIndex(at(60, 120)), 0u); // y = 100 inside the plot view: shared border
    EXPECT_EQ(plot->getViewIndex(at(60, 170)), 1u);
    EXPECT_EQ(plot->getViewIndex(at(60, 19)), std::nullopt);
    EXPECT_EQ(plot->getViewIndex(at(60, 221)), std::nullopt);

    EXPECT_TRUE(plot->mouseInPlotView(at(250, 220))); // right and top edges count as inside
    EXPECT_TRUE(plot->mouseInPlotView(at(50, 20)));
    EXPECT_FALSE(plot->mouseInPlotView(at(250.5, 100)));
    EXPECT_FALSE(plot->mouseInPlotView(at(49, 100)));
    // Taken in the coordinates of another view (here the plot view itself).
    EXPECT_TRUE(plot->mouseInPlotView(at(200, 200), view));
    // With a view passed in, the location counts as a point of that view and no window offset is
    // taken off. 201 is thus past the width of 200, whereas read as a window position it would
    // become x = 151, well inside.
    EXPECT_FALSE(plot->mouseInPlotView(at(201, 200), view));
    // Passing null explicitly differs from leaving the argument out: the latter reads the event in
    // window coordinates, the former answers false.
    EXPECT_FALSE(plot->mouseInPlotView(at(10, 10), nullptr));

    // Once the plot view has left the window, even a point that was inside it before, (50, 80) in
    // its own coordinates, no longer hits anything.
    view->removeFromSuperview();
    EXPECT_FALSE(plot->mouseInPlotView(at(100, 100)));
    EXPECT_EQ(plot->getViewIndex(at(100, 100)), std::nullopt);
}

TEST(DataPlotViews, RemoveViewsDetachesGraphsAndEmptiesTheLists) {
    auto plot = placed<SimplePlot>();
    auto graph = plot->format(plot->plotViews[0], {0, 0, 0, 0}, {0, 0, 0, 0});
    // format does not record the graph it returns, so the test adds it to the list that
    // removeViews has to empty.
    plot->plotGraphs.push_back(graph);
    // Held separately because removeViews empties plotViews, and the detached view is still
    // examined afterwards.
    const auto hosting = plot->plotViews[0];
    plot->removeViews();
    EXPECT_FALSE(hosting->hostedGraph());
    EXPECT_FALSE(hosting->superview());
    EXPECT_TRUE(plot->plotViews.empty());
    EXPECT_TRUE(plot->plotGraphs.empty());

    // Without hosting views it still forgets the graphs.
    plot->plotGraphs.push_back(graph);
    plot->removeViews();
    EXPECT_TRUE(plot->plotGraphs.empty());
}

// Removal has to find constraints that name the view on either side. The first has it as first
// item, the second and the unnamed one as second item, and the last does not mention it, so that
// one must survive on the superview.
TEST(DataPlotViews, CleanRemoveDropsTheConstraintsOnTheViewAndTheirKeptEntries) {
    auto plot = placed<SimplePlot>();
    auto super = plot->plotView;
    auto removed = GraphHostingView::make();
    auto other = GraphHostingView::make();
    super->addSubview(removed);
    super->addSubview(other);
    auto first = LayoutConstraint::make(removed, LayoutAttribute::top, super, LayoutAttribute::top);
    first->identifier = "removedTop";
    auto second = LayoutConstraint::make(other, LayoutAttribute::bottom, removed, LayoutAttribute::top);
    second->identifier = "otherBottom";
    auto unnamed = LayoutConstraint::make(other, LayoutAttribute::top, removed, LayoutAttribute::bottom);
    auto unrelated = LayoutConstraint::make(other, LayoutAttribute::leading, super, LayoutAttribute::leading);
    LayoutConstraint::activate({first, second, unnamed, unrelated});
    // The keys of the first two entries equal the identifiers of their constraints, which is what
    // the lookup relies on. The unnamed constraint is still taken off the superview, but its entry
    // "kept" stays in the map.
    plot->plotViewsConstraints = {{"removedTop", first}, {"otherBottom", second}, {"kept", unnamed}};

    plot->cleanRemoveFromSuperview(removed);
    EXPECT_FALSE(removed->superview());
    EXPECT_EQ(super->constraints(), (std::vector{unrelated}));
    // An entry whose constraint has no identifier cannot be found.
    ASSERT_EQ(plot->plotViewsConstraints.size(), 1u);
    EXPECT_EQ(plot->plotViewsConstraints.begin()->first, "kept");

    plot->cleanRemoveFromSuperview(removed); // no superview any more: nothing happens
    plot->cleanRemoveFromSuperview(nullptr);
}

// Worked out for a height of 300: (300 - 30 - 60) / 3 = 70 points per view. The bottom view adds
// 60 and the top one 30, giving shares of 130, 70 and 100, and each frame is one point less: 129,
// 69 and 99.
TEST(DataPlotViews, StackedHostingViewsShareTheHeightLessThePaddings) {
    auto plot = placed<SimplePlot>({0, 0, 400, 300});
    plot->setViews(3, 30, 60);
    plot->plotView->layoutSubtreeIfNeeded();
    ASSERT_EQ(plot->plotViews.size(), 3u);
    // Bottom to top; each view is 1 point short of its share, so the gap of 3 points lies at the
    // top, where the weaker constraint gives way.
    const std::array<Rect, 3> expected{Rect{0, 0, 400, 129}, Rect{0, 129, 400, 69}, Rect{0, 198, 400, 99}};
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(plot->plotViews[i]->frame(), expected[i]) << i;
    EXPECT_EQ(plot->plotViews[0]->contentCompressionResistancePriority(LayoutOrientation::vertical), 999);
    EXPECT_EQ(plot->plotViews[0]->contentCompressionResistancePriority(LayoutOrientation::horizontal), 250);
    // The constraints of the stack are not entered in the map, so code that looks for them there
    // finds nothing.
    EXPECT_TRUE(plot->plotViewsConstraints.empty());

    // Resizing the plot view lays the stack out anew.
    plot->plotView->setFrameSize({200, 600});
    plot->plotView->layoutSubtreeIfNeeded();
    // At height 600 the common part is (600 - 90) / 3 = 170, so the bottom view gets 170 + 60 - 1
    // = 229. The stack again ends 3 points below the top, at 597.
    EXPECT_EQ(plot->plotViews[0]->frame().height, 229);
    EXPECT_EQ(plot->plotViews[2]->frame().maxY(), 597);

    // Going from three views to one replaces the old ones. A single view fills the plot view
    // completely: neither the paddings nor the one-point reduction applies.
    plot->setViews(1, 30, 60);
    plot->plotView->layoutSubtreeIfNeeded();
    ASSERT_EQ(plot->plotViews.size(), 1u);
    EXPECT_EQ(plot->plotViews[0]->frame(), (Rect{0, 0, 200, 600}));
    EXPECT_EQ(plot->plotView->subviews().size(), 1u);
}

// The old graphs are dropped before the missing plot view matters, so the call still has an effect
// although no view can be made.
TEST(DataPlotViews, StackedViewsWithoutPlotViewOnlyRemoveTheOldOnes) {
    auto plot = std::make_shared<SimplePlot>();
    plot->plotGraphs.push_back(std::make_shared<XYGraph>());
    plot->setViews(2, 0, 0);
    EXPECT_TRUE(plot->plotViews.empty());
    EXPECT_TRUE(plot->plotGraphs.empty());
}

// A number converts if it is whole and names a value: 2 and 2.0 both give fit, while 2.5, -1 and
// 3, one past the last value, give nothing. Text is not parsed, so the string "2" is refused as
// well.
TEST(DataPlotIdentifiers, IdentifierObjectsConvertBackOnlyWithinTheRange) {
    EXPECT_EQ(identifierObject(DefaultPlotIdentifier::fit), PlotIdentifierObject(std::int64_t{2}));
    EXPECT_EQ(identifierFrom<DefaultPlotIdentifier>(std::int64_t{2}), DefaultPlotIdentifier::fit);
    EXPECT_EQ(identifierFrom<DefaultPlotIdentifier>(2.0), DefaultPlotIdentifier::fit);
    for (const PlotIdentifierObject& none : {PlotIdentifierObject(std::int64_t{3}), PlotIdentifierObject(std::int64_t{-1}),
                                             PlotIdentifierObject(2.5), PlotIdentifierObject(std::string("2")),
                                             PlotIdentifierObject()})
        EXPECT_EQ(identifierFrom<DefaultPlotIdentifier>(none), std::nullopt);
    // The type with markers reaches up to 6, so its limit differs from that of the default type,
    // which ends at 2.
    EXPECT_EQ(identifierFrom<DefaultPlotWithMarkerIdentifier>(std::int64_t{6}),
              DefaultPlotWithMarkerIdentifier::permantentHorizontalPlotMarker);
    EXPECT_EQ(identifierFrom<DefaultPlotWithMarkerIdentifier>(std::int64_t{7}), std::nullopt);
}

// In the linear case the span is 10 / (0.9 - 0.1) = 12.5, which puts 0 at one tenth and 10 at nine
// tenths of -1.25 to 11.25. The logarithmic case works on exponents: 10 to 1000 is 1 to 3, the
// span 2 / 0.5 = 4, and the result 0 to 4 is in powers of ten. The tolerance absorbs the float
// fractions.
TEST(DataPlotRanges, LinearAndLogarithmicAxisRangesPlaceTheDataAtTheFractions) {
    const auto linear = DataPlot::getLinearPlotRange(99, {5, 10}, {0.1f, 0.9f});
    EXPECT_NEAR(linear[0], -1.25, 1e-5);
    EXPECT_NEAR(linear[1], 11.25, 1e-5);
    const auto log = DataPlot::getLogPlotRange(10, 1000, {0.25f, 0.75f});
    EXPECT_NEAR(log[0], 0, 1e-5);
    EXPECT_NEAR(log[1], 4, 1e-5);
}

// EXPECT_DEATH runs its statement in a child process and matches the text against what that
// process writes to its error output. The plot made here therefore survives the first death and
// can be used for the second.
TEST(DataPlotRangesDeathTest, TooShortListsStopTheProgram) {
    EXPECT_DEATH(DataPlot::getLinearPlotRange(0, {1}, {0.1f, 0.9f}), "Index out of bounds");
    auto plot = placed<SimplePlot>();
    EXPECT_DEATH(plot->format(plot->plotViews[0], {1, 2, 3}, {1, 2, 3, 4}), "four graph paddings");
    EXPECT_DEATH(plot->setViews(0, 0, 0), "at least 1");
}

// Both setters return the view they were called on, so calls can be chained while a view is being
// created.
TEST(DataPlotViews, HostingViewPrioritiesChain) {
    auto view = GraphHostingView::make();
    auto same = view->usingContentCompressionResistancePriority(999, LayoutOrientation::vertical)
                    ->usingContentHuggingPriority(1, LayoutOrientation::horizontal);
    EXPECT_EQ(same, view);
    EXPECT_EQ(view->contentCompressionResistancePriority(LayoutOrientation::vertical), 999);
    EXPECT_EQ(view->contentHuggingPriority(LayoutOrientation::horizontal), 1);
    EXPECT_EQ(clearColor().nsColor(), support::Color::custom(0, 0, 0, 0).nsColor());
    EXPECT_EQ(clearColor().kind(), support::Color::Kind::custom);
}

} // namespace
