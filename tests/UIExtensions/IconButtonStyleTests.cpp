#include <gtest/gtest.h>

#include <QApplication>

#include "UIExtensions/IconButtonStyle.hpp"
#include "WidgetTest.hpp"

namespace uiextensions {
namespace {

TEST(IconButtonTest, PressedBrightnessFollowsAppearanceAndActivity) {
    EXPECT_DOUBLE_EQ(IconButton::pressedBrightness(false, true, true), 0.0);
    EXPECT_DOUBLE_EQ(IconButton::pressedBrightness(true, true, false), 0.5);
    EXPECT_DOUBLE_EQ(IconButton::pressedBrightness(true, false, true), -0.25);
    EXPECT_DOUBLE_EQ(IconButton::pressedBrightness(true, false, false), -0.75);
}

class IconButtonStyleTest : public testing::WidgetTest {};

TEST_F(IconButtonStyleTest, AnEmptyStyleIsInactiveInTheDefaultFontWithoutFixedFrameAndTheBarStyleIsFixed) {
    IconButton plain("list-add", "+", IconButtonStyle{});
    EXPECT_FALSE(plain.isActive());
    EXPECT_DOUBLE_EQ(plain.font().pointSizeF(), 14.5);
    EXPECT_EQ(plain.font().weight(), QFont::Normal);
    EXPECT_EQ(plain.minimumSize(), QSize(0, 0));
    EXPECT_EQ(plain.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));

    const auto style = IconButtonStyle::listBarStyle();
    IconButton bar("list-add", "+", style);
    EXPECT_FALSE(bar.isActive());
    EXPECT_DOUBLE_EQ(bar.font().pointSizeF(), 11.0);
    EXPECT_EQ(bar.font().weight(), QFont::Medium);
    EXPECT_EQ(bar.size(), QSize(24, 24));
    EXPECT_EQ(bar.minimumSize(), bar.maximumSize()) << "the whole square is the button";
    EXPECT_TRUE(IconButton("list-add", "+", IconButtonStyle{true, {}, {}}).isActive());
}

} // namespace
} // namespace uiextensions
