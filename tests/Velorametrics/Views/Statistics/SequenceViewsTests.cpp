/*
 * Exercises the cluster and molecule sequence views on a spectrum of six lines: titles, context
 * menus, undo steps, alerts and the PDF export. present() shows a view and lets its plot arrive;
 * rightClick() then turns a data point into a window position and sends it as a mouse event, which
 * sets the line that the next context menu is built for. Toggles go through the model to the
 * settings or the spectrum, and their undo runs the same way back. Menus reflect the moment they
 * are built, so a test makes a new one after the selection changes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include <QAbstractButton>
#include <QMenu>
#include <QMessageBox>
#include <QUndoStack>

#include "../../Core/Statistics/SequenceFixture.hpp"
#include "../QtTestApplication.hpp"
#include "Platform/Foundation/UserDefaults.hpp"
#include "TemporaryFolder.hpp"
#include "Velorametrics/Core/Settings/PreferenceManager.hpp"
#include "Velorametrics/Core/Statistics/Sequences/SequenceContextMenuItems.hpp"
#include "Velorametrics/Views/Statistics/ClusterSequenceView.hpp"
#include "Velorametrics/Views/Statistics/MoleculeSequenceView.hpp"
#include "Velorametrics/Views/Statistics/SequencePDFServices.hpp"

namespace velorametrics {
namespace {

/// The texts of a menu's items, "-" for a divider.
std::vector<std::string> menuTexts(const QMenu& menu) {
    std::vector<std::string> texts;
    for (const auto* action : menu.actions()) texts.push_back(action->isSeparator() ? "-" : action->text().toStdString());
    return texts;
}

// Null when no item has exactly this text.
QAction* menuAction(const QMenu& menu, const std::string& text) {
    for (auto* action : menu.actions())
        if (action->text().toStdString() == text) return action;
    return nullptr;
}

class SequenceViews : public testing::SequenceFixture {
protected:
    SequenceViews() {
        testsupport::qtApplication();
        for (int n = 1; n <= 6; ++n) {
            // A smooth falling curve that the cluster fit can follow: about 391 at 18, 194 at 54,
            // 49 at 72 and 1.3 at 108. At x = 60 the power is 1 and the value 400 / 3.
            const double x = 18.0 * n;
            lines_.push_back(line(memberType(n), 400.0 / (2 * std::pow(0.9, -(x - 60)) + 1), x, 1.0));
        }
        spectrum_ = spectrumOf(lines_, "S1");
        spectrum_->clusterSequence = cluster.uuid;
        project_->projectName = "P";
        project_->setSpectra({spectrum_});
    }

    SequenceViewServices services() {
        // The null is the place of the PDF chooser: tests that take their services from here may
        // list "Save as PDF..." but must not trigger it.
        SequenceViewServices services{settings_, nullptr};
        services.history = history_;
        return services;
    }

    /// Shows the content at a fixed size and lets its first plot arrive.
    template <class View> void present(View& view) {
        uiextensions::setUndoStack(&view, &undo_);
        view.resize(640, 480);
        view.show();
        executor->advance(0.2);
        // rightClick() maps data points through the graph's layout, so the graph is brought up to
        // date at its final size first.
        view.plotView()->graphView()->refresh();
    }

    /// A right mouse-down on the plot at a data point, as the window delivers it (y down).
    template <class View> void rightClick(View& view, double x, double y) {
        const auto& plot = *view.plotView()->host().plot();
        const auto graph = plot.graph();
        // The way of a point is data to graph, graph to the plot's window, then into Qt's
        // coordinates. The result is an optional that is dereferenced below, so the view must have
        // gone through present() first.
        const auto inGraph = graph->viewPoint(*graph->defaultPlotSpace, x, y);
        const auto up = plot.hostingView()->convertToWindow(*inGraph);
        auto* host = view.plotView()->graphView();
        // The plot counts y upwards and Qt downwards: on a host 400 high, a point at up.y = 100
        // lies at 300.
        const QPointF local(up.x, host->height() - up.y);
        const QPointF inWindow = host->mapTo(host->QWidget::window(), local);
        // The event is sent directly to the plot's event source and not posted to Qt's queue, so
        // the selection can be read as soon as this function returns.
        view.plotView()->events()->rightMouseDown.send(
            uiextensions::MouseEvent{uiextensions::MouseEvent::Type::rightMouseDown, inWindow, {}, 1});
    }

    std::vector<Line> lines_;
    std::shared_ptr<Spectrum> spectrum_;
    std::shared_ptr<Project> project_ = Project::makeNew();
    std::shared_ptr<ProjectEditHistory> history_ = std::make_shared<ProjectEditHistory>(project_);
    testsupport::TemporaryFolder folder_;
    // Needs folder_ above it and is needed by settings_ below it; the declaration order is the
    // order of construction.
    platform::UserDefaults defaults_{folder_.path / "settings.plist"};
    std::shared_ptr<PreferenceManager> settings_ = std::make_shared<PreferenceManager>(defaults_);
    QUndoStack undo_;
};

TEST_F(SequenceViews, ClusterContentShowsTitlePlotAndBusyIndicator) {
    ClusterSequenceView view(project_, spectrum_->id(), services());
    present(view);
    EXPECT_EQ(view.windowTitle().toStdString(), "S1: Water Sequence");
    const auto graph = view.plotView()->host().plot()->graph();
    ASSERT_TRUE(graph);
    EXPECT_EQ(graph->allPlots().size(), 4u) << "errors, values, labels, fit";
    EXPECT_FALSE(view.progressIndicator()->isVisible());
    // The indicator is driven from the model alone here. It has to follow the value both ways
    // while the plot stays on screen under it.
    view.model()->isProcessing.send(true);
    EXPECT_TRUE(view.progressIndicator()->isVisible());
    view.model()->isProcessing.send(false);
    EXPECT_FALSE(view.progressIndicator()->isVisible());
    EXPECT_TRUE(view.plotView()->isVisible()) << "the plot stays";
    EXPECT_EQ(view.layout()->contentsMargins(), QMargins(5, 5, 5, 5));
}

TEST_F(SequenceViews, ClusterRightClickPicksTheLineForTheMenu) {
    ClusterSequenceView view(project_, spectrum_->id(), services());
    present(view);
    std::unique_ptr<QMenu> menu(view.makeContextMenu(&view));
    EXPECT_EQ(menuTexts(*menu), (std::vector<std::string>{"Cluster Type", "-", "Show Cluster Fit", "Show Uncertainties",
                                                          "-", "Save as PDF..."}));
    const auto& data = *view.model()->plotData;
    // Same height as the third point but 40 further right. This miss comes first, while nothing is
    // selected, so the empty selection shows that the click found no line.
    rightClick(view, data.x[2] + 40, data.y[2]);
    EXPECT_FALSE(view.model()->selectedLine) << "outside the tolerance";
    rightClick(view, data.x[2], data.y[2]);
    ASSERT_TRUE(view.model()->selectedLine);
    EXPECT_EQ(view.model()->selectedLine->id, data.lines[2]);

    // The first menu was built without a selection and does not change afterwards. A new one is
    // needed to see the two items for the clicked line; reset() deletes the old menu after the new
    // one is made.
    menu.reset(view.makeContextMenu(&view));
    const auto formula = sequenceLineFormula(*view.model()->selectedLine);
    EXPECT_EQ(menuTexts(*menu),
              (std::vector<std::string>{"Cluster Type", "-", "Select " + formula, "Set " + formula + " to Fit", "-",
                                        "Show Cluster Fit", "Show Uncertainties", "-", "Save as PDF..."}));
    const auto* picker = menuAction(*menu, "Cluster Type")->menu();
    ASSERT_EQ(picker->actions().size(), 1u);
    EXPECT_EQ(picker->actions()[0]->text().toStdString(), "Water");
    EXPECT_TRUE(picker->actions()[0]->isChecked());
}

TEST_F(SequenceViews, ClusterTogglesAreUndoStepsAndTheFitItemsWriteThrough) {
    ClusterSequenceView view(project_, spectrum_->id(), services());
    present(view);
    const auto& data = *view.model()->plotData;
    // The clicked point has index 3, the same index as the line checked in the spectrum below.
    rightClick(view, data.x[3], data.y[3]);
    ASSERT_TRUE(view.model()->selectedLine);
    const auto formula = sequenceLineFormula(*view.model()->selectedLine);
    std::unique_ptr<QMenu> menu(view.makeContextMenu(&view));

    // The switch has to reach both the model and the stored setting, and it is the first entry on
    // the stack.
    menuAction(*menu, "Show Cluster Fit")->trigger();
    EXPECT_FALSE(view.model()->showClusterFit.value());
    EXPECT_FALSE(settings_->showClusterFit());
    ASSERT_EQ(undo_.count(), 1);
    EXPECT_EQ(undo_.undoText().toStdString(), "Show Cluster Fit");
    undo_.undo();
    EXPECT_TRUE(view.model()->showClusterFit.value());

    // "Select …": the flag reaches the spectrum's line, and undo takes it back the same way.
    menuAction(*menu, "Select " + formula)->trigger();
    EXPECT_FALSE(spectrum_->lines()[3].useForFit);
    EXPECT_EQ(undo_.undoText().toStdString(), "Select for Fit");
    undo_.undo();
    EXPECT_TRUE(spectrum_->lines()[3].useForFit);
    EXPECT_TRUE(view.model()->line.value().useForFit);

    // "Set … to Fit" gives the line the fitted area and replots; no undo step.
    const int steps = undo_.count();
    const auto shown = view.model()->plotData->id;
    // Asked for before the item is triggered: writing the area changes the points the fit is made
    // from, so a later answer could differ from the value that was written.
    const auto expected = view.model()->fitValue(lines_[3].mass());
    ASSERT_TRUE(expected);
    menu.reset(view.makeContextMenu(&view));
    menuAction(*menu, "Set " + formula + " to Fit")->trigger();
    EXPECT_DOUBLE_EQ(spectrum_->lines()[3].area, *expected);
    executor->advance(0.2);
    EXPECT_NE(view.model()->plotData->id, shown);
    EXPECT_EQ(undo_.count(), steps);

    // Choosing the cluster type writes it and leaves nothing to undo.
    menuAction(*menu, "Cluster Type")->menu()->actions()[0]->trigger();
    EXPECT_EQ(undo_.count(), steps);
}

TEST_F(SequenceViews, AlertsShowThroughTheWindowsQueueAndOKClearsThem) {
    MoleculeSequenceView view(project_, spectrum_->id(), services());
    present(view);
    // The alert is in place before presentAlert goes out, because the box is made at that signal
    // and takes its texts from the alert.
    view.model()->alert = platform::Alert("Failed to write PDF", std::string("The disk is full."));
    view.model()->presentAlert.send(true);
    QMessageBox* box = view.presenter()->messageBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text().toStdString(), "Failed to write PDF");
    EXPECT_EQ(box->informativeText().toStdString(), "The disk is full.");
    ASSERT_EQ(box->buttons().size(), 1);
    EXPECT_EQ(box->buttons()[0]->text().toStdString(), "OK");
    box->buttons()[0]->click();
    EXPECT_FALSE(view.model()->presentAlert.value());
    EXPECT_FALSE(view.model()->alert);

    // Without an alert the title is empty.
    view.model()->presentAlert.send(true);
    box = view.presenter()->messageBox();
    ASSERT_TRUE(box);
    // The first OK removed the alert, so this second signal finds none. A box still appears, and
    // its button still resets the flag.
    EXPECT_EQ(box->text().toStdString(), "");
    box->buttons()[0]->click();
    EXPECT_FALSE(view.model()->presentAlert.value());
}

TEST_F(SequenceViews, MoleculeRightClickPicksNothing) {
    MoleculeSequenceView view(project_, spectrum_->id(), services());
    present(view);
    EXPECT_EQ(view.windowTitle().toStdString(), "S1: " + molecule.name() + " Sequence");
    const auto& data = *view.model()->plotData;
    rightClick(view, data.x[1], data.y[1]);
    // The click lands exactly on a point, so it is not the tolerance that leaves the selection
    // empty: this view takes no line from a click, and its menu has no items for one.
    EXPECT_FALSE(view.plotModel()->mouseClickLine.value());
    EXPECT_FALSE(view.model()->selectedLine);
    std::unique_ptr<QMenu> menu(view.makeContextMenu(&view));
    EXPECT_EQ(menuTexts(*menu), (std::vector<std::string>{"Molecule Type", "-", "Show Molecule Fit",
                                                          "Show Uncertainties", "-", "Save as PDF..."}));
    menuAction(*menu, "Show Uncertainties")->trigger();
    EXPECT_EQ(undo_.undoText().toStdString(), "Show Uncertainties");
}

// Stands in for the file dialog: it ignores the proposed name and answers with the path a test has
// put in file, or with nothing if none was set.
struct ChosenFile : PDFFileChooser {
    std::optional<std::filesystem::path> file;
    std::optional<std::filesystem::path> choosePDFFile(const std::string&) override { return file; }
};

TEST_F(SequenceViews, SaveAsPDFWritesTheWhitePageOfThePlotOnScreen) {
    auto chooser = std::make_shared<ChosenFile>();
    chooser->file = folder_.path / "sequence.pdf";
    ClusterSequenceView view(project_, spectrum_->id(), {settings_, chooser});
    present(view);
    std::unique_ptr<QMenu> menu(view.makeContextMenu(&view));
    menuAction(*menu, "Save as PDF...")->trigger();
    // The export runs on the executor, so the file may be opened only after it has gone idle.
    executor->runUntilIdle();
    EXPECT_FALSE(view.model()->presentAlert.value());
    std::ifstream written(*chooser->file, std::ios::binary);
    std::string head(4, '\0');
    written.read(head.data(), 4);
    // A PDF file begins with these four characters, which is enough to tell that a document and
    // not an empty file was written.
    EXPECT_EQ(head, "%PDF");

    // Before the host handed over its plot there is no view to draw: the export says so.
    view.plotModel()->plot.reset();
    menuAction(*menu, "Save as PDF...")->trigger();
    executor->runUntilIdle();
    // A missing plot is reported the same way as a failed write, through the alert, and does not
    // end in a crash or a silent return.
    EXPECT_TRUE(view.model()->presentAlert.value());
    EXPECT_EQ(view.model()->alert->title, "Failed to write PDF");
}

} // namespace
} // namespace velorametrics
