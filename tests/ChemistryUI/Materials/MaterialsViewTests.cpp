/*
 * Drives a materials editor through its widgets, over a real catalogue database, and checks the
 * list, the property fields, undo, saving and closing. Rows are written with store() first,
 * because the content view and the dialog load them when they are opened. Edits pass from the
 * widgets through the editor's model into the list model's rows, and the stored table changes only
 * when a save runs. Loading and delayed work run on the executor of the widget test base, so the
 * tests pump it after opening or typing and advance its clock to check a delay.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QUndoStack>
#include <QVBoxLayout>

#include <memory>
#include <string>
#include <vector>

#include "UIExtensions/ButtonTheme.hpp"
#include "../CatalogDatabaseFixture.hpp"
#include "../FormInput.hpp"
#include "../ShownBoxes.hpp"
#include "Chemistry/Database/Materials/ReferenceDatabaseMaterials.hpp"
#include "ChemistryUI/Kit/FormattedNumberField.hpp"
#include "ChemistryUI/Materials/MaterialsDialog.hpp"
#include "ChemistryUI/Materials/MaterialsEditorNotesView.hpp"
#include "ChemistryUI/Materials/MaterialsEditorPropertyView.hpp"
#include "ChemistryUI/Materials/MaterialsEditorSourceView.hpp"
#include "ChemistryUI/Materials/MaterialsEditorView.hpp"
#include "ChemistryUI/Materials/MaterialsListView.hpp"
#include "ChemistryUI/Materials/MaterialsView.hpp"
#include "Platform/Foundation/UserDefaults.hpp"
#include "UIExtensions/IconButtonStyle.hpp"
#include "UIExtensions/Presenter.hpp"
#include "UIExtensions/WidgetTest.hpp"

namespace chemistryui {
namespace {

using testing::choose;
using testing::commit;
using chemistry::Material;

// Hosts either the bare content view, through content(), or the whole dialog, through sheet(),
// over one database per test. The material cache is static and outlives a test, so it is cleared
// on both sides: otherwise materials of one test's database could show up in the next.
class MaterialsViewTest : public uiextensions::testing::WidgetTest {
protected:
    MaterialsViewTest() {
        Material::clearCache();
        host->resize(700, 900);
        host->show();
    }
    ~MaterialsViewTest() override {
        // The order matters: the dialog was begun on the host window, so it goes before the host.
        // Both go while the database and the defaults they use still exist.
        dialog.reset();
        host.reset();
        // Objects released with deleteLater() are normally deleted by an event loop. None runs
        // here, so their deletion events are delivered by hand before the cache and the members
        // go.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Material::clearCache();
    }

    // Writes a material straight to the database, past any view model, and returns it so that a
    // test can compare its id with what the widgets show. A view that is already open is not told
    // about it.
    Material store(const std::string& name, bool coated = false) const {
        Material material;
        material.name = name;
        material.material = "SiO2";
        material.setDensity(Material::Density(2650, customunits::UnitDensity::kilogramsPerCubicMeter()));
        if (coated) {
            material.isCoated = true;
            material.coating = "Pt";
            material.setCoatingDensity(Material::Density(21450, customunits::UnitDensity::kilogramsPerCubicMeter()));
            // 2.5e-8 m is 25 nm, the text the coated dialog test expects in the thickness field.
            material.setCoatingThickness(Material::Length(2.5e-8, platform::UnitLength::meters()));
        }
        chemistry::saveMaterial(*database.database, material);
        return material;
    }
    /// The content alone in the host window, loaded.
    MaterialsView* content() {
        auto* view = new MaterialsView(false, hostCanClose, std::nullopt, [this] { ++completions; });
        auto* layout = new QVBoxLayout(host.get());
        // The layout makes the view a child of the host window, so the host owns it and the
        // returned pointer is valid until host.reset().
        layout->addWidget(view);
        view->show();
        executor->runUntilIdle();
        return view;
    }
    /// The dialog begun on the host window, loaded.
    MaterialsDialog& sheet() {
        // The assignment destroys the dialog of an earlier call, so references returned before are
        // dangling from here on. The defaults are shared by all dialogs of a test.
        dialog = std::make_unique<MaterialsDialog>(&defaults);
        dialog->beginSheet(host.get());
        executor->runUntilIdle();
        return *dialog;
    }
    static QMessageBox* shownBox(const QWidget* over) { return testing::shownBox(over); }
    static void answer(const QWidget* over, const QString& text) { testing::answer(over, text); }
    // The names in the model's own order, unlike storedNames(), so that reordering can be checked.
    static std::vector<std::string> rows(const MaterialsViewModel& model) {
        std::vector<std::string> names;
        for (const auto& item : model.items) names.push_back(item->name);
        return names;
    }
    /// Edits the selected material's name in the editor, as typing does.
    void typeName(MaterialsView& view, const QString& text) {
        auto* field = view.editorView()->sourceView()->nameField();
        // With the old text selected, the first key replaces it; without this the new name would
        // be inserted into the old one.
        field->selectAll();
        QTest::keyClicks(field, text);
        executor->runUntilIdle();
    }
    std::vector<std::string> storedNames() const {
        std::vector<std::string> names;
        for (const auto& m : chemistry::allMaterials(*database.database)) names.push_back(m.name);
        // Sorted, so that a comparison does not depend on the order in which the database returns
        // its rows.
        std::sort(names.begin(), names.end());
        return names;
    }
    // Makes each later save fail while reads go on working. Both triggers are needed because a
    // save may update a row or insert one. They last as long as the test's database, so call this
    // after the saves that must succeed, and once per test, as a second CREATE TRIGGER of the same
    // name fails.
    void refuseWrites() const {
        referencedatabase::execute(*database.database->database(),
                                   "CREATE TRIGGER refuse BEFORE UPDATE ON MaterialTable "
                                   "BEGIN SELECT RAISE(ABORT, 'the disk is full'); END");
        referencedatabase::execute(*database.database->database(),
                                   "CREATE TRIGGER refuseNew BEFORE INSERT ON MaterialTable "
                                   "BEGIN SELECT RAISE(ABORT, 'the disk is full'); END");
    }

    // Declared before the defaults, whose file lies in this database's folder: members are
    // initialised in order of declaration.
    testing::CatalogDatabase database;
    platform::UserDefaults defaults{database.folder.path / "defaults.plist"};
    std::unique_ptr<QWidget> host = std::make_unique<QWidget>();
    std::unique_ptr<MaterialsDialog> dialog;
    // Shared with the content view, which sets it to false while there are unsaved edits and back
    // to true after a save.
    uiextensions::Binding<bool> hostCanClose = uiextensions::Binding<bool>::stored(true);
    // Counts the calls of the completion closure given to the content view. It must stay 0 while
    // closing is held up.
    int completions = 0;
};

// The list widget and the model each hold a selection, and this test checks where they agree and
// where they may differ. Names are padded to two digits, so that name order and insertion order
// are the same and items[15] is m15 either way.
TEST_F(MaterialsViewTest, TheListFollowsTheModelScrollsHalfASecondLaterAndReordersByDragging) {
    for (int i = 0; i < 30; ++i) store(fmt::format("m{:02}", i));
    auto* view = content();
    auto& model = *view->model();
    auto* list = view->listView();
    EXPECT_EQ(list->height(), 233);
    EXPECT_EQ(list->addButton()->toolTip(), "Adds a material.");
    EXPECT_EQ(list->removeButton()->toolTip(), "Removes the currently selected material.");
    EXPECT_EQ(list->selectedItemID(), model.items[0]->id()) << "the first row, mirrored from the model";
    EXPECT_EQ(model.selectedMaterial.value().id(), model.items[0]->id());

    QScrollBar* bar = list->list()->verticalScrollBar();
    // Lets any scroll still pending from the initial selection run out, so that the checks below
    // time only the one started by the click.
    executor->advance(1);
    ASSERT_EQ(bar->value(), 0);
    list->selectRow(model.items[15]->id()); // a click
    EXPECT_EQ(model.selectedItemID.value(), model.items[15]->id());
    EXPECT_EQ(model.selectedMaterial.value().name, "m15");
    // 0.49 s and then 0.01 s add up to the half second, so the two checks stand on either side of
    // the moment the list scrolls.
    executor->advance(0.49);
    EXPECT_EQ(bar->value(), 0) << "not before half a second";
    executor->advance(0.01);
    const QRect row = list->list()->visualRect(list->list()->model()->index(15, 0));
    // The row is scrolled to the middle of the viewport. One row height of tolerance allows for
    // the scroll bar's steps.
    EXPECT_NEAR(row.center().y(), list->list()->viewport()->height() / 2, row.height());

    list->selectRow(std::nullopt); // the user clears the selection
    EXPECT_FALSE(list->removeButton()->isEnabled());
    EXPECT_EQ(model.selectedItemID.value(), model.items[15]->id()) << "the model keeps its material";
    // Adding depends on the list's own selection and not on the model's. The list's is empty here,
    // so the click does nothing and the count stays 30, although the model still holds m15.
    list->addButton()->click();
    EXPECT_EQ(model.items.size(), 30u) << "the list's own selection is empty";

    list->selectRow(model.items[29]->id());
    list->addButton()->click();
    EXPECT_EQ(model.items.back()->name, "Unnamed");
    EXPECT_EQ(list->selectedItemID(), model.items.back()->id()) << "the list follows the model's new selection";
    EXPECT_EQ(model.selectedMaterial.value().id(), model.items.back()->id());
    EXPECT_TRUE(list->removeButton()->isEnabled());

    // Dragging the third row above the first.
    model.materialsDidChange.send(false);
    // The added material had marked the list as changed. With the flag just reset, its check after
    // the move shows that reordering alone is no unsaved edit.
    const auto selected = model.selectedItemID.value();
    // Moves one row from index 2 to before index 0, so m00, m01, m02 become m02, m00, m01. The
    // selection is held by id and therefore stays on the same material.
    ASSERT_TRUE(list->list()->model()->moveRows({}, 2, 1, {}, 0));
    EXPECT_EQ(rows(model)[0], "m02");
    EXPECT_EQ(rows(model)[1], "m00");
    EXPECT_EQ(list->list()->model()->index(0, 0).data().toString(), "m02");
    EXPECT_FALSE(model.materialsDidChange.value());
    EXPECT_EQ(model.selectedItemID.value(), selected);
    EXPECT_EQ(list->selectedItemID(), selected);
}

// Fields show a number with its unit and take it with or without one. What cannot be used is
// refused, and the field returns to the last good value.
TEST_F(MaterialsViewTest, PropertiesShowCoatingRowsOnlyWhileCoatedAndNumbersKeepTheirFraction) {
    store("Basalt");
    auto* view = content();
    auto* properties = view->editorView()->propertyView();
    auto& editor = *view->editorView()->model();
    view->editorView()->tabs()->setCurrentIndex(1);
    EXPECT_FALSE(properties->coatingRowsShown());
    EXPECT_EQ(properties->densityField()->text(), "2650 kg/m³");

    // The stored material has no coating, so the first click fills in starting values: 10 nm and
    // 1000 kg/m³.
    properties->isCoatedBox()->click();
    EXPECT_TRUE(properties->coatingRowsShown());
    EXPECT_EQ(properties->coatingThicknessField()->text(), "10 nm");
    EXPECT_EQ(properties->coatingDensityField()->text(), "1000 kg/m³");
    EXPECT_EQ(view->undoStack()->undoText(), "Is Coated");
    executor->runUntilIdle();
    QTest::keyClicks(properties->coatingField(), "Au");
    commit(properties->coatingThicknessField(), "12.7");
    EXPECT_EQ(properties->coatingThicknessField()->text(), "12.7 nm") << "a fraction shows";
    // Switched off and on again to show that the coating's values survive while their rows are
    // hidden. They are not set back to the starting values.
    properties->isCoatedBox()->click();
    EXPECT_FALSE(properties->coatingRowsShown());
    EXPECT_FALSE(properties->coatingField()->isEnabled());
    properties->isCoatedBox()->click();
    EXPECT_EQ(properties->coatingField()->text(), "Au") << "hidden rows keep their values";
    EXPECT_EQ(editor.coatingThickness.value(), 12.7);
    // A negative value and values far too large or too small are refused one after another, so
    // 12.7 has to survive all five. Being positive is not enough: 0.05 is refused too.
    for (const char* typed : {"1e39", "-3", "1000001", "1e-300", "0.05"}) {
        commit(properties->coatingThicknessField(), typed);
        EXPECT_EQ(editor.coatingThickness.value(), 12.7) << typed << ": no coating is so thick";
    }

    // What is typed, the number the editor holds afterwards and the text the field then shows.
    struct Entry {
        const char* typed;
        double stored;
        const char* shown;
    };
    // The entries build on each other. The unit and outer spaces are optional, so " 2601kg/m³ "
    // gives 2601; "dense" and the empty text are no numbers and leave that 2601 in place. Moving
    // an entry changes what the later ones must expect.
    for (const auto& [typed, stored, shown] : {Entry{"2500.5", 2500.5, "2500.5 kg/m³"}, Entry{"2600 kg/m³", 2600, "2600 kg/m³"},
                                               Entry{" 2601kg/m³ ", 2601, "2601 kg/m³"}, Entry{"dense", 2601, "2601 kg/m³"},
                                               Entry{"", 2601, "2601 kg/m³"}}) {
        SCOPED_TRACE(typed);
        commit(properties->densityField(), QString::fromUtf8(typed));
        EXPECT_EQ(editor.density.value(), stored);
        EXPECT_EQ(properties->densityField()->text(), QString::fromUtf8(shown));
    }
    // The value has reached the row in the list model, from which a save would write it, and not
    // only the editor's own state.
    EXPECT_EQ(view->model()->items[0]->material.density()->value(), 2601);
    // Leaving the field unchanged writes nothing.
    commit(properties->densityField(), "2500.5");
    properties->densityField()->commit();
    EXPECT_EQ(editor.density.value(), 2500.5);
    EXPECT_EQ(view->undoStack()->undoText(), "Density");
}

// Undo steps belong to the material being edited, while the edits themselves live in the model's
// rows. Changing the selection therefore drops the steps but keeps the edits.
TEST_F(MaterialsViewTest, EditsAreUndoneUnderTheirLabelsAndAnotherMaterialClearsTheUndoStack) {
    const auto basalt = store("Basalt");
    const auto olivine = store("olivine");
    auto* view = content();
    auto* editor = view->editorView();
    for (auto* form : std::vector<MaterialsEditorForm*>{editor->sourceView(), editor->propertyView(), editor->notesView()})
        EXPECT_EQ(form->footer()->text().toStdString(), basalt.id().uuidString());
    EXPECT_EQ(editor->tabs()->tabText(0), "Source");
    EXPECT_EQ(editor->tabs()->tabText(1), "Properties");
    EXPECT_EQ(editor->tabs()->tabText(2), "Notes");

    typeName(*view, "Basalt A");
    QTest::keyClicks(editor->sourceView()->batchField(), "7");
    executor->runUntilIdle();
    QTest::keyClicks(editor->notesView()->noteField(), "porous");
    executor->runUntilIdle();
    // Three fields were edited but only two steps exist. The eight keys of "Basalt A" merge into
    // one Name step, the batch makes the second, and the note goes to the model without one.
    EXPECT_EQ(view->undoStack()->count(), 2) << "the note has no undo step";
    EXPECT_EQ(view->undoStack()->undoText(), "Batch");
    EXPECT_EQ(view->model()->items[0]->material.note, "porous");
    // Steps come back in reverse order: Batch first, then Name, after which both the field and the
    // row show the stored name again.
    view->undoStack()->undo();
    EXPECT_EQ(view->undoStack()->undoText(), "Name");
    view->undoStack()->undo();
    EXPECT_EQ(editor->sourceView()->nameField()->text(), "Basalt");
    EXPECT_EQ(view->model()->items[0]->name, "Basalt");
    view->undoStack()->redo();
    EXPECT_EQ(view->model()->items[0]->name, "Basalt A");

    // The same material bound again (as the model's selection repeats it) keeps the history.
    view->model()->select(basalt.id());
    // QUndoStack::count() includes undone steps. Only Name was redone, so Batch is still waiting
    // to be redone and the count is 2; a cleared stack would give 0.
    EXPECT_EQ(view->undoStack()->count(), 2);
    view->listView()->selectRow(olivine.id());
    // The steps would change the former material, so none may remain once another one is bound.
    EXPECT_EQ(view->undoStack()->count(), 0);
    EXPECT_EQ(editor->sourceView()->nameField()->text(), "olivine");
    EXPECT_EQ(editor->notesView()->footer()->text().toStdString(), olivine.id().uuidString());
    view->listView()->selectRow(basalt.id());
    EXPECT_EQ(editor->sourceView()->nameField()->text(), "Basalt A") << "the row's edits are shown again";
    EXPECT_EQ(editor->notesView()->noteField()->toPlainText(), "porous");
}

// Follows one material through a good save, a refused save and a close that drops the edits. Save
// is enabled only while something is unsaved, and the host's flag says the opposite.
TEST_F(MaterialsViewTest, TheContentSavesOnRequestAndClosesOnlyOverSavedEdits) {
    store("Basalt");
    auto* view = content();
    executor->runUntilIdle();
    EXPECT_FALSE(view->saveButton()->isEnabled());
    EXPECT_EQ(view->saveButton()->property("uiextensionsButtonTone").toInt(), int(uiextensions::ButtonTone::confirm));
    typeName(*view, "Basalt B");
    EXPECT_TRUE(view->saveButton()->isEnabled());
    EXPECT_FALSE(hostCanClose.get());
    view->saveButton()->click();
    executor->runUntilIdle();
    EXPECT_EQ(storedNames(), std::vector<std::string>{"Basalt B"});
    EXPECT_FALSE(view->saveButton()->isEnabled());
    EXPECT_TRUE(hostCanClose.get());

    // A failing save through the reminder keeps the window open and shows why.
    typeName(*view, "Basalt C");
    // Set up after the first save, which had to succeed, and before the reminder's Save, which has
    // to fail.
    refuseWrites();
    view->closeButton()->click();
    auto* reminder = shownBox(view);
    ASSERT_NE(reminder, nullptr);
    EXPECT_EQ(reminder->text(), "The are unsaved changes!");
    EXPECT_EQ(reminder->informativeText(), "If you don't save, all edits will be lost.");
    answer(view, "Save");
    EXPECT_TRUE(host->isVisible());
    // Looked up anew: the reminder has been answered, and the box now over the view is the alert
    // about the failed save.
    auto* alert = shownBox(view);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->text(), "Could not save materials!");
    EXPECT_EQ(alert->buttons().size(), 1);
    answer(view, "OK");
    EXPECT_EQ(view->model()->alert.value(), std::nullopt) << "closing the alert clears it";
    EXPECT_TRUE(view->model()->materialsDidChange.value());
    // A failed save must not count as closing, so the completion has not run and the edit is still
    // marked as unsaved.
    EXPECT_EQ(completions, 0);

    view->closeButton()->click();
    answer(view, "Close");
    EXPECT_FALSE(host->isVisible());
    EXPECT_EQ(completions, 1);
    // Close dropped "Basalt C", so the table still holds the name from the first save.
    EXPECT_EQ(storedNames(), std::vector<std::string>{"Basalt B"});
}

// Each way of closing has to pass the same check: it closes at once without edits and asks first
// with them. Each path opens two dialogs, one for either case.
TEST_F(MaterialsViewTest, EveryWayOfClosingTheDialogAsksFirstOverUnsavedEdits) {
    store("Basalt", true);
    using Close = std::function<void(MaterialsDialog&)>;
    // The name is used only to label a failure. A new way of closing the dialog is covered by
    // adding a row here.
    const std::vector<std::pair<const char*, Close>> paths{
        {"Cancel", [](MaterialsDialog& d) { d.cancelButton()->click(); }},
        {"content's Close", [](MaterialsDialog& d) { d.content()->closeButton()->click(); }},
        {"Escape", [](MaterialsDialog& d) { QTest::keyClick(d.viewWindow(), Qt::Key_Escape); }},
        {"close button", [](MaterialsDialog& d) { d.viewWindow()->close(); }},
    };
    for (const auto& [path, close] : paths) {
        SCOPED_TRACE(path);
        auto& d = sheet();
        ASSERT_TRUE(d.viewWindow()->isVisible());
        EXPECT_TRUE(d.viewWindow()->isModal());
        close(d); // nothing unsaved: at once
        EXPECT_FALSE(d.viewWindow()->isVisible());
        EXPECT_FALSE(d.canEndSheet());

        // This call destroys the dialog behind d, so only e may be used from here on.
        auto& e = sheet();
        typeName(*e.content(), "Edited");
        close(e);
        ASSERT_NE(shownBox(e.viewWindow()), nullptr);
        answer(e.viewWindow(), "Close");
        EXPECT_FALSE(e.viewWindow()->isVisible());
        // The paths share one database, so this also makes sure that the next one starts from
        // "Basalt" again.
        EXPECT_EQ(storedNames(), std::vector<std::string>{"Basalt"}) << "nothing written";
    }

    auto& d = sheet();
    typeName(*d.content(), "Saved");
    d.cancelButton()->click();
    answer(d.viewWindow(), "Save");
    EXPECT_FALSE(d.viewWindow()->isVisible());
    EXPECT_EQ(storedNames(), std::vector<std::string>{"Saved"});

    auto& f = sheet();
    typeName(*f.content(), "Refused");
    // Only now, since the save of "Saved" above had to go through and the triggers stay for the
    // rest of the test.
    refuseWrites();
    QTest::keyClick(f.viewWindow(), Qt::Key_Escape);
    answer(f.viewWindow(), "Save");
    EXPECT_TRUE(f.viewWindow()->isVisible()) << "a failed save keeps the dialog open";
    ASSERT_NE(shownBox(f.viewWindow()), nullptr);
    EXPECT_EQ(shownBox(f.viewWindow())->text(), "Could not save materials!");
    answer(f.viewWindow(), "OK");
    EXPECT_EQ(f.content()->model()->items[0]->name, "Refused") << "the edits stay";
    EXPECT_EQ(storedNames(), std::vector<std::string>{"Saved"});
}

// Unlike the content's own Save, the dialog's is enabled without edits and then writes the list as
// it is.
TEST_F(MaterialsViewTest, TheDialogsSaveIsAlwaysEnabledAndTheDialogIsDrawnWithACoatedMaterial) {
    store("Basalt");
    store("Platinum coated glass", true);
    auto& d = sheet();
    EXPECT_TRUE(d.saveButton()->isEnabled());
    EXPECT_EQ(d.content()->width(), MaterialsView::contentWidth);
    int saves = 0;
    // The closure refers to the local counter, so saves must outlive the observer.
    const auto token = platform::NotificationCenter::defaultCenter().addObserver(
        std::string(Material::didChangeNotification), [&](const platform::Notification&) { ++saves; });
    d.saveButton()->click();
    // The executor is not pumped between the click and this check: the save and its notification
    // are finished when click() returns.
    EXPECT_EQ(saves, 1) << "the unchanged list is written again";

    // Row 1 is the coated material, so its coating rows show without a click on the box, with the
    // stored 2.5e-8 m as 25 nm.
    d.content()->listView()->selectRow(d.content()->model()->items[1]->id());
    d.content()->editorView()->tabs()->setCurrentIndex(1);
    // Lets pending layout and paint events run, so that the picture shows the tab just chosen.
    QApplication::processEvents();
    EXPECT_TRUE(d.content()->editorView()->propertyView()->coatingRowsShown());
    EXPECT_EQ(d.content()->editorView()->propertyView()->coatingThicknessField()->text(), "25 nm");
    saveScreenshot(*d.viewWindow(), "materials-dialog-coated");
    d.viewWindow()->hide();
    EXPECT_TRUE(defaults.object(MaterialsDialog::frameAutosaveName)) << "the frame is kept";
}

} // namespace
} // namespace chemistryui
