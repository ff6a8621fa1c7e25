/*
 * Checks how a text label is placed on a graph, and how marker lines, boxes and points turn into
 * plot data and labels. The annotation half builds a small graph with known axis ranges, lets an
 * annotation attach itself, and inspects the result both through the annotation and through the
 * plot area that lists it. Updating or relocating has an effect only after a placement exists, and
 * the graph needs an owner outside the annotation. The marker half needs no graph: it builds
 * markers directly and reads their records, outlines and label objects.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "DataPlot/ColorConversions.hpp"
#include "DataPlot/PlotAnnotation.hpp"
#include "DataPlot/PlotMarker.hpp"

namespace dataplot {
namespace {

using support::Color;

// Each range is a start and a length, not two ends: {10, 20} runs from 10 to 30, and {1, 99} from
// 1 to 100. The space becomes the graph's default space, through which a test can change a range
// later.
std::shared_ptr<XYGraph> graphWith(PlotRangeLocation x, ScaleType xScale, PlotRangeLocation y, ScaleType yScale) {
    auto graph = std::make_shared<XYGraph>();
    auto space = std::make_shared<XYPlotSpace>();
    space->xRange = x;
    space->xScaleType = xScale;
    space->yRange = y;
    space->yScaleType = yScale;
    graph->defaultPlotSpace = space;
    return graph;
}

// Fixes the colour to opaque black and the size to 12, which the style checks rely on. The
// location is passed on at whatever length it has, so a test can hand over a single coordinate.
PlotAnnotation annotationAt(std::vector<double> location, PlotAnnotation::Coordinates coordinates,
                            std::optional<std::string> label, std::optional<platform::RichText> attributed = {},
                            PlotAnnotation::Alignment alignment = PlotAnnotation::Alignment::center) {
    return PlotAnnotation(location, coordinates, Color::macOsBlack(1), 12.0f, std::move(label), std::move(attributed),
                          alignment);
}

// A normal coordinate is a fraction of the axis. On a linear axis 0.5 gives 10 + 0.5 * 20 = 20. On
// a logarithmic axis the fraction applies to the exponent, so halfway from 1 to 100 is 10, and
// halfway from 1 to 1000 is about 31.6.
TEST(PlotAnnotation, NormalCoordinatesOnLinearAndLogarithmicAxes) {
    const auto linear = graphWith({10, 20}, ScaleType::linear, {0, 4}, ScaleType::linear);
    const auto log = graphWith({1, 99}, ScaleType::log, {1, 999}, ScaleType::log);
    const struct {
        std::shared_ptr<XYGraph> graph;
        PlotPoint normal;
        PlotPoint expected;
    } cases[]{{linear, {0.5, 0.5}, {20.0, 2.0}},
              {linear, {0.0, 1.0}, {10.0, 4.0}},
              {log, {0.5, 0.5}, {10.0, std::sqrt(1000.0)}},
              {log, {0.0, 1.0}, {1.0, 1000.0}}};
    for (const auto& c : cases) {
        auto annotation = annotationAt({c.normal.x, c.normal.y}, PlotAnnotation::Coordinates::normal, "A");
        annotation.annotate(c.graph);
        const auto placed = annotation.annotation();
        ASSERT_TRUE(placed);
        // The tolerance scales with the expected value, so a new case that expects 0 would demand
        // an exact match.
        EXPECT_NEAR(placed->anchorPlotPoint[0], c.expected.x, 1e-9 * std::abs(c.expected.x));
        EXPECT_NEAR(placed->anchorPlotPoint[1], c.expected.y, 1e-9 * std::abs(c.expected.y));
    }
}

// With both texts given, the plain label wins and the rich one is left out. Data coordinates are
// not converted, so {3, 4} is the anchor itself.
TEST(PlotAnnotation, PlacesThePlainLabelInItsStyle) {
    const auto graph = graphWith({0, 10}, ScaleType::linear, {0, 10}, ScaleType::linear);
    platform::RichText rich(platform::RichTextRun{"rich", 10, 0, 0, {}});
    auto annotation = annotationAt({3, 4}, PlotAnnotation::Coordinates::data, "plain", rich);
    annotation.annotate(graph);
    const auto placed = annotation.annotation();
    ASSERT_TRUE(placed);
    // The extra parentheses are needed because the preprocessor would otherwise split the macro's
    // arguments at the comma inside the braces.
    EXPECT_EQ(placed->anchorPlotPoint, (std::vector<double>{3, 4}));
    ASSERT_TRUE(placed->contentLayer);
    const TextLayer& layer = *placed->contentLayer;
    EXPECT_EQ(layer.text, "plain");
    EXPECT_FALSE(layer.attributedText);
    EXPECT_EQ(layer.textStyle.color, getGraphColor(Color::macOsBlack(1).nsColor()));
    EXPECT_EQ(layer.textStyle.fontSize, 12.0);
    // The text is right-aligned in its layer although the annotation was built with center: the
    // two alignments are separate settings.
    EXPECT_EQ(layer.textStyle.textAlignment, TextStyle::Alignment::right);
    EXPECT_EQ(layer.paddingLeft, 2);
    EXPECT_EQ(layer.paddingBottom, 2);
    EXPECT_FALSE(layer.fill);
    // Shared pointers compare by address, so the plot area must hold the very object that the
    // annotation reports, and nothing else.
    EXPECT_EQ(graph->plotAreaFrame->plotArea->annotations(), (std::vector{placed}));
    EXPECT_EQ(annotation.graph(), graph);

    auto attributedOnly = annotationAt({1, 1}, PlotAnnotation::Coordinates::data, std::nullopt, rich);
    attributedOnly.annotate(graph);
    ASSERT_TRUE(attributedOnly.annotation());
    EXPECT_EQ(attributedOnly.annotation()->contentLayer->attributedText, rich);

    // With neither text there is nothing to show, so annotate adds nothing, and a null graph is
    // accepted too. The count of 2 below comes from the two earlier annotations.
    auto nothing = annotationAt({1, 1}, PlotAnnotation::Coordinates::data, std::nullopt);
    nothing.annotate(graph);
    nothing.annotate(nullptr);
    EXPECT_FALSE(nothing.annotation());
    EXPECT_EQ(graph->plotAreaFrame->plotArea->annotations().size(), 2u);
}

// The default space is a plain PlotSpace instead of an XYPlotSpace. Even data coordinates, which
// need no conversion, are then not placed.
TEST(PlotAnnotation, NoXYPlotSpaceNoPlacement) {
    auto graph = std::make_shared<XYGraph>();
    graph->defaultPlotSpace = std::make_shared<PlotSpace>();
    auto annotation = annotationAt({0.5, 0.5}, PlotAnnotation::Coordinates::normal, "A");
    annotation.annotate(graph);
    auto data = annotationAt({0.5, 0.5}, PlotAnnotation::Coordinates::data, "A");
    data.annotate(graph);
    EXPECT_FALSE(annotation.annotation());
    EXPECT_FALSE(data.annotation());
    EXPECT_TRUE(graph->plotAreaFrame->plotArea->annotations().empty());
}

// The displacement is made of half the label's frame: 40 by 20 gives 20 in x and 10, 0 or -10 in
// y. Of these alignments only right has a negative x, and left gives the same result as bottom.
TEST(PlotAnnotation, DisplacementsByAlignment) {
    using A = PlotAnnotation::Alignment;
    const GraphPoint frame{40, 20};
    EXPECT_EQ(PlotAnnotation::displacement(A::top, frame), (GraphPoint{20, -10}));
    EXPECT_EQ(PlotAnnotation::displacement(A::center, frame), (GraphPoint{20, 0}));
    EXPECT_EQ(PlotAnnotation::displacement(A::bottom, frame), (GraphPoint{20, 10}));
    EXPECT_EQ(PlotAnnotation::displacement(A::left, frame), PlotAnnotation::displacement(A::bottom, frame));
    EXPECT_EQ(PlotAnnotation::displacement(A::right, frame), (GraphPoint{-20, 10}));

    const auto graph = graphWith({0, 1}, ScaleType::linear, {0, 1}, ScaleType::linear);
    auto annotation = annotationAt({0, 0}, PlotAnnotation::Coordinates::data, "text", {}, A::right);
    annotation.annotate(graph);
    const auto placed = annotation.annotation();
    // The size of real text is not a fixed number, so the expected displacement is computed from
    // the placed layer's own frame.
    EXPECT_EQ(placed->displacement, PlotAnnotation::displacement(A::right, placed->contentLayer->frameSize()));
}

TEST(PlotAnnotation, RemoveUpdateAndRelocate) {
    auto graph = graphWith({0, 10}, ScaleType::linear, {0, 10}, ScaleType::linear);
    auto annotation = annotationAt({0.5, 0.5}, PlotAnnotation::Coordinates::normal, "old");
    // Before the first annotate call there is no placement, so these three calls must pass without
    // creating one.
    annotation.remove(graph);
    annotation.update("ignored");
    annotation.updateLocation();
    EXPECT_FALSE(annotation.annotation());

    annotation.annotate(graph);
    annotation.update("new");
    EXPECT_EQ(annotation.annotation()->contentLayer->text, "new");
    // updateLocation works out the anchor again from the stored fraction and the current range: x
    // becomes 100 + 0.5 * 100 = 150, while y stays 0.5 * 10 = 5. The unchecked cast holds because
    // graphWith stores an XYPlotSpace.
    std::static_pointer_cast<XYPlotSpace>(graph->defaultPlotSpace)->xRange = {100, 100};
    annotation.updateLocation();
    EXPECT_EQ(annotation.annotation()->anchorPlotPoint, (std::vector<double>{150, 5}));

    // A null argument still takes the label off, because the annotation remembers the graph it was
    // placed on. The later call with the real graph finds nothing left to remove.
    annotation.remove(nullptr);
    EXPECT_FALSE(annotation.annotation());
    EXPECT_TRUE(graph->plotAreaFrame->plotArea->annotations().empty());
    annotation.remove(graph);

    // The graph is held weakly: once it is gone, nothing is relocated or removed.
    annotation.annotate(graph);
    // This pointer keeps the placed object alive after the graph is gone, so its anchor can still
    // be read.
    const auto placed = annotation.annotation();
    graph.reset();
    EXPECT_FALSE(annotation.graph());
    annotation.updateLocation();
    EXPECT_EQ(placed->anchorPlotPoint, (std::vector<double>{150, 5}));
}

// addAnnotation works from its own arguments: the constructor's missing label, location {0, 0},
// size 12 and black colour do not appear in the result.
TEST(PlotAnnotation, ExplicitPlainText) {
    auto graph = graphWith({0, 10}, ScaleType::linear, {0, 10}, ScaleType::linear);
    auto annotation = annotationAt({0, 0}, PlotAnnotation::Coordinates::data, std::nullopt);
    const auto red = platform::PlatformColor::sRGB(1, 0, 0, 1);
    annotation.addAnnotation("explicit", graph, {2.0, 3.0}, PlotAnnotation::Alignment::top, 9.0f, red);
    const auto placed = annotation.annotation();
    ASSERT_TRUE(placed);
    EXPECT_EQ(placed->anchorPlotPoint, (std::vector<double>{2, 3}));
    EXPECT_EQ(placed->contentLayer->text, "explicit");
    EXPECT_EQ(placed->contentLayer->textStyle.color, (GraphColor{1, 0, 0, 1}));
    EXPECT_EQ(placed->contentLayer->textStyle.fontSize, 9.0);
}

// A short location stops the process instead of throwing, so the call runs in a child process
// whose error output must contain the message.
TEST(PlotAnnotationDeathTest, ALocationNeedsTwoCoordinates) {
    EXPECT_DEATH(annotationAt({1}, PlotAnnotation::Coordinates::data, "A"), "two coordinates");
}

// Markers.

std::vector<std::optional<double>> values(const PlotMarker& marker, std::uint64_t field, std::uint64_t records) {
    // Field 0 is x and field 1 is y. The number of records is the caller's choice and may exceed
    // numberOfValues for a line, but not for a box.
    std::vector<std::optional<double>> out;
    for (std::uint64_t r = 0; r < records; ++r) out.push_back(marker.value(field, r));
    return out;
}

using Values = std::vector<std::optional<double>>;

// A vertical line at x = 5 has two records, its ends (5, 0) and (5, 10). Asking for a third
// repeats the last end instead of failing, while the line arrays have an empty third entry.
TEST(PlotMarker, LinesAnswerTheirRecords) {
    const auto vertical = PlotMarker::verticalLine({0.0, 10.0}, 5, "v", 2.0f, std::nullopt, std::nullopt, std::nullopt);
    EXPECT_EQ(vertical.type, PlotMarker::MarkerType::verticalLine);
    EXPECT_EQ(vertical.numberOfValues(), 2u);
    EXPECT_EQ(values(vertical, 0, 3), (Values{5, 5, 5}));
    EXPECT_EQ(values(vertical, 1, 3), (Values{0, 10, 10}));
    EXPECT_EQ(vertical.lineX(), (Values{5, 5, std::nullopt}));
    EXPECT_EQ(vertical.lineY(), (Values{0, 10, std::nullopt}));
    // Values(6) with parentheses makes six empty entries; Values{6} would be one entry holding 6.
    EXPECT_EQ(vertical.boxX(), Values(6));
    // This y is the first bound of the line's range. The horizontal line below spans -1 to 1 and
    // has the second bound, 1, as its x.
    EXPECT_EQ(vertical.y, 0.0);

    const auto horizontal =
        PlotMarker::horizontalLine({-1.0, 1.0}, 7, std::nullopt, 1.0f, std::vector<double>{2, 2}, std::nullopt, std::nullopt);
    EXPECT_EQ(horizontal.x, 1.0);
    EXPECT_EQ(values(horizontal, 0, 2), (Values{-1, 1}));
    EXPECT_EQ(values(horizontal, 1, 2), (Values{7, 7}));
    EXPECT_EQ(horizontal.lineY(), (Values{7, 7, std::nullopt}));
    EXPECT_EQ(horizontal.value(2, 0), std::nullopt);
}

// The outline runs (1, 2), (3, 2), (3, 4), (1, 4) and back to (1, 2) to close the box; the sixth
// record is empty. The corner order matters, since swapping two neighbours would make sides cross.
TEST(PlotMarker, BoxesTraceTheirOutline) {
    const auto box = PlotMarker::makePlotBox({1.0, 3.0}, {2.0, 4.0}, "box", std::nullopt, 1.0f, std::nullopt, false,
                                             Color::blueCrayola(1));
    EXPECT_EQ(box.type, PlotMarker::MarkerType::box);
    EXPECT_EQ(box.numberOfValues(), 6u);
    EXPECT_EQ(values(box, 0, 6), (Values{1, 3, 3, 1, 1, std::nullopt}));
    EXPECT_EQ(values(box, 1, 6), (Values{2, 2, 4, 4, 2, std::nullopt}));
    EXPECT_EQ(box.lineX(), Values(3));

    const auto filled = PlotMarker::makePlotBox({1.0, 3.0}, {2.0, 4.0}, std::nullopt, std::nullopt, 11.0f, 2.0f,
                                                Color::fernCrayola(1), std::nullopt, std::nullopt, true,
                                                Color::blueCrayola(1), platform::PlatformColor::sRGB(0, 0, 1, 1));
    // The named colour, the platform colour and the line colour are kept separately, so mixing up
    // the two Color arguments shows up here.
    EXPECT_EQ(filled.color->kind(), Color::Kind::blueCrayola);
    EXPECT_EQ(filled.nsColor, platform::PlatformColor::sRGB(0, 0, 1, 1));
    EXPECT_EQ(filled.lineColor->kind(), Color::Kind::fernCrayola);
    EXPECT_EQ(filled.fontSize, 11.0f);
}

TEST(PlotMarkerDeathTest, BoxRecordsStopAtSix) {
    const auto box = PlotMarker::makePlotBox({1.0, 3.0}, {2.0, 4.0}, std::nullopt, std::nullopt, 1.0f, std::nullopt,
                                             false, std::nullopt);
    // Record 5 is the last valid one. The cast to void marks the result as deliberately unused.
    EXPECT_DEATH((void)box.value(0, 6), "Index out of range");
}

TEST(PlotMarker, LabelsAndTheirColours) {
    const PlotMarker plain(std::optional<std::string>("m/z"), 4, 5, true, std::nullopt, std::nullopt);
    const auto layer = plain.graphLabel();
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->text, "m/z");
    EXPECT_FALSE(layer->textStyle.color);
    EXPECT_FALSE(layer->textStyle.fontSize);
    EXPECT_EQ(layer->textStyle.textAlignment, TextStyle::Alignment::right);
    const auto axis = plain.axisLabel();
    ASSERT_TRUE(axis);
    EXPECT_EQ(axis->tickLocation, 4);
    EXPECT_EQ(axis->offset, 3.0);
    // The quarter turn is pinned to this number and not to pi / 2. The two differ by about 7.5e-8,
    // far more than the tolerance, so changing only one side to pi / 2 would fail.
    EXPECT_NEAR(axis->rotation, 1.5707962513, 1e-10);
    EXPECT_EQ(plain.axisYLabel()->tickLocation, 5);

    // When both colours are given the named one decides, so this label is scarlet and not green.
    // The platform colour counts when it stands alone, as in the next marker.
    const PlotMarker coloured(std::optional<std::string>("c"), 0, 0, false, Color::scarletCrayola(1),
                              platform::PlatformColor::sRGB(0, 1, 0, 1));
    EXPECT_EQ(coloured.graphLabel()->textStyle.color, graphColor(Color::scarletCrayola(1)));
    EXPECT_EQ(coloured.axisLabel()->rotation, 0);
    const PlotMarker platformOnly(std::optional<std::string>("p"), 0, 0, false, std::nullopt,
                                  platform::PlatformColor::sRGB(0, 1, 0, 1));
    EXPECT_EQ(platformOnly.axisLabel()->textStyle.color, (GraphColor{0, 1, 0, 1}));

    const platform::RichText rich(platform::RichTextRun{"rich", 10, 0, 0, {}});
    const PlotMarker attributed(rich, 1, 2, true, std::nullopt, std::nullopt);
    EXPECT_EQ(attributed.graphLabel()->attributedText, rich);
    // Rich text alone gives no axis label. The marker reports one value, yet record 9 still
    // answers with its x and y.
    EXPECT_FALSE(attributed.axisLabel());
    EXPECT_EQ(attributed.numberOfValues(), 1u);
    EXPECT_EQ(attributed.value(0, 9), 1);
    EXPECT_EQ(attributed.value(1, 9), 2);

    EXPECT_FALSE(PlotMarker(1, 2, std::nullopt).graphLabel());
}

} // namespace
} // namespace dataplot
