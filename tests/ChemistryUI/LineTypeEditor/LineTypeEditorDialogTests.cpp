/*
 * Drives the line type editor dialog by keys, clicks and direct model calls, and checks when Save
 * is enabled, what it hands on and what closes the dialog. The fixture stands in for the
 * presenter: it owns the flag that says the dialog is shown, records each save, and can answer a
 * save with a refusal. The dialog shows one page per tab and builds it anew on a switch, so tests
 * fetch the page again after changing tabs. Parsing and drawing run as queued tasks, so tests
 * first run the executor until idle and then process events before they look at the result.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include <memory>
#include <string>
#include <vector>

#include "Chemistry/LineTypes/LineType.hpp"
#include "ChemistryUI/LineTypeEditor/LineTypeEditorAlternativesView.hpp"
#include "ChemistryUI/LineTypeEditor/LineTypeEditorDefinitionView.hpp"
#include "ChemistryUI/LineTypeEditor/LineTypeEditorDialog.hpp"
#include "ChemistryUI/LineTypeEditor/LineTypeEditorIonView.hpp"
#include "ChemistryUI/LineTypeEditor/LineTypeEditorMoleculeView.hpp"
#include "ChemistryUI/MoleculeEditor/MoleculeEditorDialog.hpp"
#include "ChemistryUI/MoleculeTokenField/MoleculeTokenField.hpp"
#include "UIExtensions/IconButtonStyle.hpp"
#include "UIExtensions/Presenter.hpp"
#include "Platform/Foundation/NumberText.hpp"
#include "SmilesDrawer/Qt/SmilesWidget.hpp"
#include "UIExtensions/WidgetTest.hpp"

namespace chemistryui {
namespace {

using chemistry::LineType;
using Tab = LineTypeEditorDialog::Tab;

/// A sample with something on every tab: ethanol with SMILES, a cluster ion and an alternative.
LineType sample() {
    // The formula comes from this markup alone. The SMILES text below is set separately and is not
    // what gives the type its mass.
    LineType ethanol = LineType::fromDescriptiveString("!U12!NC!L2!N!U1!NH!L6!N!U16!NO", std::nullopt,
                                                       customunits::IonType::cation);
    ethanol.descriptiveName = "Ethanol";
    ethanol.smiles = "CCO";
    ethanol.note = "Seen in most laboratory spectra.";
    ethanol.clusterIon = chemistry::ClusterIon(std::nullopt, std::nullopt, 3);
    ethanol.alternatives = std::vector<chemistry::Molecule>{
        chemistry::Molecule::fromDescriptiveString("(!U12!NC!U1!NH!L3!N)(!U12!NC!U1!NH!L2!N)!U16!NO!U1!NH", 0)};
    return ethanol;
}

// Collects what the dialog reports to its opener. The save action captures the fixture, which
// outlives the dialogs held by the test bodies.
class LineTypeEditorDialogTest : public uiextensions::testing::WidgetTest {
protected:
    /// The presenter's side: its flag, and each save with the flag as it was then.
    std::unique_ptr<LineTypeEditorDialog> open(LineType type, bool alwaysAllowSave) {
        // An earlier dialog of the same test may have set the flag to false when it closed, so it
        // is raised again for each new one.
        presented.set(true);
        auto dialog = std::make_unique<LineTypeEditorDialog>(LineTypeEditorDialog::Arguments{
            .lineType = std::move(type),
            .isPresented = presented,
            .clusterTypes = {},
            .mainIsotopologues = {},
            .hasTitle = false,
            .developer = false,
            .alwaysAllowSave = alwaysAllowSave,
            .saveAction = [this](const LineType& saved) -> std::optional<platform::Alert> {
                // A refused call is recorded as well, so the number of entries tells how often the
                // action ran and not how often a type was accepted.
                saves.push_back(saved);
                flagAtSave.push_back(presented.get());
                return refusal;
            },
            .title = {}});
        dialog->show();
        QApplication::processEvents();
        return dialog;
    }

    // The dialog gets a copy of this binding but works on the same stored value, which is how the
    // tests see that it closed itself.
    uiextensions::Binding<bool> presented = uiextensions::Binding<bool>::stored(true);
    std::vector<LineType> saves;
    // Runs parallel to the saves, one entry per call, and shows whether the dialog still counted
    // as presented when the action ran.
    std::vector<bool> flagAtSave;
    /// What the save action answers: none, the type is written.
    std::optional<platform::Alert> refusal;
};

TEST_F(LineTypeEditorDialogTest, SaveFollowsTheEditsOrTheMergeFlagAndCallsOnceAfterTheFlag) {
    // Holds the ethanol sample, which is why the descriptive name "Ethanol" is expected further
    // down. One object is kept for the whole test because its uuid is compared with what comes
    // back.
    const LineType water = sample();
    auto dialog = open(water, false);
    EXPECT_FALSE(dialog->saveButton()->isEnabled());
    EXPECT_TRUE(dialog->cancelButton()->isEnabled());
    EXPECT_FALSE(dialog->model()->lineTypeDidChange()) << "the shown copy is no edit";
    EXPECT_EQ(dialog->model()->lineType().uuid, water.uuid);
    // Writes the short name back unchanged: the write itself counts as the edit, not a difference
    // in value.
    dialog->model()->setShortName(dialog->model()->shortName());
    EXPECT_TRUE(dialog->saveButton()->isEnabled()) << "any write enables Save, also of the same value";
    // A refused save keeps the sheet open with what was typed, and shows why over it.
    refusal = platform::Alert("Failed to write edited type", std::string("The line type was changed since it was read."));
    dialog->saveButton()->click();
    QApplication::processEvents();
    EXPECT_TRUE(presented.get());
    EXPECT_TRUE(dialog->isVisible());
    ASSERT_TRUE(dialog->alertBox());
    EXPECT_EQ(dialog->alertBox()->text().toStdString(), "Failed to write edited type");
    EXPECT_EQ(dialog->model()->shortName(), water.shortName);
    dialog->alertBox()->accept();
    QApplication::processEvents();
    refusal.reset();
    // The refused attempt left an entry in both lists. Clearing them lets the next save be counted
    // from zero, so exactly one entry proves that the action ran once.
    saves.clear();
    flagAtSave.clear();
    // The action runs while the sheet is up; once it wrote the type the sheet closes.
    dialog->saveButton()->click();
    // The flag is down after the save, while the value recorded during the action is still true;
    // together they fix the order of writing first and closing second.
    EXPECT_FALSE(presented.get());
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(flagAtSave, std::vector<bool>{true});

    // With the merge flag Save is enabled before any edit, and the type goes out as it came in.
    // This is the second recorded save.
    auto merge = open(water, true);
    EXPECT_TRUE(merge->saveButton()->isEnabled());
    merge->saveButton()->click();
    ASSERT_EQ(saves.size(), 2u);
    EXPECT_EQ(saves[1].uuid, water.uuid);
    EXPECT_EQ(saves[1].formula(), water.formula());
    EXPECT_EQ(saves[1].descriptiveName, "Ethanol");

    auto cancelled = open(water, true);
    cancelled->model()->setNote("dropped");
    cancelled->cancelButton()->click();
    EXPECT_FALSE(presented.get()) << "Cancel drops the edits without a question";
    EXPECT_FALSE(cancelled->isVisible());

    // Escape and the close button ask before edits are dropped; unedited, they close at once.
    for (const auto& close : std::vector<std::function<void(LineTypeEditorDialog&)>>{
             [](LineTypeEditorDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); },
             [](LineTypeEditorDialog& d) { d.close(); }}) {
        // The merge flag enables Save here too, so the missing question shows that closing looks
        // at the edits and not at the state of the Save button.
        auto unedited = open(water, true);
        close(*unedited);
        EXPECT_FALSE(unedited->isVisible());

        auto edited = open(water, true);
        edited->model()->setNote("kept");
        close(*edited);
        // The question waits in the presenter's queue and is answered by the index of its button:
        // 1 is Cancel and 0 is Ignore. No message box has to be found and clicked.
        auto& queue = uiextensions::presenterFor(edited.get()).queue();
        ASSERT_TRUE(queue.current.value());
        EXPECT_EQ(queue.current.value()->name, "unsavedChanges");
        queue.finish(std::size_t(1)); // Cancel: go on editing
        EXPECT_TRUE(edited->isVisible());
        EXPECT_TRUE(presented.get());
        EXPECT_EQ(edited->model()->lineType().note, "kept");

        // After Cancel the edit is still there, so closing a second time has to ask again.
        close(*edited);
        ASSERT_TRUE(queue.current.value());
        queue.finish(std::size_t(0)); // "Ignore": the edits go
        EXPECT_FALSE(edited->isVisible());
        EXPECT_FALSE(presented.get());
    }
    EXPECT_EQ(saves.size(), 2u) << "only Save hands the line type on";
}

// Text typed as a chemist types it, key by key, then Return.
void typeInto(QLineEdit* field, const char* text) {
    // Return ends the entry. The fields take over or check finished text, so typing the characters
    // alone would not be enough for the callers.
    field->setFocus();
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

// A type made from its SMILES alone has no formula and no mass: Save waits for the formula, and
// says so; the same holds for a merge's result.
TEST_F(LineTypeEditorDialogTest, SaveWaitsForAFormulaWhatEverElseWasTyped) {
    // Starts from an empty type without the merge flag, so Save depends on both an edit and a
    // formula.
    auto dialog = open(LineType(), false);
    dialog->setSelectedTab(Tab::molecule);
    auto* molecule = dynamic_cast<LineTypeEditorMoleculeView*>(dialog->page());
    ASSERT_TRUE(molecule);
    typeInto(molecule->smilesField(), "CCO");
    // Runs the queued work that follows the typed text; the event loop then delivers what it
    // changed to the widgets.
    executor->runUntilIdle();
    QApplication::processEvents();
    ASSERT_EQ(dialog->model()->smiles(), "CCO");
    EXPECT_TRUE(dialog->model()->lineTypeDidChange());
    // The type did change by now, so an edit alone is not enough, and the tool tip names what is
    // still needed.
    EXPECT_FALSE(dialog->saveButton()->isEnabled());
    EXPECT_EQ(dialog->saveButton()->toolTip(), "The line type needs a chemical formula: type it on the Definition page.");
    // Lets the drawing finish before the tab switch replaces the page it belongs to. Each round
    // waits at most 50 milliseconds for events and then checks again.
    while (molecule->drawing() && molecule->drawing()->isBusy())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);

    dialog->setSelectedTab(Tab::definition);
    auto* definition = dynamic_cast<LineTypeEditorDefinitionView*>(dialog->page());
    ASSERT_TRUE(definition);
    typeInto(definition->formulaField()->editor(), "C2H6O");
    executor->runUntilIdle();
    QApplication::processEvents();
    EXPECT_TRUE(dialog->saveButton()->isEnabled());
    EXPECT_TRUE(dialog->saveButton()->toolTip().isEmpty());
    dialog->saveButton()->click();
    ASSERT_EQ(saves.size(), 1u);
    // The typed digits come back as subscripts: "C2H6O" is stored as "C₂H₆O".
    EXPECT_EQ(saves[0].formula(), "C₂H₆O");
    // Two carbon, six hydrogen and one oxygen give 2 × 12.011 + 6 × 1.008 + 15.999 = 46.069.
    EXPECT_NEAR(saves[0].mass(), 46.069, 0.002);
    EXPECT_EQ(saves[0].smiles, "CCO");

    // The dialog is a temporary that lives until the end of this statement, long enough to read
    // its button.
    EXPECT_FALSE(open(LineType(), true)->saveButton()->isEnabled()) << "a merge without formula neither";
}

// The page is built anew at each tab switch; that the charge came with the typed "Ca2+" is not
// lost with it, so "K2O" typed afterwards is singly charged at its own m/z.
TEST_F(LineTypeEditorDialogTest, AChargeTypedBeforeATabSwitchEndsWithTheNextFormula) {
    auto dialog = open(LineType(), false);
    // Goes to the Definition tab and fetches the page that is there now, so no caller keeps a
    // pointer to a replaced one. It uses EXPECT because ASSERT returns without a value, which a
    // lambda that returns a pointer cannot do.
    const auto definition = [&] {
        dialog->setSelectedTab(Tab::definition);
        auto* page = dynamic_cast<LineTypeEditorDefinitionView*>(dialog->page());
        EXPECT_TRUE(page);
        return page;
    };
    typeInto(definition()->formulaField()->editor(), "Ca2+");
    executor->runUntilIdle();
    QApplication::processEvents();
    ASSERT_EQ(dialog->model()->degreeOfIonisation(), 2);
    // Leaving the Definition tab and coming back is the point of the test: the new page must still
    // know that the charge of 2 was typed with the formula and not chosen by the user.
    dialog->setSelectedTab(Tab::ion);
    ASSERT_TRUE(dynamic_cast<LineTypeEditorIonView*>(dialog->page()));
    auto* field = definition()->formulaField();
    field->editor()->setFocus();
    // The editor holds no loose text, so Backspace removes the chip before the cursor; the count
    // of zero below confirms that the old formula is gone.
    QTest::keyClick(field->editor(), Qt::Key_Backspace);
    executor->runUntilIdle();
    QApplication::processEvents();
    ASSERT_EQ(field->chipCount(), 0);
    typeInto(field->editor(), "K2O");
    executor->runUntilIdle();
    QApplication::processEvents();
    EXPECT_EQ(dialog->model()->lineType().formula(), "K₂O");
    EXPECT_EQ(dialog->model()->degreeOfIonisation(), 1);
    // Two potassium and one oxygen give 2 × 39.098 + 15.999 = 94.195, within the tolerance of
    // 0.002.
    EXPECT_NEAR(dialog->model()->mass(), 94.196, 0.002);

    // A degree chosen on the ion page is the user's: the next formula keeps it.
    dialog->model()->setDegreeOfIonisation(2);
    field = definition()->formulaField();
    // Removes the whole old formula, so that "Fe" is entered into an empty field like the formula
    // before it.
    field->selectAllTokens();
    field->deleteSelection();
    executor->runUntilIdle();
    typeInto(field->editor(), "Fe");
    executor->runUntilIdle();
    QApplication::processEvents();
    // The first formula set the degree back to 1, this one leaves it at 2. The difference is only
    // where the degree came from: the typed text in one case, a direct choice in the other.
    EXPECT_EQ(dialog->model()->degreeOfIonisation(), 2);
}

TEST_F(LineTypeEditorDialogTest, TheTitleSaysWhetherATypeIsNewEditedOrMerged) {
    const LineType ethanol = sample();
    // An existing type is named by its formula, an empty one counts as new, and the merge flag
    // comes before the formula.
    EXPECT_EQ(open(ethanol, false)->windowTitle().toStdString(), "Edit " + ethanol.formula());
    EXPECT_EQ(open(ethanol, true)->windowTitle(), "Merge Types");
    EXPECT_EQ(open(LineType(), false)->windowTitle(), "New Line Type");
    // The title is worked out from the arguments alone, so no dialog is opened. The type has a
    // formula and would otherwise be titled as an edit, which shows that the given title comes
    // first.
    LineTypeEditorDialog::Arguments copy{.lineType = ethanol,
                                         .clusterTypes = {},
                                         .mainIsotopologues = {},
                                         .saveAction = {},
                                         .title = "New Line Type"};
    EXPECT_EQ(LineTypeEditorDialog::titleFor(copy), "New Line Type") << "an opener's title wins";
}

TEST_F(LineTypeEditorDialogTest, SixTabsOpeningOnDefinitionEachPageBuiltAnew) {
    auto dialog = open(sample(), false);
    // Checked with ASSERT because the loops below use the indices 0 to 5.
    ASSERT_EQ(dialog->tabBar()->count(), 6);
    std::vector<std::string> labels;
    for (int i = 0; i < 6; ++i) labels.push_back(dialog->tabBar()->tabText(i).toStdString());
    EXPECT_EQ(labels, (std::vector<std::string>{"Definition", "Molecule", "Properties", "Ion", "Cluster", "Alternatives"}));
    EXPECT_EQ(dialog->selectedTab(), Tab::definition);
    EXPECT_TRUE(dynamic_cast<LineTypeEditorDefinitionView*>(dialog->page()));

    // File name endings for the screenshots, in the order of the tabs; a new tab needs its entry
    // at the same place.
    const char* names[] = {"definition", "molecule", "properties", "ion", "cluster", "alternatives"};
    for (int i = 0; i < 6; ++i) {
        dialog->tabBar()->setCurrentIndex(i);
        QApplication::processEvents();
        // The molecule is laid out by a task: its picture shows the drawing once that is done.
        if (auto* molecule = dynamic_cast<LineTypeEditorMoleculeView*>(dialog->page()); molecule && molecule->drawing())
            while (molecule->drawing()->isBusy()) executor->runUntilIdle();
        // The pages differ in size, so the dialog is fitted to the current one before its picture
        // is taken.
        dialog->adjustSize();
        saveScreenshot(*dialog, std::string("line-type-editor-dialog-") + names[i]);
    }

    // The loop ended on index 5, so the Alternatives page is the one shown now.
    auto* alternatives = dynamic_cast<LineTypeEditorAlternativesView*>(dialog->page());
    ASSERT_TRUE(alternatives);
    alternatives->list()->item(0)->setSelected(true);
    EXPECT_TRUE(alternatives->selection());
    dialog->setSelectedTab(Tab::ion);
    EXPECT_TRUE(dynamic_cast<LineTypeEditorIonView*>(dialog->page()));
    dialog->setSelectedTab(Tab::alternatives);
    // The page was built anew on returning to the tab, so the pointer from before the switch must
    // not be used and is fetched again.
    alternatives = dynamic_cast<LineTypeEditorAlternativesView*>(dialog->page());
    ASSERT_TRUE(alternatives);
    EXPECT_FALSE(alternatives->selection()) << "a new page starts without a selection";
    EXPECT_TRUE(alternatives->list()->selectedItems().isEmpty());

    // The molecule editor opens over the editor sheet.
    alternatives->addButton()->click();
    QApplication::processEvents();
    auto* editor = dynamic_cast<MoleculeEditorDialog*>(uiextensions::shownSheet(dialog.get(), "editFormula"));
    ASSERT_TRUE(editor);
    EXPECT_TRUE(editor->isVisible());
    editor->doneButton()->click();
    // Delivers the deferred deletion of the closed molecule editor right away, so the checks below
    // run with only the line type editor left.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The sample brought one alternative and the molecule editor added the second. That counts as
    // an edit, so Save is enabled without the merge flag.
    EXPECT_EQ(dialog->model()->alternatives().size(), 2u);
    EXPECT_TRUE(dialog->saveButton()->isEnabled());
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(LineTypeEditorDialogTest, TheMassAlertShowsOverTheDialogAndDismissingClearsIt) {
    LineType type = sample();
    // Flagged as unknown in structure and given the text of a single carbon atom, the type still
    // keeps the mass of ethanol. Converting the text yields 12.0, which does not fit that mass,
    // and this mismatch is what raises the alert.
    type.unknownStructure = true;
    type.descriptiveString = "!U12!NC";
    auto dialog = open(type, false);
    // No tab is selected first, because the dialog opens on the Definition page.
    auto* definition = dynamic_cast<LineTypeEditorDefinitionView*>(dialog->page());
    ASSERT_TRUE(definition);
    definition->descriptiveStringField()->setFocus();
    // Return in the field is enough to start the conversion, although its text was not changed.
    QTest::keyClick(definition->descriptiveStringField(), Qt::Key_Return);
    executor->runUntilIdle();
    QApplication::processEvents();
    ASSERT_TRUE(dialog->model()->alert());
    QMessageBox* box = dialog->alertBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text(), "Mass of converted molecule is incorrect!");
    // An unknown structure is named by its descriptive string.
    EXPECT_EQ(box->informativeText().toStdString(), "The mass of !U12!NC is 12.0, but should be " + platform::numberText(sample().mass()));
    EXPECT_EQ(box->buttons().size(), 1);
    // Dismissing the box must also clear the alert in the model, not just hide the box; both are
    // checked after the queued work has run.
    box->buttons().front()->click();
    executor->runUntilIdle();
    QApplication::processEvents();
    EXPECT_FALSE(dialog->model()->alert());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->saveButton()->isEnabled());
}


TEST_F(LineTypeEditorDialogTest, AFinishedSMILESThatDoesNotParseAlertsOverTheDialog) {
    auto dialog = open(sample(), false);
    dialog->setSelectedTab(Tab::molecule);
    auto* molecule = dynamic_cast<LineTypeEditorMoleculeView*>(dialog->page());
    ASSERT_TRUE(molecule);
    molecule->smilesField()->setFocus();
    // Selects the sample's "CCO" so that the typed text replaces it and is not added to it.
    molecule->smilesField()->selectAll();
    // One parenthesis is opened and none is closed, so the text cannot be parsed however it is
    // read.
    QTest::keyClicks(molecule->smilesField(), "CC(C");
    QTest::keyClick(molecule->smilesField(), Qt::Key_Return);
    ASSERT_TRUE(molecule->drawing());
    while (molecule->drawing()->isBusy()) executor->runUntilIdle();
    // Runs once more after the drawing is done, so that work queued by its failure also gets its
    // turn before the box is looked up.
    executor->runUntilIdle();
    QApplication::processEvents();
    QMessageBox* box = dialog->alertBox();
    ASSERT_TRUE(box) << "the alert goes through the sheet's presenter";
    EXPECT_EQ(box->text(), "Failed to parse SMILES");
    EXPECT_EQ(box->informativeText(),
              "The number of opening parentheses does not match the number of closing parentheses.");
    ASSERT_EQ(box->buttons().size(), 1);
    EXPECT_EQ(box->buttons().front()->text(), "OK");
    // The drawing must not open a box of its own besides the one the dialog shows, or the user
    // would have to dismiss the same error twice.
    EXPECT_TRUE(molecule->drawing()->findChildren<QMessageBox*>().empty());
    // The inline message is shown whole, wrapped beside the H and C switches, not under them.
    const auto* drawing = molecule->drawing();
    const QRect message = drawing->messageRect();
    ASSERT_FALSE(message.isEmpty());
    for (const auto* button : {molecule->hydrogenButton(), molecule->carbonButton()}) {
        // The button's position is relative to its own parent, so it is mapped into the drawing's
        // coordinates before the two rectangles can be compared.
        const QRect onDrawing(button->mapTo(drawing, QPoint(0, 0)), button->size());
        EXPECT_FALSE(message.intersects(onDrawing));
    }
    // Measures the text wrapped to the width the message really has. The height of 10000 is only
    // generous room, so the measured height is not cut off; a smaller message rectangle would mean
    // that lines are missing.
    EXPECT_GE(message.height(), drawing->fontMetrics()
                                    .boundingRect(QRect(0, 0, message.width(), 10000), Qt::TextWordWrap,
                                                  drawing->message())
                                    .height());
    // Dismissing clears the alert but leaves the faulty text in the model, so the user can go on
    // correcting it.
    box->buttons().front()->click();
    executor->runUntilIdle();
    QApplication::processEvents();
    EXPECT_FALSE(dialog->model()->alert());
    EXPECT_EQ(dialog->model()->smiles(), "CC(C") << "the text stays as typed";
}
} // namespace
} // namespace chemistryui
