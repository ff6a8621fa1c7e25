// A quit over every sheet with fields the user types into: typed changes are asked about (Save
// takes the sheet's own OK road, Don't Save its Cancel, Cancel keeps the sheet and the program),
// a sheet with nothing typed goes silently, and a termination signal drops the typing with a log
// line naming the sheet.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <QUndoStack>

#include "../Core/LineEditorFixture.hpp"
#include "../Views/QtTestApplication.hpp"
#include "ChemistryUI/AddLineType/AddLineTypeDialog.hpp"
#include "ChemistryUI/CatalogNameEditor/CatalogNameEditorDialog.hpp"
#include "ChemistryUI/Kit/FormattedNumberField.hpp"
#include "ChemistryUI/MoleculeEditor/MoleculeEditorDialog.hpp"
#include "ChemistryUI/MoleculeTokenField/MoleculeTokenField.hpp"
#include "ChemistryUI/TemplateTypeEditor/TemplateTypeEditorDialog.hpp"
#include "ChemistryUI/TemplateTypeEditor/TemplateTypeEditorProbabilityView.hpp"
#include "LogCapture.hpp"
#include "ProgramWindowsFixture.hpp"
#include "UIExtensions/Presenter.hpp"
#include "UIExtensions/SheetBase.hpp"
#include "Velorametrics/Core/Project/ProjectEdit.hpp"
#include "Velorametrics/Core/Project/ProjectSheetModel.hpp"
#include "Velorametrics/Shell/MainMenu.hpp"
#include "Velorametrics/Views/DocumentWindow/ProjectGeneralView.hpp"
#include "Velorametrics/Views/LineTable/LineEditorView.hpp"
#include "Velorametrics/Views/ProjectSettings/ProjectView.hpp"
#include "Velorametrics/Views/SpectrumPlot/ClusterFilterDialog.hpp"
#include "Velorametrics/Views/SpectrumPlot/DynamicRangeDialog.hpp"
#include "Velorametrics/Views/SpectrumPlot/MassResolutionSheet.hpp"
#include "Velorametrics/Views/SpectrumPlot/SpectrumEditorSheet.hpp"

namespace velorametrics {
namespace {

using testing::press;
using testing::shownBox;

/// One sheet of the table: how it is made over the host (what its OK road hands on goes into
/// `saved`, as text), where the user types, what, and what OK hands on then.
struct SheetCase {
    // Used only in traces and failure messages. It need not match the sheet's title, which is part
    // of `question`.
    std::string name;
    // The callbacks keep a reference to `saved`, so the sheet has to be finished with before that
    // vector goes out of scope. The host is the sheet's parent and deletes it.
    std::function<uiextensions::SheetBase*(QWidget* host, std::vector<std::string>& saved)> make;
    // Called once the sheet is open, and it may change the sheet on the way: the template line row
    // selects a tab and the field's text. Null is reported as a failure when typing was wanted.
    std::function<QWidget*(uiextensions::SheetBase&)> field;
    // Typed after the text already in the field unless the row selects that text first: "b" after
    // "Impact 7" gives "Impact 7b".
    QString keys;
    // Empty means the text is not compared, only that exactly one result was handed on.
    std::string expected;
    /// The question's title ("Do you want to save the changes made in …").
    QString question;
};

// Built on the line editor's fixture because the Edit Line row needs its model and edited line;
// the other rows make their own objects or use the members below.
class SheetsAtQuit : public velorametrics::testing::LineEditorViewModelTest {
protected:
    void SetUp() override {
        LineEditorViewModelTest::SetUp();
        testsupport::qtApplication();
        editCarbon();
        // The Project Settings row types " II" after this name, so its expected text depends on
        // it.
        settingsProject_->projectName = "Enceladus plume";
        settingsProject_->setLineTypeLibrary(nullptr);
        settingsProject_->clusterBackbone.reset();
    }
    void TearDown() override {
        // Whether questions are asked is state outside the fixture, and one test switches them
        // off. Restoring it here covers an assertion that leaves that test before its own reset.
        uiextensions::askQuestionsAgain();
        // A failed assertion can leave a question open. Message boxes are top-level windows even
        // with a parent, so they are found in this list.
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible()) box->reject();
        // Deleting the host deletes the sheet that is its child. The pointer is null if the host
        // has already gone.
        if (host_) delete host_.data();
        // Carries out the pending deleteLater requests now, while the state those widgets use
        // still exists, before the base class takes it down.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        LineEditorViewModelTest::TearDown();
    }

