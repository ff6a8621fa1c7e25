#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QMessageBox>

#include "SmilesDrawer/Graph/GraphTestSupport.hpp"

#include "QtTestSupport.hpp"
#include "SmilesDrawer/Qt/SmilesWidget.hpp"

namespace smilesdrawer {
namespace {

using testing::application;
using testing::paintedPixels;

/// A handler that keeps the alerts it is given.
SmilesWidget::AlertHandler recording(std::vector<platform::Alert>& alerts) {
    return [&alerts](const platform::Alert& alert) { alerts.push_back(alert); };
}
/// A handler for widgets that commit nothing.
SmilesWidget::AlertHandler noAlert() {
    return [](const platform::Alert& alert) { ADD_FAILURE() << alert.title; };
}

/// Waits for the layout of the newest text.
void settle(SmilesWidget& widget) {
    while (widget.isBusy()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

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
    SmilesWidget widget(noAlert());
    widget.resize(600, 300);
    EXPECT_EQ(widget.environment().drawerTheme, Theme::gruvbox);
    EXPECT_FALSE(widget.environment().explicitHydrogens);
    widget.setText("CN1C=NC2=C1C(=O)N(C(=O)N2C)C");
    EXPECT_TRUE(widget.model().graph->vertices.empty()); // nothing before the first show
    widget.show();
    settle(widget);
    EXPECT_EQ(widget.model().graph->vertices.size(), 14u);
    EXPECT_GT(paintedPixels(grabbed(widget), qRgb(255, 255, 255)), 500u);
    // Without setters the options' hydrogens stay on.
    EXPECT_TRUE(widget.model().options.explicitHydrogens);
}

TEST(SmilesWidgetTests, TypingShowsTheMessageInlineAndACommittedTextAlertsThroughTheHandler) {
    application();
    std::vector<platform::Alert> alerts;
    SmilesWidget widget(recording(alerts));
    widget.resize(600, 300);
    widget.show();
    widget.setText("CC(C)O");
    settle(widget);
    ASSERT_EQ(widget.model().graph->vertices.size(), 4u);
    // Each incomplete keystroke: no alert, the message under a blank drawing area (no earlier
    // molecule passes for the text typed).
    const int messageHeight = widget.fontMetrics().height() + 6;
    for (const char* typed : {"[", "[N", "[Na", "[Na+"}) {
        widget.setText(typed);
        settle(widget);
        EXPECT_TRUE(alerts.empty()) << typed;
        EXPECT_FALSE(widget.message().isEmpty()) << typed;
        EXPECT_TRUE(widget.model().graph->vertices.empty()) << typed;
        const QImage drawingArea = grabbed(widget).copy(0, 0, widget.width(), widget.height() - messageHeight);
        EXPECT_EQ(paintedPixels(drawingArea, qRgb(255, 255, 255)), 0u) << typed;
    }
    EXPECT_EQ(widget.message(), "Column 5: the bracket atom is not closed with \"]\".");
    widget.setText("[Na+]");
    settle(widget);
    EXPECT_TRUE(widget.message().isEmpty());
    EXPECT_EQ(widget.model().graph->vertices.size(), 1u);

    // A committed text that does not parse reaches the handler, and the widget opens no box.
    widget.setText("CC(C");
    settle(widget);
    EXPECT_TRUE(alerts.empty());
    widget.commit();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].title, "Failed to parse SMILES");
    EXPECT_EQ(alerts[0].message, "The number of opening parentheses does not match the number of closing parentheses.");
    EXPECT_TRUE(widget.findChildren<QMessageBox*>().empty());

    // Committed while the layout runs: raised when it ends. A text that parses raises nothing.
    widget.setText("C1CC");
    widget.commit();
    EXPECT_EQ(alerts.size(), 1u);
    settle(widget);
    ASSERT_EQ(alerts.size(), 2u);
    EXPECT_EQ(alerts[1].message, "Column 2: the ring bond is not closed.");
    widget.setText("C1CC1");
    settle(widget);
    widget.commit();
    EXPECT_EQ(alerts.size(), 2u);
    widget.setText(QString(2001, 'C'));
    settle(widget);
    widget.commit();
    ASSERT_EQ(alerts.size(), 3u);
    EXPECT_EQ(alerts[2].message, "The SMILES text is longer than 2000 characters.");

