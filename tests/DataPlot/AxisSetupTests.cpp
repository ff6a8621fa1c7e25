/*
 * Checks how formatXAxis and formatYAxis turn a set of named options into axis state, and how
 * setupAxis then places finished axes. Every test starts from a fresh plot and graph built by the
 * fixture, but within a test the format calls work on the same graph. State left by one call is
 * therefore still there for the next, and several tests depend on that. Ranges go in as two bounds
 * and are read back from the plot space as a location and a length. The x and y functions differ
 * in several details, so an expectation for one should not be copied to the other.
 */
#include <gtest/gtest.h>

#include "DataPlot/DataPlot.hpp"
#include "Support/EmptyFormatter.hpp"
#include "TestPlots.hpp"

using namespace dataplot;
using namespace dataplot::testing;

namespace {

// The member order matters: graph is initialised from plot, and members are initialised in the
// order of declaration. GoogleTest builds a new fixture for each test, so changes to the theme,
// the axis set or the ranges do not leak into the next one.
struct AxisSetup : ::testing::Test {
    std::shared_ptr<SimplePlot> plot = placed<SimplePlot>({0, 0, 400, 300}, PlotTheme::white);
    std::shared_ptr<XYGraph> graph = plot->format(plot->plotViews[0], {0, 0, 0, 0}, {0, 0, 0, 0});
    // The cast is unchecked, so this may be called only while the default plot space really is an
    // XYPlotSpace. The last test that swaps in a plain PlotSpace does not call it afterwards.
    XYPlotSpace& space() { return *std::static_pointer_cast<XYPlotSpace>(graph->defaultPlotSpace); }
    std::shared_ptr<XYAxisSet> axes() { return std::static_pointer_cast<XYAxisSet>(graph->axisSet); }
};

// The text for a missing formatter differs from the empty string, so a test can tell an axis
// without a formatter from one whose formatter writes nothing.
std::string label(const XYAxis& axis, double value) {
    return axis.labelFormatter ? axis.labelFormatter->stringForObjectValue(value) : "<none>";
}

// The scale is applied before the interval is chosen: 0 to 0.004 with scale 1000 becomes 0 to 4
// and gets the same 0.5 as the first case. In the last case the bounds 10 and 260 come back as
// location 10 and length 250, which the interval 50 divides into five parts.
TEST_F(AxisSetup, AutomaticIntervalAndScaledRange) {
    const struct {
        PlotRange range;
        double scale;
        double interval;
        PlotRangeLocation location;
    } cases[]{
        {{0.0, 4.0}, 1, 0.5, {0, 4}},
        {{0.0, 5.0}, 1, 1, {0, 5}}, // r > 4 strictly
        {{0.0, 0.004}, 1000, 0.5, {0, 4}},
        {{10.0, 260.0}, 1, 50, {10, 250}},
    };
    for (const auto& c : cases) {
        auto axis = plot->formatXAxis(graph, {.xRange = c.range, .xScale = c.scale});
        ASSERT_TRUE(axis);
        EXPECT_DOUBLE_EQ(axis->majorIntervalLength, c.interval) << c.range.description();
        // The scaled bounds are products of doubles, so a tiny rounding difference is allowed
        // here.
        EXPECT_NEAR(space().xRange.location, c.location.location, 1e-12);
        EXPECT_NEAR(space().xRange.length, c.location.length, 1e-12);
        EXPECT_EQ(axis->minorTicksPerInterval, 4);
    }
}

TEST_F(AxisSetup, NumberFormattersFollowTheInterval) {
    auto x = plot->formatXAxis(graph, {.xRange = {0.0, 4.0}});
    EXPECT_EQ(label(*x, 0.5), "0.5");
    EXPECT_EQ(label(*x, 1.0), "1.0");
    x = plot->formatXAxis(graph, {.xRange = {0.0, 100.0}});
    EXPECT_EQ(label(*x, 40), "40");
    // A range without width: the interval is 0, three fraction digits on x, one on y.
    x = plot->formatXAxis(graph, {.xRange = {2.0, 2.0}});
    EXPECT_EQ(x->majorIntervalLength, 0);
    EXPECT_EQ(label(*x, 2), "2.000");
    auto y = plot->formatYAxis(graph, {.yRange = {2.0, 2.0}});
    EXPECT_EQ(label(*y, 2), "2.0");
    y = plot->formatYAxis(graph, {.yRange = {0.0, 1.0}});
    EXPECT_EQ(y->majorIntervalLength, 0.2);
    EXPECT_EQ(label(*y, 0.4), "0.4");
    // 0.25 is exactly representable, so one fraction digit is a true tie, and it goes to the even
    // digit 2.
    EXPECT_EQ(label(*y, 0.25), "0.2");
    y = plot->formatYAxis(graph, {.yRange = {0.0, 100.0}});
    EXPECT_EQ(label(*y, 40), "40");
    // The default on y is 3 minor ticks per interval, against 4 on x.
    EXPECT_EQ(y->minorTicksPerInterval, 3);
    // Areas in V·s: ticks 5e-12 apart read as powers of ten with the digits the interval
    // needs, not all "0.0".
    y = plot->formatYAxis(graph, {.yRange = {0.0, 3e-11}});
    EXPECT_DOUBLE_EQ(y->majorIntervalLength, 5e-12);
    // Zero stays a plain "0" even where the other labels of the axis are in powers of ten.
    EXPECT_EQ(label(*y, 0), "0");
    EXPECT_EQ(label(*y, 5e-12), "5e-12");
    EXPECT_EQ(label(*y, 2.5e-11), "2.5e-11");
    y = plot->formatYAxis(graph, {.yRange = {0.0, 3e7}});
    // Large ranges switch to powers of ten as well, and 1.5e7 keeps the extra digit that 5e6 does
    // without.
    EXPECT_EQ(label(*y, 5e6), "5e+06");
    EXPECT_EQ(label(*y, 1.5e7), "1.5e+07");
}

TEST_F(AxisSetup, ThemeColoursAndTickDirectionsOfTheFourAxes) {
    for (auto theme : {PlotTheme::white, PlotTheme::print, PlotTheme::black, PlotTheme::none}) {
        // The theme is read when an axis is formatted, so it has to be set before the four calls
        // below. The graph is the same in every round, and each round adds further axes to it,
        // which is why the checks use the returned pointers and not positions in the axis set.
        plot->theme = theme;
        const bool light = theme == PlotTheme::white || theme == PlotTheme::print;
        // White and print share black ink; black and none share white ink.
        const GraphColor ink = light ? GraphColor{0, 0, 0, 1} : GraphColor{1, 1, 1, 1};
        auto bottom = plot->formatXAxis(graph, {.xRange = {0.0, 1.0}, .gridLines = true});
        auto top = plot->formatXAxis(graph, {.xRange = {0.0, 1.0}, .upperAxis = true});
        auto left = plot->formatYAxis(graph, {.yRange = {0.0, 1.0}, .gridLines = true});
        auto right = plot->formatYAxis(graph, {.yRange = {0.0, 1.0}, .rightAxis = true});
        EXPECT_EQ(bottom->axisLineStyle->lineColor, ink);
        EXPECT_EQ(left->majorTickLineStyle->lineColor, ink);
        EXPECT_EQ(left->labelTextStyle.color, ink);
        EXPECT_EQ(bottom->majorGridLineStyle->lineColor, gridLineGraphColor(theme));
        EXPECT_EQ(bottom->majorGridLineStyle->lineWidth, 0.5);
        // On x, asking for grid lines sets the minor style along with the major one.
        EXPECT_EQ(bottom->minorGridLineStyle, bottom->majorGridLineStyle);
        // y gets minor grid lines only when asked.
        EXPECT_FALSE(left->minorGridLineStyle);
        // Ticks and tick labels point to opposite sides of the axis line, so they do not run into
        // each other.
        for (const auto& near : {bottom, left}) {
            EXPECT_EQ(near->tickDirection, Sign::positive);
            EXPECT_EQ(near->tickLabelDirection, Sign::negative);
            EXPECT_EQ(near->majorTickLength, 10);
            EXPECT_EQ(near->minorTickLength, 5);
        }
        // The added axes on the far sides mirror this: their ticks have the opposite sign to those
        // of the bottom and left axes.
        for (const auto& far : {top, right}) {
            EXPECT_EQ(far->tickDirection, Sign::negative);
            EXPECT_EQ(far->titleDirection, Sign::positive);
        }
    }
}

// Switching tick marks off gives the labelling policy none on both axes, with or without labels of
// the caller's own. Labels that are passed in are still attached.
TEST_F(AxisSetup, TickMarksOffMeansNoAutomaticTicks) {
    const std::vector<AxisLabel> labels{{"a", {}, 0.5, 0, 0}};
    auto x = plot->formatXAxis(graph, {.xRange = {0.0, 1.0}, .tickMarks = false, .axisLabels = labels});
    EXPECT_EQ(x->labelingPolicy, LabelingPolicy::none);
    ASSERT_EQ(x->axisLabels.size(), 1u);
    auto y = plot->formatYAxis(graph, {.yRange = {0.0, 1.0}, .tickMarks = false});
    EXPECT_EQ(y->labelingPolicy, LabelingPolicy::none);
}

TEST_F(AxisSetup, GivenLocationsAndLabelsAreUsedAsTheyAre) {
    auto x = plot->formatXAxis(graph, {.xRange = {0.0, 1.0}});
    // Kept so that the test can show below that giving locations and labels does not replace the
    // formatter of the earlier call.
    const auto formatterBefore = x->labelFormatter;
    // Clearing the style makes a later change visible: if the next call set the text style, a
    // colour would appear in it.
    x->labelTextStyle = TextStyle{};
    const std::vector<AxisLabel> labels{{"one", {}, 0.25, 0, 0}, {"two", {}, 0.75, 0, 0}};
    x = plot->formatXAxis(graph, {.xRange = {0.0, 1.0}, .tickLocations = std::set<double>{0.25, 0.75},
                                  .axisLabels = labels});
    EXPECT_EQ(x->labelingPolicy, LabelingPolicy::none);
    EXPECT_EQ(x->majorTickLocations, (std::set<double>{0.25, 0.75}));
    EXPECT_EQ(x->axisLabels.size(), 2u);
    EXPECT_EQ(x->labelFormatter, formatterBefore);
    EXPECT_FALSE(x->labelTextStyle.color);
    // A title sets the label text style after all.
    x = plot->formatXAxis(graph, {.title = "t", .xRange = {0.0, 1.0}, .tickLocations = std::set<double>{0.25},
                                  .axisLabels = labels});
    EXPECT_EQ(x->labelTextStyle.color, (GraphColor{0, 0, 0, 1}));
}

// On x, noLabels keeps the automatic ticks and their length and swaps in a formatter that writes
// an empty string. On y, combined with given locations, it drops the given labels and keeps the
// ticks.
TEST_F(AxisSetup, NoLabelsDiffersBetweenXAndY) {
    auto x = plot->formatXAxis(graph, {.xRange = {0.0, 1.0}, .noLabels = true});
    EXPECT_TRUE(std::dynamic_pointer_cast<const support::EmptyFormatter>(x->labelFormatter));
    EXPECT_EQ(label(*x, 0.5), "");
    EXPECT_EQ(x->labelingPolicy, LabelingPolicy::fixedInterval);
    EXPECT_EQ(x->majorTickLength, 10);

    const std::vector<AxisLabel> labels{{"a", {}, 0.5, 0, 0}};
    auto y = plot->formatYAxis(graph, {.yRange = {0.0, 1.0}, .noLabels = true, .tickLocations = std::set<double>{0.5},
                                       .axisLabels = labels});
    EXPECT_EQ(y->labelingPolicy, LabelingPolicy::none);
    EXPECT_TRUE(y->axisLabels.empty());
    EXPECT_EQ(y->majorTickLocations, (std::set<double>{0.5}));
}

TEST_F(AxisSetup, TitlesOfTimeAxesAndTheDifferenceBetweenXAndY) {
    // Julian dates of a few days in 2020.
    auto x = plot->formatXAxis(graph, {.xRange = {2458850.5, 2458855.5}, .timeAxis = true});
    EXPECT_EQ(x->labelingPolicy, LabelingPolicy::none);
    EXPECT_FALSE(x->majorTickLocations.empty());
    // Time axes bring their own labels, one for each major tick, which is why the policy is none.
    EXPECT_EQ(x->axisLabels.size(), x->majorTickLocations.size());
    // Stops the test here if there is no title, because the next line dereferences it.
    ASSERT_TRUE(x->title);
    EXPECT_NE(x->title->find("2020"), std::string::npos) << *x->title;
    // A title from the caller takes the place of the generated one.
    x = plot->formatXAxis(graph, {.title = "Time", .xRange = {2458850.5, 2458855.5}, .timeAxis = true});
    EXPECT_EQ(x->title, "Time");
    EXPECT_EQ(x->labelTextStyle.color, (GraphColor{0, 0, 0, 1}));

    // Without a title, x keeps the one it had and y loses it.
    x = plot->formatXAxis(graph, {.xRange = {0.0, 1.0}});
    EXPECT_EQ(x->title, "Time");
    auto y = plot->formatYAxis(graph, {.title = "V", .titleOffset = 40, .yRange = {0.0, 1.0}});
    EXPECT_EQ(y->titleOffset, 40);
    // On y the offset is applied even though the title is removed by the same call.
    y = plot->formatYAxis(graph, {.titleOffset = 12, .yRange = {0.0, 1.0}});
    EXPECT_FALSE(y->title);
    EXPECT_EQ(y->titleOffset, 12);
    // On x a title offset needs a title.
    x = plot->formatXAxis(graph, {.titleOffset = 99, .xRange = {0.0, 1.0}});
    EXPECT_NE(x->titleOffset, 99);
}

TEST_F(AxisSetup, AddedAxesAndPlotSpaces) {
    // Set before any axis is added, so that the new plot space further down can be seen to take
    // over this y range, location 3 and length 7.
    space().yRange = {3, 7};
    // The set starts with two axes, and the upper axis is appended as the third.
    auto top = plot->formatXAxis(graph, {.xRange = {0.0, 2.0}, .upperAxis = true});
    ASSERT_EQ(axes()->axes.size(), 3u);
    EXPECT_EQ(axes()->axes.back(), top);
    EXPECT_EQ(space().xRange, (PlotRangeLocation{0, 1})); // the top axis leaves the range alone

    // Here the range does take effect, but on the new plot space: 5 to 10 becomes location 5 and
    // length 5.
    auto onNew = plot->formatXAxis(graph, {.xRange = {5.0, 10.0}, .upperAxis = true, .onNewPlotSpace = true});
    ASSERT_EQ(graph->addedPlotSpaces().size(), 1u);
    auto added = std::static_pointer_cast<XYPlotSpace>(graph->addedPlotSpaces()[0]);
    EXPECT_EQ(onNew->plotSpace, added);
    EXPECT_EQ(added->xRange, (PlotRangeLocation{5, 5}));
    EXPECT_EQ(added->yRange, (PlotRangeLocation{3, 7}));

    // Without upperAxis the call returns the set's existing x axis, still tied to the default plot
    // space. The range 20 to 30 goes to a second added space, and the default range stays 0 to 1.
    auto own = plot->formatXAxis(graph, {.xRange = {20.0, 30.0}, .onNewPlotSpace = true});
    EXPECT_EQ(own, axes()->xAxis());
    EXPECT_EQ(own->plotSpace, graph->defaultPlotSpace);
    EXPECT_EQ(space().xRange, (PlotRangeLocation{0, 1}));
    EXPECT_EQ(std::static_pointer_cast<XYPlotSpace>(graph->addedPlotSpaces()[1])->xRange,
              (PlotRangeLocation{20, 10}));
}

// An x axis is placed at a y value and the other way round. The near axes sit on the lower bound
// of the other range, the far ones at 0.9999 of its length: 1 + 0.9999 * 100 = 100.99 for the
// upper x axis and 10 + 0.9999 * 10 = 19.999 for the right y axis.
TEST_F(AxisSetup, PositionsComeFromTheRangesAtTheCall) {
    auto x1 = plot->formatXAxis(graph, {.xRange = {10.0, 20.0}});
    auto x2 = plot->formatXAxis(graph, {.xRange = {10.0, 20.0}, .upperAxis = true});
    auto y1 = plot->formatYAxis(graph, {.yRange = {1.0, 101.0}});
    auto y2 = plot->formatYAxis(graph, {.yRange = {1.0, 101.0}, .rightAxis = true});
    std::shared_ptr<XYAxis> gotX, gotY;
    // The callback gets the first x and the first y axis, not the added ones.
    plot->setupAxis(graph, x1, x2, y1, y2, ScaleType::log, ScaleType::linear,
                    [&](auto x, auto y) { gotX = x, gotY = y; });
    EXPECT_EQ(x1->orthogonalPosition, 1);
    EXPECT_DOUBLE_EQ(x2->orthogonalPosition, 100.99);
    EXPECT_EQ(y1->orthogonalPosition, 10);
    EXPECT_DOUBLE_EQ(y2->orthogonalPosition, 10 + 0.9999 * 10);
    EXPECT_EQ(space().xScaleType, ScaleType::log);
    EXPECT_EQ(space().yScaleType, ScaleType::linear);
    EXPECT_EQ(gotX, x1);
    EXPECT_EQ(gotY, y1);
    // Without a graph the call changes nothing, so the logarithmic scale set above is still in
    // place.
    plot->setupAxis(nullptr, x1, x2, y1, y2, ScaleType::linear, ScaleType::linear);
    EXPECT_EQ(space().xScaleType, ScaleType::log);
}

TEST_F(AxisSetup, GraphsWithoutXYPartsGetNoAxis) {
    EXPECT_FALSE(plot->formatXAxis(nullptr, {.xRange = {0.0, 1.0}}));
    // A plain AxisSet has no x or y axes to format, so both functions return null.
    graph->axisSet = std::make_shared<AxisSet>();
    EXPECT_FALSE(plot->formatXAxis(graph, {.xRange = {0.0, 1.0}}));
    EXPECT_FALSE(plot->formatYAxis(graph, {.yRange = {0.0, 1.0}}));
    // The left axis has to exist already, while the right one is created on request and so works
    // even with an empty set.
    graph->axisSet = std::make_shared<XYAxisSet>(); // no axes of its own
    EXPECT_FALSE(plot->formatYAxis(graph, {.yRange = {0.0, 1.0}}));
    EXPECT_TRUE(plot->formatYAxis(graph, {.yRange = {0.0, 1.0}, .rightAxis = true}));
    // The axis set is an XYAxisSet again at this point, so the null result comes from the plot
    // space alone.
    graph->defaultPlotSpace = std::make_shared<PlotSpace>();
    EXPECT_FALSE(plot->formatXAxis(graph, {.xRange = {0.0, 1.0}, .upperAxis = true}));
}

TEST_F(AxisSetup, StylesAndConstraintsReplaceEarlierOnes) {
    // An explicit 0 minor ticks is taken as a value and does not fall back to the default of 3.
    auto y = plot->formatYAxis(graph, {.axisConstraints = AxisConstraints::upper(0), .yRange = {0.0, 1.0},
                                       .gridLines = true, .minorGridLines = true, .minorTicksPerInterval = 0});
    EXPECT_EQ(y->minorTicksPerInterval, 0);
    EXPECT_TRUE(y->minorGridLineStyle);
    EXPECT_EQ(y->axisConstraints, AxisConstraints::upper(0));
    auto x = plot->formatXAxis(graph, {.xRange = {0.0, 1.0}, .separateLayers = true});
    EXPECT_TRUE(x->separateLayers);
    auto top = plot->formatXAxis(graph, {.xRange = {0.0, 1.0}, .upperAxis = true, .separateLayers = true});
    EXPECT_TRUE(top->separateLayers);
}

} // namespace
