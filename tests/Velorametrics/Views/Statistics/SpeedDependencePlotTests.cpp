/*
 * Checks the line area, composition and molecule speed dependence plots at two levels. The first
 * asks the plots for their answers per identifier, field and record and looks at the graph objects
 * that setupGraph() builds from plotData. The second draws plots in a host widget and measures the
 * picture: legend width, title position, and contrast and place of the labels. A plot needs a
 * hosting view, its data and its theme before setupGraph(), and a widget needs refresh()
 * afterwards before its picture is taken. The data builders at the top are shared, and many
 * expected numbers below follow from them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <map>
#include <set>
#include <thread>

#include <QImage>

#include <QImage>
#include <QPixmap>
#include <QSize>

#include "../QtTestApplication.hpp"
#include "DataPlot/ColorConversions.hpp"
#include "DataPlot/Render/PlotHostWidget.hpp"
#include "DataPlot/Render/GraphRenderer.hpp"
#include <qcustomplot.h>
#include "Platform/Foundation/StringFormat.hpp"
#include "Velorametrics/Core/Statistics/SpeedDependence/MoleculeSpeedDependenceGraphView.hpp"
#include "Velorametrics/Core/Statistics/SpeedDependence/CompositionSpeedDependencePlotModel.hpp"
#include "Velorametrics/Views/Statistics/CompositionSpeedDependencePlot.hpp"
#include "Velorametrics/Views/Statistics/LineAreaSpeedDependencePlot.hpp"

namespace velorametrics {
namespace {

using dataplot::PlotIdentifierObject;
using dataplot::PlotTheme;
using LineArea = LineAreaSpeedDependencePlot;
using Composition = CompositionSpeedDependencePlot;
using Id = LineArea::PlotIdentifier;
using Series = LineAreaSpeedDependencePlotData::LineRatioPlotData;

// In normal coordinates, the default, positions run from 0 to 1 over the frame, so x = 0.025 keeps
// the text near the left edge whatever the data range is.
std::shared_ptr<dataplot::PlotAnnotation> legend(double y, const support::Color& color, const std::string& text,
                                                 dataplot::PlotAnnotation::Coordinates coordinates =
                                                     dataplot::PlotAnnotation::Coordinates::normal) {
    return std::make_shared<dataplot::PlotAnnotation>(std::vector<double>{0.025, y}, coordinates, color, 12.0f, text,
                                                      std::nullopt, dataplot::PlotAnnotation::Alignment::left);
}

/// Three series of ratios against speed, the middle one without error bars.
std::shared_ptr<LineAreaSpeedDependencePlotData> lineAreaData(PlotTheme theme, double yTop = 1.6) {
    auto data = std::make_shared<LineAreaSpeedDependencePlotData>();
    data->theme = theme;
    data->xRange = {1.5, 12.5};
    data->yRange = {0.1, yTop};
    data->xTitle = "Impact Speed (km/s)";
    data->yTitle = "Line Area relative to H2O4";
    data->title = "H2O3 Clusters";
    const char* names[] = {"NaH2O3", "KH2O3", "H3O2"};
    for (int n = 0; n < 3; ++n) {
        Series series;
        series.x = {2, 4.5, 7, 9.5, 12};
        // The series rise with x and lie above one another: 0.24 to 0.44 for n = 0, 0.63 to 1.03
        // for n = 1 and 1.02 to 1.62 for n = 2.
        for (double x : series.x) series.y.push_back(0.2 + 0.35 * n + 0.04 * x * (n + 1) / 2);
        // Three entries per point: lower end, upper end and an empty one that breaks the line
        // before the next bar. Five points make 15 entries; series 1 keeps dy empty and so has no
        // error plot.
        if (n != 1)
            for (double y : series.y) series.dy.insert(series.dy.end(), {y - 0.05, y + 0.05, std::nullopt});
        series.color = support::Color::plotColor(n);
        series.theme = theme;
        data->annotations.push_back(legend(0.915 - 0.035 * n, series.color, std::string(names[n]) + "/H2O4"));
        data->plotData.push_back(std::move(series));
    }
    return data;
}

/// Four species over five speeds, the first two of the default cluster type.
std::shared_ptr<CompositionSpeedDependencePlotData> compositionData(PlotTheme theme) {
    auto data = std::make_shared<CompositionSpeedDependencePlotData>();
    data->theme = theme;
    data->x = {2, 4, 6, 8, 10};
    data->species = {"H", "H3O", "H5O2", "Na"};
    // One row per speed, one column per species, and the values are running sums. In the first row
    // H takes 10 %, H3O 45 - 10 = 35, H5O2 25 and Na the 30 up to 100. Rows must not fall from
    // left to right, or a band would turn inside out.
    data->ySpecie = {{10, 45, 70, 100}, {14, 42, 72, 100}, {20, 40, 75, 100}, {28, 38, 80, 100}, {35, 36, 85, 100}};
    data->fillColors = {*dataplot::graphColor(support::Color::blueVioletCrayola(1.0)), {0.2, 0.5, 0.8, 1.0},
                        {0.3, 0.7, 0.4, 1.0}, dataplot::fillGraphColor(theme)};
    // One width and one colour per species, in the order of species; the area test below compares
    // them by that index.
    data->bound = {1.0, 3.0, 3.0, 1.0};
    data->boundColors = {support::Color::antiFlashWhite(1.0), support::Color::antiFlashWhite(1.0),
                         support::Color::antiFlashWhite(1.0), support::Color::grayCrayola(1.0)};
    data->xRange = {2.0, 10.0};
    data->yRange = {0.0, 100.0};
    data->xTitle = "Speed (km/s)";
    data->yTitle = "not shown";
    const auto grey = support::Color::macOsLightGray(1.0);
    using Coordinates = dataplot::PlotAnnotation::Coordinates;
    data->annotations = {std::make_shared<dataplot::PlotAnnotation>(std::vector<double>{2.08, 27.5}, Coordinates::data,
                                                                    grey, 12.0f, "H3O", std::nullopt,
                                                                    dataplot::PlotAnnotation::Alignment::top),
                         std::make_shared<dataplot::PlotAnnotation>(std::vector<double>{9.76, 17.5}, Coordinates::data,
                                                                    grey, 12.0f, "H", std::nullopt,
                                                                    dataplot::PlotAnnotation::Alignment::center)};
    return data;
}

/// A plot placed in a view of 600 × 400 points.
template <class Plot> std::shared_ptr<Plot> placed() {
    auto plot = std::make_shared<Plot>();
    // Without a view setupGraph() builds nothing, so a test that reads the graph has to start from
    // a placed plot.
    plot->set(dataplot::View::make({0, 0, 600, 400}));
    return plot;
}

// Keeps the order of allPlots(), so a comparison also covers which plot lies under which.
std::vector<PlotIdentifierObject> identifiers(const dataplot::XYGraph& graph) {
    std::vector<PlotIdentifierObject> result;
    for (const auto& plot : graph.allPlots()) result.push_back(plot->identifier);
    return result;
}

// Low series numbers have short identifiers: values(50) is 150, errors(50) is 250 and labels(5) is
// 10005, with 0 for the marker. From series 100 on, values, errors and labels start at one, two
// and three million, so values(150) is 1,000,150. A number has one valid spelling: 1,000,005 is
// refused because series 5 has its short form. Whole doubles such as 150.0 are read like integers,
// while 150.5, texts and an empty object are not.
TEST(LineAreaSpeedDependencePlot, IdentifierNumbers) {
    struct Case {
        PlotIdentifierObject object;
        std::optional<Id> id;
    };
    const Case cases[] = {
        {std::int64_t{150}, Id::values(50)},        {std::int64_t{250}, Id::errors(50)},
        {std::int64_t{10005}, Id::labels(5)},       {std::int64_t{0}, Id::marker()},
        {std::int64_t{1'000'150}, Id::values(150)}, {std::int64_t{2'000'100}, Id::errors(100)},
        {std::int64_t{3'000'999}, Id::labels(999)}, {150.0, Id::values(50)},
        {std::int64_t{99}, std::nullopt},           {std::int64_t{300}, std::nullopt},
        {std::int64_t{11000}, std::nullopt},        {std::int64_t{1'000'005}, std::nullopt},
        {std::int64_t{-1}, std::nullopt},           {150.5, std::nullopt},
        {std::string("values"), std::nullopt},      {std::monostate{}, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Id::fromIdentifier(c.object), c.id) << c.object.index();
        // The data has series 0 to 2 and the lowest series among the cases is 5, so of these
        // objects the marker alone has records; a well-formed identifier beyond the data counts 0.
        EXPECT_EQ(LineArea::recordCount(lineAreaData(PlotTheme::white).get(), c.object) > 0,
                  c.id && (c.id->kind == Id::Kind::marker || c.id->series < 3));
    }
    // Every series keeps numbers of its own, however many there are.
    for (std::int64_t n : {0, 99, 100, 150, 5000}) {
        for (const auto id : {Id::values(n), Id::errors(n), Id::labels(n)}) EXPECT_EQ(Id::fromIdentifier(id.identifier()), id);
    }
    // 99 is the last series with a short number. For 100 the short form would be 200, which
    // already means errors(0), so the numbering moves on to the million.
    EXPECT_EQ(Id::values(99).identifier(), PlotIdentifierObject(std::int64_t{199}));
    EXPECT_EQ(Id::values(100).identifier(), PlotIdentifierObject(std::int64_t{1'000'100}));
}

TEST(LineAreaSpeedDependencePlot, AnswersPerPlot) {
    auto data = lineAreaData(PlotTheme::white);
    // A marker added to series 0 gives its label plot one record, at x = 3.0. Without it labels(0)
    // would have none.
    data->plotData[0].markers.emplace_back("m", 3.0, 0.5, false, support::Color::macOsBlack(1.0), std::nullopt);
    const auto* d = data.get();
    const auto values = Id::values(0).identifier(), errors = Id::errors(0).identifier(), labels = Id::labels(0).identifier();
    EXPECT_EQ(LineArea::recordCount(d, values), 5u);
    EXPECT_EQ(LineArea::recordCount(d, errors), 15u);
    EXPECT_EQ(LineArea::recordCount(d, Id::errors(1).identifier()), 0u) << "no error bars";
    EXPECT_EQ(LineArea::recordCount(d, labels), 1u);
    // The marker is a straight line and needs two records: the ends of xRange, 1.5 and 12.5, both
    // at height 1.0.
    EXPECT_EQ(LineArea::recordCount(d, Id::marker().identifier()), 2u);
    EXPECT_EQ(LineArea::recordCount(nullptr, values), 0u);

    EXPECT_EQ(LineArea::numberFor(d, values, 0, 1), 4.5);
    EXPECT_EQ(LineArea::numberFor(d, values, 1, 1), data->plotData[0].y[1]);
    // Error records go in threes: 4 / 3 = 1 is the point and 4 % 3 = 1 its upper end. Record 5 is
    // the gap of the same point: it still has the x of 4.5 but no y, and the missing y is what
    // separates the bars.
    EXPECT_EQ(LineArea::numberFor(d, errors, 0, 4), 4.5) << "record 4 belongs to point 1";
    EXPECT_EQ(LineArea::numberFor(d, errors, 1, 4), data->plotData[0].y[1] + 0.05);
    EXPECT_EQ(LineArea::numberFor(d, errors, 0, 5), 4.5);
    EXPECT_FALSE(LineArea::numberFor(d, errors, 1, 5)) << "the gap after each bar";
    EXPECT_EQ(LineArea::numberFor(d, labels, 0, 0), 3.0);
    EXPECT_EQ(LineArea::numberFor(d, Id::marker().identifier(), 0, 0), 1.5);
    EXPECT_EQ(LineArea::numberFor(d, Id::marker().identifier(), 0, 1), 12.5);
    EXPECT_EQ(LineArea::numberFor(d, Id::marker().identifier(), 1, 1), 1.0);
    // Two kinds of "nothing" are kept apart. An identifier that cannot be read answers 0.0, while
    // missing data, a record past the points or a series past the data answers with no number.
    EXPECT_EQ(LineArea::numberFor(d, std::int64_t{300}, 0, 0), 0.0) << "an unreadable identifier";
    EXPECT_FALSE(LineArea::numberFor(nullptr, values, 0, 0));
    EXPECT_FALSE(LineArea::numberFor(d, values, 0, 5)) << "beyond the points";
    EXPECT_FALSE(LineArea::numberFor(d, Id::values(7).identifier(), 0, 0)) << "beyond the series";

    EXPECT_TRUE(LineArea::labelFor(d, labels, 0));
    EXPECT_FALSE(LineArea::labelFor(d, values, 0));
    EXPECT_FALSE(LineArea::labelFor(d, labels, 1));

    // The symbol belongs to the series and its theme, not to the record asked for. Error bars and
    // the marker line have none.
    const auto symbol = LineArea::symbolFor(d, Id::values(2).identifier(), 3);
    ASSERT_TRUE(symbol);
    EXPECT_EQ(*symbol, dataplot::symbol(dataplot::PlotSymbol::circle, support::Color::plotColor(2), PlotTheme::white));
    EXPECT_FALSE(LineArea::symbolFor(d, errors, 0));
    EXPECT_FALSE(LineArea::symbolFor(d, Id::marker().identifier(), 0));
}

TEST(LineAreaSpeedDependencePlot, TheRendererReadsEachPlotInOneGoAndTheSymbolIsThePlots) {
    for (const auto theme : {PlotTheme::white, PlotTheme::black}) {
        auto plot = placed<LineArea>();
        plot->plotData = lineAreaData(theme);
        plot->theme = theme;
        // Reads plotData and theme, so both are set before it; the symbols compared below are made
        // for that theme.
        plot->setupGraph();
        const auto graph = plot->graph();
        ASSERT_TRUE(graph);
        // Every plot's numbers in one go, as the records one by one.
        for (const auto& p : graph->allPlots())
            for (const std::uint64_t field : {0u, 1u}) {
                const auto n = plot->numberOfRecords(*p);
                // One record more than the plot has is asked for on purpose. The batch keeps its
                // requested length and fills what has no number with NaN, both in the gaps of the
                // error bars and past the end, so index i always means record i.
                const auto numbers = plot->numbers(*p, field, n + 1);
                ASSERT_EQ(numbers.size(), n + 1);
                for (std::uint64_t i = 0; i <= n; ++i) {
                    const auto one = plot->number(*p, field, i);
                    if (one) EXPECT_EQ(numbers[i], *one);
                    else EXPECT_TRUE(std::isnan(numbers[i]));
                }
                // No record has a symbol of its own.
                for (std::uint64_t i = 0; i < n; ++i) EXPECT_FALSE(plot->symbol(*p, i));
            }
        // Each ratio plot has its series' symbol in the theme.
        for (const std::int64_t series : {0, 1, 2}) {
            // Looked up by identifier and not by position, since error plots and the marker line
            // shift the positions.
            const auto id = Id::values(series).identifier();
            const auto found = std::find_if(graph->allPlots().begin(), graph->allPlots().end(),
                                            [&](const auto& p) { return p->identifier == id; });
            ASSERT_NE(found, graph->allPlots().end());
            // The cast to a reference throws if the plot is of another type, so a wrong type fails
            // the test here and is not read as something else.
            const auto& ratios = dynamic_cast<const dataplot::ScatterPlot&>(**found);
            ASSERT_TRUE(ratios.plotSymbol);
            EXPECT_EQ(*ratios.plotSymbol, dataplot::symbol(dataplot::PlotSymbol::circle,
                                                           support::Color::plotColor(static_cast<int>(series)), theme));
        }
    }
}

TEST(LineAreaSpeedDependencePlot, GraphOfTheData) {
    // The marker line stands at 1.0 and is drawn when the range reaches above it. One run ends
    // exactly there and the other a ten-thousandth higher, which puts them on either side of the
    // rule.
    for (const double top : {1.0, 1.0001}) {
        auto plot = placed<LineArea>();
        plot->plotData = lineAreaData(PlotTheme::white, top);
        plot->theme = PlotTheme::white;
        plot->setupGraph();
        const auto graph = plot->graph();
        ASSERT_TRUE(graph);
        std::vector<PlotIdentifierObject> expected;
        if (top > 1.0) expected.push_back(Id::marker().identifier()); // only above 1.0
        // Values come before the errors of the same series, so the bars lie over the ratios.
        // Series 1 has no bars and no series has markers, hence no errors(1) and no label plots.
        for (const auto id : {Id::values(0), Id::errors(0), Id::values(1), Id::values(2), Id::errors(2)})
            expected.push_back(id.identifier());
        EXPECT_EQ(identifiers(*graph), expected) << top;
        EXPECT_EQ(graph->title, "H2O3 Clusters");
        // The legend and the fit texts beside the plot area, where they cover no data.
        EXPECT_TRUE(graph->plotAreaFrame->plotArea->annotations().empty());
        // The three annotations from legend() become entries beside the plot. The composition's
        // labels, given in data coordinates, stay on the plot area instead, as its own test shows.
        EXPECT_EQ(graph->legendEntries.size(), 3u);
        EXPECT_EQ(graph->plotAreaFrame->paddingLeft, 50);
        EXPECT_EQ(graph->plotAreaFrame->paddingBottom, 50);

        const auto& plots = graph->allPlots();
        // With the marker line in front, the plots of the series move up by one place.
        const auto& ratios = dynamic_cast<const dataplot::ScatterPlot&>(*plots[top > 1.0 ? 1 : 0]);
        EXPECT_EQ(ratios.dataLineStyle->lineColor, dataplot::graphColor(support::Color::plotColor(0)));
        EXPECT_EQ(ratios.dataLineStyle->lineWidth, 1.0);
        const auto& bars = dynamic_cast<const dataplot::ScatterPlot&>(*plots[top > 1.0 ? 2 : 1]);
        EXPECT_EQ(bars.dataLineStyle->lineColor, dataplot::plotGraphColor(PlotTheme::white));
        if (top > 1.0) {
            const auto& marker = dynamic_cast<const dataplot::ScatterPlot&>(*plots[0]);
            EXPECT_EQ(marker.dataLineStyle->lineColor, dataplot::graphColor(support::Color::timberwolfCrayola(1.0)));
        }

        const auto& axes = graph->axisSet->axes;
        ASSERT_EQ(axes.size(), 4u);
        EXPECT_EQ(axes[0]->title, "Impact Speed (km/s)");
        EXPECT_EQ(axes[1]->title, "Line Area relative to H2O4");
        for (const auto index : {2, 3}) {
            EXPECT_EQ(axes[index]->labelingPolicy, dataplot::LabelingPolicy::none) << "bare frame lines";
            EXPECT_FALSE(axes[index]->title);
        }
        EXPECT_FALSE(axes[0]->majorGridLineStyle);
        const auto* space = dynamic_cast<const dataplot::XYPlotSpace*>(graph->defaultPlotSpace.get());
        EXPECT_DOUBLE_EQ(space->xRange.location, 1.5);
        EXPECT_DOUBLE_EQ(space->xRange.length, 11);
        // The axis is placed at 0.9999 of the range and not on its very end: for a top of 1.0 that
        // is 0.1 + 0.9999 * 0.9 = 0.99991, just inside the plot.
        EXPECT_DOUBLE_EQ(axes[2]->orthogonalPosition, 0.1 + 0.9999 * (top - 0.1)) << "the top axis on the top edge";
    }
}

TEST(SpeedDependencePlots, EmptyGraphWithoutTheirData) {
    // One plot gets a record of the wrong kind and the other none. Both must end up with the same
    // empty graph: frame, axes and default ranges, but no title and no plots. The base class
    // pointer lets one loop check them alike.
    std::vector<std::shared_ptr<SpeedDependencePlotBase>> plots{placed<LineArea>(), placed<Composition>()};
    plots[0]->plotData = compositionData(PlotTheme::black); // another plot's data draws nothing
    for (const auto& plot : plots) {
        plot->setupGraph();
        const auto graph = plot->graph();
        ASSERT_TRUE(graph);
        EXPECT_TRUE(graph->allPlots().empty());
        EXPECT_FALSE(graph->title);
        const auto& axes = graph->axisSet->axes;
        ASSERT_EQ(axes.size(), 4u);
        EXPECT_EQ(axes[0]->title, "Molecule Mass (u)");
        EXPECT_EQ(axes[1]->title, "") << "an empty title, not none";
        const auto* space = dynamic_cast<const dataplot::XYPlotSpace*>(graph->defaultPlotSpace.get());
        // The fallback x range runs from 1 to 10, given as a start and a length.
        EXPECT_EQ(space->xRange.location, 1);
        EXPECT_EQ(space->xRange.length, 9);
        EXPECT_EQ(space->yRange.length, 1);
    }
    EXPECT_EQ(LineArea::recordCount(nullptr, std::int64_t{100}), 0u);
    // Without a hosting view nothing is built.
    LineArea detached;
    detached.setupGraph();
    EXPECT_FALSE(detached.graph());
}

// A species identifier is its plain number from 0 to 999, again also as a whole double. The record
// count is the number of speeds and does not look at how many species there are: 999 answers 5
// although the data has four. Labels hang on the text "markers", which is not a species and has no
// records of its own.
TEST(CompositionSpeedDependencePlot, IdentifiersAndAnswers) {
    const auto data = compositionData(PlotTheme::black);
    struct Case {
        PlotIdentifierObject object;
        bool species;
    };
    for (const auto& c : {Case{std::int64_t{0}, true}, Case{std::int64_t{999}, true}, Case{999.0, true},
                          Case{std::int64_t{1000}, false}, Case{std::int64_t{-1}, false}, Case{0.5, false},
                          Case{std::string("markers"), false}, Case{std::monostate{}, false}}) {
        EXPECT_EQ(Composition::PlotIdentifier::fromIdentifier(c.object).has_value(), c.species) << c.object.index();
        EXPECT_EQ(Composition::recordCount(data.get(), c.object), c.species ? 5u : 0u);
    }
    EXPECT_EQ(Composition::numberFor(data.get(), std::int64_t{2}, 0, 0), 2.0) << "record 0: the lowest speed";
    // Field 1 is the running sum up to the species, here the 80 of the fourth row, not the share
    // of the species alone.
    EXPECT_EQ(Composition::numberFor(data.get(), std::int64_t{2}, 1, 3), 80.0);
    // The last species closes the sum, so its upper bound is 100 at each of the five speeds.
    for (std::uint64_t r = 0; r < 5; ++r) EXPECT_EQ(Composition::numberFor(data.get(), std::int64_t{3}, 1, r), 100.0);
    EXPECT_FALSE(Composition::numberFor(data.get(), std::int64_t{1000}, 1, 0));
    EXPECT_FALSE(Composition::numberFor(nullptr, std::int64_t{0}, 1, 0));

    data->markers.emplace_back("m", 3.0, 50.0, false, support::Color::macOsWhite(1.0), std::nullopt);
    EXPECT_TRUE(Composition::labelFor(data.get(), std::string("markers"), 0));
    EXPECT_FALSE(Composition::labelFor(data.get(), std::string("markers"), 1));
    EXPECT_FALSE(Composition::labelFor(data.get(), std::int64_t{0}, 0));
}

TEST(CompositionSpeedDependencePlot, AreasFromTheLastSpeciesUp) {
    auto plot = placed<Composition>();
    plot->plotData = compositionData(PlotTheme::black);
    plot->setupGraph();
    const auto graph = plot->graph();
    ASSERT_TRUE(graph);
    // The areas are filled from 0 up to the running sum, so a later species covers the region of
    // the earlier ones. Drawing has to start with the last, which fills up to 100, and end with
    // the first; each area then paints over the lower part and leaves the strip above it as the
    // band of the species before. In ascending order the last area would hide the others.
    EXPECT_EQ(identifiers(*graph), (std::vector<PlotIdentifierObject>{std::int64_t{3}, std::int64_t{2}, std::int64_t{1},
                                                                       std::int64_t{0}}));
    const auto* data = plot->compositionData();
    for (std::size_t k = 0; k < 4; ++k) {
        // Plots run backwards through the species, so species k is found at 3 - k.
        const auto& area = dynamic_cast<const dataplot::ScatterPlot&>(*graph->allPlots()[3 - k]);
        EXPECT_EQ(area.dataLineStyle->lineWidth, data->bound[k]);
        EXPECT_EQ(area.dataLineStyle->lineColor, dataplot::graphColor(data->boundColors[k]));
        EXPECT_EQ(area.areaFill, dataplot::Fill{data->fillColors[k]});
        EXPECT_EQ(area.areaBaseValue, 0);
        EXPECT_FALSE(area.plotSymbol);
    }
    EXPECT_FALSE(graph->title);
    EXPECT_EQ(graph->plotAreaFrame->plotArea->topDownLayerOrder,
              (std::vector<dataplot::PlotAreaLayer>{dataplot::PlotAreaLayer::axisLines}));
    EXPECT_EQ(graph->plotAreaFrame->plotArea->annotations().size(), 2u);
    const auto& axes = graph->axisSet->axes;
    EXPECT_EQ(axes[0]->title, "Speed (km/s)");
    EXPECT_EQ(axes[1]->title, "Ion Fraction (%)") << "whatever the data's y title";
    EXPECT_TRUE(axes[0]->majorGridLineStyle);
    EXPECT_TRUE(axes[1]->majorGridLineStyle);
    EXPECT_FALSE(axes[1]->minorGridLineStyle);

    // No species: the axes, grid lines and labels, but no areas.
    auto empty = compositionData(PlotTheme::black);
    empty->species.clear();
    plot->plotData = empty;
    plot->setupGraph();
    EXPECT_TRUE(plot->graph()->allPlots().empty());
    EXPECT_EQ(plot->graph()->plotAreaFrame->plotArea->annotations().size(), 2u);
    EXPECT_TRUE(plot->graph()->axisSet->axes[0]->majorGridLineStyle);
}

/// The plot drawn in a 700 × 450 widget, written to the screenshot folder.
template <class Plot>
void screenshot(std::shared_ptr<const HostedPlotData> data, PlotTheme theme, const std::string& name,
                QSize size = QSize(700, 450)) {
    auto plot = std::make_shared<Plot>();
    plot->theme = theme;
    // The widget gives the plot its hosting view, without which setupGraph() would build nothing;
    // so it comes first, then the size and the data, then the graph, and refresh() draws it.
    dataplot::render::PlotHostWidget widget(dataplot::ChartView<dataplot::DataPlot>::model(plot));
    widget.resize(size);
    plot->plotData = std::move(data);
    plot->setupGraph();
    widget.refresh();
    testsupport::writeScreenshot(widget, name + (theme == PlotTheme::black ? "-black" : "-white"));
}

/// Sequence Speed Dependence of `count` spectra at speeds spread as the sample data set's, with
/// the legend entries its plot model gives them (the speed to a tenth, one of fourteen colours);
/// with `errors` every other spectrum has error bars.
MoleculeSpeedDependencePlotData speedStudy(std::size_t count, bool errors = false) {
    MoleculeSpeedDependencePlotData data;
    data.xRange = {10.0, 200.0};
    data.yRange = {0.0, 20.0};
    data.theme = PlotTheme::black;
    std::vector<dataplot::PlotAnnotation> annotations;
    std::vector<MoleculeSequencePlotData> members;
    for (std::size_t k = 0; k < count; ++k) {
        MoleculeSequencePlotData member;
        member.index = static_cast<std::int64_t>(k);
        member.x = {18.0, 36.0};
        member.y = {10.0 + static_cast<double>(k % 7), 5.0};
        // Again low end, high end and gap per point: the first bar reaches from 9 to one above its
        // point, the second from 4 to 6.
        if (errors && k % 2 == 0) member.dy = {9.0, 11.0 + static_cast<double>(k % 7), std::nullopt, 4.0, 6.0, std::nullopt};
        member.color = support::Color::plotColorNumber(static_cast<std::int64_t>(k % 14 + 1)).value();
        // Speeds grow by a constant factor from 2 to 40: for five spectra 2.0, 4.2, 8.9, 18.9 and
        // 40.0. The division by count - 1 needs at least two spectra.
        const double speed = 2.0 * std::pow(20.0, static_cast<double>(k) / static_cast<double>(count - 1));
        member.title = platform::stringWithFormat("%.1f km/s", speed);
        // Nineteen entries fill a column from the top; the next column starts 0.2 further left.
        // Entry 19 is thus at (0.75, 0.95). From entry 95 on x falls below 0, so positions alone
        // could not hold a long legend.
        const double column = static_cast<double>(k / 19), row = static_cast<double>(k % 19);
        annotations.emplace_back(std::vector<double>{0.95 - 0.2 * column, 0.95 - 0.05 * row},
                                 dataplot::PlotAnnotation::Coordinates::normal, member.color, 12.0f, member.title,
                                 std::nullopt, dataplot::PlotAnnotation::Alignment::right);
        members.push_back(std::move(member));
    }
    data.annotations = std::move(annotations);
    data.plotData = std::move(members);
    return data;
}

// The graph keeps an entry for each spectrum, and legendLayout() decides what is written. It has
// to stay within half of the 640 wide window less 20, whether 5 or 5000 spectra are shown, and
// still name the lowest and highest speed.
TEST(MoleculeSpeedDependencePlot, LegendOfHundredsOrThousandsOfSpectraLeavesThePlotHalfTheWindow) {
    testsupport::qtApplication();
    for (const std::size_t count : {5u, 200u, 5000u}) {
        SCOPED_TRACE(count);
        MoleculeSpeedDependenceGraphView host;
        host.makeNSView()->setFrame({0, 0, 640, 480});
        host.updateNSView(MoleculeSpeedDependenceGraphView::PlotAction::show(speedStudy(count), {0.0, 0.0}));
        const auto graph = host.plot()->graph();
        ASSERT_TRUE(graph);
        ASSERT_EQ(graph->legendEntries.size(), count) << "one entry per spectrum, beside the plot";
        const auto legend = dataplot::render::legendLayout(*graph, {640, 480});
        EXPECT_LE(legend.width, 320 - 20);
        // Titles are rounded to a tenth, and between 2.0 and 40.0 there are just 381 such texts.
        // With 5000 spectra many entries share a title, so the layout must merge or leave out
        // entries to avoid repeats.
        EXPECT_EQ(std::set<std::string>(legend.texts.begin(), legend.texts.end()).size(), legend.texts.size());
        EXPECT_EQ(legend.texts.front(), "2.0 km/s");
        EXPECT_EQ(legend.texts.back(), "40.0 km/s");
        if (count == 5) {
            EXPECT_EQ(legend.texts.size(), 5u);
        }
        if (count == 5000) {
            // The first and the last entry stay and one line stands for the rest: 5000 - 2 = 4998.
            EXPECT_EQ(legend.texts[1], "\u22EE 4998 more spectra");
        }
    }
}

/// The picture of a Sequence Speed Dependence record in a 700 × 450 widget.
QImage moleculeSpeedPicture(const MoleculeSpeedDependencePlotData& data) {
    // The record may bring a ready graph or none; the same steps are taken in both cases, so two
    // pictures can be compared directly.
    auto plot = std::make_shared<MoleculeSpeedDependencePlot>();
    plot->theme = data.theme;
    dataplot::render::PlotHostWidget widget(dataplot::ChartView<dataplot::DataPlot>::model(plot));
    widget.resize(700, 450);
    plot->plotData = data;
    plot->setupGraph();
    widget.refresh();
    return widget.grab().toImage();
}

TEST(MoleculeSpeedDependencePlot, AGraphBuiltWithItsRecordOnAnotherThreadDrawsAsTheOneThePlotBuilds) {
    testsupport::qtApplication();
    for (const auto theme : {PlotTheme::black, PlotTheme::white})
        for (const std::size_t count : {2u, 5u, 30u}) {
            SCOPED_TRACE(count);
            // With error bars switched on, the comparison covers them too.
            auto data = speedStudy(count, true);
            data.theme = theme;
            MoleculeSpeedDependencePlotData built;
            // withGraph() runs on a thread of its own and writes built through the reference. The
            // join() ends the thread before built is read, and data is not touched meanwhile. One
            // picture then uses the graph that came with the record and the other lets the plot
            // build its own; they must agree pixel by pixel.
            std::thread([&] { built = MoleculeSpeedDependencePlot::withGraph(data); }).join();
            ASSERT_TRUE(built.graph);
            const auto picture = moleculeSpeedPicture(built);
            EXPECT_EQ(picture, moleculeSpeedPicture(data));
        }
}

/// A species label placed on the plot as it is drawn, and in the colour of its band, as the plot
/// model places and colours it.
std::shared_ptr<dataplot::PlotAnnotation> placedLabel(const CompositionSpeedDependencePlotData& data,
                                                      const std::vector<CompositionSpeedDependencePlotModel::Row>& rows,
                                                      std::size_t species, bool fromTheRight) {
    using Model = CompositionSpeedDependencePlotModel;
    const auto& name = data.species[species];
    // The position (2, 50) is just a start; the placement set below works out the real one when
    // the size of the plot is known.
    auto label = std::make_shared<dataplot::PlotAnnotation>(std::vector<double>{2.0, 50.0},
                                                            dataplot::PlotAnnotation::Coordinates::data,
                                                            Model::labelColor(data.fillColors[species], data.theme), 12.0f,
                                                            name, std::nullopt, dataplot::PlotAnnotation::Alignment::center);
    auto band = std::make_shared<const Model::Band>(Model::band(rows, species));
    // The placement runs at drawing time, when the rows of the caller may be gone, so it holds the
    // band through a shared pointer and copies the flag instead of referring to locals.
    label->setPlacement([band, fromTheRight](const Model::Room& room) { return Model::labelPlace(*band, room, fromTheRight); });
    return label;
}

/// `data` over `rows` from `lowest` to `highest` km/s, with the left label of species `left` and
/// the right label of `right`.
std::shared_ptr<CompositionSpeedDependencePlotData> withRows(std::shared_ptr<CompositionSpeedDependencePlotData> data,
                                                             const std::vector<CompositionSpeedDependencePlotModel::Row>& rows,
                                                             dataplot::PlotRange speeds, std::size_t left, std::size_t right) {
    // Changes the record it is given and returns the same pointer. Species and fill colours must
    // be set before the call, since the labels take their names and colours from them. The left
    // label becomes annotation 0 and the right one annotation 1, an order the label test relies
    // on.
    data->x.clear();
    std::vector<std::vector<double>> fractions;
    for (const auto& row : rows) {
        data->x.push_back(row.speed);
        fractions.push_back(row.fractions);
    }
    data->ySpecie = std::move(fractions);
    data->xRange = speeds;
    data->annotations = {placedLabel(*data, rows, left, false), placedLabel(*data, rows, right, true)};
    return data;
}

/// A composition whose water-cluster band climbs from 10–22 % at 2 km/s to 44–54 % from 7.7 km/s
/// on, under a sodium band, with hydrogen on top up to the last speed, labelled where the bands
/// hold their labels.
std::shared_ptr<CompositionSpeedDependencePlotData> climbingBands(PlotTheme theme) {
    auto data = compositionData(theme);
    data->species = {"\u00B2\u00B3Na", "(\u00B9H\u2082\u00B9\u2076O)\u2082\u00B9H", "\u00B3\u2079K", "\u00B9H"};
    return withRows(data,
                    {{2, {10, 22, 80, 100}}, {4, {25, 36, 85, 100}}, {7.7, {44, 54, 88, 100}}, {10, {44, 54, 90, 100}},
                     {15, {44, 54, 90, 100}}, {20, {44, 54, 90, 100}}},
                    {2.0, 20.0}, 1, 3);
}

/// Composition of `count` spectra from 2 to 40 km/s as water-rich impacts give it: ¹H on top,
/// shrinking with speed, in its violet, over a water cluster in a dark blue, ¹⁶O growing with
/// speed and sodium at the bottom, labelled as the plot model labels them.
std::shared_ptr<CompositionSpeedDependencePlotData> impactComposition(PlotTheme theme, std::size_t count) {
    auto data = compositionData(theme);
    data->species = {"\u00B2\u00B3Na", "\u00B9\u2076O", "(\u00B9H\u2082\u00B9\u2076O)\u00B9H", "\u00B9H"};
    data->fillColors = {dataplot::fillGraphColor(theme), {0.3, 0.7, 0.4, 1.0}, {0.11, 0.18, 0.5, 1.0},
                        *dataplot::graphColor(support::Color::blueVioletCrayola(1.0))};
    std::vector<CompositionSpeedDependencePlotModel::Row> rows;
    for (std::size_t k = 0; k < count; ++k) {
        // A single spectrum would divide by zero, so it gets t = 0, the lowest speed.
        const double t = count > 1 ? double(k) / double(count - 1) : 0.0;
        const double wobble = 3.0 * std::sin(double(k) * 1.7);
        // Running sums again, each built on the one below. At t = 0 they are 8, 18 and 63; at t =
        // 1 they are 12, 52 and 62 before the wobble of up to 3, so the water band narrows from 45
        // to 10. The wobble enters with oxygen and carries on into water, which shifts that band
        // without changing its width.
        const double sodium = 8 + 4 * t, oxygen = sodium + 10 + 30 * t + wobble, water = oxygen + 45 - 35 * t;
        rows.push_back({2 + 38 * t, {sodium, oxygen, std::min(water, 97.0), 100}});
    }
    return withRows(data, rows, {2.0, 40.0}, 2, 3);
}

// The y-axis title, beside the tick labels "100", stands wholly inside the plot's widget: nothing
// of it is drawn in the widget's leftmost columns, in either theme, at the sizes of a window
// filling a screen of 1600 × 1000 and of 1280 × 720.
TEST(CompositionSpeedDependencePlot, TheYAxisTitleFitsInsideTheWidget) {
    testsupport::qtApplication();
    for (const auto theme : {PlotTheme::black, PlotTheme::white})
        for (const QSize size : {QSize(1600, 1000), QSize(1280, 720), QSize(700, 450)}) {
            auto plot = std::make_shared<Composition>();
            plot->theme = theme;
            dataplot::render::PlotHostWidget widget(dataplot::ChartView<dataplot::DataPlot>::model(plot));
            widget.resize(size);
            plot->plotData = compositionData(theme);
            plot->setupGraph();
            widget.refresh();
            const QImage image = widget.grab().toImage();
            // The corner is taken as background; pixels that differ from it count as ink.
            const QRgb background = image.pixel(0, 0);
            int inkAtTheEdge = 0, inkOfTheTitle = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < 3; ++x) inkAtTheEdge += image.pixel(x, y) != background;
                // The second count guards the first: a title that was not drawn at all would also
                // leave the three edge columns empty.
                for (int x = 3; x < 30; ++x) inkOfTheTitle += image.pixel(x, y) != background;
            }
            const auto where = std::to_string(size.width()) + "x" + std::to_string(size.height()) +
                               (theme == PlotTheme::black ? " black" : " white");
            EXPECT_EQ(inkAtTheEdge, 0) << where;
            EXPECT_GT(inkOfTheTitle, 20) << where << ": the title is drawn";
        }
}

/// The contrast of a label's text with its band as painted in `box`: of the colour most of the box
/// has (the band) and the pixel that differs from it most (the text's ink).
double inkContrast(const QImage& picture, const QRect& box) {
    // Counts the pixels per colour. The alpha bits are set to full, so that equal colours with
    // different alpha fall into one entry.
    std::map<QRgb, int> counts;
    const QRect inside = box.intersected(picture.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) ++counts[picture.pixel(x, y) | 0xFF000000u];
    // A box wholly outside the picture gives 0, below any contrast a caller would accept, so it
    // fails the check instead of passing unseen.
    if (counts.empty()) return 0;
    const auto colour = [](QRgb c) { return dataplot::GraphColor{qRed(c) / 255.0, qGreen(c) / 255.0, qBlue(c) / 255.0, 1.0}; };
    const auto band = std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
    // A contrast of 1 means equal colours, the least there can be. Smoothed edges of the letters
    // lie between text and band, so the largest value is the one that belongs to the full text
    // colour.
    double most = 1;
    for (const auto& [c, n] : counts)
        most = std::max(most, CompositionSpeedDependencePlotModel::contrast(colour(c), colour(band)));
    return most;
}

// At the window's default size the labels, measured as painted, stand wholly inside the frame
// and inside their own bands, in both themes and at few and many spectra; a wider plot places
// them anew.
TEST(CompositionSpeedDependencePlot, LabelsStandInsideTheFrameAndTheirBandsAtThePlotsSize) {
    testsupport::qtApplication();
    for (const auto theme : {PlotTheme::black, PlotTheme::white})
        for (const std::size_t count : {5u, 50u, 200u})
            for (const QSize size : {QSize(420, 400), QSize(1200, 700)}) {
                SCOPED_TRACE(testing::Message() << count << " spectra at " << size.width());
                const auto data = impactComposition(theme, count);
                auto plot = std::make_shared<Composition>();
                plot->theme = theme;
                dataplot::render::PlotHostWidget widget(dataplot::ChartView<dataplot::DataPlot>::model(plot));
                widget.resize(size);
                plot->plotData = data;
                plot->setupGraph();
                widget.refresh();
                auto* custom = widget.findChild<QCustomPlot*>();
                ASSERT_TRUE(custom);
                // A widget never shown gets its resize event only when shown: the plot takes its size now.
                custom->setViewport(custom->rect());
                // Boxes as they were drawn, in the order of the annotations. A label without room
                // would be missing, and the indices below would then no longer fit, hence the
                // assertion on the count.
                const auto drawn = dataplot::render::drawnPlacedAnnotations(*custom);
                ASSERT_EQ(drawn.size(), 2u) << "both labels have room";
                auto* rect = custom->axisRect(0);
                const auto* xAxis = rect->axis(QCPAxis::atBottom);
                const auto* yAxis = rect->axis(QCPAxis::atLeft);
                if (size.width() == 420) {
                    // Checked at the small size alone; the wide one is there to see the labels
                    // placed anew.
                    EXPECT_NEAR(rect->width(), 335, 15) << "the plot area of the default window";
                }
                const QImage picture = custom->toPixmap(custom->width(), custom->height()).toImage();
                for (std::size_t k = 0; k < drawn.size(); ++k) {
                    const QRectF box = drawn[k];
                    EXPECT_TRUE(QRectF(rect->rect()).contains(box)) << "label " << k << " crosses the frame";
                    EXPECT_GE(inkContrast(picture, box.toAlignedRect()), 4.5) << "label " << k << " is hard to read on its band";
                    // The species that impactComposition() labels: 2, the water cluster, from the
                    // left and 3, hydrogen, from the right.
                    const std::size_t species = k == 0 ? 2 : 3;
                    // The box is turned from pixels into data units to compare it with the bands.
                    // Pixels count downwards, so box.bottom() gives the lower fraction and
                    // box.top() the higher one.
                    const double left = xAxis->pixelToCoord(box.left()), right = xAxis->pixelToCoord(box.right());
                    const double bottom = yAxis->pixelToCoord(box.bottom()), top = yAxis->pixelToCoord(box.top());
                    // The band's bounds where the fill draws them: at the box's ends and every row between.
                    std::vector<double> under{left, right};
                    // Between two speeds the bounds are straight lines, so over the width of the
                    // box they are highest or lowest at its ends or at a speed in between.
                    // Checking these places covers the whole width.
                    for (const double x : data->x)
                        if (x > left && x < right) under.push_back(x);
                    for (const double x : under) {
                        // The index of the speed that ends the segment holding x, kept between 1
                        // and the last so that next - 1 is valid. For five spectra the speeds are
                        // 2, 11.5, 21, 30.5 and 40: x = 15 gives 2, and x = 2 is raised from 0 to
                        // 1.
                        const auto next = std::min<std::size_t>(
                            std::max<std::size_t>(1, std::lower_bound(data->x.begin(), data->x.end(), x) - data->x.begin()),
                            data->x.size() - 1);
                        // The share of the way through the segment, for x = 15 (15 - 11.5) / 9.5 =
                        // 0.37. Clamping holds the end values for an x outside the speeds.
                        const double t = std::clamp((x - data->x[next - 1]) / (data->x[next] - data->x[next - 1]), 0.0, 1.0);
                        const auto at = [&](std::size_t j) {
                            return data->ySpecie[next - 1][j] + t * (data->ySpecie[next][j] - data->ySpecie[next - 1][j]);
                        };
                        // The running sum of the species before is the lower edge of the band and
                        // its own sum the upper one. This needs a species above 0, which holds for
                        // 2 and 3.
                        EXPECT_GE(bottom, at(species - 1)) << "label " << k << " over the band below at " << x;
                        EXPECT_LE(top, at(species)) << "label " << k << " over the band above at " << x;
                    }
                }
            }
}

// Draws the plots in both themes for looking at, with few and many spectra in the composition; the
// measured checks are in the tests above. The theme is added to the file name, so the two runs do
// not overwrite each other.
TEST(SpeedDependencePlots, Screenshots) {
    testsupport::qtApplication();
    for (const auto theme : {PlotTheme::black, PlotTheme::white}) {
        screenshot<LineArea>(lineAreaData(theme), theme, "line-area-speed-dependence");
        screenshot<Composition>(compositionData(theme), theme, "composition-speed-dependence");
        screenshot<Composition>(climbingBands(theme), theme, "composition-speed-dependence-labels");
        // A plot area of the window's at its default size of 640 × 480, about 335 px wide.
        for (const std::size_t count : {5u, 50u, 200u})
            screenshot<Composition>(impactComposition(theme, count), theme,
                                    "composition-speed-dependence-default-" + std::to_string(count), QSize(420, 400));
    }
}

} // namespace
} // namespace velorametrics