    // Qt events can queue executor work and that work can post events, so the two take turns. The
    // fixed ten rounds, with a 5 ms limit given to each call, keep a steady stream of events from
    // holding the test here.
    void settle() {
        for (int i = 0; i < 10; ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            executor->runUntilIdle();
        }
    }

    // Builds the table afresh at each call. Rows that capture `this` use the fixture's project or
    // line editor and are valid only while the fixture lives.
    std::vector<SheetCase> cases() {
        using uiextensions::SheetBase;
        const QString question = "Do you want to save the changes made in \u201c%1\u201d?";
        // A sheet without a title stands right under its question.
        const QString untitled = "Do you want to save the changes made in this sheet?";
        chemistry::ClusterType argon;
        argon.name = "Argon cluster";
        chemistry::ClusterType water;
        water.name = "Water cluster";
        return {
            {"Project Settings",
             [this](QWidget* host, std::vector<std::string>& saved) -> SheetBase* {
                 // The sheet model is new for each showing, but the project and its history are
                 // the fixture's, so a saved name stays in the project. Each answer round saves
                 // this row only once; a second save would give "Enceladus plume II II".
                 auto state = std::make_shared<ProjectSheetModel>(settingsProject_, settingsHistory_);
                 return new ProjectView(
                     state,
                     [this, &saved](ProjectSheetModel& sheet) {
                         // The project is changed first and its name read afterwards, so the
                         // recorded text shows that the edit reached the project and not just the
                         // sheet.
                         sheet.confirm();
                         saved.push_back(settingsProject_->projectName);
                     },
                     host);
             },
             [](SheetBase& sheet) -> QWidget* {
                 // The casts are unchecked and rely on the General tab being the one in view, as
                 // it is when the sheet opens.
                 return static_cast<ProjectGeneralView*>(static_cast<ProjectView&>(sheet).pane())->nameField();
             },
             " II", "Enceladus plume II", question.arg("Project Settings")},
            {"Edit Line",
             [this](QWidget* host, std::vector<std::string>& saved) -> SheetBase* {
                 return new LineEditorView(
                     makeModel(), edited,
                     [&saved](const std::optional<Line>& line) {
                         // An empty line means nothing was accepted and records nothing.
                         // std::to_string writes six decimals, so the typed 0.51 is recorded as
                         // "0.510000", and the expected text is made by the same call. A missing
                         // height would show as -1.
                         if (line) saved.push_back(std::to_string(line->height.value_or(-1)));
                     },
                     &undo_, host, VelorametricsFormatter(platform::Locale("en_US")));
             },
             [](SheetBase& sheet) -> QWidget* { return static_cast<LineEditorView&>(sheet).heightField(); }, "1",
             std::to_string(0.51), question.arg("Edit Line")},
            {"Edit Spectrum",
             [](QWidget* host, std::vector<std::string>& saved) -> SheetBase* {
                 auto spectrum = Spectrum::makeUntitled();
                 spectrum->name = "Impact 7";
                 return new SpectrumEditorSheet(
                     spectrum, [&saved](std::shared_ptr<const Spectrum> result) {
                         // A null result records nothing, which is how the tests tell an accepted
                         // sheet from a cancelled one.
                         if (result) saved.push_back(result->name);
                     },
                     host);
             },
             [](SheetBase& sheet) -> QWidget* { return static_cast<SpectrumEditorSheet&>(sheet).nameField(); }, "b",
             "Impact 7b", question.arg("Edit Spectrum")},
            {"dynamic range",
             [](QWidget* host, std::vector<std::string>& saved) -> SheetBase* {
                 // Typing "0" after 10000 makes 100000. QString::number keeps six significant
                 // digits, so this still prints in full, while 1000000 would become "1e+06" and no
                 // longer match a plain number.
                 return new DynamicRangeDialog(
                     10000, [&saved](double range) { saved.push_back(QString::number(range).toStdString()); }, host,
                     platform::Locale("en_US"));
             },
             [](SheetBase& sheet) -> QWidget* { return static_cast<DynamicRangeDialog&>(sheet).field(); }, "0",
             "100000", untitled},
            {"mass resolution",
             [this](QWidget* host, std::vector<std::string>& saved) -> SheetBase* {
                 auto project = Project::makeNew();
                 project->changeSpectrometer(project->instrument, [](Spectrometer& s) { s.type = InstrumentType::linear; });
                 Line line;
                 line.massAtPeak = 25;
                 line.deltaMass = 0.1;
                 line.deltaTime = 2e-9;
                 return new MassResolutionSheet(
                     MassResolutionViewModel::make(project), line,
                     [&saved](std::optional<double> length) {
                         // Records a fixed word because the row checks that a length was handed
                         // on, not which one.
                         if (length) saved.push_back("derived");
                     },
                     host);
             },
             [](SheetBase& sheet) -> QWidget* { return static_cast<MassResolutionSheet&>(sheet).field(); }, "0",
             "derived", untitled},
            {"cluster filter",
             [argon, water](QWidget* host, std::vector<std::string>& saved) -> SheetBase* {
                 // Starts with nothing excluded. The space key toggles the first switch, so saving
                 // hands on one excluded type and the recorded size is "1".
                 auto model = std::make_shared<ClusterFilterDialogViewModel>(std::vector{argon, water},
                                                                              std::vector<platform::UUID>{});
                 return new ClusterFilterDialog(
                     model, [&saved](const auto& excluded) { saved.push_back(std::to_string(excluded.size())); },
                     host);
             },
             [](SheetBase& sheet) -> QWidget* { return static_cast<ClusterFilterDialog&>(sheet).switches()[0]; }, " ",
             "1", untitled},
            {"catalog name",
             [](QWidget* host, std::vector<std::string>& saved) -> SheetBase* {
                 // The name starts as "Default Copy", so typing " 2" after it gives "Default Copy
                 // 2".
                 return new chemistryui::CatalogNameEditorDialog(
                     uiextensions::Binding<bool>::constant(true),
                     [&saved](const std::string& name) { saved.push_back(name); }, "Catalog Name", "Default Copy",
                     false, host);
             },
             [](SheetBase& sheet) -> QWidget* {
                 return static_cast<chemistryui::CatalogNameEditorDialog&>(sheet).nameField();
             },
             " 2", "Default Copy 2", untitled},
            {"formula",
             [](QWidget* host, std::vector<std::string>& saved) -> SheetBase* {
                 return new chemistryui::MoleculeEditorDialog(
                     "Edit Formula", std::nullopt, uiextensions::Binding<bool>::constant(true),
                     [&saved](std::optional<chemistry::Molecule> molecule) {
                         // The typed text is "K2O," but the formula comes back with a subscript
                         // two and without the comma, so the keys and the expected text differ on
                         // purpose.
                         if (molecule) saved.push_back(molecule->formula());
                     },
                     host);
             },
             [](SheetBase& sheet) -> QWidget* {
                 return static_cast<chemistryui::MoleculeEditorDialog&>(sheet).tokenField()->editor();
             },
             "K2O,", "K\u2082O", question.arg("Edit Formula")},
            {"new line type",
             [](QWidget* host, std::vector<std::string>& saved) -> SheetBase* {
                 return new chemistryui::AddLineTypeDialog(
                     uiextensions::Binding<bool>::constant(true),
                     [&saved](const std::optional<chemistry::LineType>& type) {
                         // The expected text of this row is empty, so the formula recorded here
                         // only has to arrive once.
                         if (type) saved.push_back(type->formula());
                     },
                     host);
             },
             [](SheetBase& sheet) -> QWidget* {
                 return static_cast<chemistryui::AddLineTypeDialog&>(sheet).tokenField()->editor();
             },
             "Na,", "", untitled},
            {"template line",
             [](QWidget* host, std::vector<std::string>& saved) -> SheetBase* {
                 // A default-made type is enough, since the row reads only the probability typed
                 // into it.
                 chemistry::TemplateType type;
                 return new chemistryui::TemplateTypeEditorDialog(
                     type, false, {},
                     [&saved](const chemistry::TemplateType& typed) {
                         saved.push_back(std::to_string(typed.detectionProbability));
                     },
                     host);
             },
             [](SheetBase& sheet) -> QWidget* {
                 auto& editor = static_cast<chemistryui::TemplateTypeEditorDialog&>(sheet);
                 // The probability field sits on its own tab, which has to be in view before the
                 // field can take focus and keys.
                 editor.selectTab(chemistryui::TemplateTypeEditorDialog::Tab::probability);
                 auto* field = editor.probabilityView()->detectionProbabilityField();
                 // Selecting the text makes the typed "0.5" replace the old value; without it the
                 // digits would be added to what is there.
                 field->selectAll();
                 return field;
             },
             "0.5", std::to_string(0.5), "The are unsaved changes!"},
        };
    }