    // No widget without somewhere to show its alerts.
    EXPECT_THROW(SmilesWidget{SmilesWidget::AlertHandler{}}, std::invalid_argument);
}

TEST(SmilesWidgetTests, TheNewestTextWinsAndAGoneWidgetIsNotReportedTo) {
    application();
    SmilesWidget widget(noAlert());
    widget.resize(400, 200);
    widget.show();
    // A ladder of 80 fused rings and a bridged system of 596 atoms, each followed by texts typed
    // while it is laid out (which stop it): only the last counts.
    for (const auto& large : {testing::perhydroAcene(80), testing::bicycloAlkane(198)}) {
        widget.setText(QString::fromStdString(large));
        for (const char* typed : {"C", "CC", "CCO", "CCN"}) widget.setText(typed);
        settle(widget);
        EXPECT_EQ(widget.model().graph->vertices.size(), 3u);
        EXPECT_EQ(widget.model().graph->vertices[2]->value->element, Element::N);
        widget.setText("");
        settle(widget);
    }
    {
        SmilesWidget gone(noAlert());
        gone.show();
        gone.setText(QString::fromStdString(testing::perhydroAcene(40)));
    }
    // Its layout ends unreported; the next one of another widget still arrives.
    widget.setText("O");
    settle(widget);
    EXPECT_EQ(widget.model().graph->vertices.size(), 1u);
}

TEST(SmilesWidgetTests, ANewThemeAppliesWithoutAReload) {
    application();
    SmilesWidget widget(noAlert());
    widget.resize(600, 300);
    widget.setText("c1ccccc1O");
    widget.show();
    settle(widget);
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
    settle(widget);
    EXPECT_EQ(widget.model().options.bondLength, 50);
}

TEST(SmilesWidgetTests, Screenshots) {
    application();
    // Lone atoms and small ions, a salt, stereocentres and double bonds, condensed groups.
    for (const auto& [name, smiles] :
         {std::pair{"caffeine", "CN1C=NC2=C1C(=O)N(C(=O)N2C)C"}, std::pair{"norbornane", "C1CC2CCC1C2"},
          std::pair{"methane", "C"}, std::pair{"iron3", "[Fe+3]"}, std::pair{"sulfurhexafluoride", "FS(F)(F)(F)(F)F"},
          std::pair{"sulfuricacid", "OS(=O)(=O)O"}, std::pair{"thiourea", "NC(N)=S"}, std::pair{"indole", "c1ccc2[nH]ccc2c1"},
          std::pair{"salt", "CC(C)C1CCC(O)CC1.CC(C)C2CCC(O)CC2"}, std::pair{"sodiumacetate", "CC(=O)[O-].[Na+]"},
          std::pair{"lalanine", "N[C@@H](C)C(=O)O"}, std::pair{"testosterone", "C[C@]12CC[C@H]3[C@@H](CCC4=CC(=O)CC[C@]34C)[C@@H]1CC[C@@H]2O"},
          std::pair{"maleicacid", "OC(=O)/C=C\\C(=O)O"}, std::pair{"fumaricacid", "OC(=O)/C=C/C(=O)O"},
          std::pair{"trifluorotoluene", "FC(F)(F)c1ccccc1"}, std::pair{"benzenesulfonicacid", "OS(=O)(=O)c1ccccc1"},
          std::pair{"glycine", "[NH3+]CC([O-])=O"}, std::pair{"labelled", "[13C](=[18O])O"}, std::pair{"selenophene", "c1cc[se]c1"}}) {
        for (const auto theme : {Theme::gruvbox, Theme::gruvboxDark, Theme::solarized}) {
            SmilesWidget widget(noAlert());
            widget.resize(600, 300);
            widget.setDrawerTheme(theme);
            widget.setText(smiles);
            widget.show();
            settle(widget);
            save(widget, QString("%1-%2").arg(name, QString::fromUtf8(std::string(description(theme))).remove(' ').toLower()));
        }
        SmilesWidget debug(noAlert());
        debug.resize(600, 300);
        debug.setDrawerDebug(true);
        debug.setText(smiles);
        debug.show();
        settle(debug);
        save(debug, QString("%1-debug").arg(name));
    }
}

} // namespace
} // namespace smilesdrawer
