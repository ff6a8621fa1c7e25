/*
 * Drives the line area and composition speed dependence views through their context menus, and the
 * composition graph host without a view around it. The fixture fills a project with two spectra;
 * present() then hands a view the undo stack, shows it and moves the executor on so that the first
 * plot arrives. A test triggers menu items by their text and reads the outcome from project,
 * settings and undo stack. Replots come through the executor too, so it has to advance between a
 * change and a look at the new plot data.
 */
#include <gtest/gtest.h>

#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QUndoStack>

#include "../../Core/Statistics/SequenceFakes.hpp"
#include "../../Core/Statistics/SpeedDependenceFixture.hpp"
#include "../QtTestApplication.hpp"
#include "LogCapture.hpp"
#include "Velorametrics/Views/Statistics/CompositionSpeedDependenceView.hpp"
#include "Velorametrics/Views/Statistics/LineAreaSpeedDependenceView.hpp"

namespace velorametrics {
namespace {

using namespace testing::fakes;

// Matches the whole text and takes the first hit; a submenu is reached through the action that
// opens it. The result is null without a match, so compare the menu's texts before going on with
// the action, as the tests below do.
QAction* actionNamed(const QMenu& menu, const std::string& text) {
    for (auto* action : menu.actions())
        if (action->text().toStdString() == text) return action;
    return nullptr;
}

std::vector<std::string> texts(const QMenu& menu) {
    std::vector<std::string> result;
    for (const auto* action : menu.actions()) result.push_back(action->isSeparator() ? "-" : action->text().toStdString());
    return result;
}

/// Two spectra with water (the default cluster type, line #1 of length 2) and "Alpha" lines of
/// lengths 1 and 2.
class SpeedDependenceViews : public testing::SpeedDependenceFixture {
protected:
    // Qt needs its application object before the first widget is made, hence this call ahead of
    // the rest.
    SpeedDependenceViews() {
        testsupport::qtApplication();
        const auto alpha = storeCluster("Alpha");
        const auto a1 = storeType("A1", 40, alpha, 1), a2 = storeType("A2", 80, alpha, 2);
        const auto w2 = storeType("W2", 36, waterCluster, 2);
        // Both Alpha values double from the first spectrum to the second (2 to 4 and 1 to 2) while
        // W2 stays at 10, so the ratios to water differ between the two speeds.
        project_->setSpectra({spectrumAt(3.0, {line(a1, 2), line(a2, 1), line(w2, 10)}),
                              spectrumAt(8.0, {line(a1, 4), line(a2, 2), line(w2, 10)})});
    }
    template <class View> void present(View& view) {
        uiextensions::setUndoStack(&view, &undo_);
        view.resize(640, 480);
        view.show();
        executor->advance(0.2);
    }

