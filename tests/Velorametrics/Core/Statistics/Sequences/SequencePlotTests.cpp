/*
 * Feeds records with fixed numbers to the sequence plots, either straight into plotData or through
 * a host's updateNSView, and reads back what the plots answer, what graph they build and which
 * line a mouse event hits. Counts, numbers, labels and symbols depend on plotData alone, while a
 * graph also needs a host whose makeNSView has run. Picking needs a built graph in a container
 * with a real size, so the frame is set before the record is shown. The expected values trace back
 * to the two record builders at the top, so a number changed there moves the expectations of
 * several tests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "DataPlot/ColorConversions.hpp"
#include "Velorametrics/Core/Statistics/Sequences/ClusterSequenceCorePlotView.hpp"
#include "Velorametrics/Core/Statistics/Sequences/ClusterSequencePlotViewModel.hpp"
#include "Velorametrics/Core/Statistics/Sequences/MoleculeSequenceCorePlotView.hpp"
#include "Velorametrics/Core/Statistics/SharedRecords.hpp"
#include "Velorametrics/Core/Statistics/StatisticsPlot.hpp"

namespace velorametrics {
namespace {

using Id = SequencePlotIdentifier;
using dataplot::PlotIdentifierObject;

/// Two points at masses 10 and 20, with error bars, labels and a three-point fit.
ClusterSequencePlotData clusterRecord() {
    // The lines get fresh random UUIDs on each call, so a test that compares picked lines has to
    // keep the record it showed and not build a second one.
    ClusterSequencePlotData data;
    data.x = {10, 20};
    data.y = {1, 2};
    // Three entries belong to each point: the lower end of the bar, the upper end and an empty one
    // that separates it from the next bar. Point 1 has y 2 and a bar from 1.0 to 3.0, held in
    // entries 3 to 5.
    data.dy = {0.5, 1.5, std::nullopt, 1.0, 3.0, std::nullopt};
    data.xRange = {5.0, 25.0};
    data.yRange = {0.0, 4.0};
    // Lines, colors and symbols run parallel to x and y: entry i describes point i, and lines[i]
    // is what a pick at that point returns.
    data.lines = {platform::UUID::random(), platform::UUID::random()};
    data.colors = {platform::PlatformColor::sRGB(1, 0, 0, 1), platform::PlatformColor::sRGB(0, 0, 1, 1)};
    data.symbols = {dataplot::PlotSymbol::circle, dataplot::PlotSymbol::rectangle};
    data.title = "S1: Water Sequence";
    // Each marker sits 0.2 above its point. The labels plot takes its positions from here, so
    // field 1 of record 0 is 1.2 and not the point's y of 1.
    data.markers = {dataplot::PlotMarker(std::string("1"), 10, 1.2, false, std::nullopt, std::nullopt),
                    dataplot::PlotMarker(std::string("2"), 20, 2.2, false, std::nullopt, std::nullopt)};
    // The curve has its own x values, so the fit plot has three records although the series has
    // two points.
    data.fitData = ClusterSequencePlotData::FitData{{10, 15, 20}, {1, 1.5, 2}, {}, std::vector<double>{1, 2, 3}};
    return data;
}

// Red stars are chosen because the molecule plot draws something else, which shows that it ignores
// them. The record has no dy, so no error bars are expected of it.
MoleculeSequencePlotData moleculeRecord() {
    MoleculeSequencePlotData data;
    data.x = {18, 36, 54};
    data.y = {10, 20, 30};
    // The fit is a straight line given by its two ends, which makes two fit records against three
    // points.
    data.xFit = {18, 54};
    data.yFit = {10, 30};
    data.xRange = {0.0, 60.0};
    data.yRange = {0.0, 40.0};
    data.symbols = {dataplot::PlotSymbol::star, dataplot::PlotSymbol::star, dataplot::PlotSymbol::star};
    data.colors = {platform::PlatformColor::sRGB(1, 0, 0, 1), platform::PlatformColor::sRGB(1, 0, 0, 1),
                   platform::PlatformColor::sRGB(1, 0, 0, 1)};
    data.theme = dataplot::PlotTheme::white;
    return data;
}

// Lists the identifiers in the order the graph holds its plots. A plot whose identifier is not
// stored as an int64 makes std::get throw, so the helper fails on a wrongly typed identifier too.
std::vector<std::int64_t> plotIdentifiers(const dataplot::XYGraph& graph) {
    std::vector<std::int64_t> ids;
    for (const auto& plot : graph.allPlots()) ids.push_back(std::get<std::int64_t>(plot->identifier));
    return ids;
}

// Index 0 is the x axis and 1 the y axis. A missing axis throws from at() and ends the test with a
// message instead of reading past the end.
std::shared_ptr<dataplot::XYAxis> axis(const dataplot::XYGraph& graph, std::size_t index) {
    return graph.axisSet->axes.at(index);
}

// The identifier may arrive as any alternative of the variant. A double counts when it holds a
// whole value in range, so 2.0 is the fit while 1.5 is nothing, and a string is not parsed even if
// it reads "0".
TEST(SequencePlotIdentifier, DecodesOnlyTheFourRawValues) {
    const std::vector<std::pair<PlotIdentifierObject, std::optional<Id>>> table{
        {std::int64_t{0}, Id::values}, {std::int64_t{1}, Id::errors}, {std::int64_t{2}, Id::fit},
        {std::int64_t{3}, Id::labels}, {std::int64_t{4}, std::nullopt}, {std::int64_t{-1}, std::nullopt},
        {2.0, Id::fit},                {1.5, std::nullopt},           {std::string("0"), std::nullopt},
        {std::monostate{}, std::nullopt}};
    for (const auto& [object, expected] : table) EXPECT_EQ(sequencePlotIdentifier(object), expected) << object.index();
}

TEST(SequencePlotAnswers, ClusterAnswersPerPlotWithAndWithoutRecord) {
    ClusterSequencePlot plot;
    // Without a record: no records, no numbers; a plot without identifier gets the number 0.
    EXPECT_EQ(plot.recordCount(Id::values), 0u);
    EXPECT_FALSE(plot.number(Id::values, 0, 0));
    EXPECT_EQ(plot.number(std::nullopt, 0, 0), 0.0);
    EXPECT_FALSE(plot.recordSymbol(Id::values, 0));

    const auto data = clusterRecord();
    plot.plotData = data;
    // One question and its answer. An empty number means the plot must return no number, which
    // differs from the 0.0 expected for a missing identifier.
    struct Row {
        std::optional<Id> id;
        std::uint64_t count;
        std::uint64_t field, record;
        std::optional<double> number;
    };
    // Field 0 asks for x and field 1 for y. The errors plot has three records per point, so record
    // 4 belongs to point 4 / 3 = 1 and its x is 20. Record 2 of field 1 is the gap after the first
    // bar, and record 6 is one past the end. Both give no number.
    const std::vector<Row> rows{
        {Id::values, 2, 1, 1, 2.0},   {Id::values, 2, 0, 2, std::nullopt}, {Id::errors, 6, 0, 4, 20.0},
        {Id::errors, 6, 1, 2, std::nullopt}, {Id::errors, 6, 1, 6, std::nullopt}, {Id::fit, 3, 0, 2, 20.0},
        {Id::fit, 3, 1, 3, std::nullopt}, {Id::labels, 2, 1, 0, 1.2}, {Id::labels, 2, 0, 9, std::nullopt},
        {std::nullopt, 0, 1, 0, 0.0}};
    for (const auto& row : rows) {
        EXPECT_EQ(plot.recordCount(row.id), row.count);
        EXPECT_EQ(plot.number(row.id, row.field, row.record), row.number)
            << (row.id ? static_cast<int>(*row.id) : -1) << " field " << row.field << " record " << row.record;
    }
    EXPECT_EQ(plot.label(Id::labels, 1)->text, "2");
    EXPECT_FALSE(plot.label(Id::values, 1));
    EXPECT_FALSE(plot.label(Id::labels, 2));
    // The expected symbol combines the point's own shape, its color after getGraphColor and the
    // record's theme. Leaving out the conversion would compare against a color the plot does not
    // use.
    EXPECT_EQ(plot.recordSymbol(Id::values, 1),
              dataplot::symbol(dataplot::PlotSymbol::rectangle, dataplot::getGraphColor(data.colors[1]), data.theme));
    EXPECT_FALSE(plot.recordSymbol(Id::errors, 1));
    EXPECT_FALSE(plot.recordSymbol(Id::values, 2));

    // Without fit data the curve has no records.
    auto unfitted = data;
    // The change goes into a copy, and the plot sees it only once that copy is assigned to
    // plotData.
    unfitted.fitData.reset();
    plot.plotData = unfitted;
    EXPECT_EQ(plot.recordCount(Id::fit), 0u);
    // A record of the other member counts as none.
    plot.plotData = moleculeRecord();
    // plotData can hold a cluster or a molecule record, and each plot type answers just for its
    // own. The other kind has to behave like no record, with no count and no number.
    EXPECT_EQ(plot.recordCount(Id::values), 0u);
    EXPECT_FALSE(plot.number(Id::values, 0, 0));
}

// The record holds red stars, yet all three points answer with the same blue circle. The fit is
// still read from the record: record 1 of field 1 is the second entry of yFit, 30.
TEST(SequencePlotAnswers, MoleculePointsAreCornflowerCirclesWhateverTheRecordSays) {
    MoleculeSequencePlot plot;
    const auto data = moleculeRecord();
    plot.plotData = data;
    EXPECT_EQ(plot.recordCount(Id::fit), 2u);
    EXPECT_EQ(plot.number(Id::fit, 1, 1), 30.0);
    const auto circle =
        dataplot::symbol(dataplot::PlotSymbol::circle, support::Color::cornflowerBlueCrayola(1.0), data.theme);
    for (std::uint64_t r = 0; r < 3; ++r) EXPECT_EQ(plot.recordSymbol(Id::values, r), circle);
    plot.plotData = clusterRecord();
    EXPECT_EQ(plot.recordCount(Id::values), 0u);
}

/// A host with its container at 400 × 300 points.
template <class Host> struct Hosted {
    Host host;
    std::shared_ptr<dataplot::View> container;
    int builds = 0;
    Hosted() {
        container = host.makeNSView();
        // The size is set before a record arrives, so that the graph is laid out in an area that
        // is not empty. The closure below holds this, so a Hosted must stay where it was made and
        // not be copied.
        container->setFrame({0, 0, 400, 300});
        host.plot()->graphChanged = [this] { ++builds; };
    }
    std::shared_ptr<dataplot::XYGraph> graph() const { return host.plot()->graph(); }
};

// Shows a full record and then a bare one, and checks that a plot exists for each part the record
// fills and for no other.
TEST(SequencePlotGraph, RecordYieldsItsPlotsAxesAndTitle) {
    Hosted<ClusterSequenceCorePlotView> hosted;
    auto data = clusterRecord();
    data.theme = dataplot::PlotTheme::black;
    hosted.host.updateNSView(ClusterSequenceCorePlotView::PlotAction::show(data, {0.0, 0.0}));
    auto graph = hosted.graph();
    ASSERT_TRUE(graph);
    EXPECT_EQ(graph->title, "S1: Water Sequence");
    EXPECT_EQ(plotIdentifiers(*graph), (std::vector<std::int64_t>{1, 0, 3, 2})) << "errors, values, labels, fit";
    EXPECT_EQ(axis(*graph, 0)->title, "Cluster Mass (u)");
    EXPECT_EQ(axis(*graph, 1)->title, "Area");
    const auto& space = dynamic_cast<const dataplot::XYPlotSpace&>(*graph->defaultPlotSpace);
    // The record gives the range by its bounds, 5 to 25, while the plot space holds a start and a
    // length: 25 - 5 = 20.
    EXPECT_EQ(space.xRange, (dataplot::PlotRangeLocation{5, 20}));
    EXPECT_EQ(space.yScaleType, dataplot::ScaleType::linear);
    // Black theme: error bars and fit curve white; the labels plot draws no line.
    const auto& errors = dynamic_cast<const dataplot::ScatterPlot&>(*graph->allPlots()[0]);
    EXPECT_EQ(errors.dataLineStyle->lineColor, dataplot::plotGraphColor(dataplot::PlotTheme::black));
    // Index 2 is the place in the plot order 1, 0, 3, 2 checked above, not the identifier, which
    // is 3 for the labels.
    const auto& labels = dynamic_cast<const dataplot::ScatterPlot&>(*graph->allPlots()[2]);
    EXPECT_FALSE(labels.dataLineStyle);
    EXPECT_EQ(labels.labelOffset, 5);

    // Nothing but points: the values plot alone. The molecule member titles y "Fraction (%)".
    Hosted<MoleculeSequenceCorePlotView> molecule;
    auto bare = moleculeRecord();
    // Emptying xFit is enough to drop the fit plot, although yFit keeps its two values.
    bare.xFit.clear();
    molecule.host.updateNSView(MoleculeSequenceCorePlotView::PlotAction::show(bare, {0.0, 0.0}));
    EXPECT_EQ(plotIdentifiers(*molecule.graph()), (std::vector<std::int64_t>{0}));
    EXPECT_EQ(axis(*molecule.graph(), 1)->title, "Fraction (%)");
    const auto& values = dynamic_cast<const dataplot::ScatterPlot&>(*molecule.graph()->allPlots()[0]);
    EXPECT_EQ(molecule.host.plot()->theme, dataplot::PlotTheme::white) << "the record's theme is taken";
    EXPECT_FALSE(values.dataLineStyle);
}

TEST(SequencePlotGraph, WithoutRecordTheAxesAreEmpty) {
    Hosted<MoleculeSequenceCorePlotView> hosted;
    // An update carries no record, and none was shown before, so the graph has axes but neither
    // plots nor a title.
    hosted.host.updateNSView(MoleculeSequenceCorePlotView::PlotAction::update({3.0, 4.0}));
    const auto graph = hosted.graph();
    ASSERT_TRUE(graph);
    EXPECT_TRUE(graph->allPlots().empty());
    EXPECT_FALSE(graph->title);
    EXPECT_EQ(axis(*graph, 0)->title, "Molecule Mass (u)");
    EXPECT_EQ(axis(*graph, 1)->title, "Area");
    const auto& space = dynamic_cast<const dataplot::XYPlotSpace&>(*graph->defaultPlotSpace);
    // Start and length again: x runs from 1 to 1 + 9 = 10 and y from 0 to 1. These stand in when
    // no record supplies ranges.
    EXPECT_EQ(space.xRange, (dataplot::PlotRangeLocation{1, 9}));
    EXPECT_EQ(space.yRange, (dataplot::PlotRangeLocation{0, 1}));
}

// A record's annotations are shared by every copy of it: placing them reads the legend's and
// places copies of those in data units, never the record's own.
TEST(StatisticsPlotAnnotations, LegendInPlaceOrderAndDataTextsPlacedFromCopies) {
    Hosted<MoleculeSequenceCorePlotView> hosted;
    hosted.host.updateNSView(MoleculeSequenceCorePlotView::PlotAction::show(moleculeRecord(), {0.0, 0.0}));
    const auto graph = hosted.graph();
    ASSERT_TRUE(graph);
    // The plot area may already hold annotations, so the test compares the growth and not the
    // total.
    const auto before = graph->plotAreaFrame->plotArea->annotations().size();
    graph->legendEntries.clear();
    using Coordinates = dataplot::PlotAnnotation::Coordinates;
    const auto text = [](double x, double y, Coordinates coordinates, std::string label) {
        return dataplot::PlotAnnotation({x, y}, coordinates, support::Color::macOsRed(1.0), 12, std::move(label),
                                        std::nullopt, dataplot::PlotAnnotation::Alignment::left);
    };
    // The entries are not in legend order, and the one in data units stands between the others, so
    // both the sorting and the split by coordinates are exercised.
    const SharedRecords<dataplot::PlotAnnotation> record(std::vector<dataplot::PlotAnnotation>{
        text(0.2, 0.9, Coordinates::normal, "left high"), text(30, 20, Coordinates::data, "at a point"),
        text(0.8, 0.5, Coordinates::normal, "right low"), text(0.8, 0.7, Coordinates::normal, "right high")});
    placeAnnotations(graph, record, 3);

    std::vector<std::string> legend;
    for (const auto& entry : graph->legendEntries) legend.push_back(entry.text);
    // The larger x comes first and, at equal x, the larger y: (0.8, 0.7), (0.8, 0.5), (0.2, 0.9).
    // Sorting by height first would put "left high" on top.
    EXPECT_EQ(legend, (std::vector<std::string>{"right high", "right low", "left high"}));
    EXPECT_EQ(graph->legendRows, 3);
    EXPECT_EQ(graph->plotAreaFrame->plotArea->annotations().size(), before + 1) << "the text in data units";
    for (const auto& annotation : record) EXPECT_FALSE(annotation.graph()) << "the record's own stay unplaced";
}

// Follows one host through its whole life: made, shown nothing, shown records, updated and taken
// down. The coordinator's dataID remembers the last record shown and decides whether a show builds
// again.
TEST(SequencePlotHost, ShowsEachNewRecordOnceAndTakesDown) {
    using Action = ClusterSequenceCorePlotView::PlotAction;
    std::shared_ptr<dataplot::View> reported;
    std::shared_ptr<ClusterSequencePlot> reportedPlot;
    int reports = 0;
    ClusterSequenceCorePlotView host([&](const auto& container, const auto& plot) {
        ++reports;
        reported = container;
        reportedPlot = plot;
    });
    const auto container = host.makeNSView();
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(reported, container);
    EXPECT_EQ(reportedPlot, host.plot());
    EXPECT_EQ(host.plot()->plotViews.size(), 1u);
    int builds = 0;
    host.plot()->graphChanged = [&] { ++builds; };

    // A show without a record builds nothing and leaves dataID empty, so the first real record
    // still counts as new.
    host.updateNSView(Action::show(std::nullopt, {0.0, 0.0}));
    EXPECT_EQ(builds, 0);
    EXPECT_FALSE(host.coordinator().dataID());

    const auto data = clusterRecord();
    for (int i = 0; i < 3; ++i) host.updateNSView(Action::show(data, {0.0, 0.0}));
    EXPECT_EQ(builds, 1) << "the same record is built once";
    // The twin differs in its id alone. The second build therefore proves that ids are compared
    // and not contents: a changed record needs a new id to be drawn.
    auto twin = data;
    twin.id = platform::UUID::random();
    host.updateNSView(Action::show(twin, {0.0, 0.0}));
    EXPECT_EQ(builds, 2) << "equal contents, new id";
    // An empty show does not forget the last record, and the update after it carries none of its
    // own. Together they add a single build, from 2 to 3, and dataID stays with the twin.
    host.updateNSView(Action::show(std::nullopt, {0.0, 0.0}));
    EXPECT_EQ(host.coordinator().dataID(), twin.id);
    host.updateNSView(Action::update({100.0, 200.0}));
    EXPECT_EQ(builds, 3);
    EXPECT_EQ(host.coordinator().dataID(), twin.id);

    // Taking down empties both the plot's list of views and the container. The local pointer keeps
    // the container alive, so its subviews can still be read.
    host.dismantleNSView();
    EXPECT_TRUE(host.plot()->plotViews.empty());
    EXPECT_TRUE(container->subviews().empty());
    host.updateNSView(Action::update({0.0, 0.0}));
    EXPECT_EQ(builds, 3) << "no hosting view, no graph";
    EXPECT_TRUE(host.plot()->record()) << "the record stays";

    // Without an update closure the container and its hosting view are made all the same.
    MoleculeSequenceCorePlotView quiet;
    quiet.makeNSView();
    EXPECT_EQ(quiet.plot()->plotViews.size(), 1u);
    quiet.dismantleNSView();
}

/// The window location (y up) of a data point of the plot's graph.
dataplot::MouseEvent eventAt(const ClusterSequencePlot& plot, double x, double y) {
    const auto graph = plot.graph();
    // Goes from data units through the plot space into the graph and from there to the window. The
    // plot must have a graph and a hosting view by now, because neither pointer nor the optional
    // point is checked.
    const auto inGraph = graph->viewPoint(*graph->defaultPlotSpace, x, y);
    return {plot.hostingView()->convertToWindow(*inGraph)};
}

TEST(SequencePlotPick, FindsTheLineWithinTheToleranceOnTheDrawnScales) {
    ClusterSequencePlotViewModel model;
    // The closure refers to the model, which is declared first and so outlives the host. Through
    // hostDidMake the model gets the container and the plot that selectLine works on.
    ClusterSequenceCorePlotView host(
        [&](const auto& container, const auto& plot) { model.hostDidMake(container, plot); });
    model.selectLine(dataplot::MouseEvent{{10, 10}});
    EXPECT_FALSE(model.mouseClickLine.value()) << "before the host handed over its plot";

    const auto container = host.makeNSView();
    container->setFrame({0, 0, 400, 300});
    // A series over two decades: the lower end of the drawn y range lies below 0.
    auto data = clusterRecord();
    data.x = {10, 15, 20};
    data.y = {1, 10, 100};
    data.lines = {platform::UUID::random(), platform::UUID::random(), platform::UUID::random()};
    data.xRange = {5.0, 25.0};
    data.yRange = {-4.0, 105.0};
    host.updateNSView(ClusterSequenceCorePlotView::PlotAction::show(data, {0.0, 0.0}));
    const auto& plot = *host.plot();

    // The event misses the point by 0.2 in x and 0.5 in y, more than 0.05 in data units. Measured
    // against the ranges it is close: 0.2 / 20 = 0.01 and 0.5 / 109, about 0.005.
    EXPECT_EQ(plot.line(eventAt(plot, 10.2, 1.5), 0.05), data.lines[0]) << "the smallest point is found";
    EXPECT_EQ(plot.line(eventAt(plot, 20, 98), 0.05), data.lines[2]);
    // The nearest points are 2.5 / 20 = 0.125 away in x alone, beyond the tolerance before y is
    // looked at.
    EXPECT_FALSE(plot.line(eventAt(plot, 12.5, 50), 0.05)) << "far from every point";

    int published = 0;
    model.mouseClickLine.publisher().sink([&](const auto&) { ++published; }).store(model.subscriptions);
    // Subscribing delivers the current value at once, so the counter is set back to count clicks
    // only.
    published = 0;
    const auto click = eventAt(plot, 15, 10);
    model.selectLine(click);
    model.selectLine(click);
    EXPECT_EQ(model.mouseClickLine.value(), data.lines[1]);
    EXPECT_EQ(published, 2) << "the same line picked twice is published twice";
    ASSERT_TRUE(model.mouseClickPoint);
    // Window locations count y from the bottom, the stored click point from the top of the
    // container, which is 300 high.
    EXPECT_DOUBLE_EQ(model.mouseClickPoint->y, 300 - click.locationInWindow.y);
    // Neither a click far from the points nor a missing event clears the earlier pick or publishes
    // anything.
    model.selectLine(eventAt(plot, 12.5, 50));
    model.selectLine(std::nullopt);
    EXPECT_EQ(model.mouseClickLine.value(), data.lines[1]);
    EXPECT_EQ(published, 2);

    // With the molecule record, or before any graph, no line.
    ClusterSequencePlot fresh;
    EXPECT_FALSE(fresh.line(click, 0.05));
    // The reference named plot is the host's own plot, so this swaps the record beneath it. The
    // graph is still there, but a molecule record has no lines to offer.
    host.plot()->plotData = moleculeRecord();
    EXPECT_FALSE(plot.line(click, 0.05));
}

} // namespace
} // namespace velorametrics
