/*
 * Drives the target editor through its real widgets and checks what arrives in the target object,
 * the undo stack, the recorded change announcements and the catalog database. A test enters
 * through one of two helpers: one puts a bare editor over an in-memory target that is sent through
 * a published value, the other builds the whole window from the id of a stored target. Both pass
 * on the uuid of a line catalog that the fixture saves beforehand. Deferred work is run by hand
 * through the executor and the Qt event loop, so the position of those calls between an action and
 * its check matters.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>

#include <memory>
#include <string>
#include <vector>

#include "../CatalogDatabaseFixture.hpp"
#include "../FormInput.hpp"
#include "../ShownBoxes.hpp"
#include "Chemistry/Libraries/LineTypeLibrary.hpp"
#include "ChemistryUI/CatalogSelection/CatalogSelectionView.hpp"
#include "ChemistryUI/ContaminationsEditor/ContaminationsEditorView.hpp"
#include "ChemistryUI/Kit/FormattedNumberField.hpp"
#include "ChemistryUI/Target/IceTargetEditorView.hpp"
#include "ChemistryUI/Target/MetalTargetEditorView.hpp"
#include "ChemistryUI/Target/SubstancePicker.hpp"
#include "ChemistryUI/Target/TargetEditorContaminationTableView.hpp"
#include "ChemistryUI/Target/TargetEditorNoteView.hpp"
#include "ChemistryUI/Target/TargetEditorView.hpp"
#include "ChemistryUI/Target/TargetView.hpp"
#include "CustomUnits/MeasurementConstructors.hpp"
#include "UIExtensions/UndoProvider.hpp"
#include "LogCapture.hpp"
#include "UIExtensions/WidgetTest.hpp"

namespace chemistryui {
namespace {

using chemistry::Contamination;
using chemistry::ContaminationModel;
using chemistry::LineType;
using chemistry::Substance;
using chemistry::Target;
using chemistry::TargetType;
using customunits::measurement::molar;
using testing::answer;
using testing::choose;
using testing::commit;
using testing::shownBox;

/// The user replaces the field's text by typing.
void type(QLineEdit* field, const QString& text) {
    // With the old text selected, the first key replaces it; without this the keys would be
    // inserted at the cursor. No Return key follows, so callers depend on the field passing edits
    // on while they are typed.
    field->selectAll();
    QTest::keyClicks(field, text);
}

// Returns the entries in display order. A separator has no text and comes back as an empty string,
// which is how the solvent test can check its position.
std::vector<std::string> texts(const QComboBox& box) {
    std::vector<std::string> result;
    for (int i = 0; i < box.count(); ++i) result.push_back(box.itemText(i).toStdString());
    return result;
}

class TargetViewTest : public uiextensions::testing::WidgetTest {
protected:
    TargetViewTest() {
        // The names must be set before the next statements, because the reference map and the
        // catalog list are both built from copies of these two objects.
        sodium.shortName = "Na";
        potassium.shortName = "K";
        // Reference types are registered through static functions, not on an object of the
        // fixture, so they would outlive the test if the destructor did not clear them.
        LineType::setReferenceTypes({{sodium.uuid, sodium}, {potassium.uuid, potassium}});
        lineCatalog->setName("Cations");
        lineCatalog->setCatalogItems({sodium, potassium});
        // The views are given this catalog's uuid and not the object, so it has to be stored
        // before a test opens one.
        lineCatalog->save(std::nullopt, false);
    }
    ~TargetViewTest() override {
        // The widgets go first, while the reference types, the undo stack and the members captured
        // by their callbacks still exist. Leaving this to the member destructors would be too
        // late, since those run after clearReferenceTypes().
        window.reset();
        host.reset();
        LineType::clearReferenceTypes();
    }

    // Leaving out the specie stores an empty optional, which the table test sees as an empty cell
    // in column 1.
    static Contamination contamination(double mass, ContaminationModel model, std::optional<LineType> specie = {}) {
        Contamination c;
        c.mass = mass;
        c.contaminationModel = model;
        c.setSpecie(specie);
        return c;
    }
    /// A stored metal target, with three contaminations when asked.
    std::shared_ptr<Target> storedMetal(bool withContaminations = true) {
        // No type is set here; the tests rely on a new target opening with the metal form.
        auto target = std::make_shared<Target>();
        target->setName("Gold foil");
        target->setMaterial("Gold");
        target->setSerial("Au-17");
        target->setInfo("Polished before the shots.");
        // The masses are out of order on purpose for the sorting test: stored as 38.96, 12, 22.99,
        // they appear in the table as 12, 22.99, 38.96. A row number and an index into the
        // target's list therefore mean different things.
        if (withContaminations) target->setContaminations({contamination(38.96371, ContaminationModel::powerLaw, potassium),
                                   contamination(12, ContaminationModel::none),
                                   contamination(22.98977, ContaminationModel::constant, sodium)});
        target->save(std::nullopt, false);
        return target;
    }

    /// The editor alone over `target`, in a window with an undo stack.
    TargetEditorView* editorOver(const std::shared_ptr<Target>& target) {
        // Sent before the editor exists, so the editor starts on this target instead of seeing a
        // change from the empty one that `bound` holds at first.
        bound.send(target);
        host = std::make_unique<QWidget>();
        // The stack is attached to the host and reaches the editor through its parent. Tests then
        // read the same `undoStack` member directly.
        uiextensions::setUndoStack(host.get(), &undoStack);
        auto* view = new TargetEditorView(uiextensions::Binding<std::shared_ptr<Target>>::to(bound),
                                          lineCatalog->uuid(), customunits::Polarity::positive, false,
                                          [this](const auto& t) { changes.push_back(t); });
        (new QVBoxLayout(host.get()))->addWidget(view);
        // Adding the view to the host's layout has made it a child of the host, which now owns it.
        // The returned pointer is valid until `host` is reset or replaced.
        host->resize(500, 700);
        host->show();
        executor->runUntilIdle();
        return view;
    }
    TargetView* openWindow(const std::optional<platform::UUID>& targetID, bool archive = false,
                           std::optional<Contamination> pending = {}) {
        // The new window is built before the assignment destroys the previous one. Pointers from
        // an earlier call, including those to its editor and picker, must not be used after this.
        window = std::make_unique<TargetView>(targetID, lineCatalog->uuid(), customunits::Polarity::positive, archive,
                                              [this] { ++completions; });
        // Has to be set between construction and show(): the default-target test expects the
        // contamination to be applied, and this optional to be empty again, by the time the helper
        // returns.
        window->model()->updateContamination = pending;
        window->show();
        executor->runUntilIdle();
        QApplication::processEvents();
        return window.get();
    }

    // Declared ahead of the other members, so it is ready when the constructor body saves the
    // catalog and is destroyed after them.
    testing::CatalogDatabase database;
    LineType sodium = LineType::sodium();
    LineType potassium = LineType::potassium();
    std::shared_ptr<chemistry::LineTypeLibrary> lineCatalog = std::make_shared<chemistry::LineTypeLibrary>();
    // Plays the owner of the edited target. Sending another pointer swaps the target under an open
    // editor.
    platform::Published<std::shared_ptr<Target>> bound{std::make_shared<Target>()};
    // Declared before `host`, so it outlives the widgets that refer to it.
    QUndoStack undoStack;
    std::unique_ptr<QWidget> host;
    std::unique_ptr<TargetView> window;
    // Gets one entry for each call of the editor's change callback, so its size shows whether an
    // action announced anything.
    std::vector<std::shared_ptr<Target>> changes;
    // Counts calls of the window's completion callback over the whole test; a test that opens two
    // windows sees the sum.
    int completions = 0;
};

TEST_F(TargetViewTest, TheIceFormShowsSolutesAsTheyAreSetAndKeepsAnUnknownSolvent) {
    auto target = std::make_shared<Target>();
    target->setType(TargetType::ice);
    auto* editor = editorOver(target);
    auto* ice = editor->iceForm();
    ASSERT_NE(ice, nullptr);
    EXPECT_EQ(editor->metalForm(), nullptr);
    // Reads the hidden flag of each of the five sections. Unlike isVisible(), this does not depend
    // on whether the parent widgets are on screen. Sections 2 and 3 hold the second and third
    // solute.
    const auto shown = [ice] {
        std::vector<bool> visible;
        for (int i = 0; i < 5; ++i) visible.push_back(!ice->section(i)->isHidden());
        return visible;
    };
    EXPECT_EQ(shown(), (std::vector<bool>{true, true, false, false, true}));
    EXPECT_EQ(ice->solventPicker()->currentText(), "None Selected");
    EXPECT_EQ(ice->solutePicker(0)->currentText(), "None Selected");
    EXPECT_FALSE(ice->molarityField(0)->isHidden()) << "the molarity shows without a solute";

    choose(*ice->solutePicker(0), "Glycine");
    EXPECT_EQ(shown(), (std::vector<bool>{true, true, true, false, true}));
    choose(*ice->solutePicker(1), "Lysine");
    EXPECT_EQ(shown(), (std::vector<bool>{true, true, true, true, true}));
    commit(ice->molarityField(1), "0.75");
    // Clearing the first solute hides section 2 but not section 3, because the second solute is
    // still Lysine although its own section is now hidden. Visibility depends on the solute
    // directly before, not on an unbroken chain.
    choose(*ice->solutePicker(0), "None Selected");
    EXPECT_EQ(shown(), (std::vector<bool>{true, true, false, true, true})) << "solute 3 follows solute 2 only";
    EXPECT_EQ(target->solute2ID(), Substance::lysine().id) << "a hidden section keeps its values";
    EXPECT_EQ(target->solute2Molarity(), molar(0.75));
    choose(*ice->solutePicker(0), "Glycine");
    EXPECT_EQ(ice->solutePicker(1)->currentText(), "Lysine");
    EXPECT_EQ(ice->molarityField(1)->text(), "0.75 M");

    // A random id matches no listed substance, so the picker has to add an entry for it at index
    // 1, above the separator. Once Water is chosen that entry goes and the separator moves up to
    // index 1.
    const auto unknown = platform::UUID::random();
    // Sent through the model, since the picker offers no way to choose an id it does not list.
    editor->model()->solventID.send(unknown);
    auto* solvent = ice->solventPicker();
    EXPECT_EQ(solvent->currentText(), "Not in Catalog");
    EXPECT_EQ(texts(*solvent), (std::vector<std::string>{"None Selected", "Not in Catalog", "", "Water", "Methanol",
                                                         "Ethanol", "Ammonia", "Sodium Chloride", "Glycine", "Lysine",
                                                         "Arginine"}));
    choose(*solvent, "Not in Catalog");
    EXPECT_EQ(target->solventID(), unknown) << "the stored id stays";
    choose(*solvent, "Water");
    EXPECT_EQ(texts(*solvent).at(1), "") << "a listed solvent needs no \"Not in Catalog\"";
    EXPECT_EQ(target->solventID(), Substance::water().id);
}

TEST_F(TargetViewTest, MolaritiesShowTheirDigitsAndTheUnit) {
    auto target = std::make_shared<Target>();
    target->setType(TargetType::ice);
    target->setSolute1ID(Substance::glycine().id);
    target->setSolute1Molarity(molar(1.23456));
    target->setSolute2Molarity(molar(2));
    auto* ice = editorOver(target)->iceForm();
    EXPECT_EQ(ice->molarityField(0)->text(), "1.23456 M") << "three fraction digits would show another molarity";
    EXPECT_EQ(ice->molarityField(1)->text(), "2 M");
    EXPECT_EQ(ice->molarityField(2)->text(), "0 M");
    // The rejected inputs are plain text, a negative value, two values that are too large and one
    // that is positive but vanishingly small. After each, the target must still hold 1.23456 M.
    for (const char* typed : {"not a number", "-1 M", "1e39", "101", "1e-300"}) {
        commit(ice->molarityField(0), typed);
        EXPECT_EQ(target->solute1Molarity(), molar(1.23456)) << typed << ": no concentration writes nothing";
    }
    // A refused input must not leave an empty undo step behind either, so the five attempts
    // together count as zero.
    EXPECT_EQ(undoStack.count(), 0);
    commit(ice->molarityField(0), "0.5 M");
    EXPECT_EQ(target->solute1Molarity(), molar(0.5));
    EXPECT_EQ(undoStack.undoText(), "Molarity 1");
}

TEST_F(TargetViewTest, TheMetalFormsTableSortsThroughTheModelAndTheEditorFollowsTheRows) {
    const auto target = storedMetal();
    auto* editor = editorOver(target);
    auto* metal = editor->metalForm();
    ASSERT_NE(metal, nullptr);
    auto* table = metal->contaminationTable()->table();
    // Reads through the model that the view displays, so the cells come back in the order shown
    // and a sort is visible in the result.
    const auto column = [table](int c) {
        std::vector<std::string> cells;
        for (int r = 0; r < table->model()->rowCount(); ++r)
            cells.push_back(table->model()->index(r, c).data().toString().toStdString());
        return cells;
    };
    // Cells are rounded to three decimals: 22.98977 shows as 22.990 and 38.96371 as 38.964. The
    // stored values keep their digits, as the later mass checks show.
    EXPECT_EQ(column(0), (std::vector<std::string>{"12.000 u", "22.990 u", "38.964 u"}));
    EXPECT_EQ(column(1), (std::vector<std::string>{"", sodium.formula(), potassium.formula()}));
    // The first row is selected without a click, and this selection is what gives the form a
    // contaminations editor to show.
    EXPECT_EQ(table->selectionModel()->selectedRows().front().row(), 0);
    ASSERT_NE(metal->contaminationsEditor(), nullptr);
    EXPECT_FALSE(metal->contaminationsEditor()->isHidden());

    // Sorting by model name puts 22.99 u (Constant) first, 12 u (None) second and 38.96 u (Power
    // Law) third. The selected 12 u contamination therefore moves from row 0 to row 1.
    table->horizontalHeader()->setSortIndicator(3, Qt::AscendingOrder);
    EXPECT_EQ(column(3), (std::vector<std::string>{"Constant", "None", "Power Law"}));
    EXPECT_EQ(table->selectionModel()->selectedRows().front().row(), 1) << "the selection stays on its row";
    EXPECT_TRUE(changes.empty()) << "sorting writes nothing";

    // Selecting a row selects its contamination for the editor and scrolls half a second later.
    table->selectRow(2);
    // Row 2 is the 38.96 u contamination, which is still at index 0 of the target because sorting
    // has not touched the stored list.
    EXPECT_EQ(editor->model()->selectedRowID.value(), target->contaminations()[0].uuid);
    EXPECT_EQ(editor->model()->selectedContamination.value().mass, 38.96371);
    // An edit in the contaminations editor reaches its row and the target.
    executor->runUntilIdle();
    metal->contaminationsEditor()->model()->contaminationModel.send(ContaminationModel::none);
    EXPECT_EQ(column(3), (std::vector<std::string>{"Constant", "None", "None"}));
    // The edit writes the whole list back in table order, so the edited contamination has moved
    // from index 0 to index 2 of the target. Code that kept an index across an edit would now
    // reach another contamination; the uuid stays usable.
    EXPECT_EQ(target->contaminations()[2].contaminationModel, ContaminationModel::none);
    EXPECT_EQ(target->contaminations()[2].mass, 38.96371) << "written back in table order";
    ASSERT_EQ(changes.size(), 1u);
    // Emptied so that the final count covers the three removals alone. Add on the empty table must
    // contribute nothing to it.
    changes.clear();

    auto* remove = metal->contaminationTable()->removeButton();
    // The button is clicked without selecting again, so each removal has to pass the selection on
    // to a remaining row until none is left.
    for (int i = 0; i < 3; ++i) remove->click();
    EXPECT_EQ(table->model()->rowCount(), 0);
    EXPECT_EQ(metal->contaminationsEditor(), nullptr) << "the editor goes with the last row";
    EXPECT_FALSE(remove->isEnabled());
    metal->contaminationTable()->addButton()->click();
    EXPECT_EQ(table->model()->rowCount(), 0) << "without a selection Add does nothing";
    EXPECT_TRUE(target->contaminations().empty());
    EXPECT_EQ(changes.size(), 3u);
}

TEST_F(TargetViewTest, FieldsAreNamedUndoStepsButTheNoteIsNotAndAnotherTargetClearsTheStack) {
    auto target = std::make_shared<Target>();
    target->setMaterial("Gold");
    auto* editor = editorOver(target);
    auto* metal = editor->metalForm();
    EXPECT_EQ(metal->contaminationsEditor(), nullptr) << "no contaminations: no editor";
    // Six key clicks, yet the single undo() below goes back from "Silver" to "Gold": typing in one
    // field has to merge into one step.
    type(metal->materialField(), "Silver");
    executor->runUntilIdle();
    EXPECT_EQ(target->material(), "Silver");
    EXPECT_EQ(undoStack.undoText(), "Material");
    metal->noteView()->field()->setPlainText("a note");
    executor->runUntilIdle();
    EXPECT_EQ(target->info(), "a note");
    EXPECT_EQ(undoStack.count(), 1) << "the note registers no step";
    undoStack.undo();
    EXPECT_EQ(target->material(), "Gold");
    EXPECT_EQ(metal->materialField()->text(), "Gold");
    EXPECT_EQ(target->info(), "a note");
    type(metal->serialField(), "S-2");
    executor->runUntilIdle();
    EXPECT_EQ(undoStack.undoText(), "Serial #");
    EXPECT_EQ(undoStack.count(), 1) << "the undone step went with the new one";

    // The same target bound again keeps the history; another one clears it and reloads.
    bound.send(target);
    // Sending the same pointer is not a change of target. Treating it as one would throw away the
    // user's history.
    EXPECT_EQ(undoStack.count(), 1);
    // Taken after the edits above, so the comparison below isolates what loading the other target
    // announces.
    const auto announced = changes.size();
    auto ice = std::make_shared<Target>();
    ice->setType(TargetType::ice);
    bound.send(ice);
    EXPECT_EQ(undoStack.count(), 0);
    ASSERT_NE(editor->iceForm(), nullptr);
    EXPECT_EQ(editor->model()->target.value(), ice);
    EXPECT_EQ(changes.size(), announced) << "loading announces nothing";

    // Changing the type exchanges the form, so it is fetched from the editor again; a form pointer
    // obtained before the switch must not be reused.
    choose(*editor->typePicker(), "Metal");
    EXPECT_EQ(ice->type(), TargetType::metal);
    EXPECT_NE(editor->metalForm(), nullptr);
    EXPECT_EQ(changes.size(), announced + 1);
}

TEST_F(TargetViewTest, ClosingAsksOnlyWithUnsavedEditsAndNoDiscardsThem) {
    const auto stored = storedMetal();
    auto* view = openWindow(stored->uuid());
    EXPECT_EQ(view->model()->target.value()->name(), "Gold foil");
    EXPECT_EQ(view->picker()->picker()->currentText(), "Gold foil");
    // The fixture still owns the window after it closes, so `view` can be queried until the next
    // openWindow().
    view->close();
    EXPECT_EQ(shownBox(view), nullptr) << "a loaded target without edits";
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(completions, 1);

    view = openWindow(stored->uuid());
    type(view->editor()->metalForm()->materialField(), "Platinum");
    EXPECT_TRUE(view->model()->targetDidChange.value());
    // The close is held back and returns while the question is still open, which lets the test
    // inspect the box before it answers.
    view->close();
    auto* box = shownBox(view);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "Do you want to save the changes of the Target?");
    std::vector<QString> buttons;
    for (auto* b : box->buttons()) buttons.push_back(b->text());
    // Sorted because the test is about which buttons exist, not about their order in the box.
    std::sort(buttons.begin(), buttons.end());
    EXPECT_EQ(buttons, (std::vector<QString>{"No", "Yes"}));
    EXPECT_TRUE(view->isVisible()) << "nothing closes before the answer";
    answer(view, "No");
    QApplication::processEvents();
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(completions, 2);
    // Loaded again by uuid, because the window's own object holds the edited text and would prove
    // nothing about the database.
    EXPECT_EQ(Target::withUUID(stored->uuid(), chemistry::CatalogSource::dataBase)->material(), "Gold");
}

TEST_F(TargetViewTest, YesSavesInTheWindowsModeAndAFailedSaveKeepsTheWindowAndItsEdits) {
    // Without contaminations: the contaminations editor would read its line catalog from the
    // archive too.
    const auto stored = storedMetal(false);
    auto* view = openWindow(stored->uuid(), true); // no archive folder: the save fails
    type(view->editor()->metalForm()->materialField(), "Platinum");
    view->close();
    answer(view, "Yes");
    QApplication::processEvents();
    // The question has been answered, so the box found now is a second one that reports the
    // failure.
    auto* box = shownBox(view);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "Failed to save Target Gold foil");
    EXPECT_FALSE(box->informativeText().isEmpty());
    answer(view, "OK");
    EXPECT_TRUE(view->isVisible());
    EXPECT_TRUE(view->model()->targetDidChange.value());
    // The alert flag has to fall back to false after the failure, and the change flag has to stay
    // set; the second close below asks again.
    EXPECT_FALSE(view->model()->presentAlert.value());
    EXPECT_EQ(view->model()->target.value()->material(), "Platinum");
    EXPECT_EQ(completions, 0);

    // Switching the mode on the same model lets the save succeed without typing again, which shows
    // that the edit survived the failure. The completion callback runs now for the first time.
    view->model()->archive = false;
    view->close();
    answer(view, "Yes");
    QApplication::processEvents();
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(Target::withUUID(stored->uuid(), chemistry::CatalogSource::dataBase)->material(), "Platinum");
}

TEST_F(TargetViewTest, ThePickersSaveStoresTheTargetInTheDatabaseAndLogsItsName) {
    const auto stored = storedMetal(false);
    auto* view = openWindow(stored->uuid(), true);
    // Created after the window has loaded, so the count below covers messages from here on.
    testsupport::LogCapture log("ChemistryUI", "TargetViewModel");
    type(view->editor()->metalForm()->materialField(), "Iron");
    ASSERT_TRUE(view->picker()->saveButton()->isEnabled());
    view->picker()->saveButton()->click();
    EXPECT_EQ(Target::withUUID(stored->uuid(), chemistry::CatalogSource::dataBase)->material(), "Iron")
        << "the picker works on the database whatever the window's mode";
    EXPECT_EQ(log.count("info|Saved Gold foil"), 1u);
    EXPECT_FALSE(view->model()->targetDidChange.value());
    // Saving through the picker clears the change flag, so closing has nothing to ask.
    view->close();
    EXPECT_EQ(shownBox(view), nullptr);

    // New stores the edited target before it picks the new one.
    view = openWindow(stored->uuid());
    type(view->editor()->metalForm()->materialField(), "Copper");
    view->picker()->newButton()->click();
    EXPECT_EQ(Target::withUUID(stored->uuid(), chemistry::CatalogSource::dataBase)->material(), "Copper");
    EXPECT_EQ(view->model()->target.value()->name(), "New");
    EXPECT_FALSE(view->model()->targetDidChange.value());
    EXPECT_EQ(view->editor()->metalForm()->materialField()->text(), "");
}

TEST_F(TargetViewTest, OpensOnTheDefaultTargetAndAppliesAPendingContaminationOnce) {
    auto* view = openWindow(std::nullopt, false, contamination(44, ContaminationModel::constant));
    EXPECT_EQ(view->picker()->selectedCatalogID(), Target::defaultUUID());
    EXPECT_EQ(view->model()->lineCatalogID, lineCatalog->uuid());
    const auto& target = view->model()->target.value();
    ASSERT_EQ(target->contaminations().size(), 1u);
    EXPECT_EQ(target->contaminations()[0].mass, 44);
    // Applying the pending contamination counts as an unsaved edit, although the user has typed
    // nothing.
    EXPECT_TRUE(view->model()->targetDidChange.value());
    EXPECT_EQ(view->model()->updateContamination, std::nullopt);
    // Showing the window a second time must not add the contamination again; emptying the optional
    // after its first use prevents that.
    view->hide();
    view->show();
    EXPECT_EQ(target->contaminations().size(), 1u);
}

TEST_F(TargetViewTest, Screenshots) {
    auto* metal = openWindow(storedMetal()->uuid());
    // One second is longer than the half-second delay of the table's scrolling, so the picture is
    // taken after it.
    executor->advance(1.0);
    QApplication::processEvents();
    EXPECT_EQ(shownBox(metal), nullptr);
    saveScreenshot(*metal, "target-window-metal");
    // Marks the window as having no unsaved edits before openWindow() replaces it.
    metal->model()->targetDidChange.send(false);

    auto ice = std::make_shared<Target>();
    ice->setName("Salty ice");
    ice->setType(TargetType::ice);
    ice->setSolventID(Substance::water().id);
    ice->setSolute1ID(Substance::sodiumChloride().id);
    ice->setSolute1Molarity(molar(0.154));
    ice->setSolute2ID(Substance::glycine().id);
    ice->setSolute2Molarity(molar(1.23456));
    ice->setInfo("Frozen at 77 K.");
    // The window finds its target by uuid, so the ice target has to be stored first.
    ice->save(std::nullopt, false);
    auto* view = openWindow(ice->uuid());
    QApplication::processEvents();
    saveScreenshot(*view, "target-window-ice");
}

} // namespace
} // namespace chemistryui