    /// The case's sheet over a fresh host, shown, typed into when `keys` is set.
    uiextensions::SheetBase* present(const SheetCase& row, std::vector<std::string>& saved, bool typed) {
        // Removing the previous host also removes any sheet left on it, so two rows never share a
        // window.
        if (host_) delete host_.data();
        host_ = new QWidget;
        host_->resize(500, 400);
        host_->show();
        auto* sheet = row.make(host_, saved);
        // The sheet can be deleted as soon as it closes. Callers therefore hold it in a QPointer
        // and accept either a null pointer or a hidden sheet as closed.
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        sheet->openSheet();
        settle();
        if (typed) {
            QWidget* field = row.field(*sheet);
            // The comma operator records the failure and then returns the sheet, so the caller can
            // carry on to its own checks.
            if (!field) return ADD_FAILURE() << row.name << ": no field", sheet;
            field->setFocus();
            settle();
            // keyClicks sends real key events, so the widgets see the change as the user's typing,
            // which a call to setText would not be.
            QTest::keyClicks(field, row.keys);
            settle();
        }
        return sheet;
    }

    // Handed to the line editor sheet by pointer. As a fixture member it outlives the sheets,
    // because TearDown deletes the host before the members go.
    QUndoStack undo_;
    std::shared_ptr<Project> settingsProject_ = Project::makeNew();
    // Made from the project above, so it must stay declared after it: members are initialized in
    // declaration order.
    std::shared_ptr<ProjectEditHistory> settingsHistory_ = std::make_shared<ProjectEditHistory>(settingsProject_);
    // Becomes null by itself when the host is deleted, which lets the cleanup test it without
    // risking a second delete.
    QPointer<QWidget> host_;
};

// Each pair of sheet and answer gets a fresh sheet with the same typing, so one answer's result
// cannot come from the round before.
TEST_F(SheetsAtQuit, TypedChangesAreAskedAboutAndEachAnswerDoesWhatItSays) {
    for (const auto& row : cases()) {
        SCOPED_TRACE(row.name);
        for (const QString answer : {"Save", "Don't Save", "Cancel"}) {
            SCOPED_TRACE(answer.toStdString());
            std::vector<std::string> saved;
            QPointer<uiextensions::SheetBase> sheet = present(row, saved, true);
            ASSERT_TRUE(sheet);
            // mayQuit does not wait for the answer. The first call says no and puts up the
            // question, and the second must say no without adding another box.
            EXPECT_FALSE(sheet->mayQuit()) << "typed changes are asked about";
            EXPECT_FALSE(sheet->mayQuit()) << "one question at a time";
            settle();
            QMessageBox* box = shownBox();
            ASSERT_TRUE(box);
            EXPECT_EQ(box->text(), row.question);
            // The template line sheet words its own question and names its discarding button
            // "Close", so that row is recognized by the question's text.
            const bool typeEditor = row.question == "The are unsaved changes!";
            press(box, typeEditor && answer == "Don't Save" ? QString("Close") : answer);
            settle();
            if (answer == "Save") {
                // Comparing the whole vector also checks that the save was handed on once and not
                // twice.
                if (!row.expected.empty()) EXPECT_EQ(saved, std::vector<std::string>{row.expected});
                else EXPECT_EQ(saved.size(), 1u);
                EXPECT_TRUE(!sheet || !sheet->isVisible());
                // A sheet that still exists must not report a refused save, as this Save was
                // accepted. The null check comes first because the sheet may already be deleted.
                EXPECT_FALSE(sheet && sheet->takeRefusedSaveAtQuit());
            } else if (answer == "Don't Save") {
                EXPECT_TRUE(saved.empty());
                EXPECT_TRUE(!sheet || !sheet->isVisible());
            } else {
                EXPECT_TRUE(saved.empty());
                ASSERT_TRUE(sheet && sheet->isVisible()) << "Cancel keeps the sheet";
                // Asks once more to show that Cancel did not mark the typing as dealt with.
                EXPECT_FALSE(sheet->mayQuit()) << "and its typing: a later quit asks again";
                settle();
                // The repeated question is put away before the sheet is rejected, so no box is
                // left over it for the next round.
                if (QMessageBox* again = shownBox()) press(again, "Cancel");
                settle();
                sheet->reject();
                settle();
            }
        }
    }
}

TEST_F(SheetsAtQuit, NothingTypedGoesSilentlyAndASignalLogsTheTypingItDrops) {
    // Captures the log for the whole test, so the lines written while a sheet is asked below can
    // be counted.
    testsupport::LogCapture log("UIExtensions", "SheetBase");
    for (const auto& row : cases()) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> saved;
        QPointer<uiextensions::SheetBase> sheet = present(row, saved, false);
        ASSERT_TRUE(sheet);
        // Looked at and clicked into, but nothing changed.
        if (QWidget* field = row.field(*sheet); field && !qobject_cast<QCheckBox*>(field)) {
            // Check boxes are left out above because a click would toggle them, which is a change.
            // In a text field the click and the End key only move the cursor.
            QTest::mouseClick(field, Qt::LeftButton);
            QTest::keyClick(field, Qt::Key_End);
        }
        settle();
        EXPECT_TRUE(sheet->mayQuit());
        settle();
        EXPECT_FALSE(shownBox());
        sheet->reject();
        settle();

        sheet = present(row, saved, true);
        ASSERT_TRUE(sheet);
        // Read while the sheet is surely alive; the same title must appear in the log line checked
        // below.
        const QString title = sheet->quitTitle();
        // From here the program counts as being asked to end, so mayQuit answers yes even over
        // typed changes. The end of the loop switches the questions back on, or the next sheet's
        // first half would pass without testing anything.
        uiextensions::endQuestions();
        EXPECT_TRUE(sheet->mayQuit()) << "the program asked to end asks nothing";
        // The second call checks that asking again does not log again: the count below must be one
        // for two calls.
        EXPECT_TRUE(sheet->mayQuit());
        settle();
        EXPECT_FALSE(shownBox());
        EXPECT_EQ(log.count("info|The typed changes of the sheet \u201c" + title.toStdString() +
                            "\u201d were not kept: the program was asked to end"),
                  1u);
        sheet->close();
        settle();
        EXPECT_TRUE(!sheet || !sheet->isVisible());
        // The typing may be dropped but must not be applied: closing has to hand on nothing, just
        // as Cancel does.
        EXPECT_TRUE(saved.empty()) << "the sheet went as Cancel";
        uiextensions::askQuestionsAgain();
    }
}

