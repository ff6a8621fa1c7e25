/*
 * Pins the default drawing options, which fields their equality looks at, and the colours each
 * theme gives to atoms and backgrounds. The enum case lists are checked by length and end points,
 * and the list of themes then drives the colour rules that must hold for every theme. Exact
 * colours are sampled from a table of theme and element pairs, with the backgrounds compared
 * separately.
 */
#include <gtest/gtest.h>

#include "SmilesDrawer/Options/DrawerOptions.hpp"

namespace {

using smilesdrawer::DrawerOptions;
using smilesdrawer::Element;
using smilesdrawer::Theme;
using smilesdrawer::ThemeColor;

TEST(DrawerOptionsTest, DefaultsAndEqualityWithoutWeights) {
    const DrawerOptions options;
    EXPECT_EQ(options.width, 500);
    // EXPECT_EQ compares doubles exactly. This literal is the next double above the one written
    // 5.1, so a default given as plain 5.1 would fail here.
    EXPECT_EQ(options.bondSpacing, 5.1000000000000005);
    EXPECT_EQ(options.fontSizeLarge, 13.0);
    EXPECT_EQ(options.fontSizeSmall, 11.0);
    EXPECT_EQ(options.kkMaxEnergy, 1000000000.0);
    EXPECT_EQ(options.theme, Theme::dark);
    EXPECT_EQ(options.atomVisualization, DrawerOptions::AtomVisualization::default_);
    EXPECT_FALSE(options.weights.colormap.has_value());
    EXPECT_EQ(options.weights.additionalPadding, 20.0);

    EXPECT_EQ(DrawerOptions(), DrawerOptions());
    DrawerOptions weighted;
    // Both weight fields now differ from the defaults, yet the options must still compare equal:
    // equality leaves the weights out.
    weighted.weights.sigma = 3;
    weighted.weights.colormap = "jet";
    EXPECT_EQ(weighted, options);
    DrawerOptions themed;
    themed.theme = Theme::github;
    EXPECT_FALSE(themed == options);
    DrawerOptions font;
    font.fontFamily = "Helvetica";
    EXPECT_FALSE(font == options);
    DrawerOptions last;
    // One changed number is enough to break equality, so the comparison has to reach this field
    // too and not stop at the theme or the font.
    last.kkMaxInnerIteration = 51;
    EXPECT_FALSE(last == options);
}

TEST(DrawerOptionsTest, CaseLists) {
    const auto& themes = platform::allCases<Theme>();
    // The ASSERT ends the test on a wrong count, before front() and back() could be called on an
    // empty list.
    ASSERT_EQ(themes.size(), 14u);
    EXPECT_EQ(themes.front(), Theme::dark);
    EXPECT_EQ(themes.back(), Theme::custom);
    EXPECT_EQ(smilesdrawer::description(Theme::solarizedDark), "Solarized Dark");
    EXPECT_EQ(smilesdrawer::description(Theme::github), "GitHub");
    EXPECT_EQ(smilesdrawer::description(Theme::gruvboxDark), "Gruvbox Dark");
    EXPECT_EQ(platform::allCases<DrawerOptions::AtomVisualization>().size(), 3u);
    EXPECT_EQ(smilesdrawer::description(DrawerOptions::AtomVisualization::allballs), "All Balls");
    EXPECT_EQ(smilesdrawer::description(DrawerOptions::AtomVisualization::default_), "Default");
}

TEST(ThemeTest, TellingColours) {
    const ThemeColor black{0, 0, 0}, white{255, 255, 255};
    for (const Theme theme : platform::allCases<Theme>()) {
        // Carbon, aromatic carbon and elements without a column share the default colour.
        EXPECT_EQ(smilesdrawer::color(theme, Element::C), smilesdrawer::defaultColor(theme));
        EXPECT_EQ(smilesdrawer::color(theme, Element::c), smilesdrawer::defaultColor(theme));
        EXPECT_EQ(smilesdrawer::color(theme, Element::Na), smilesdrawer::defaultColor(theme));
        EXPECT_EQ(smilesdrawer::color(theme, Element::se), smilesdrawer::defaultColor(theme));
        // Aromatic forms take their element's column.
        EXPECT_EQ(smilesdrawer::color(theme, Element::n), smilesdrawer::color(theme, Element::N));
        EXPECT_EQ(smilesdrawer::color(theme, Element::s), smilesdrawer::color(theme, Element::S));
        EXPECT_EQ(smilesdrawer::color(theme, Element::b), smilesdrawer::color(theme, Element::B));
    }
    struct Case {
        Theme theme;
        Element element;
        ThemeColor color;
    };
    const Case cases[] = {
        {Theme::dark, Element::H, {0, 10, 170}},     {Theme::light, Element::H, {0, 6, 102}},
        {Theme::light, Element::C, {0, 2, 34}},      {Theme::dark, Element::C, black},
        {Theme::cyberpunk, Element::Si, white},      {Theme::cyberpunk, Element::P, {0xFE, 0x7F, 0x00}},
        {Theme::carbon, Element::Si, {0xE6, 0x7E, 0x22}}, {Theme::matrix, Element::I, {0x40, 0x99, 0x31}},
        {Theme::gruvboxDark, Element::Br, {0xD6, 0x5D, 0x0E}}, {Theme::github, Element::Cl, {0x6F, 0xDD, 0x8B}},
        {Theme::solarized, Element::O, {0xDC, 0x32, 0x2F}}, {Theme::custom, Element::F, {0x27, 0xAE, 0x60}},
        {Theme::oldschool, Element::N, white},
    };
    for (const auto& c : cases)
        EXPECT_EQ(smilesdrawer::color(c.theme, c.element), c.color) << smilesdrawer::description(c.theme);
    // The two mac themes use one colour for these elements, whether an element has its own column
    // in other themes (O, I) or takes the default (C).
    for (const Element element : {Element::C, Element::H, Element::O, Element::I, Element::Fe}) {
        EXPECT_EQ(smilesdrawer::color(Theme::macLight, element), black);
        EXPECT_EQ(smilesdrawer::color(Theme::macDark, element), white);
    }
    EXPECT_EQ(smilesdrawer::backgroundColor(Theme::macLight), black);
    EXPECT_EQ(smilesdrawer::backgroundColor(Theme::macDark), white);
    // The parentheses keep the braced colour one macro argument; without them the preprocessor
    // would split it at its commas.
    EXPECT_EQ(smilesdrawer::backgroundColor(Theme::dark), (ThemeColor{0x14, 0x14, 0x14}));
    EXPECT_EQ(smilesdrawer::backgroundColor(Theme::gruvbox), (ThemeColor{0xFB, 0xF1, 0xC7}));
    EXPECT_EQ(smilesdrawer::backgroundColor(Theme::gruvboxDark), (ThemeColor{0x28, 0x28, 0x28}));
    EXPECT_EQ(smilesdrawer::backgroundColor(Theme::github), black);
}

} // namespace