    std::shared_ptr<Project> project_ = Project::makeNew();
    // Built from project_, so it must stay declared below it: members are initialised in
    // declaration order.
    std::shared_ptr<ProjectEditHistory> history_ = std::make_shared<ProjectEditHistory>(project_);
    std::shared_ptr<FakeSettings> settings_ = std::make_shared<FakeSettings>();
    QUndoStack undo_;
};

TEST_F(SpeedDependenceViews, LineAreaMenuPickersAndSwitchAreUndoStepsTheTogglesAreNot) {
    SequenceViewServices services{settings_, std::make_shared<FakeChooser>()};
    services.history = history_;
    LineAreaSpeedDependenceView view(project_, services);
    present(view);
    EXPECT_EQ(view.windowTitle().toStdString(), "Line Area Speed Dependence");
    EXPECT_FALSE(view.progressIndicator()->isVisible());
    EXPECT_FALSE(view.plotModel()->isTracking.value());
    EXPECT_EQ(view.plotModel()->pannel, -1);
    ASSERT_TRUE(view.plotView()->host().plot()->graph());
    ASSERT_TRUE(view.model()->plotData);

    // Declared after the view, so the menu is deleted first. A child widget deleted before its
    // parent leaves the parent's list of children and is not deleted a second time.
    std::unique_ptr<QMenu> menu(view.makeContextMenu(&view));
    EXPECT_EQ(texts(*menu), (std::vector<std::string>{"Line Cluster #", "Line Ratio for", "Reference Line", "-",
                                                      "Show Uncertainties", "-", "Save as PDF..."}));
    auto* numbers = actionNamed(*menu, "Line Cluster #")->menu();
    ASSERT_EQ(texts(*numbers), (std::vector<std::string>{"1", "2"}));
    EXPECT_TRUE(numbers->actions()[0]->isChecked());
    // Entry 1 is the number 2. The choice goes through to the project, and the undo step carries
    // the text of the menu item.
    numbers->actions()[1]->trigger();
    EXPECT_EQ(project_->speedStatisticsClusterNumber, 2);
    EXPECT_EQ(undo_.undoText().toStdString(), "Line Cluster #");
    undo_.undo();
    EXPECT_EQ(project_->speedStatisticsClusterNumber, 1);

    // A ratio toggle changes the selection and replots, with nothing to undo.
    const auto steps = undo_.count();
    auto* ratios = actionNamed(*menu, "Line Ratio for")->menu();
    ASSERT_EQ(texts(*ratios), (std::vector<std::string>{"Alpha"})) << "water is the reference";
    EXPECT_TRUE(ratios->actions()[0]->isChecked());
    ratios->actions()[0]->trigger();
    EXPECT_TRUE(project_->speedStatisticsClusters.empty());
    EXPECT_EQ(undo_.count(), steps);
    // The replot waits for the executor; without this call plotData could still be the old record.
    executor->advance(0.2);
    EXPECT_FALSE(view.model()->plotData) << "replotted with nothing to compare";

    auto* references = actionNamed(*menu, "Reference Line")->menu();
    ASSERT_EQ(texts(*references), (std::vector<std::string>{"Alpha", "Water"}));
    // Water is the reference at this point, so entry 0, Alpha, is a real change that undo can take
    // back to wxH.
    references->actions()[0]->trigger();
    EXPECT_EQ(undo_.undoText().toStdString(), "Reference Line");
    undo_.undo();
    EXPECT_EQ(view.model()->referenceCluster(), chemistry::ClusterType::wxH());

    actionNamed(*menu, "Show Uncertainties")->trigger();
    EXPECT_FALSE(settings_->clusterSpeedUncertainties);
    EXPECT_EQ(undo_.undoText().toStdString(), "Show Uncertainties");
}

TEST_F(SpeedDependenceViews, CompositionContentShowsItsAlertsAndOKClearsThem) {
    const auto csv = std::make_shared<FakeCSVChooser>();
    CompositionSpeedDependenceView view(project_, {settings_, std::make_shared<FakeChooser>(), csv});
    present(view);
    EXPECT_EQ(view.windowTitle().toStdString(), "Composition Speed Dependence");
    EXPECT_FALSE(view.progressIndicator()->isVisible());
    ASSERT_TRUE(view.plotView()->host().plot()->graph());
    std::unique_ptr<QMenu> menu(view.makeContextMenu(&view));
    EXPECT_EQ(texts(*menu), (std::vector<std::string>{"-", "Save as PDF...", "Save as CSV..."}));
    actionNamed(*menu, "Save as CSV...")->trigger();
    EXPECT_EQ(csv->proposed, (std::vector<std::string>{"Untitled_CompositionSpeedDependency"}));

    // One spectrum is left with a single line of value 0, whose type is stored without a cluster.
    // The edit is made on the spectrum itself, past the const of spectra(), so the status message
    // that makes the view recompute is sent by hand.
    std::const_pointer_cast<Spectrum>(project_->spectra()[0])->setLines({line(storeType("Z", 5), 0)});
    project_->statusSubject().send(ProjectStatus::Kind::spectrumDidChange);
    executor->advance(0.2);
    QMessageBox* box = view.presenter()->messageBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text().toStdString(), "Inconsistent line area data!");
    ASSERT_EQ(box->buttons().size(), 1);
    EXPECT_EQ(box->buttons()[0]->text().toStdString(), "OK");
    box->buttons()[0]->click();
    EXPECT_FALSE(view.model()->presentAlert.value());
    EXPECT_FALSE(view.model()->alert);
}

TEST(CompositionSpeedDependenceGraphView, ShowsEachRecordOnceInItsThemeAndLogsBothTexts) {
    // The capture starts before the host exists, because making the host's coordinator is logged;
    // started later, the "created" entry would be missing from the comparison at the end.
    testsupport::LogCapture log("edu.Marnwick.Vexa.Tolvo.Velorametrics", "CompositionSpeedDependenceGraphView",
                                spdlog::level::debug);
    using Action = CompositionSpeedDependenceGraphView::PlotAction;
    CompositionSpeedDependenceGraphView host;
    host.makeNSView()->setFrame({0, 0, 400, 300});
    host.updateNSView(Action::show(std::nullopt, {0.0, 1.0}));
    EXPECT_FALSE(host.coordinator().dataID());
    CompositionSpeedDependencePlotData data;
    data.theme = dataplot::PlotTheme::white;
    host.updateNSView(Action::show(data, {0.0, 0.0}));
    const auto first = host.plot()->graph();
    ASSERT_TRUE(first);
    EXPECT_EQ(host.plot()->theme, dataplot::PlotTheme::white);
    // The copy keeps the id of data and differs in its theme alone. The id decides, so graph and
    // theme both stay as they were.
    auto sameID = data;
    sameID.theme = dataplot::PlotTheme::black;
    host.updateNSView(Action::show(sameID, {0.0, 0.0}));
    EXPECT_EQ(host.plot()->graph(), first) << "a record of the same id is not drawn again";
    EXPECT_EQ(host.plot()->theme, dataplot::PlotTheme::white);
    // An update builds a new graph although the record, and with it the remembered id, is the
    // same.
    host.updateNSView(Action::update({0.0, 1.0}));
    EXPECT_NE(host.plot()->graph(), first);
    EXPECT_EQ(host.coordinator().dataID(), data.id);
    host.dismantleNSView();
    EXPECT_TRUE(host.plot()->plotViews.empty());
    EXPECT_EQ(log.entries(), (std::vector<std::string>{"debug|created CompositionSpeedDependenceGraphView.Coordinator",
                                                       "debug|dismantled CompositionSpeedDependenceGraphView"}));
}

} // namespace
} // namespace velorametrics