// The quit's round over Project Settings with a typed name: the question holds the quit; Cancel
// ends it with the sheet open, Don't Save lets it go on, Save applies the name to the project
// (one edit of its history) and the quit goes on.
class SheetAtQuitRound : public testing::ProgramWindowsFixture {
protected:
    // The application object must exist before the tests make widgets, and the project gets a
    // known name for the typed text to follow.
    SheetAtQuitRound() {
        testsupport::qtApplication();
        project_->projectName = "Enceladus plume";
        project_->setLineTypeLibrary(nullptr);
        project_->clusterBackbone.reset();
    }
    // A derived destructor runs before the members and the base are destroyed, so open boxes, the
    // host and pending deletions are cleared while the project and the executor still exist.
    ~SheetAtQuitRound() override {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible()) box->reject();
        if (host_) delete host_.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Takes turns like the helper of the same name above, with twice as many rounds.
    void settle() {
        for (int i = 0; i < 20; ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            executor->runUntilIdle();
        }
    }
    // Opens the sheet through presentProjectSheet instead of constructing it, then finds it on the
    // host by name. Returns null if no such sheet is shown, so callers assert the result before
    // using it.
    QPointer<ProjectView> presentTyped(const QString& keys) {
        if (host_) delete host_.data();
        host_ = new QWidget;
        // A quit that goes on closes the host, and this attribute then deletes it; host_ turns
        // null and the next call makes a new one.
        host_->setAttribute(Qt::WA_DeleteOnClose);
        host_->resize(500, 400);
        host_->show();
        presentProjectSheet(*host_, project_, history_, {});
        settle();
        auto* sheet = dynamic_cast<ProjectView*>(uiextensions::shownSheet(host_, "projectSheet"));
        if (!sheet) return nullptr;
        // The name field holds "Enceladus plume", so typing " II" makes "Enceladus plume II" in
        // the sheet while the project keeps the old name.
        QTest::keyClicks(static_cast<ProjectGeneralView*>(sheet->pane())->nameField(), keys);
        settle();
        return sheet;
    }

