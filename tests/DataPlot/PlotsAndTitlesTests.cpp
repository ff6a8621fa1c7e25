/*
 * Checks how the data source turns its arguments and the current theme into plots, bar plots,
 * titles and annotations, by reading the resulting objects back instead of looking at pixels. One
 * fixture supplies a placed white-theme plot and one formatted graph, made afresh for each test.
 * Tests change the theme or the plot space first and add afterwards, because the additions pick up
 * the values in force at that moment. A second fixture builds on the first and reads annotations
 * back from the plot area by index, so there the order of the calls matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "DataPlot/DataPlot.hpp"
#include "TestPlots.hpp"

using namespace dataplot;
using namespace dataplot::testing;

namespace {

const GraphColor black{0, 0, 0, 1};
const GraphColor white{1, 1, 1, 1};
const GraphColor red{1, 0, 0, 1};

struct Plots : ::testing::Test {
    // Must stay declared before graph: members are initialised in declaration order, and the
    // initialiser of graph already uses this plot and its first view.
    std::shared_ptr<SimplePlot> plot = placed<SimplePlot>({0, 0, 400, 300}, PlotTheme::white);
    std::shared_ptr<XYGraph> graph = plot->format(plot->plotViews[0], {0, 0, 0, 0}, {0, 0, 0, 0});
};

TEST_F(Plots, LineModeTakesTheThemeColourWhenNoneIsGiven) {
    // The print theme pairs with white (black lines) and the none theme with black (white lines).
    // All four rounds add to the same graph under one identifier, so the checks use the returned
    // plot and do not look it up.
    for (auto theme : {PlotTheme::white, PlotTheme::print, PlotTheme::black, PlotTheme::none}) {
        plot->theme = theme;
        const bool light = theme == PlotTheme::white || theme == PlotTheme::print;
        auto line = plot->addPlot(graph, "line", std::nullopt, std::nullopt, {.lineWidth = 2});
        ASSERT_TRUE(line && line->dataLineStyle);
        EXPECT_EQ(line->dataLineStyle->lineColor, light ? black : white);
        EXPECT_EQ(line->dataLineStyle->lineWidth, 2);
        EXPECT_FALSE(line->plotSymbol);
    }
}

TEST_F(Plots, EveryVariantEndsInOneScatterPlotWithItsIdentifier) {
    auto byEnum = plot->addPlot(graph, DefaultPlotIdentifier::fit, support::Color(support::Color::Kind::macOsBlack, 1),
                                std::nullopt);
    // The identifier holds either an integer or a string, so the expected value spells out its
    // type: the enum value fit arrives as the 64-bit integer 2, while a text identifier stays a
    // string.
    EXPECT_EQ(byEnum->identifier, PlotIdentifierObject(std::int64_t{2}));
    EXPECT_EQ(byEnum->dataLineStyle->lineColor, black);
    auto byNSColor = plot->addPlotWithNSColor(graph, "ns", platform::PlatformColor::sRGB(1, 0, 0, 1), std::nullopt);
    EXPECT_EQ(byNSColor->identifier, PlotIdentifierObject(std::string("ns")));
    EXPECT_EQ(byNSColor->dataLineStyle->lineColor, red);
    // With no colour given, this variant also falls back to the theme, which is still the
    // fixture's white one, hence black.
    auto byColor = plot->addPlotWithColor(graph, "named", std::nullopt, std::nullopt);
    EXPECT_EQ(byColor->dataLineStyle->lineColor, black);
    // The plot's records come from the data source that added it.
    EXPECT_EQ(byColor->dataSource.lock(), std::static_pointer_cast<PlotDataSource>(plot));
    EXPECT_EQ(byColor->plotSpace, graph->defaultPlotSpace);
    EXPECT_EQ(graph->allPlots().size(), 3u);
}

TEST_F(Plots, SymbolModeLeavesAnAbsentOutlineWithoutColour) {
    // Asking for a circle replaces the line by symbols. The line width then goes to the symbol's
    // outline and the second colour to its fill, while the dash pattern is dropped. The missing
    // first colour stays missing on the outline and is not filled in from the theme.
    auto symbols = plot->addPlot(graph, "s", std::nullopt, red,
                                 {.lineWidth = 1.5f, .dashPattern = std::vector<double>{4, 2}, .circle = true,
                                  .circleSize = 8});
    ASSERT_TRUE(symbols->plotSymbol);
    EXPECT_FALSE(symbols->dataLineStyle);
    EXPECT_EQ(symbols->plotSymbol->kind, GraphSymbol::Kind::ellipse);
    EXPECT_EQ(symbols->plotSymbol->size, (GraphPoint{8, 8}));
    EXPECT_EQ(symbols->plotSymbol->fill, Fill{red});
    EXPECT_FALSE(symbols->plotSymbol->lineStyle->lineColor);
    EXPECT_EQ(symbols->plotSymbol->lineStyle->lineWidth, 1.5);
    EXPECT_FALSE(symbols->plotSymbol->lineStyle->dashPattern);

    plot->theme = PlotTheme::black;
    // Unlike the call above, this variant gives the outline the theme colour, white on black, and
    // leaves an absent fill empty.
    auto themed = plot->addPlotInThemeColor(graph, "t", std::nullopt, {.circle = true});
    EXPECT_EQ(themed->plotSymbol->lineStyle->lineColor, white);
    EXPECT_FALSE(themed->plotSymbol->fill);
}

TEST_F(Plots, LabelModeDrawsNoLine) {
    // A label suppresses the line even though a line colour and a dash pattern are given.
    auto labels = plot->addPlot(graph, "l", red, std::nullopt,
                                {.dashPattern = std::vector<double>{3, 3}, .label = true, .labelOffset = 7});
    EXPECT_FALSE(labels->dataLineStyle);
    EXPECT_FALSE(labels->plotSymbol);
    EXPECT_EQ(labels->labelOffset, 7);
    EXPECT_NEAR(labels->labelRotation, std::numbers::pi / 2, 1e-6);
    auto both = plot->addPlot(graph, "b", red, std::nullopt, {.circle = true, .label = true});
    EXPECT_FALSE(both->dataLineStyle);
    EXPECT_TRUE(both->plotSymbol);
    // With neither circle nor label the plot is a line again, and here the dash pattern is kept.
    auto dashed = plot->addPlot(graph, "d", red, std::nullopt, {.dashPattern = std::vector<double>{3, 1}});
    EXPECT_EQ(dashed->dataLineStyle->dashPattern, (std::vector<double>{3, 1}));
}

TEST_F(Plots, SameIdentifierTwiceGivesTwoPlotsAndNoGraphGivesNone) {
    // Identifiers are not unique keys: a repeated one adds a second plot and does not replace the
    // first.
    plot->addPlot(graph, "x", std::nullopt, std::nullopt);
    plot->addPlot(graph, "x", std::nullopt, std::nullopt);
    EXPECT_EQ(graph->allPlots().size(), 2u);
    EXPECT_FALSE(plot->addPlot(nullptr, "x", std::nullopt, std::nullopt));
    EXPECT_FALSE(plot->addBarPlot(nullptr, "x", std::nullopt, std::nullopt));
    EXPECT_FALSE(plot->addPlot(nullptr, DefaultPlotIdentifier::values, std::nullopt, std::nullopt));
}

TEST_F(Plots, BarsTakeTheThemeFillAndOutline) {
    plot->theme = PlotTheme::black;
    auto dark = plot->addBarPlot(graph, DefaultPlotIdentifier::values, std::nullopt, std::nullopt, {.barWidth = 0.8f});
    EXPECT_EQ(dark->fill, Fill{fillGraphColor(PlotTheme::black)});
    EXPECT_EQ(dark->lineStyle->lineColor, white);
    // 0.8f widened to double is about 0.800000012, not 0.8, so the comparison is made in float.
    EXPECT_FLOAT_EQ(static_cast<float>(dark->barWidth), 0.8f);
    EXPECT_EQ(dark->identifier, PlotIdentifierObject(std::int64_t{0}));
    EXPECT_FALSE(dark->labelTextStyle);

    plot->theme = PlotTheme::print;
    auto light = plot->addBarPlotWithNSColor(graph, "b", std::nullopt, std::nullopt,
                                             {.barWidth = 0.8f, .barBasesVary = true, .lineWidth = 2,
                                              .barsAreHorizontal = true, .labels = true, .labelOffset = 3});
    EXPECT_EQ(light->fill, Fill{fillGraphColor(PlotTheme::print)});
    EXPECT_EQ(light->lineStyle->lineColor, black);
    EXPECT_EQ(light->lineStyle->lineWidth, 2);
    EXPECT_TRUE(light->barBasesVary);
    EXPECT_EQ(light->barWidth, BarPlot{}.barWidth); // the width is not used when bases vary
    EXPECT_TRUE(light->barsAreHorizontal);
    ASSERT_TRUE(light->labelTextStyle);
    EXPECT_EQ(light->labelTextStyle->color, black);
    EXPECT_EQ(light->labelOffset, 3);
}

TEST_F(Plots, TitleInTheThemeColourWithItsDisplacement) {
    for (auto theme : {PlotTheme::black, PlotTheme::none, PlotTheme::white, PlotTheme::print}) {
        plot->theme = theme;
        plot->add("Cluster sequence", graph, {0, 0});
        const bool light = theme == PlotTheme::white || theme == PlotTheme::print;
        EXPECT_EQ(graph->titleTextStyle.color, light ? black : white);
    }
    EXPECT_EQ(graph->title, "Cluster sequence");
    // Only the first two numbers make up the displacement; the 99 is ignored.
    plot->add("Moved", graph, {3, -4, 99});
    EXPECT_EQ(graph->titleDisplacement, (GraphPoint{3, -4}));
    // A null graph is accepted and changes nothing, so the previous title remains.
    plot->add("None", nullptr, {0, 0});
    EXPECT_EQ(graph->title, "Moved");
}

struct Annotations : Plots {
    // The cast is unchecked, so this may be called only while the default plot space really is an
    // XYPlotSpace.
    XYPlotSpace& space() { return *std::static_pointer_cast<XYPlotSpace>(graph->defaultPlotSpace); }
    // Inside this fixture the name hides the placed template that the base fixture uses to create
    // its plot.
    const std::vector<std::shared_ptr<PlotSpaceAnnotation>>& placed() const {
        return graph->plotAreaFrame->plotArea->annotations();
    }
    // The colour comes before the colour name here, but addAnnotation takes them the other way
    // round.
    void addPlain(std::optional<std::vector<float>> point, std::optional<std::vector<double>> normal,
                  std::optional<GraphColor> color = std::nullopt, std::optional<std::string> name = std::nullopt) {
        plot->addAnnotation("text", graph, point, normal, 12, std::nullopt, name, color, std::nullopt);
    }
};

TEST_F(Annotations, AnchorFromPlotPointOrFractionsOfTheRanges) {
    // Ranges are a start and a length: x runs from 10 to 30 and y from -1 to 1. Fractions {0, 0}
    // therefore give (10, -1) and {1, 1} give (30, 1).
    space().xRange = {10, 20};
    space().yRange = {-1, 2};
    // When both are given, the plot point wins over the fractions.
    addPlain(std::vector<float>{1.5f, 2.5f}, std::vector<double>{0.5, 0.5});
    addPlain(std::nullopt, std::vector<double>{0, 0});
    addPlain(std::nullopt, std::vector<double>{1, 1});
    // Without either the annotation is still added, with an empty anchor.
    addPlain(std::nullopt, std::nullopt);
    // On a logarithmic axis from 1 to 100 the fraction 0.5 is taken between the exponents 0 and 2,
    // giving 10 and not 50.5. Anchors computed earlier keep their values.
    space().xRange = {1, 99};
    space().xScaleType = ScaleType::log;
    addPlain(std::nullopt, std::vector<double>{0.5, 0});
    ASSERT_EQ(placed().size(), 5u);
    EXPECT_EQ(placed()[0]->anchorPlotPoint, (std::vector<double>{1.5, 2.5}));
    EXPECT_EQ(placed()[1]->anchorPlotPoint, (std::vector<double>{10, -1}));
    EXPECT_EQ(placed()[2]->anchorPlotPoint, (std::vector<double>{30, 1}));
    EXPECT_TRUE(placed()[3]->anchorPlotPoint.empty());
    EXPECT_NEAR(placed()[4]->anchorPlotPoint[0], 10, 1e-12);
}

TEST_F(Annotations, PlainTextAboveAndAttributedTextBelowTheAnchor) {
    addPlain(std::vector<float>{1, 1}, std::nullopt, std::nullopt, std::string("red"));
    platform::RichText rich(platform::RichTextRun{"H", 12, 0, 0, platform::PlatformColor::sRGB(0, 0, 1, 1)});
    rich.append(platform::RichTextRun{"2", 9, 0, -3, platform::PlatformColor::sRGB(0, 0, 1, 1)});
    plot->addAnnotation(rich, graph, std::vector<float>{1, 1}, std::nullopt);
    ASSERT_EQ(placed().size(), 2u);
    const auto& plain = *placed()[0];
    EXPECT_EQ(plain.contentLayer->textStyle.color, black); // the colour name is not consulted
    EXPECT_EQ(plain.contentLayer->textStyle.textAlignment, TextStyle::Alignment::right);
    EXPECT_EQ(plain.contentLayer->paddingLeft, 2);
    EXPECT_FALSE(plain.contentLayer->fill);
    EXPECT_GT(plain.displacement.x, 0);
    EXPECT_GT(plain.displacement.y, 0);
    const auto size = plain.contentLayer->frameSize();
    // Half the text's own frame size, right and up. The size is read from the layer because it
    // depends on the text and font.
    EXPECT_EQ(plain.displacement, (GraphPoint{size.x / 2, size.y / 2}));
    const auto& attributed = *placed()[1];
    EXPECT_EQ(attributed.contentLayer->attributedText, rich);
    EXPECT_GT(attributed.displacement.x, 0);
    EXPECT_LT(attributed.displacement.y, 0);
}

TEST_F(Annotations, TextColourPrecedenceAndFont) {
    // An explicit graph colour beats the platform colour; the second call shows the platform
    // colour used when the first is absent.
    plot->addAnnotation("a", graph, std::vector<float>{0, 0}, std::nullopt, 10, std::string("Courier"), std::nullopt,
                        red, platform::PlatformColor::sRGB(0, 1, 0, 1));
    plot->addAnnotation("b", graph, std::vector<float>{0, 0}, std::nullopt, 10, std::nullopt, std::nullopt,
                        std::nullopt, platform::PlatformColor::sRGB(0, 1, 0, 1));
    EXPECT_EQ(placed()[0]->contentLayer->textStyle.color, red);
    EXPECT_EQ(placed()[0]->contentLayer->textStyle.fontName, "Courier");
    EXPECT_EQ(placed()[0]->contentLayer->textStyle.fontSize, 10);
    EXPECT_EQ(placed()[1]->contentLayer->textStyle.color, (GraphColor{0, 1, 0, 1}));
}

TEST_F(Annotations, NothingIsAddedWithoutAnXYPlotSpace) {
    // A plain PlotSpace has no x and y ranges to anchor in, so both the plain and the attributed
    // call must add nothing; the third call covers a null graph.
    graph->defaultPlotSpace = std::make_shared<PlotSpace>();
    addPlain(std::vector<float>{0, 0}, std::nullopt);
    plot->addAnnotation(platform::RichText{}, graph, std::nullopt, std::nullopt);
    plot->addAnnotation("x", nullptr, std::nullopt, std::nullopt, 10, std::nullopt, std::nullopt, std::nullopt,
                        std::nullopt);
    EXPECT_TRUE(placed().empty());
}

} // namespace
