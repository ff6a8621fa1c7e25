/*
 * Fixes how plot themes, symbols and palette positions map to the colours and shapes that are
 * drawn. Colours come in three forms, named, platform and graph, and the tests derive the expected
 * platform and graph forms from the named one, so the three cannot drift apart. The theme decides
 * the outline of a symbol, while its fill comes from the caller. Themes are also stored as bare
 * numbers, so their raw values are part of the contract.
 */
#include <gtest/gtest.h>

#include "DataPlot/ColorConversions.hpp"
#include "DataPlot/PlotTheme.hpp"
#include "Platform/Coding/JSONCoding.hpp"

namespace dataplot {
namespace {

using support::Color;
using Kind = support::Color::Kind;

TEST(PlotTheme, CasesTextsAndStoredForm) {
    // The highest valid raw value is 3 for themes and 5 for symbols; the numbers tried outside
    // give an empty result. Renumbering the themes would change the meaning of saved data.
    EXPECT_EQ(platform::enumFromRawValue<PlotTheme>(3), PlotTheme::none);
    EXPECT_EQ(platform::enumFromRawValue<PlotTheme>(4), std::nullopt);
    EXPECT_EQ(platform::enumFromRawValue<PlotTheme>(-1), std::nullopt);
    EXPECT_EQ(platform::enumFromRawValue<PlotSymbol>(5), PlotSymbol::star);
    EXPECT_EQ(platform::enumFromRawValue<PlotSymbol>(6), std::nullopt);
    EXPECT_EQ(platform::description(PlotTheme::black), "Black Theme");
    EXPECT_EQ(platform::description(PlotTheme::print), "Print Theme");
    EXPECT_EQ(platform::description(PlotTheme::none), "None");
    EXPECT_EQ(platform::JSONDecoder().decode<PlotTheme>("2"), PlotTheme::print);
    EXPECT_EQ(platform::JSONEncoder().encode(PlotTheme::white), "1");
    // Uses try and catch instead of EXPECT_THROW because the kind of error matters too.
    // ADD_FAILURE covers the path where decoding returns normally.
    try {
        (void)platform::JSONDecoder().decode<PlotTheme>("7");
        ADD_FAILURE() << "7 names no theme";
    } catch (const platform::DecodingError& error) {
        EXPECT_EQ(error.kind(), platform::DecodingError::Kind::dataCorrupted);
    }
    EXPECT_EQ(plotThemeDidChange, "PlotTheme.didChange");
}

TEST(PlotTheme, ColoursFollowTheLightAndDarkSplit) {
    // A row holds one colour role: its three functions and the named colours expected for dark and
    // light themes. A new role needs just another row.
    struct Family {
        Color (*color)(PlotTheme);
        platform::PlatformColor (*nsColor)(PlotTheme);
        GraphColor (*graphColor)(PlotTheme);
        Kind dark, light;
    };
    const Family families[]{
        {plotColor, plotNSColor, plotGraphColor, Kind::macOsWhite, Kind::macOsBlack},
        {symbolLineColor, symbolLineNSColor, symbolLineGraphColor, Kind::macOsGray, Kind::macOsDarkGray},
        {labelColor, labelNSColor, labelGraphColor, Kind::macOsLightGray, Kind::macOsDarkGray},
        {gridLineColor, gridLineNSColor, gridLineGraphColor, Kind::macOsDarkGray, Kind::macOsLightGray},
        {markerColor, markerNSColor, markerGraphColor, Kind::macOsDarkGray, Kind::macOsLightGray},
        {fillColor, fillNSColor, fillGraphColor, Kind::macOsDarkGray, Kind::macOsLightGray},
    };
    for (const auto& f : families) {
        for (PlotTheme theme : platform::allCases<PlotTheme>()) {
            // Only white and print count as light, so none shares the colours of black. A theme
            // added later is expected to be dark unless it is listed here.
            const bool light = theme == PlotTheme::white || theme == PlotTheme::print;
            const Color expected(light ? f.light : f.dark, 1.0);
            EXPECT_EQ(f.color(theme).kind(), expected.kind());
            EXPECT_EQ(f.color(theme).alpha(), 1.0);
            EXPECT_EQ(f.nsColor(theme), expected.nsColor());
            EXPECT_EQ(f.graphColor(theme), GraphColor::of(expected.nsColor()));
        }
    }
    EXPECT_EQ(plotGraphColor(PlotTheme::white), (GraphColor{0, 0, 0, 1}));
    EXPECT_EQ(graphTheme(PlotTheme::black), GraphTheme::plainBlack);
    EXPECT_EQ(graphTheme(PlotTheme::white), GraphTheme::plainWhite);
    EXPECT_EQ(graphTheme(PlotTheme::print), GraphTheme::plainWhite);
    // none has colours but no graph theme, so callers have to handle the empty result.
    EXPECT_EQ(graphTheme(PlotTheme::none), std::nullopt);
    for (PlotTheme theme : platform::allCases<PlotTheme>()) EXPECT_EQ(gridLineWidth(theme), 0.5);
}

// The fill is the colour passed in, and only the outline follows the theme: dark gray for white,
// and for none the gray of the dark group.
TEST(PlotSymbol, SymbolsAreFilledOutlinedAndEightPointsWide) {
    const GraphColor red{1, 0, 0, 1};
    const auto white = symbol(PlotSymbol::triangle, red, PlotTheme::white);
    EXPECT_EQ(white.kind, GraphSymbol::Kind::triangle);
    EXPECT_EQ(white.size, (GraphPoint{8, 8}));
    EXPECT_EQ(white.fill, Fill{red});
    ASSERT_TRUE(white.lineStyle);
    EXPECT_EQ(white.lineStyle->lineColor, symbolLineGraphColor(PlotTheme::white));
    EXPECT_EQ(white.lineStyle->lineColor, GraphColor::of(Color::macOsDarkGray(1).nsColor()));
    EXPECT_EQ(symbol(PlotSymbol::triangle, red, PlotTheme::none).lineStyle->lineColor,
              GraphColor::of(Color::macOsGray(1).nsColor()));

    // The names match except for circle, which maps to an ellipse.
    const std::pair<PlotSymbol, GraphSymbol::Kind> kinds[]{
        {PlotSymbol::circle, GraphSymbol::Kind::ellipse},     {PlotSymbol::diamond, GraphSymbol::Kind::diamond},
        {PlotSymbol::cross, GraphSymbol::Kind::cross},        {PlotSymbol::rectangle, GraphSymbol::Kind::rectangle},
        {PlotSymbol::triangle, GraphSymbol::Kind::triangle}, {PlotSymbol::star, GraphSymbol::Kind::star}};
    for (auto [s, kind] : kinds) EXPECT_EQ(graphSymbol(s).kind, kind);

    const auto named = symbol(PlotSymbol::star, Color::scarletCrayola(1), PlotTheme::black);
    // The dereference relies on scarlet having a graph colour, which NamesAndGraphColours checks.
    EXPECT_EQ(named.fill->color, *graphColor(Color::scarletCrayola(1)));
}

TEST(PlotSymbol, PointingTriangle) {
    const GraphColor line{0, 0, 1, 1};
    const auto triangle = createPointingTriangleSymbol({8, 8}, line, std::nullopt);
    EXPECT_EQ(triangle.kind, GraphSymbol::Kind::customPath);
    EXPECT_EQ(triangle.size, (GraphPoint{8, 8}));
    ASSERT_EQ(triangle.customPath.size(), 3u);
    // For a size of 8 the base is 8 * sqrt(3), about 13.86, wide, and the tip sits above its
    // middle at about 6.93. The path is therefore wider than the 8 by 8 that the symbol reports.
    EXPECT_NEAR(triangle.customPath[0].x, 6.92820323, 1e-8);
    EXPECT_EQ(triangle.customPath[0].y, 0);
    EXPECT_NEAR(triangle.customPath[1].x, 13.85640646, 1e-8);
    EXPECT_EQ(triangle.customPath[1].y, 8);
    EXPECT_EQ(triangle.customPath[2], (GraphPoint{0, 8}));
    EXPECT_FALSE(triangle.fill);
    EXPECT_EQ(triangle.lineStyle->lineColor, line);
    // A missing fill leaves just the outline; a given one is stored as it is.
    EXPECT_EQ(createPointingTriangleSymbol({8, 8}, line, Fill{line}).fill, Fill{line});
}

TEST(ColorConversions, Palettes) {
    // Indexes wrap around 16 entries in both directions: 31 and -1 both land on 15, and -11 on 5.
    // The % operator alone would leave -1 and -11 negative, so such remainders need 16 added.
    const std::pair<std::int64_t, Kind> palette[]{{0, Kind::redOrangeCrayola},   {16, Kind::redOrangeCrayola},
                                                  {-16, Kind::redOrangeCrayola}, {15, Kind::aquamarineCrayola},
                                                  {31, Kind::aquamarineCrayola}, {5, Kind::blueCrayola},
                                                  {-1, Kind::aquamarineCrayola}, {-11, Kind::blueCrayola}};
    for (auto [index, kind] : palette) {
        EXPECT_EQ(getColor(index).kind(), kind) << index;
        EXPECT_EQ(getColor(index).alpha(), 1.0);
    }
    EXPECT_EQ(getLinePlotColor(1)->kind(), Kind::scarletCrayola);
    EXPECT_EQ(getLinePlotColor(9)->kind(), Kind::brilliantRoseCrayola);
    // Line colours count from 1 to 9 and do not wrap, unlike getColor, so 0 and 10 give nothing.
    // The list below has the same number of colours but is indexed from 0.
    EXPECT_FALSE(getLinePlotColor(0));
    EXPECT_FALSE(getLinePlotColor(10));
    const auto all = getLinePlotColors();
    ASSERT_EQ(all.size(), 9u);
    EXPECT_EQ(all[3].kind(), Kind::caribbeanGreenCrayola);
}

TEST(ColorConversions, NamesAndGraphColours) {
    EXPECT_EQ(getForGraphName("gray"), platform::PlatformColor::calibratedWhite(0.5, 1));
    EXPECT_EQ(getForGraphName("orange"), platform::PlatformColor::calibratedRGB(1, 0.5, 0, 1));
    // Names must match exactly: another spelling or a capital letter gives an empty result, not a
    // default colour.
    for (const char* name : {"grey", "Gray", "verylightgray", ""}) EXPECT_FALSE(getForGraphName(name)) << name;
    EXPECT_EQ(getGraphColor(platform::PlatformColor::calibratedRGB(1, 0.5, 0, 0.25)), (GraphColor{1, 0.5, 0, 0.25}));
    const auto scarlet = graphColor(Color::scarletCrayola(1));
    ASSERT_TRUE(scarlet);
    // The divisor is 255.0 because 252 / 255 in integers would be 0.
    EXPECT_DOUBLE_EQ(scarlet->red, 252 / 255.0);
    EXPECT_DOUBLE_EQ(scarlet->green, 40 / 255.0);
}

} // namespace
} // namespace dataplot