    /// Quits, answers the sheet's question with `answer`; whether the quit went on.
    bool quitAnswering(const QString& answer) {
        bool wentOn = false;
        // The callback writes to a local of this function, so the quit has to be decided before
        // the function returns; the two settle calls leave room for that.
        closeAllWindowsThen(windows, [&] { wentOn = true; });
        settle();
        QMessageBox* box = shownBox();
        // Records the failure and returns false through the comma operator. A caller that expects
        // false still fails, because the failure is already recorded.
        if (!box) return ADD_FAILURE() << "no question", false;
        press(box, answer);
        settle();
        return wentOn;
    }

    std::shared_ptr<Project> project_ = Project::makeNew();
    // Takes the project above, so the declaration order of these two has to stay as it is.
    std::shared_ptr<ProjectEditHistory> history_ = std::make_shared<ProjectEditHistory>(project_);
    QPointer<QWidget> host_;
};

// One project serves all three rounds, so the order counts. Cancel and Don't Save leave its name
// and history alone, which lets the Save round start from "Enceladus plume" with nothing to undo.
TEST_F(SheetAtQuitRound, AQuitOverProjectSettingsGoesOnWithTheAnswer) {
    const QString question = "Do you want to save the changes made in \u201cProject Settings\u201d?";
    for (const QString answer : {"Cancel", "Don't Save", "Save"}) {
        SCOPED_TRACE(answer.toStdString());
        auto sheet = presentTyped(" II");
        ASSERT_TRUE(sheet);
        bool wentOn = false;
        // Returns before the question is answered. The callback runs only when the quit goes on,
        // so a flag still false after settling means it was stopped.
        closeAllWindowsThen(windows, [&] { wentOn = true; });
        settle();
        QMessageBox* box = shownBox();
        ASSERT_TRUE(box);
        EXPECT_EQ(box->text(), question);
        EXPECT_EQ(box->informativeText(), "Your changes will be lost if you don't save them.");
        EXPECT_TRUE(host_ && host_->isVisible()) << "nothing closed before the answer";
        press(box, answer);
        settle();
        if (answer == "Cancel") {
            EXPECT_FALSE(wentOn);
            EXPECT_TRUE(sheet && sheet->isVisible());
            EXPECT_EQ(project_->projectName, "Enceladus plume");
            // Cancel leaves the sheet open with its typing, so it is rejected here before the next
            // round presents another.
            sheet->reject();
            settle();
            continue;
        }
        EXPECT_TRUE(wentOn);
        EXPECT_TRUE(!sheet || !sheet->isVisible());
        EXPECT_EQ(project_->projectName, answer == "Save" ? "Enceladus plume II" : "Enceladus plume");
        // After Don't Save there must be nothing to undo, so dropped typing may not leave an entry
        // in the history.
        EXPECT_EQ(history_->canUndo(), answer == "Save") << "Save is the sheet's OK: one edit of the project";
    }
}

