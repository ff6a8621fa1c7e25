/*
 * Checks plots that carry movable marker lines and plots that show a colour bar beside the figure.
 * The marker tests share a fixture whose plot area maps 10 points to one unit, so event positions
 * can be worked out by hand and followed through hit test, clamping and storage. The colour-bar
 * tests use small subclasses whose colour code can be set from outside; that code decides whether
 * a bar view exists, and a bar graph can be formatted only when it does. Views are made first,
 * then graphs are formatted in them, and only then are axes and colours added.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "DataPlot/ColorbarPlot.hpp"
#include "DataPlot/DataPlotWithMarkers.hpp"
#include "Support/EmptyFormatter.hpp"
#include "TestPlots.hpp"

using namespace dataplot;
using namespace dataplot::testing;

namespace {

// A graph whose plot area is 300 × 200 points, its lower left corner at (60, 50) of the window:
// x 0...30 and y 0...20 in plot coordinates, 10 points per unit.
struct Markers : ::testing::Test {
    // Declared before graph, whose initializer formats into this plot's hosting view; members are
    // initialized in the order of declaration.
    std::shared_ptr<MarkerPlot> plot = placed<MarkerPlot>({0, 0, 400, 300}, PlotTheme::white);
    std::shared_ptr<XYGraph> graph = makeGraph(*plot);
    // The paddings are read as left, top, right, bottom, leaving 400 - 60 - 40 = 300 by 300 - 50 -
    // 50 = 200 points. Both ranges are location and length. Static and given the plot, so that a
    // test can build a second graph for a plot placed anew.
    static std::shared_ptr<XYGraph> makeGraph(MarkerPlot& p) {
        auto g = p.format(p.plotViews[0], {0, 0, 0, 0}, {60, 50, 40, 50});
        auto space = std::static_pointer_cast<XYPlotSpace>(g->defaultPlotSpace);
        space->xRange = {0, 30};
        space->yRange = {0, 20};
        return g;
    }
    // Turns plot coordinates into the window position of an event: at(12, 3) is the point (180,
    // 80). Values outside the ranges are allowed and give points outside the plot area.
    static MouseEvent at(double x, double y) { return {{60 + 10 * x, 50 + 10 * y}}; }
};

// The scale multiplies the range, not the position: 10 to 20 with scale 2 becomes 20 to 40, so 5
// is stored as 20, 50 as 40, and 30 stays. With the ends reversed, the lower bound is tested
// first: 19 is below 20 and becomes 20, while 20 and 25 pass that test, exceed 10 and become 10.
TEST_F(Markers, PositionsAreClampedIntoTheScaledRange) {
    const struct {
        double position;
        PlotRange range;
        double scale;
        double stored;
    } cases[]{
        {5, {10.0, 20.0}, 2, 20},  {50, {10.0, 20.0}, 2, 40}, {30, {10.0, 20.0}, 2, 30},
        {25, {20.0, 10.0}, 1, 10}, {20, {20.0, 10.0}, 1, 10}, {19, {20.0, 10.0}, 1, 20},
    };
    for (const auto& c : cases) {
        plot->setVerticalPlotMarker(c.position, graph, c.range, c.scale);
        EXPECT_EQ(plot->xMarker, c.stored) << c.position << " in " << c.range.description();
    }
    // Comparisons with NaN are false, so neither bound takes hold and the value is stored as it
    // is.
    plot->setPermanentHorizontalMarker(std::nan(""), graph, {0.0, 1.0}, 1);
    EXPECT_TRUE(std::isnan(plot->yPermanentMarker));
}

// A vertical marker takes x from the event and a horizontal one takes y. The first two results
// carry rounding from the coordinate conversion and need a tolerance; the last two are exact
// because clamping writes the bound itself.
TEST_F(Markers, EventPositionsComeFromTheHitTestOfThePlotArea) {
    plot->setVerticalPlotMarker(at(12, 3), graph, {0.0, 30.0}, 1);
    EXPECT_NEAR(plot->xMarker, 12, 1e-9);
    plot->setHorizontalPlotMarker(at(12, 7), graph, {0.0, 20.0}, 1);
    EXPECT_NEAR(plot->yMarker, 7, 1e-9);
    // An event to the right of the plot area, here x = 40, still yields a position, which the
    // range then limits to 30. In the same way y = -5 below ends at 0.
    plot->setPermanentVerticalMarker(at(40, 7), graph, {0.0, 30.0}, 1);
    EXPECT_EQ(plot->xPermanentMarker, 30);
    plot->updateHorizontalPlotMarker(at(1, -5), graph, {0.0, 20.0}, 1);
    EXPECT_EQ(plot->yMarker, 0);
}

TEST_F(Markers, MarkerPlotsAreAddedMovedAndRemovedByIdentifier) {
    plot->setVerticalPlotMarker(1, graph, {0.0, 30.0}, 1);
    // Setting a marker again does not replace the earlier plot, so the graph then holds two with
    // the identifier "verti".
    plot->setVerticalPlotMarker(2, graph, {0.0, 30.0}, 1);
    plot->setHorizontalPlotMarker(3, graph, {0.0, 20.0}, 1);
    plot->setPermanentVerticalMarker(4, graph, {0.0, 30.0}, 1);
    plot->setPermanentHorizontalMarker(5, graph, {0.0, 20.0}, 1);
    std::vector<std::string> ids;
    // std::get throws if the identifier holds another type, so this also requires that the marker
    // plots of this class are named by strings.
    for (const auto& p : graph->allPlots()) ids.push_back(std::get<std::string>(p->identifier));
    EXPECT_EQ(ids, (std::vector<std::string>{"verti", "verti", "hori", "perVerti", "perHori"}));
    for (const auto& p : graph->allPlots()) {
        auto scatter = std::dynamic_pointer_cast<ScatterPlot>(p);
        EXPECT_EQ(scatter->dataLineStyle->lineColor, (GraphColor{0, 0, 0, 1}));
        EXPECT_EQ(scatter->dataLineStyle->lineWidth, 1);
    }

    auto vertical = graph->plotWithIdentifier(std::string("verti"));
    const auto reloads = vertical->reloadCount();
    // Moving stores the new position and reloads the existing plot once; it does not add another,
    // which is what sets it apart from the set methods.
    plot->updateVerticalPlotMarker(at(7, 1), graph, {0.0, 30.0}, 1);
    EXPECT_NEAR(plot->xMarker, 7, 1e-9);
    EXPECT_EQ(vertical->reloadCount(), reloads + 1);

    // One call removes one plot even though two share the identifier: 5 - 1 - 1 = 3, leaving a
    // "verti", "hori" and "perVerti".
    plot->removeVerticalPlotMarker(graph);
    plot->removePermanentHorizontalMarker(graph);
    EXPECT_EQ(graph->allPlots().size(), 3u);
    EXPECT_NEAR(plot->xMarker, 7, 1e-9); // removing keeps the position
    EXPECT_EQ(plot->yPermanentMarker, 5);
}

TEST_F(Markers, MovingWithoutPlotOnlyStoresAndAbsentGraphsChangeNothing) {
    // The position is stored before any plot is looked for, so a graph without marker plots still
    // updates it, and none is created.
    plot->updateVerticalPlotMarker(at(9, 9), graph, {0.0, 30.0}, 1);
    EXPECT_NEAR(plot->xMarker, 9, 1e-9);
    EXPECT_TRUE(graph->allPlots().empty());
    // With a null graph nothing is stored, though 3 lies inside the range; xMarker keeps the 9
    // from before. The update method with its event behaves alike.
    plot->setVerticalPlotMarker(3, nullptr, {0.0, 30.0}, 1);
    plot->updateHorizontalPlotMarker(at(1, 1), nullptr, {0.0, 30.0}, 1);
    EXPECT_NEAR(plot->xMarker, 9, 1e-9);
    EXPECT_EQ(plot->yMarker, 0);
    // A graph that is not hosted has no hit test: the plot is added, the position stays.
    auto loose = std::make_shared<XYGraph>();
    plot->setHorizontalPlotMarker(at(1, 1), loose, {0.0, 30.0}, 1);
    EXPECT_EQ(loose->allPlots().size(), 1u);
    EXPECT_EQ(plot->yMarker, 0);
}

// Unlike the simple plot, a marker plot leaves existing subviews in place and adds its hosting
// view after them, so the kept view remains first.
TEST_F(Markers, PlacingZeroesThePositionsAndKeepsTheSubviews) {
    plot->xMarker = plot->yMarker = plot->xPermanentMarker = plot->yPermanentMarker = 3;
    auto view = View::make({0, 0, 100, 100});
    auto kept = View::make();
    view->addSubview(kept);
    plot->initPlot(view, PlotTheme::black);
    EXPECT_EQ(plot->xMarker + plot->yMarker + plot->xPermanentMarker + plot->yPermanentMarker, 0);
    EXPECT_EQ(view->subviews().front(), kept);
    EXPECT_EQ(view->subviews().size(), 2u);

    // Placing changed the theme to black, so the marker line must now be white. The position is
    // passed as a number, which means the small view and its plot area have no influence on it.
    auto dark = Markers::makeGraph(*plot);
    plot->setHorizontalPlotMarker(1, dark, {0.0, 20.0}, 1);
    EXPECT_EQ(std::dynamic_pointer_cast<ScatterPlot>(dark->allPlots()[0])->dataLineStyle->lineColor,
              (GraphColor{1, 1, 1, 1}));
}

// When the identifier type has values for the markers, these integers name the plots instead of
// the strings: 3 for the vertical and 6 for the permanent horizontal marker. Removal must look for
// the same integer. An unhosted graph is enough, since no event has to be converted.
TEST(MarkerIdentifiers, IdentifierTypesWithMarkerValuesNameThePlots) {
    auto plot = placed<IdentifiedMarkerPlot>();
    auto graph = std::make_shared<XYGraph>();
    plot->setVerticalPlotMarker(1, graph, {0.0, 1.0}, 1);
    plot->setPermanentHorizontalMarker(1, graph, {0.0, 1.0}, 1);
    EXPECT_EQ(graph->allPlots()[0]->identifier, PlotIdentifierObject(std::int64_t{3}));
    EXPECT_EQ(graph->allPlots()[1]->identifier, PlotIdentifierObject(std::int64_t{6}));
    plot->removeVerticalPlotMarker(graph);
    EXPECT_EQ(graph->allPlots().size(), 1u);

    EXPECT_EQ(rawValue(DataPlotMarker::permantentVertical), "perVerti");
    EXPECT_EQ(dataPlotMarker("hori"), DataPlotMarker::horizontal);
    // The match is by case, so text that differs in one capital gives no marker.
    EXPECT_EQ(dataPlotMarker("Hori"), std::nullopt);
}

// Colour-bar plots.

template <class Base, class Code> class CodedPlot : public RecordPlot<Base> {
public:
    // Public and changeable so that a test can switch the code on a living plot; the subclasses
    // return its current value at each query.
    Code code;
    explicit CodedPlot(Code c = Code(Code::Value::none)) : code(c) {}
    // Deliberately empty: placing would otherwise add a hosting view of its own, while these tests
    // want just the views that setViews makes.
    void createHostingView() override {}
};

// Feeds the stored code to the x-y colour-bar plot, so one class serves for layouts with and
// without a bar.
class SymbolPlot : public CodedPlot<XYColorbarPlot, SymbolColorCode> {
public:
    using CodedPlot::CodedPlot;
    SymbolColorCode symbolColorCode() const override { return code; }
};

// The same arrangement for bar plots, which ask for their code through a different method and
// type.
class BarsPlot : public CodedPlot<BarColorbarPlot, BarColorCode> {
public:
    using CodedPlot::CodedPlot;
    BarColorCode barColorCode() const override { return code; }
};

// The code has to be set before setViews, which reads it to decide on a colour-bar view. The
// layout pass follows so that callers can compare frames at once.
template <class T, class Code> std::shared_ptr<T> colourBarPlot(Code code) {
    auto plot = placed<T>({0, 0, 600, 400});
    plot->code = code;
    plot->setViews();
    plot->plotView->layoutSubtreeIfNeeded();
    return plot;
}

// A code with a bar splits the 600 points into 500 for the figure and 100 for the bar. Without one
// the figure takes the full width, and colorbarView stays empty, so callers must test it before
// use.
TEST(ColorbarPlots, LayoutFollowsTheColourCode) {
    auto withBar = colourBarPlot<SymbolPlot>(SymbolColorCode(SymbolColorCode::Value::impactSpeed));
    ASSERT_EQ(withBar->plotViews.size(), 2u);
    EXPECT_EQ(withBar->plotViews[0], withBar->figureView);
    EXPECT_EQ(withBar->figureView->frame(), (Rect{0, 0, 500, 400}));
    EXPECT_EQ(withBar->colorbarView->frame(), (Rect{500, 0, 100, 400}));

    for (auto code : {SymbolColorCode::Value::sigma, SymbolColorCode::Value::compositionType}) {
        auto without = colourBarPlot<SymbolPlot>(SymbolColorCode(code));
        ASSERT_EQ(without->plotViews.size(), 1u);
        EXPECT_FALSE(without->colorbarView);
        EXPECT_EQ(without->figureView->frame(), (Rect{0, 0, 600, 400}));
    }
    auto bars = colourBarPlot<BarsPlot>(BarColorCode(BarColorCode::Value::compositionType));
    ASSERT_EQ(bars->plotViews.size(), 1u);
    EXPECT_EQ(bars->figureView->frame(), (Rect{0, 0, 600, 400}));
    bars->formatColorBarPlotViews();
    EXPECT_TRUE(bars->figureGraph);
    EXPECT_FALSE(bars->colorbarGraph); // no colour-bar view to host it
}

TEST(ColorbarPlots, FramesBySizeAndRemoval) {
    auto plot = colourBarPlot<SymbolPlot>(SymbolColorCode(SymbolColorCode::Value::impactSpeed));
    // Sets the frames straight from a size, without a layout pass, and has to arrive at the same
    // split as the constraints do.
    plot->setFrameSize({600, 400});
    EXPECT_EQ(plot->figureView->frame(), (Rect{0, 0, 500, 400}));
    EXPECT_EQ(plot->colorbarView->frame(), (Rect{500, 0, 100, 400}));
    EXPECT_TRUE(plot->colorbarView->needsDisplay);

    plot->formatColorBarPlotViews();
    // Kept to show that removeViews clears the views but leaves figureGraph pointing at the same
    // graph.
    const auto figure = plot->figureGraph;
    EXPECT_EQ(figure->plotAreaFrame->paddingLeft, 70);
    EXPECT_EQ(plot->colorbarGraph->plotAreaFrame->paddingLeft, 50);
    plot->removeViews();
    EXPECT_TRUE(plot->plotViews.empty());
    EXPECT_FALSE(plot->figureView);
    EXPECT_FALSE(plot->colorbarView);
    EXPECT_EQ(plot->figureGraph, figure);
    EXPECT_TRUE(plot->plotView->subviews().empty());

    // With the code none a colour-bar graph made earlier stays.
    const auto colorbar = plot->colorbarGraph;
    plot->code = SymbolColorCode(SymbolColorCode::Value::none);
    plot->formatColorbarView();
    EXPECT_EQ(plot->colorbarGraph, colorbar);
}

TEST(ColorbarPlots, ColourBarAxesScaleAndStrip) {
    auto plot = colourBarPlot<SymbolPlot>(SymbolColorCode(SymbolColorCode::Value::impactSpeed));
    plot->formatColorBarPlotViews();
    auto graph = plot->colorbarGraph;
    // Reads the count afresh at each call, as the axes change between the checks.
    const auto axisCount = [&] { return graph->axisSet->axes.size(); };

    // Neither a missing definition nor a discrete one touches the graph: the two axes it started
    // with remain and the plot area gets no fill.
    plot->createColorbar(std::nullopt);
    plot->createColorbar(ColorBarDefinition({}, PlotCT::idl12, ColorBarDefinition::AxisType::discrete, {0.0, 1.0},
                                            ColorBarDefinition::FormatterType::none, "t", std::nullopt));
    EXPECT_EQ(axisCount(), 2u);
    EXPECT_FALSE(graph->plotAreaFrame->plotArea->fill);

    // The limits 1 and 1000 become location 1 and length 999 in the plot space. Only the y axis
    // turns logarithmic, because the values run upwards along the bar, and two axes are added to
    // the first two.
    plot->createColorbar(ColorBarDefinition({}, PlotCT::idl12, ColorBarDefinition::AxisType::log, {1.0, 1000.0},
                                            ColorBarDefinition::FormatterType::empty, "Speed (km/s)", std::nullopt));
    EXPECT_EQ(axisCount(), 4u);
    auto space = std::static_pointer_cast<XYPlotSpace>(graph->defaultPlotSpace);
    EXPECT_EQ(space->yScaleType, ScaleType::log);
    EXPECT_EQ(space->xScaleType, ScaleType::linear);
    EXPECT_EQ(space->yRange, (PlotRangeLocation{1, 999}));
    auto left = std::static_pointer_cast<XYAxisSet>(graph->axisSet)->yAxis();
    EXPECT_EQ(left->title, "Speed (km/s)");
    EXPECT_TRUE(std::dynamic_pointer_cast<const support::EmptyFormatter>(left->labelFormatter));
    // Stops the test if either pointer is empty, since the next line follows both. The image is
    // one pixel wide, as the colours vary only along the height.
    ASSERT_TRUE(graph->plotAreaFrame->plotArea->fill && graph->plotAreaFrame->plotArea->fill->image);
    EXPECT_EQ(graph->plotAreaFrame->plotArea->fill->image->bitmap.width, 1);

    // A second definition works on the same plot space and has to set the scale back, otherwise
    // the logarithmic type of the previous bar would remain.
    plot->createColorbar(ColorBarDefinition({}, PlotCT::idl12, ColorBarDefinition::AxisType::linear, {0.0, 5.0},
                                            ColorBarDefinition::FormatterType::none, "", std::nullopt));
    EXPECT_EQ(space->yScaleType, ScaleType::linear);
}

// Drawing an empty plot needs the graph from formatFigureView; called earlier, it returns without
// effect.
TEST(ColorbarPlots, EmptyPlotFrame) {
    auto plot = colourBarPlot<SymbolPlot>(SymbolColorCode(SymbolColorCode::Value::impactSpeed));
    plot->renderEmptyPlot(); // no figure graph yet
    plot->formatFigureView();
    plot->renderEmptyPlot();
    auto set = std::static_pointer_cast<XYAxisSet>(plot->figureGraph->axisSet);
    // Guards the access to axes[3], the right axis, below. That axis is tied to the upper edge and
    // the left one to the lower.
    ASSERT_EQ(set->axes.size(), 4u);
    EXPECT_EQ(set->xAxis()->title, "");
    EXPECT_EQ(set->xAxis()->titleOffset, 18);
    EXPECT_EQ(set->yAxis()->axisConstraints, AxisConstraints::lower(0));
    EXPECT_EQ(set->axes[3]->axisConstraints, AxisConstraints::upper(0));
    auto space = std::static_pointer_cast<XYPlotSpace>(plot->figureGraph->defaultPlotSpace);
    EXPECT_EQ(space->yRange, (PlotRangeLocation{0, 100})); // the right axis leaves the range alone
    // Compared with EXPECT_DOUBLE_EQ, which tolerates a difference in the last few bits.
    EXPECT_DOUBLE_EQ(set->axes[3]->orthogonalPosition, 0.9999);
}

} // namespace
