/*
 * Tests the project settings sheet, which edits a copy of the project and leaves the original
 * alone until the copy is confirmed. Confirming takes the copy over as one undoable edit in the
 * project's history, while the panes' own undo steps stay on a stack of the sheet. Some tests
 * build the sheet directly with their own handler for OK; others let a window present it and find
 * it, or the message box of a failure, through a Presenter.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QMessageBox>
#include <QLineEdit>
#include <QToolButton>

#include "../QtTestApplication.hpp"
#include "Platform/Concurrency/TestExecutor.hpp"
#include "UIExtensions/Presenter.hpp"
#include "Velorametrics/Core/Project/Project.hpp"
#include "Velorametrics/Core/Project/ProjectEdit.hpp"
#include "Velorametrics/Core/Project/ProjectSheetModel.hpp"
#include "Velorametrics/Core/Project/ProjectViewModel.hpp"
#include "Velorametrics/Views/DocumentWindow/ProjectGeneralView.hpp"
#include "Velorametrics/Views/ProjectSettings/ProjectInstrumentView.hpp"
#include "Velorametrics/Views/ProjectSettings/ProjectView.hpp"

namespace velorametrics {
namespace {

class ProjectSettingsSheet : public ::testing::Test {
protected:
    ProjectSettingsSheet() {
        project_->projectName = "Enceladus plume";
        project_->setLineTypeLibrary(nullptr); // no cluster catalog
        project_->clusterBackbone.reset();
    }
    // Shows the sheet without a window or Presenter and runs pending tasks before handing it to
    // the caller, who owns it. What OK does is left to the handler; the fixture adds no confirm of
    // its own.
    std::unique_ptr<ProjectView> sheet(ProjectView::DismissHandler handler) {
        auto state = std::make_shared<ProjectSheetModel>(project_, history_);
        auto view = std::make_unique<ProjectView>(state, std::move(handler));
        view->show();
        executor_->runUntilIdle();
        return view;
    }
    // Valid just while the general tab is selected: the cast is unchecked, and another kind of
    // pane behind pane() would make its use undefined behaviour.
    static QLineEdit* nameField(ProjectView& view) {
        return static_cast<ProjectGeneralView*>(view.pane())->nameField();
    }
    // setText does not emit textEdited, which Qt keeps for a user's typing, so the signal is sent
    // by hand.
    static void rename(ProjectView& view, const QString& name) {
        nameField(view)->setText(name);
        emit nameField(view)->textEdited(name);
    }

    QApplication& application_ = testsupport::qtApplication(); // before any widget
    platform::TestExecutor::Installation executor_ = platform::TestExecutor::install();
    std::shared_ptr<Project> project_ = Project::makeNew();
    // Declared after project_, because members are built in order of declaration and the history
    // is given that project.
    std::shared_ptr<ProjectEditHistory> history_ = std::make_shared<ProjectEditHistory>(project_);
};

TEST_F(ProjectSettingsSheet, CancelDropsEveryEditOfTheCopy) {
    bool called = false;
    auto view = sheet([&](ProjectSheetModel&) { called = true; });
    EXPECT_EQ(view->selectedTab(), ProjectView::Tabs::general);
    EXPECT_TRUE(view->tabButton(ProjectView::Tabs::general)->isChecked());
    EXPECT_EQ(nameField(*view)->text(), "Enceladus plume");
    testsupport::writeScreenshot(*view, "project-settings-general");

    // Keeps the entry itself, not a copy. Later the pointer shows that the project still holds the
    // same entry, and its mass resolution shows that the change made in the sheet's copy did not
    // reach it.
    const auto userEntry = project_->spectrometers().at(Instrument::user);
    const double userResolution = userEntry->massResolution;
    rename(*view, "Plume");
    view->sheet()->copy()->changeSpectrometer(Instrument::user, [&](Spectrometer& s) { s.massResolution = userResolution + 100; });
    EXPECT_EQ(view->sheet()->copy()->projectName, "Plume");
    view->dismissButton()->click();

    EXPECT_FALSE(called);
    EXPECT_FALSE(view->isFinished() && view->sheetResult().has_value());
    EXPECT_EQ(project_->projectName, "Enceladus plume");
    EXPECT_EQ(project_->spectrometers().at(Instrument::user), userEntry);
    EXPECT_EQ(userEntry->massResolution, userResolution) << "the copy's entries are its own";
    EXPECT_FALSE(history_->canUndo());
}

TEST_F(ProjectSettingsSheet, OKHandsTheCopyOverEvenWithoutAnEdit) {
    int calls = 0;
    std::shared_ptr<Project> handed;
    auto view = sheet([&](ProjectSheetModel& state) {
        ++calls;
        // The handler keeps the copy but does not confirm it, so the test sees what OK hands over
        // without applying it to the project.
        handed = state.copy();
    });
    view->confirmButton()->click();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(handed, view->sheet()->copy());
    EXPECT_NE(handed, project_);
    EXPECT_TRUE(view->isFinished());

    // Without a handler "OK" is "Cancel".
    auto bare = sheet({});
    rename(*bare, "Plume");
    bare->confirmButton()->click();
    EXPECT_TRUE(bare->isFinished());
    EXPECT_FALSE(bare->sheetResult().has_value());
    EXPECT_EQ(project_->projectName, "Enceladus plume");
}

TEST_F(ProjectSettingsSheet, OKAppliesTheCopyAsOneEditAndPaneUndoStaysOnTheSheet) {
    auto view = sheet([](ProjectSheetModel& state) { state.confirm(); });
    // A pane switched to again reloads from the copy, which keeps the edit.
    rename(*view, "Plume");
    view->tabButton(ProjectView::Tabs::setup)->click();
    EXPECT_EQ(view->selectedTab(), ProjectView::Tabs::setup);
    EXPECT_FALSE(view->tabButton(ProjectView::Tabs::general)->isChecked());
    view->tabButton(ProjectView::Tabs::reference)->click();
    testsupport::writeScreenshot(*view, "project-settings-reference-tab");
    view->tabButton(ProjectView::Tabs::general)->click();
    EXPECT_EQ(nameField(*view)->text(), "Plume");

    auto* picker = static_cast<ProjectGeneralView*>(view->pane())->generatedPicker();
    // Moving the date by a day makes sure that it changes; the sheet's stack then holds one step,
    // and the project's history none.
    picker->setDateTime(picker->dateTime().addDays(1));
    executor_->runUntilIdle();
    EXPECT_EQ(view->undoStack().count(), 1);
    EXPECT_FALSE(history_->canUndo()) << "pane edits reach only the sheet's stack";

    view->confirmButton()->click();
    EXPECT_EQ(project_->projectName, "Plume");
    ASSERT_TRUE(history_->canUndo());
    EXPECT_EQ(history_->undoName(), "Project Settings");
    history_->undo();
    EXPECT_EQ(project_->projectName, "Enceladus plume");
}

TEST_F(ProjectSettingsSheet, AWindowPresentsTheSheetAndAppliesItOnOK) {
    QWidget window;
    // The Presenter for this window is created before the sheet is presented, and the test finds
    // the sheet through it.
    uiextensions::Presenter presenter(std::make_shared<platform::PresentationQueue>(), &window);
    window.show();
    presentProjectSheet(window, project_, history_);
    executor_->runUntilIdle();
    // runUntilIdle runs the executor's tasks and processEvents handles Qt's own queue; the sheet
    // is looked up after both.
    QApplication::processEvents();
    auto* view = dynamic_cast<ProjectView*>(presenter.sheet("projectSheet"));
    ASSERT_NE(view, nullptr);
    rename(*view, "Plume");
    view->confirmButton()->click();
    executor_->runUntilIdle();
    QApplication::processEvents();
    EXPECT_EQ(project_->projectName, "Plume");
    EXPECT_EQ(presenter.sheet(), nullptr);
}

TEST_F(ProjectSettingsSheet, TheInstrumentChoiceReturnsToTheCopysAfterATabSwitch) {
    project_->instrument = Instrument::kevu;
    // 1234 marks the ykt entry, so the mass resolution field shows whose settings are on screen
    // after the picker is moved.
    project_->changeSpectrometer(Instrument::ykt, [&](Spectrometer& s) { s.massResolution = 1234; });
    auto view = sheet([](ProjectSheetModel&) {});
    // Reads the pane anew each time, because a tab switch changes what pane() returns; the cast
    // holds while the instrument tab is selected.
    const auto instrumentPane = [&] { return static_cast<ProjectInstrumentView*>(view->pane()); };
    const auto everyTab = [&] {
        // Every pane of the sheet, in the tab bar's order.
        for (const auto tab : {ProjectView::Tabs::general, ProjectView::Tabs::instrument, ProjectView::Tabs::massLine,
                               ProjectView::Tabs::reference, ProjectView::Tabs::setup}) {
            view->tabButton(tab)->click();
            executor_->runUntilIdle();
            view->adjustSize();
            testsupport::writeScreenshot(*view, "project-settings-tab-" + ProjectView::label(tab).toLower()
                                                                                .replace(' ', '-')
                                                                                .toStdString());
        }
    };
    everyTab();
    view->tabButton(ProjectView::Tabs::instrument)->click();
    EXPECT_EQ(instrumentPane()->instrumentPicker()->currentText(), "KEVU");
    auto* picker = instrumentPane()->instrumentPicker();
    const int ykt = picker->findText("YKT");
    picker->setCurrentIndex(ykt);
    emit picker->activated(ykt);
    executor_->runUntilIdle();
    // The field may group the digits, as in 1,234, so the comma is removed before comparing.
    EXPECT_EQ(instrumentPane()->massResolutionField()->text().remove(','), "1234");
    EXPECT_EQ(view->sheet()->copy()->instrument, Instrument::kevu) << "only whose settings are edited";

    // Leaving the instrument tab and coming back drops the picker's ykt, which was a choice of the
    // pane and not of the copy.
    view->tabButton(ProjectView::Tabs::massLine)->click();
    view->tabButton(ProjectView::Tabs::instrument)->click();
    EXPECT_EQ(instrumentPane()->instrumentPicker()->currentText(), "KEVU");
    const auto& kevu = *view->sheet()->copy()->spectrometers().at(Instrument::kevu);
    // Checks that the fields went back along with the picker, against the text the formatter gives
    // for the copy's kevu entry.
    EXPECT_EQ(instrumentPane()->stretchField()->text(),
              QString::fromStdString(VelorametricsFormatter(platform::Locale("en_US"))
                                         .stretchFormatter->string(kevu.stretchParameter)
                                         .value_or("")));
}

TEST_F(ProjectSettingsSheet, AFailedTakeOverIsReportedAndLeavesTheProject) {
    QWidget window;
    uiextensions::Presenter presenter(std::make_shared<platform::PresentationQueue>(), &window);
    window.show();
    // A listener of the project that fails while the settings are taken over.
    // (The first "did change" is the take-over's own, inside the edit.)
    bool failed = false;
    // exchange returns the old flag, so the listener fails once: the first projectDidChange throws
    // and later ones pass. The flag also proves at the end that the listener was reached.
    auto failing = project_->statusSubject().sink([&failed](const ProjectStatus& status) {
        if (status.kind() == ProjectStatus::Kind::projectDidChange && !std::exchange(failed, true))
            throw std::runtime_error("disk full");
    });
    presentProjectSheet(window, project_, history_);
    executor_->runUntilIdle();
    QApplication::processEvents();
    auto* view = dynamic_cast<ProjectView*>(presenter.sheet("projectSheet"));
    ASSERT_NE(view, nullptr);
    rename(*view, "Plume");
    view->sheet()->settings().minimumAbundance.send(0.01); // a change the take-over announces
    view->confirmButton()->click();
    executor_->runUntilIdle();
    QApplication::processEvents();
    failing.cancel();
    EXPECT_TRUE(failed);
    // The project keeps the 1e-6 it had, not the 0.01 set in the sheet, and the failed edit leaves
    // nothing to undo.
    EXPECT_EQ(project_->minimumAbundance, 1e-6);
    EXPECT_EQ(project_->projectName, "Enceladus plume");
    EXPECT_FALSE(history_->canUndo());
    auto* box = presenter.messageBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "Failed to change project setup!");
    // The detail text is the message of the exception thrown by the listener.
    EXPECT_EQ(box->informativeText(), "disk full");
}

} // namespace
} // namespace velorametrics
