/*
 * Builds real graphs from spectrum data and inspects the axes, ranges, plots, styles and records
 * that result. Calling setupGraph on a VelorametricsPlot passes to its renderer, a
 * SpectrumPlotGraph, which builds an XYGraph for the view it was placed in and reports it through
 * graphChanged. The graph is also the data source of the plots it creates and answers from the
 * same plot data. The tests therefore place the graph first, then assign the data, then set up,
 * and look at the graph afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "DataPlot/ColorConversions.hpp"
#include "Support/EmptyFormatter.hpp"
#include "Support/PowerFormatter.hpp"
#include "Velorametrics/Core/SpectrumPlot/SpectrumPlotGraph.hpp"
#include "Velorametrics/Core/SpectrumPlot/VelorametricsPlotHost.hpp"
#include "Velorametrics/Core/SpectrumPlot/VelorametricsPlotModel.hpp"

namespace velorametrics {
namespace {

using namespace dataplot;
using Identifier = VelorametricsPlot::PlotIdentifier;

/// A plot whose graph is placed in a view of 800 × 500 points, counting the rebuilds.
struct PlacedPlot {
    // The members are initialised before this body runs, so the graph already exists. It has to be
    // placed in a view before any setup, as one without a view builds nothing. The callback
    // captures this, so a PlacedPlot must stay where it was constructed.
    explicit PlacedPlot(PlotTheme theme = PlotTheme::black) {
        plot->theme = theme;
        graph->initPlot(view, theme);
        plot->renderer = graph;
        graph->graphChanged = [this] { ++rebuilds; };
    }
    std::shared_ptr<XYGraph> built() const { return graph->graph(); }
    // A space of another type would throw std::bad_cast here. The reference belongs to the current
    // graph and should be fetched again after a rebuild.
    const XYPlotSpace& space() const { return dynamic_cast<const XYPlotSpace&>(*built()->defaultPlotSpace); }
    /// Bottom, left (the graph's own), then top and right (added).
    std::shared_ptr<XYAxis> axis(std::size_t i) const { return built()->axisSet->axes.at(i); }
    // Lists the plots in the order in which the graph holds them. An identifier that is not a
    // 64-bit integer would throw.
    std::vector<std::int64_t> plotNumbers() const {
        std::vector<std::int64_t> numbers;
        for (const auto& p : built()->allPlots()) numbers.push_back(std::get<std::int64_t>(p->identifier));
        return numbers;
    }
    // Null if the plot is not a scatter plot, so callers dereference it just for numbers they know
    // to be drawn.
    std::shared_ptr<ScatterPlot> scatter(std::int64_t number) const {
        return std::dynamic_pointer_cast<ScatterPlot>(built()->plotWithIdentifier(number));
    }

    std::shared_ptr<View> view = View::make({0, 0, 800, 500});
    std::shared_ptr<VelorametricsPlot> plot = std::make_shared<VelorametricsPlot>();
    // Made from the plot, so it has to be declared after it.
    std::shared_ptr<SpectrumPlotGraph> graph = SpectrumPlotGraph::make(plot);
    int rebuilds = 0;
};

/// Three samples from 10 to 30 µs, a mass scale of two ticks, two line curves (one without
/// colour), a labelled line, and a vertical line, a box and a coloured horizontal line.
std::shared_ptr<SpectrumPlotData> spectrum(PlotTheme theme = PlotTheme::black) {
    auto data = std::make_shared<SpectrumPlotData>();
    data->id = platform::UUID::random();
    data->theme = theme;
    data->x = {10, 20, 30};
    data->y = {1e-3, 0.5, 1e-3};
    data->xRange = PlotRange(10.0, 30.0);
    data->yRange = PlotRange(1e-4, 2.0);
    // Deliberately below the lower end of yRange: the line curves are filled down to 1e-5 and the
    // spectrum down to 1e-4, and the tests can tell the two apart.
    data->yMin = 1e-5;
    data->massScale = {PlotMarker(std::string("1u"), 12, 0, false, support::Color::macOsWhite(1.0), std::nullopt),
                       PlotMarker(std::string("2u"), 18, 0, false, support::Color::macOsWhite(1.0), std::nullopt)};
    LinePlotData coloured;
    coloured.x = data->x;
    coloured.y = {1e-3, 0.2, 1e-3};
    coloured.color = support::Color::macOsRed(1.0);
    // Same values as the first curve, but without a colour, to bring out the grey that the theme
    // supplies.
    LinePlotData plain = coloured;
    plain.color.reset();
    data->linePlotData = {coloured, plain};
    // The label and the point are peaks. The other three keep marker indices 0, 1 and 2, which
    // become plot numbers 10000, 10001 and 10002.
    data->setBuiltMarkers({PlotMarker(platform::RichText(platform::RichTextRun{"H2O", 11, 0, 0, {}}), 20, 0.5, false,
                                      std::nullopt, std::nullopt),
                           PlotMarker(20, 0.5, std::nullopt),
                           PlotMarker::verticalLine(PlotRange(1e-3, 1.0), 25, std::nullopt, 1, std::nullopt,
                                                    std::nullopt, std::nullopt),
                           PlotMarker::box(PlotRange(11.0, 12.0), PlotRange(0.1, 1.0), std::nullopt, std::nullopt,
                                           false, 1, std::nullopt, std::nullopt, std::nullopt, std::nullopt),
                           PlotMarker::horizontalLine(PlotRange(10.0, 30.0), 0.1, std::nullopt, 1, std::nullopt,
                                                      support::Color::macOsRed(1.0), std::nullopt)});
    return data;
}

// Throws if the colour has no graph counterpart, so a failed conversion cannot pass as a match.
GraphColor color(const support::Color& c) { return dataplot::graphColor(c).value(); }

TEST(SpectrumPlotGraph, AxesOfASpectrum) {
    PlacedPlot placed;
    placed.plot->plotData = spectrum();
    placed.plot->setupGraph();
    ASSERT_TRUE(placed.built());
    EXPECT_EQ(placed.rebuilds, 1);
    const auto& graph = *placed.built();
    EXPECT_EQ(graph.paddingTop, 30);
    EXPECT_EQ(graph.paddingBottom, 55);
    EXPECT_EQ(graph.plotAreaFrame->paddingLeft, 66);
    EXPECT_EQ(graph.plotAreaFrame->paddingRight, 20);
    EXPECT_EQ(graph.theme, GraphTheme::plainBlack);

    const auto& space = placed.space();
    // PlotRange is given by its two ends, PlotRangeLocation by start and length: 10 to 30 becomes
    // 10 and 20.
    EXPECT_EQ(space.xRange, (PlotRangeLocation{10, 20}));
    EXPECT_EQ(space.xScaleType, ScaleType::linear);
    EXPECT_EQ(space.yScaleType, ScaleType::log);
    EXPECT_DOUBLE_EQ(space.yRange.location, 1e-4);
    EXPECT_DOUBLE_EQ(space.yRange.end(), 2.0);

    ASSERT_EQ(graph.axisSet->axes.size(), 4u);
    const auto bottom = placed.axis(0), left = placed.axis(1), top = placed.axis(2), right = placed.axis(3);
    EXPECT_EQ(bottom->title, "Time of Flight (µs)");
    EXPECT_EQ(bottom->labelingPolicy, LabelingPolicy::fixedInterval);
    EXPECT_EQ(bottom->majorIntervalLength, 5);
    EXPECT_FALSE(bottom->majorGridLineStyle);
    // The time axis crosses at the low end of the amplitude range. On a logarithmic scale that
    // cannot be 0.
    EXPECT_EQ(bottom->orthogonalPosition, 1e-4);

    // The mass scale: its markers' times as ticks, their masses as labels, with grid lines.
    EXPECT_FALSE(top->title);
    EXPECT_EQ(top->labelingPolicy, LabelingPolicy::none);
    // The ticks come from the x positions of the mass markers, with no interval involved, which is
    // why the labeling policy is none.
    EXPECT_EQ(top->majorTickLocations, (std::set<double>{12, 18}));
    ASSERT_EQ(top->axisLabels.size(), 2u);
    EXPECT_EQ(top->axisLabels[0].text, "1u");
    EXPECT_EQ(top->axisLabels[1].tickLocation, 18);
    EXPECT_TRUE(top->majorGridLineStyle);
    // The mass axis sits a hair below the upper end: 0.9999 of the way from 1e-4 to 2 is about
    // 1.9998.
    EXPECT_NEAR(top->orthogonalPosition, 1e-4 + 0.9999 * (2 - 1e-4), 1e-12);

    // Powers of ten on the logarithmic amplitude axis.
    EXPECT_EQ(left->title, "Intensity");
    EXPECT_EQ(left->labelingPolicy, LabelingPolicy::automatic);
    // The cast gives null for any other formatter, so this checks the type.
    EXPECT_TRUE(std::dynamic_pointer_cast<const support::PowerFormatter>(left->labelFormatter));
    EXPECT_TRUE(left->majorGridLineStyle);
    EXPECT_EQ(left->axisConstraints, AxisConstraints::lower(0));
    EXPECT_EQ(left->orthogonalPosition, 10);

    EXPECT_FALSE(right->title);
    EXPECT_EQ(right->labelingPolicy, LabelingPolicy::none);
    EXPECT_EQ(right->axisConstraints, AxisConstraints::upper(0));
}

TEST(SpectrumPlotGraph, PlotsInDrawingOrderWithTheirStyles) {
    for (const auto theme : {PlotTheme::black, PlotTheme::white}) {
        SCOPED_TRACE(static_cast<int>(theme));
        const bool light = theme == PlotTheme::white;
        // Ink contrasts with the background: black on the white theme, white on the black one.
        // Grey is likewise light on white and dark on black.
        const auto ink = color(light ? support::Color::macOsBlack(1.0) : support::Color::macOsWhite(1.0));
        const auto grey = color(light ? support::Color::macOsLightGray(1.0) : support::Color::macOsDarkGray(1.0));
        PlacedPlot placed(theme);
        placed.plot->plotData = spectrum(theme);
        placed.plot->setupGraph();
        // Line curves, the spectrum, the peaks, then the markers; a box makes no plot.
        EXPECT_EQ(placed.plotNumbers(), (std::vector<std::int64_t>{10, 11, 0, 1, 10000, 10002}));

        const auto coloured = placed.scatter(10), plain = placed.scatter(11);
        // The outline is the same in both themes, whatever the curve's own colour; that colour
        // goes into the fill.
        EXPECT_EQ(coloured->dataLineStyle->lineColor, color(support::Color::antiFlashWhite(1.0)));
        EXPECT_EQ(coloured->areaFill, Fill{color(support::Color::macOsRed(1.0))});
        EXPECT_EQ(plain->areaFill, Fill{grey});
        EXPECT_EQ(plain->areaBaseValue, 1e-5);

        const auto values = placed.scatter(0);
        EXPECT_EQ(values->dataLineStyle->lineColor, ink);
        EXPECT_EQ(values->dataLineStyle->lineWidth, 2);
        EXPECT_EQ(values->areaFill, Fill{grey});
        EXPECT_EQ(values->areaBaseValue, 1e-4);

        const auto peaks = placed.scatter(1);
        // The peaks must not be joined by a line, so they have symbols and labels but no line
        // style.
        EXPECT_FALSE(peaks->dataLineStyle);
        EXPECT_EQ(peaks->labelOffset, 5);
        // Labels are turned by a quarter, so they run along the vertical direction.
        EXPECT_NEAR(peaks->labelRotation, std::numbers::pi / 2, 1e-6);
        ASSERT_TRUE(peaks->plotSymbol);
        EXPECT_EQ(peaks->plotSymbol->kind, GraphSymbol::Kind::customPath);
        EXPECT_EQ(peaks->plotSymbol->fill, Fill{color(support::Color::macOsRed(1.0))});
        EXPECT_EQ(peaks->plotSymbol->lineStyle->lineColor, color(support::Color::macOsLightGray(1.0)));

        const auto vertical = placed.scatter(10000), horizontal = placed.scatter(10002);
        // A marker without a colour of its own is drawn in ink, while the horizontal one below
        // keeps its red.
        EXPECT_EQ(vertical->dataLineStyle->lineColor, ink);
        EXPECT_EQ(vertical->dataLineStyle->lineWidth, 0.5);
        EXPECT_EQ(horizontal->dataLineStyle->lineColor, color(support::Color::macOsRed(1.0)));
        // The plots hold the data source weakly, so the graph has to be alive for the lock to
        // succeed.
        for (const auto& p : placed.built()->allPlots()) EXPECT_EQ(p->dataSource.lock(), placed.graph);
    }
}

TEST(SpectrumPlotGraph, PresentedRangeAndTheLineProfileMode) {
    PlacedPlot placed;
    auto data = spectrum();
    // Without filling, the spectrum curve is left as a bare line; areaFill is checked to be empty
    // below.
    data->fillSpectrum = false;
    data->massScale.clear();
    placed.plot->plotData = data;
    placed.plot->setupGraph(5, 7);
    // The presented range replaces the data's 10 to 30: from 5 to 7 is start 5, length 2.
    EXPECT_EQ(placed.space().xRange, (PlotRangeLocation{5, 2}));
    // The mass axis keeps the data's range for its interval; without a scale it is a bare line.
    const auto top = placed.axis(2);
    EXPECT_EQ(top->majorIntervalLength, 5);
    EXPECT_EQ(top->labelingPolicy, LabelingPolicy::none);
    EXPECT_TRUE(top->majorTickLocations.empty());
    EXPECT_FALSE(top->majorGridLineStyle);
    EXPECT_TRUE(std::dynamic_pointer_cast<const support::EmptyFormatter>(top->labelFormatter));
    EXPECT_FALSE(placed.scatter(0)->areaFill);

    // Equal ends stand for no range of their own, so the whole range of the data is shown again.
    placed.plot->setupGraph(0, 0);
    EXPECT_EQ(placed.space().xRange, (PlotRangeLocation{10, 20}));
    EXPECT_EQ(placed.rebuilds, 2);
}

TEST(SpectrumPlotGraph, AmplitudesALogarithmicAxisCannotShow) {
    PlacedPlot placed;
    auto data = spectrum();
    // No lines, or none in the mass range: the curve is the baseline alone, which the axis shows
    // low in its range. The model's range of a flat curve comes out a few ulps wide; the axes
    // still stand in their places (mass scale on top, time at the bottom).
    for (const auto range : {PlotRange(1e-3, 1e-3), VelorametricsPlotModel::amplitudeRange(1e-3, 1e-3)}) {
        data->yRange = range;
        placed.plot->plotData = data;
        placed.plot->setupGraph();
        const auto& space = placed.space();
        EXPECT_EQ(space.yScaleType, ScaleType::log);
        // The baseline at 1e-3 must lie inside the range, which has to reach over more than one
        // power of ten, past 1e-2.
        EXPECT_LT(space.yRange.location, 1e-3);
        EXPECT_GT(space.yRange.end(), 1e-2);
        // In a range without width both axes would cross at the same amplitude and fall onto each
        // other.
        EXPECT_LT(placed.axis(0)->orthogonalPosition, placed.axis(2)->orthogonalPosition);
        EXPECT_EQ(placed.axis(0)->title, "Time of Flight (µs)");
        EXPECT_EQ(placed.axis(1)->title, "Intensity");
    }

    // A range reaching below 0 is drawn on a linear axis with plain numbers.
    data = spectrum();
    // A logarithm does not exist for -0.25, so the scale has to change. The range itself is kept:
    // -0.25 to 1.25 is start -0.25, length 1.5.
    data->yRange = PlotRange(-0.25, 1.25);
    placed.plot->plotData = data;
    placed.plot->setupGraph();
    EXPECT_EQ(placed.space().yScaleType, ScaleType::linear);
    EXPECT_EQ(placed.space().yRange, (PlotRangeLocation{-0.25, 1.5}));
    EXPECT_EQ(placed.axis(1)->labelingPolicy, LabelingPolicy::fixedInterval);
    EXPECT_FALSE(std::dynamic_pointer_cast<const support::PowerFormatter>(placed.axis(1)->labelFormatter));
}

TEST(SpectrumPlotGraph, EmptyGraphWithoutData) {
    PlacedPlot placed;
    placed.plot->setupGraph(0, 0);
    EXPECT_TRUE(placed.built()->allPlots().empty());
    EXPECT_EQ(placed.axis(0)->title, "Time");
    EXPECT_TRUE(placed.axis(0)->majorGridLineStyle);
    // With neither data nor a range, the time axis falls back to 0 to 1 and the amplitude axis to
    // 0 to 10.
    EXPECT_EQ(placed.space().xRange, (PlotRangeLocation{0, 1}));
    EXPECT_EQ(placed.space().yRange, (PlotRangeLocation{0, 10}));
    EXPECT_EQ(placed.space().yScaleType, ScaleType::linear);
    EXPECT_FALSE(placed.axis(1)->title);
    EXPECT_EQ(placed.axis(2)->labelingPolicy, LabelingPolicy::none);
    EXPECT_EQ(placed.axis(3)->labelingPolicy, LabelingPolicy::none);
    placed.plot->setupGraph(5, 7);
    // A given range is honoured even when there is no data to show in it.
    EXPECT_EQ(placed.space().xRange, (PlotRangeLocation{5, 2}));

    // A graph that is in no view draws nothing.
    auto plot = std::make_shared<VelorametricsPlot>();
    // initPlot is not called for this one, so setupGraph returns without building a graph or
    // calling graphChanged.
    auto unplaced = SpectrumPlotGraph::make(plot);
    int calls = 0;
    unplaced->graphChanged = [&] { ++calls; };
    plot->renderer = unplaced;
    plot->setupGraph();
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(unplaced->graph());
}

TEST(SpectrumPlotGraph, RecordsComeFromTheDataSource) {
    PlacedPlot placed;
    const auto data = spectrum();
    placed.plot->plotData = data;
    placed.plot->setupGraph();
    auto& source = *placed.graph;
    const auto& values = *placed.scatter(0);
    EXPECT_EQ(source.numberOfRecords(values), 3u);
    // All three values are fetched in one call, with field 1 for y and a count of 3.
    EXPECT_EQ(source.numbers(values, 1, 3), data->y);
    // Plot 11 is the second line curve: the number less 10 is the index into linePlotData.
    EXPECT_EQ(source.numbers(*placed.scatter(11), 1, 3), data->linePlotData[1].y);
    const auto& peaks = *placed.scatter(1);
    ASSERT_EQ(source.numberOfRecords(peaks), 4u);
    const auto x = source.numbers(peaks, 0, 4);
    EXPECT_EQ(x[0], 20);
    // The result is a plain list of doubles, so the empty record behind a peak is passed on as
    // NaN.
    EXPECT_TRUE(std::isnan(x[1]));
    // The gap behind a peak asks for the label of the peak.
    ASSERT_TRUE(source.dataLabel(peaks, 1));
    EXPECT_EQ(source.dataLabel(peaks, 1)->attributedText->string(), "H2O");
    // Record 2 belongs to the second peak, which carries a symbol but no text.
    EXPECT_FALSE(source.dataLabel(peaks, 2));
    // The vertical line: its x twice, its extent as y.
    const auto& vertical = *placed.scatter(10000);
    EXPECT_EQ(source.numbers(vertical, 1, 2), (std::vector<double>{1e-3, 1.0}));
    // The marker plots of the plot layer are known by the plot's own numbers.
    EXPECT_EQ(source.markerIdentifier(DataPlotMarker::vertical), PlotIdentifierObject(std::int64_t{-15}));
    EXPECT_EQ(source.markerIdentifier(DataPlotMarker::permanentHorizontal), PlotIdentifierObject(std::int64_t{-10}));
}

TEST(SpectrumPlotGraph, ShowActionsRebuildOnlyForNewPictures) {
    VelorametricsPlotHostCoordinator host;
    auto graph = SpectrumPlotGraph::make(host.plot());
    // Placed with the black theme, while the data shown below is white, so the theme check can
    // fail if the data's theme is not taken over.
    graph->initPlot(View::make({0, 0, 800, 500}), PlotTheme::black);
    int rebuilds = 0;
    graph->graphChanged = [&] { ++rebuilds; };
    host.plot()->renderer = graph;

    const auto data = spectrum(PlotTheme::white);
    host.apply(PlotAction::show(data));
    // The same id again, so there is no second rebuild.
    host.apply(PlotAction::show(data));
    EXPECT_EQ(rebuilds, 1);
    EXPECT_EQ(graph->theme, PlotTheme::white); // the data brings its theme
    host.apply(PlotAction::show(nullptr));
    EXPECT_EQ(rebuilds, 1);
    host.apply(PlotAction::update(PlotRange(12.0, 14.0)));
    // Repeating an identical update still rebuilds, which takes the count from 1 to 3.
    host.apply(PlotAction::update(PlotRange(12.0, 14.0)));
    EXPECT_EQ(rebuilds, 3);
    // The range of the update is what the graph presents: 12 to 14 is start 12, length 2.
    EXPECT_EQ(dynamic_cast<const XYPlotSpace&>(*graph->graph()->defaultPlotSpace).xRange, (PlotRangeLocation{12, 2}));
}

} // namespace
} // namespace velorametrics
