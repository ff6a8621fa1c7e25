/*
 * Takes SMILES texts through graph building, layout and painting into a QImage, then judges the
 * result by counting pixels that differ from the theme's background. render paints the molecule on
 * a transparent image and lays that over the background colour, which paintedPixels then counts
 * against. One test also saves its pictures for viewing, and the font test skips this path and
 * asks a canvas for its measurements directly.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>

#include <string>

#include "SmilesDrawer/Drawing/DrawerModel.hpp"
#include "QtTestSupport.hpp"
#include "SmilesDrawer/Qt/PainterCanvas.hpp"

namespace smilesdrawer {
namespace {

using testing::application;


/// The molecule on the theme's background, as the view shows it.
QImage render(const std::string& smiles, Theme theme, bool debug = false) {
    application();
    DrawerModel model;
    model.buildGraph(smiles);
    model.layOut();
    QImage molecule(600, 300, QImage::Format_ARGB32_Premultiplied);
    molecule.fill(Qt::transparent);
    {
        // The inner scope ends this painter before the molecule image is drawn onto the second
        // one.
        QPainter painter(&molecule);
        SmilesEnvironment environment;
        environment.drawerTheme = theme;
        environment.drawerDebug = debug;
        paintMolecule(model, environment, painter, 600, 300);
    }
    const auto background = backgroundColor(theme);
    QImage shown(600, 300, QImage::Format_ARGB32_Premultiplied);
    shown.fill(QColor(background.red, background.green, background.blue));
    QPainter painter(&shown);
    painter.drawImage(0, 0, molecule);
    return shown;
}

std::size_t paintedPixels(const QImage& image, Theme theme) {
    const auto b = backgroundColor(theme);
    // qRgb gives an opaque colour, as the count expects. The theme must be the one given to
    // render: with another background colour, even a blank 600 by 300 image would count all 180000
    // pixels.
    return testing::paintedPixels(image, qRgb(b.red, b.green, b.blue));
}

TEST(PainterCanvasTests, MoleculesDrawIntoAnImage) {
    const QString folder = QStringLiteral(VELO_SCREENSHOTS_DIR);
    QDir().mkpath(folder);
    struct Molecule {
        const char* name;
        const char* smiles;
    };
    for (const auto theme : {Theme::gruvbox, Theme::dark})
        for (const auto& m : {Molecule{"caffeine", "CN1C=NC2=C1C(=O)N(C(=O)N2C)C"}, Molecule{"norbornane", "C1CC2CCC1C2"},
                              Molecule{"l-alanine", "N[C@@H](C)C(=O)O"}, Molecule{"acetic-acid", "CC(=O)O"},
                              Molecule{"cholesterol", "C[C@H](CCCC(C)C)[C@H]1CC[C@@H]2[C@@]1(CC[C@H]3[C@H]2CC=C4[C@@]3(CC[C@@H](C4)O)C)C"}}) {
            const QImage image = render(m.smiles, theme);
            // EXPECT rather than ASSERT, so a picture with too little ink is still saved below.
            EXPECT_GT(paintedPixels(image, theme), 200u) << m.name;
            const auto file = QString("smiles-%1-%2.png").arg(m.name, QString::fromUtf8(std::string(description(theme))).remove(' ').toLower());
            image.save(folder + "/" + file);
        }
    render("CN1C=NC2=C1C(=O)N(C(=O)N2C)C", Theme::light, true).save(folder + "/smiles-caffeine-debug.png");
}

TEST(PainterCanvasTests, NothingToDrawLeavesTheImageBlank) {
    EXPECT_EQ(paintedPixels(render("", Theme::gruvbox), Theme::gruvbox), 0u);
}

TEST(PainterCanvasTests, TextIsMeasuredInTheLargeAndSmallFonts) {
    // Font metrics need the application object, and this test does not get it through render.
    application();
    QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    PainterCanvas canvas(painter, DrawerOptions());
    EXPECT_GT(canvas.width("H", LabelFont::large), canvas.width("H", LabelFont::small));
    EXPECT_GT(canvas.measure({TextRun{"O", LabelFont::large, 0, {}}}).height, 0);
}

} // namespace
} // namespace smilesdrawer