// A name typed on the General tab, then another tab chosen (the General fields are gone): the
// quit still asks, and Save applies the name.
TEST_F(SheetAtQuitRound, TypingOnATabLeftStillCounts) {
    auto sheet = presentTyped(" II");
    ASSERT_TRUE(sheet);
    // Switching tabs replaces the pane that held the typed field, so the sheet itself has to
    // remember the new name for the quit to ask about it.
    QTest::mouseClick(sheet->tabButton(ProjectView::Tabs::instrument), Qt::LeftButton);
    settle();
    ASSERT_EQ(sheet->selectedTab(), ProjectView::Tabs::instrument);
    EXPECT_TRUE(quitAnswering("Save")) << "the quit went on";
    EXPECT_EQ(project_->projectName, "Enceladus plume II");
}

// A Save that the sheet refuses on itself (a dynamic range no spectrum has, in words beneath the
// field) stops the quit with the sheet and its words there.
TEST_F(SheetAtQuitRound, ASaveTheSheetRefusesStopsTheQuit) {
    // This sheet is built by hand because the helper above only presents Project Settings.
    host_ = new QWidget;
    host_->setAttribute(Qt::WA_DeleteOnClose);
    host_->show();
    std::vector<double> ranges;
    QPointer<DynamicRangeDialog> sheet =
        new DynamicRangeDialog(10000, [&](double range) { ranges.push_back(range); }, host_, platform::Locale("en_US"));
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->openSheet();
    settle();
    // With the old text selected, "-5" replaces 10000; otherwise the keys would be added to it and
    // make a different text.
    sheet->field()->selectAll();
    QTest::keyClicks(sheet->field(), "-5");
    // Save was the answer, yet the quit must not go on: the refusing sheet stays open and its
    // callback is not run, so no range is recorded.
    EXPECT_FALSE(quitAnswering("Save")) << "the quit stopped";
    ASSERT_TRUE(sheet && sheet->isVisible());
    EXPECT_TRUE(ranges.empty());
    EXPECT_TRUE(host_ && host_->isVisible());
    // The sheet still holds the refused text, so it is cancelled here and leaves nothing open for
    // the fixture to clear.
    sheet->reject();
    settle();
}

} // namespace
} // namespace velorametrics
