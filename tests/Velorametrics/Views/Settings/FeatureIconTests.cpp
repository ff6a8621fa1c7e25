/*
 * Checks how a settings badge is measured and painted, and how an effect view keeps its state. The
 * badge is painted offscreen into a transparent image at double scale, and single pixels are then
 * read to tell the gradient, the clear corner and the backdrop apart. The effect view is tested
 * through its getters alone, with no pixels involved.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "../QtTestApplication.hpp"
#include "Velorametrics/Views/Settings/FeatureIcon.hpp"

namespace velorametrics {
namespace {

// For a size of 20 the corner radius is a quarter of it (5) and the symbol inset an eighth (2.5).
TEST(FeatureIcon, GeometryOfATwentyPointBadge) {
    const auto g = FeatureIcon::geometry(20);
    EXPECT_DOUBLE_EQ(g.cornerRadius, 5);
    EXPECT_DOUBLE_EQ(g.symbolInset, 2.5);
    EXPECT_DOUBLE_EQ(g.textSize, 13);
    EXPECT_DOUBLE_EQ(g.shadowRadius, 0.5);
    EXPECT_DOUBLE_EQ(g.shadowOffset, 0.5);
    EXPECT_DOUBLE_EQ(g.shadowOpacity, 0.25);
}

TEST(FeatureIcon, ColourGradientForTextsAndTheBackdropForImages) {
    testsupport::qtApplication();
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(200, 200, 200));
    const auto centreOf = [&](const FeatureIcon::Content& content, std::optional<QColor> colour) {
        QImage image(40, 40, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        // The badge is painted at size 20 into 40 pixels, so pixel (20, 4) below is point (10, 2)
        // of the badge.
        painter.scale(2, 2);
        FeatureIcon::paint(painter, content, colour, 20, palette);
        painter.end();
        return image;
    };
    // The rounded corner stays clear; the middle of the edge carries the colour.
    const QImage red = centreOf(FeatureIcon::Text{"", std::nullopt}, QColor(255, 0, 0));
    EXPECT_EQ(qAlpha(red.pixel(0, 0)), 0);
    EXPECT_GT(qRed(red.pixel(20, 4)), 200);
    EXPECT_LT(qGreen(red.pixel(20, 4)), 60);
    // An image badge ignores the colour: the window's colour shows where the image leaves room.
    QImage empty(4, 4, QImage::Format_ARGB32);
    empty.fill(Qt::transparent);
    // The image is fully transparent, so red at the centre could only come from the colour
    // argument, and the grey 200 only from the palette.
    const QImage image = centreOf(FeatureIcon::Image{empty}, QColor(255, 0, 0));
    EXPECT_EQ(QColor(image.pixel(20, 20)).rgb(), QColor(200, 200, 200).rgb());
}

TEST(EffectView, TheEmphasisStaysAsMadeAndTheBackdropSwitches) {
    testsupport::qtApplication();
    // The last argument is the emphasis. updateEffect() takes only material and blending mode, so
    // the emphasis must still be false afterwards.
    EffectView view(EffectView::Material::menu, EffectView::BlendingMode::withinWindow, false);
    view.updateEffect(EffectView::Material::sidebar, EffectView::BlendingMode::behindWindow);
    EXPECT_EQ(view.material(), EffectView::Material::sidebar);
    EXPECT_FALSE(view.emphasized());
    view.setBackdropVisible(false);
    EXPECT_FALSE(view.isBackdropVisible());
}

} // namespace
} // namespace velorametrics
