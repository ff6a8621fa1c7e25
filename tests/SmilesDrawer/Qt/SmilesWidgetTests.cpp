#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>

#include "QtTestSupport.hpp"
#include "SmilesDrawer/Qt/SmilesWidget.hpp"

namespace smilesdrawer {
namespace {

using testing::application;
using testing::paintedPixels;



/// The widget on a plain white page, as grabbed.
QImage grabbed(SmilesWidget& widget) {
    QImage page(widget.size(), QImage::Format_ARGB32_Premultiplied);
    page.fill(Qt::white);
    widget.render(&page, QPoint(), QRegion(), QWidget::DrawChildren); // without the window background
    return page;
}

void save(SmilesWidget& widget, const QString& name) {
    const QString folder = QStringLiteral(VELO_SCREENSHOTS_DIR);
    QDir().mkpath(folder);
    QImage page(widget.size(), QImage::Format_ARGB32_Premultiplied);
    const auto b = backgroundColor(widget.environment().drawerTheme);
    page.fill(QColor(b.red, b.green, b.blue));
    widget.render(&page, QPoint(), QRegion(), QWidget::DrawChildren);
    page.save(folder + "/smiles-widget-" + name + ".png");
}

TEST(SmilesWidgetTests, DefaultsAndAMoleculeDrawnWhenShown) {
    application();
    SmilesWidget widget;
    widget.resize(600, 300);
    EXPECT_EQ(widget.environment().drawerTheme, Theme::gruvbox);
    EXPECT_FALSE(widget.environment().explicitHydrogens);
    widget.setText("CN1C=NC2=C1C(=O)N(C(=O)N2C)C");
    EXPECT_TRUE(widget.model().graph->vertices.empty()); // nothing before the first show
    widget.show();
    EXPECT_EQ(widget.model().graph->vertices.size(), 14u);
    EXPECT_GT(paintedPixels(grabbed(widget), qRgb(255, 255, 255)), 500u);
    // Without setters the options' hydrogens stay on.
    EXPECT_TRUE(widget.model().options.explicitHydrogens);
}

TEST(SmilesWidgetTests, AnInvalidTextAlertsUntilOkAndTheCorrectedTextDraws) {
    application();
    SmilesWidget widget;
    widget.resize(600, 300);
    widget.show();
    widget.setText("CC(C");
    QMessageBox* box = widget.alertBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowTitle(), "Failed to parse SMILES");
    EXPECT_EQ(box->informativeText(),
              "The number of opening parentheses does not match the number of closing parentheses.");
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);
    ASSERT_EQ(box->buttons().size(), 1);
    EXPECT_EQ(box->buttons().front()->text(), "OK");
    EXPECT_TRUE(widget.model().presentAlert);
    EXPECT_EQ(paintedPixels(grabbed(widget), qRgb(255, 255, 255)), 0u);
    box->buttons().front()->click();
    EXPECT_FALSE(widget.model().presentAlert);

    widget.setText("CC(C)O");
    EXPECT_EQ(widget.model().graph->vertices.size(), 4u);
    EXPECT_GT(paintedPixels(grabbed(widget), qRgb(255, 255, 255)), 100u);

    // A text too long for the view.
    widget.setText(QString(2001, 'C'));
    ASSERT_NE(widget.alertBox(), nullptr);
    EXPECT_EQ(widget.alertBox()->informativeText(), "The SMILES text is longer than 2000 characters.");
    EXPECT_TRUE(widget.model().graph->vertices.empty());
}

TEST(SmilesWidgetTests, ANewThemeAppliesWithoutAReload) {
    application();
    SmilesWidget widget;
    widget.resize(600, 300);
    widget.setText("c1ccccc1O");
    widget.show();
    const auto graph = widget.model().graph;
    const QImage before = grabbed(widget);
    widget.setDrawerTheme(Theme::cyberpunk);
    const QImage after = grabbed(widget);
    EXPECT_EQ(widget.model().graph, graph); // the same layout
    EXPECT_NE(before, after);
    EXPECT_EQ(widget.model().theme, Theme::cyberpunk);
    // Options alone wait for the next text.
    DrawerOptions options;
    options.bondLength = 50;
    widget.setDrawerOptions(options);
    EXPECT_EQ(widget.model().options.bondLength, 30);
    widget.setText("c1ccccc1N");
    EXPECT_EQ(widget.model().options.bondLength, 50);
}

TEST(SmilesWidgetTests, Screenshots) {
    application();
    for (const auto& [name, smiles] : {std::pair{"caffeine", "CN1C=NC2=C1C(=O)N(C(=O)N2C)C"},
                                       std::pair{"norbornane", "C1CC2CCC1C2"}}) {
        for (const auto theme : {Theme::gruvbox, Theme::gruvboxDark, Theme::solarized}) {
            SmilesWidget widget;
            widget.resize(600, 300);
            widget.setDrawerTheme(theme);
            widget.setText(smiles);
            widget.show();
            save(widget, QString("%1-%2").arg(name, QString::fromUtf8(std::string(description(theme))).remove(' ').toLower()));
        }
        SmilesWidget debug;
        debug.resize(600, 300);
        debug.setDrawerDebug(true);
        debug.setText(smiles);
        debug.show();
        save(debug, QString("%1-debug").arg(name));
    }
}

} // namespace
} // namespace smilesdrawer
