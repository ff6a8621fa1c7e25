/*
 * Checks the look of the icon button: its brightness while pressed, the font and size that a style
 * gives it, and the colour of its symbol when disabled. The last is read from the rendered pixels.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include "UIExtensions/IconButtonStyle.hpp"
#include "WidgetTest.hpp"

namespace uiextensions {
namespace {

TEST(IconButtonTest, PressedBrightnessFollowsAppearanceAndActivity) {
    EXPECT_DOUBLE_EQ(IconButton::pressedBrightness(false, true, true), 0.0);
    // In these cases the second argument decides the direction, lighter with 0.5 or darker. The
    // third softens the darkening from 0.75 to 0.25.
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
    // Zero and QWIDGETSIZE_MAX are Qt's own limits for a widget without a fixed size, so a layout
    // may size this button freely.
    EXPECT_EQ(plain.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));

    const auto style = IconButtonStyle::listBarStyle();
    IconButton bar("list-add", "+", style);
    EXPECT_FALSE(bar.isActive());
    EXPECT_DOUBLE_EQ(bar.font().pointSizeF(), 11.0);
    EXPECT_EQ(bar.font().weight(), QFont::Medium);
    EXPECT_EQ(bar.size(), QSize(24, 24));
    EXPECT_EQ(bar.minimumSize(), bar.maximumSize()) << "the whole square is the button";
    // Only the flag is given; an active style needs neither font nor frame.
    EXPECT_TRUE(IconButton("list-add", "+", IconButtonStyle{true, {}, {}}).isActive());
}

/// The colour of the darkest pixel that differs from the background: the drawn symbol.
QColor symbolColour(IconButton& button) {
    const QImage image = button.grab().toImage();
    // The corner stands for the background, so the symbol must not reach it.
    const QColor background = image.pixelColor(0, 0);
    // Starting from the background means that a button without a darker pixel yields the
    // background colour. The search therefore suits a dark symbol on a lighter ground.
    QColor darkest = background;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (const QColor c = image.pixelColor(x, y); c.lightness() < darkest.lightness()) darkest = c;
    return darkest;
}

TEST_F(IconButtonStyleTest, ADisabledButtonIsDrawnInTheDisabledTextColour) {
    // Drawn like an enabled one, a disabled button takes a click and answers nothing.
    IconButton enabled("list-add", "+", IconButtonStyle::listBarStyle());
    // Built exactly like the other, so the enabled state is the only difference between the two
    // drawings.
    IconButton disabled("list-add", "+", IconButtonStyle::listBarStyle());
    disabled.setEnabled(false);
    const QColor drawnEnabled = symbolColour(enabled);
    const QColor drawnDisabled = symbolColour(disabled);
    EXPECT_NE(drawnEnabled, drawnDisabled);
    EXPECT_GT(drawnDisabled.lightness(), drawnEnabled.lightness()) << "a disabled symbol is fainter";
    disabled.setEnabled(true);
    // Enabling again must restore the very same colour, with nothing left over from the disabled
    // state.
    EXPECT_EQ(symbolColour(disabled), drawnEnabled);
}

} // namespace
} // namespace uiextensions
