// Pictures of a list of SMILES texts, for a reviewer to look at: each text as the structure
// view paints it (hydrogens hidden, or shown with VELO_SMILES_HYDROGENS=1) into
// VELO_SMILES_PICTURES/NNN.png, and all of them side by side, three to a row, in sheet.png (the
// text's number in the corner of each). Runs only when VELO_SMILES_RENDER names the list (one text a line).

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "QtTestSupport.hpp"
#include "SmilesDrawer/Qt/PainterCanvas.hpp"

namespace smilesdrawer {
namespace {

TEST(SmilesRenderDump, PaintsTheTextsOfTheList) {
    const char* list = std::getenv("VELO_SMILES_RENDER");
    const char* folder = std::getenv("VELO_SMILES_PICTURES");
    if (!list || !folder) GTEST_SKIP() << "VELO_SMILES_RENDER and VELO_SMILES_PICTURES name no list and folder";
    testing::application();
    QDir().mkpath(QString::fromUtf8(folder));
    SmilesEnvironment environment;
    environment.explicitHydrogens = std::getenv("VELO_SMILES_HYDROGENS") != nullptr;
    std::ifstream in(list);
    ASSERT_TRUE(in);
    std::vector<QImage> pictures;
    int n = 0;
    for (std::string text; std::getline(in, text); ++n) {
        DrawerModel model;
        reloadSmiles(model, environment, text);
        QImage image(600, 400, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            paintMolecule(model, environment, painter, 600, 400);
        }
        const auto b = backgroundColor(environment.drawerTheme);
        QImage shown(600, 400, QImage::Format_ARGB32_Premultiplied);
        shown.fill(QColor(b.red, b.green, b.blue));
        QPainter painter(&shown);
        painter.drawImage(0, 0, image);
        painter.end();
        shown.save(QString("%1/%2.png").arg(QString::fromUtf8(folder)).arg(n, 3, 10, QChar('0')));
        pictures.push_back(shown);
    }
    const int columns = 3;
    const int rows = (static_cast<int>(pictures.size()) + columns - 1) / columns;
    QImage sheet(columns * 600, rows * 400, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::gray);
    QPainter painter(&sheet);
    painter.setPen(Qt::white);
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const int x = static_cast<int>(i) % columns * 600, y = static_cast<int>(i) / columns * 400;
        painter.drawImage(x, y, pictures[i]);
        painter.drawRect(x, y, 599, 399);
        painter.drawText(x + 6, y + 16, QString::number(i));
    }
    painter.end();
    sheet.save(QString("%1/sheet.png").arg(QString::fromUtf8(folder)));
}

} // namespace
} // namespace smilesdrawer
