/*
 * Exercises the composition catalog window through real Qt widgets: buttons, the row list, the
 * clipboard, the undo stack, and the sheets and message boxes shown over the window. A test opens
 * the window on a catalog, clicks or types, then compares what the widgets show with what the
 * database holds. Closed dialogs may linger until their deferred deletion runs, so the helpers
 * flush those events before they look for a box or sheet. The fixture owns one window at a time;
 * opening another destroys the previous one, and pointers into it must not be used afterwards.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QUndoStack>

#include <memory>
#include <string>
#include <vector>

#include "CompositionCatalogFixture.hpp"
#include "../TypeSelection/RefusedDeletion.hpp"
#include "Chemistry/Database/Compositions/ReferenceDatabaseCompositionTypes.hpp"
#include "Chemistry/LineTypes/LineType.hpp"
#include "ChemistryUI/CatalogSelection/CatalogSelectionView.hpp"
#include "ChemistryUI/CompositionCatalog/CompositionTypeEditorDialogView.hpp"
#include "ChemistryUI/CompositionCatalog/CompositionTypesCatalogTableView.hpp"
#include "ChemistryUI/CompositionCatalog/CompositionTypesCatalogView.hpp"
#include "UIExtensions/Presenter.hpp"
#include "UIExtensions/TableColumnLayout.hpp"
#include "UIExtensions/WidgetTest.hpp"

namespace chemistryui {
namespace {

using chemistry::CompositionType;
using chemistry::CompositionTypeLibrary;

class CompositionTypesCatalogViewTest : public uiextensions::testing::WidgetTest,
                                        public testing::CompositionCatalogFixture {
protected:
    // The body of a destructor runs before the members are destroyed, so the window still exists
    // here. Open dialogs are closed and their pending deletions carried out while their parent is
    // alive. A test that opened no window has nothing to clean up and returns early.
    ~CompositionTypesCatalogViewTest() override {
        if (!window) return;
        for (auto* dialog : window->findChildren<QDialog*>()) dialog->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Replaces the window of an earlier call, so a pointer returned before is dangling afterwards.
    // Passing std::nullopt opens the window without naming a catalog, and the picker then selects
    // the default library. The completion callback adds to a counter that runs on across the
    // windows of one test.
    CompositionTypesCatalogView* open(const std::optional<platform::UUID>& catalog, bool canEditDefault = false) {
        window = std::make_unique<CompositionTypesCatalogView>(catalog, db.database, false, canEditDefault,
                                                               [this] { ++completions; });
        window->show();
        QApplication::processEvents();
        return window.get();
    }
    // Carries out pending deferred deletions first, since a dialog that is closed but not yet
    // deleted could otherwise still be found. The result may be null; box() and sheet() pass that
    // on as null.
    uiextensions::Presenter* shown() const {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return uiextensions::presenter(window.get());
    }
    QMessageBox* box() const { return shown() ? shown()->messageBox() : nullptr; }
    QDialog* sheet() const { return shown() ? shown()->sheet() : nullptr; }
    // Finds the button by its visible text, so the wording of the buttons is tested along the way.
    // A failed ASSERT returns from this helper only, and the calling test goes on. The events are
    // flushed after the click so that the next box() sees what the click led to, not the box just
    // answered.
    void answer(const QString& text) const {
        auto* shownBox = box();
        ASSERT_NE(shownBox, nullptr);
        QAbstractButton* found = nullptr;
        for (auto* b : shownBox->buttons())
            if (b->text() == text) found = b;
        ASSERT_NE(found, nullptr) << text.toStdString();
        found->click();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    CompositionTypesCatalogTableView& panel() const { return *window->panel(); }
    // Reads the texts from the list widget, not from the model, so a model change that fails to
    // reach the screen is noticed.
    std::vector<std::string> listed() const {
        std::vector<std::string> texts;
        for (int i = 0; i < panel().list()->count(); ++i) texts.push_back(panel().list()->item(i)->text().toStdString());
        return texts;
    }

    std::unique_ptr<CompositionTypesCatalogView> window;
    int completions = 0;
};

TEST_F(CompositionTypesCatalogViewTest, ShowsThePickedCatalogsTypesAndItsFlags) {
    auto* view = open(rocks->uuid());
    EXPECT_EQ(view->width(), uiextensions::pointsToPixels(*view, CompositionTypesCatalogView::windowWidth));
    EXPECT_FALSE(view->picker()->newButton()->isVisible());
    EXPECT_EQ(listed(), (std::vector<std::string>{"Ice", "Silicate", "Organic"}));
    EXPECT_FALSE(view->model()->catalogDidChange.value());
    EXPECT_TRUE(panel().privateToggle()->isChecked());
    EXPECT_FALSE(panel().defaultToggle()->isVisible());
    EXPECT_TRUE(panel().removeButton()->isEnabled());
    saveScreenshot(*view, "composition-catalog");
    // The window may grow, and its list with it.
    const QSize before = panel().list()->size();
    // The list must take up the whole growth, pixel for pixel: 200 more in width and 300 more in
    // height, with no share going to the other widgets.
    view->resize(view->width() + 200, view->height() + 300);
    QApplication::processEvents();
    EXPECT_EQ(panel().list()->width(), before.width() + 200);
    EXPECT_EQ(panel().list()->height(), before.height() + 300);

    // The click lands on the window's undo stack as one step, so a single undo brings the flag
    // back to true.
    panel().privateToggle()->click();
    EXPECT_FALSE(view->model()->compositionTypeCatalog()->privateAccess());
    view->undoStack()->undo();
    EXPECT_TRUE(view->model()->privateAccess.value());

    // Dragging the first row below the last reorders the rows.
    panel().list()->model()->moveRow(QModelIndex(), 0, QModelIndex(), 3);
    // The destination of moveRow is counted before the move, so 3 in a list of three means behind
    // the last row. The model's rows must follow the order the widget now shows.
    EXPECT_EQ(names(*view->model()), (std::vector<std::string>{"Silicate", "Organic", "Ice"}));
    EXPECT_TRUE(view->model()->catalogDidChange.value());
    // The picker's Save writes the rows first.
    view->picker()->saveButton()->click();
    EXPECT_EQ(stored(*rocks)->catalogItems().front().uuid, silicate.uuid);
}

TEST_F(CompositionTypesCatalogViewTest, ClosingAsksOnlyWithChangesAndAFailedSaveKeepsTheWindow) {
    auto* clean = open(rocks->uuid());
    clean->close();
    EXPECT_FALSE(clean->isVisible());
    EXPECT_EQ(completions, 1);

    auto* view = open(rocks->uuid());
    view->model()->removeCompositionType(organic.uuid);
    // Makes the coming Save fail after the window already has an unsaved removal. The window must
    // then stay open with the change still marked, or the edit would be lost.
    execute("DROP TABLE \"CompositionTypeLibraryTable\"");
    view->close();
    ASSERT_NE(box(), nullptr);
    EXPECT_EQ(box()->text(), "Do you want to save the changes of the catalog?");
    answer("Save");
    ASSERT_NE(box(), nullptr);
    EXPECT_EQ(box()->text(), "Failed to save composition type catalog");
    answer("OK");
    EXPECT_TRUE(view->isVisible());
    EXPECT_TRUE(view->model()->catalogDidChange.value());

    // The change is still marked, so closing asks again. Declining closes the window and reports
    // completion: one from the unchanged window plus one here makes 2, which shows that the failed
    // attempt reported none.
    view->close();
    // The button's label has a typographic apostrophe, and answer() compares the exact text, so a
    // plain one would find no button.
    answer("Don\u2019t Save");
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(completions, 2);
}

TEST_F(CompositionTypesCatalogViewTest, SaveStoresTheEditsBeforeTheWindowCloses) {
    auto* view = open(rocks->uuid());
    view->model()->removeCompositionType(organic.uuid);
    view->close();
    answer("Save");
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(stored(*rocks)->catalogItems().size(), 2u);
}

// The picker's Copy first stores what the window holds unsaved, so that neither the source
// nor the copy loses the edits.
TEST_F(CompositionTypesCatalogViewTest, CopyStoresTheUnsavedEditsBeforeItPicksTheCopy) {
    auto* view = open(rocks->uuid());
    // Two kinds of unsaved edit are made, a removed row that so far exists in the model alone and
    // a flag already set on the loaded catalog, because storing has to cover both.
    panel().list()->setCurrentRow(2); // Organic
    panel().removeButton()->click();
    panel().privateToggle()->click();
    ASSERT_TRUE(view->model()->catalogDidChange.value());
    view->picker()->copyButton()->click();
    // Copy saves without asking, unlike closing the window.
    EXPECT_EQ(box(), nullptr);
    const auto source = stored(*rocks);
    EXPECT_EQ(source->catalogItems().size(), 2u);
    EXPECT_FALSE(source->privateAccess());
    // The window has moved on to the copy, which carries the edits, so nothing is left to save.
    EXPECT_EQ(view->model()->compositionTypeCatalog()->name(), "Rocks Copy");
    EXPECT_EQ(listed(), (std::vector<std::string>{"Ice", "Silicate"}));
    EXPECT_FALSE(view->model()->catalogDidChange.value());
    EXPECT_FALSE(view->picker()->saveButton()->isEnabled());
}

TEST_F(CompositionTypesCatalogViewTest, PasteTakesOnlyCompositionTypesAndOpensTheEditorOverACopy) {
    open(rocks->uuid());
    const QString type = QString::fromUtf8(CompositionType::transferType.data());
    auto* lineType = new QMimeData;
    // The line type is put under the composition type's own format name, so the format alone would
    // let it through; the paste has to reject it by its contents.
    lineType->setData(type, QByteArray::fromStdString(chemistry::LineType::water().jsonData()));
    // The clipboard takes ownership of the mime data, which is why it isn't deleted here.
    QApplication::clipboard()->setMimeData(lineType);
    panel().paste();
    EXPECT_EQ(sheet(), nullptr) << "a line type on the clipboard is ignored";

    // Ice, the first row, is selected when the window opens, so copy() puts Ice on the clipboard.
    panel().copy();
    EXPECT_EQ(CompositionType::fromJSONData(QApplication::clipboard()->mimeData()->data(type).toStdString()).uuid,
              ice.uuid);
    panel().paste();
    auto* editor = dynamic_cast<CompositionTypeEditorDialogView*>(sheet());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->form()->nameField()->text(), "Ice Copy");
    EXPECT_FALSE(editor->saveButton()->isEnabled());
    saveScreenshot(*editor, "composition-type-editor");
    // An untouched copy can't be saved; one typed character enables the button. The saved type
    // lands straight after the selected Ice, not at the end of the list.
    QTest::keyClicks(editor->form()->nameField(), "!");
    ASSERT_TRUE(editor->saveButton()->isEnabled());
    editor->saveButton()->click();
    EXPECT_EQ(listed(), (std::vector<std::string>{"Ice", "Ice Copy!", "Silicate", "Organic"}));
}

TEST_F(CompositionTypesCatalogViewTest, TheEditButtonLooksAtTheTypesOwnDefaultFlag) {
    auto* view = open(rocks->uuid());
    EXPECT_TRUE(panel().editButton()->isEnabled());
    auto defaultType = make("Standard", 1);
    // Rocks itself isn't a default catalog, so the disabled button can come only from the flag on
    // this type. presentEditor() doesn't look at that flag and opens the sheet all the same.
    defaultType.isDefault = true;
    view->model()->addCompositionType(defaultType);
    view->model()->select(defaultType.uuid);
    EXPECT_FALSE(panel().editButton()->isEnabled());
    // A double click still edits it.
    panel().presentEditor(defaultType.uuid);
    ASSERT_NE(sheet(), nullptr);
    EXPECT_EQ(sheet()->windowTitle(), "Edit Composition Type");
}

// The shipped Default catalog, and any catalog stored as default, takes no edit where the window
// may not edit the default: neither its flags nor its list, and nothing reaches the database.
TEST_F(CompositionTypesCatalogViewTest, TheDefaultCatalogTakesNoEditAndStoresNothing) {
    // Stored under the default library's UUID, so that a window opened without a catalog finds it.
    CompositionTypeLibrary shipped(CompositionTypeLibrary::defaultLibraryUUID(), "Default", "default", std::nullopt, 3.0f,
                                   1, platform::Date(), "", std::nullopt, false, false, {ice, silicate});
    shipped.save(std::nullopt, false);
    auto* view = open(std::nullopt);
    // This reference belongs to the current window and is used only up to the next open(), which
    // replaces that window.
    auto& model = *view->model();
    ASSERT_TRUE(model.isReadOnly());
    EXPECT_EQ(listed(), (std::vector<std::string>{"Ice", "Silicate"}));
    for (QWidget* control : std::vector<QWidget*>{panel().privateToggle(), panel().addButton(), panel().removeButton(),
                                                  panel().editButton(), panel().addFromDatabaseButton()})
        EXPECT_FALSE(control->isEnabled()) << control->metaObject()->className();
    EXPECT_FALSE(panel().pasteAction()->isEnabled());
    EXPECT_EQ(panel().list()->dragDropMode(), QAbstractItemView::NoDragDrop);

    // Ticking Private (as an Undo of it would) and every list edit change nothing.
    model.privateAccess.send(true);
    model.removeCompositionType(ice.uuid);
    model.addCompositionType(make("Basalt", 3));
    model.addDatabaseType(organic);
    model.moveRows({0}, 2);
    auto edited = ice;
    edited.name = "Water Ice";
    model.updateCompositionType(edited);
    panel().presentEditor(ice.uuid);
    EXPECT_EQ(sheet(), nullptr) << "the shipped types are not edited";
    EXPECT_EQ(listed(), (std::vector<std::string>{"Ice", "Silicate"}));
    EXPECT_FALSE(model.catalogDidChange.value());
    EXPECT_FALSE(view->picker()->saveButton()->isEnabled());
    view->close();
    EXPECT_EQ(box(), nullptr) << "nothing to save";
    // Read back from the database.
    const auto kept = stored(shipped);
    EXPECT_FALSE(kept->privateAccess());
    EXPECT_EQ(kept->catalogItems().size(), 2u);
    EXPECT_EQ(chemistry::compositionType(*db.database, ice.uuid)->name, "Ice");

    // A catalog stored as default is locked the same way.
    rocks->setIsDefault(true);
    rocks->save(std::nullopt, false);
    // The lock comes from the stored default flag here, since Rocks doesn't have the default
    // library's UUID.
    EXPECT_TRUE(open(rocks->uuid())->model()->isReadOnly());
    EXPECT_FALSE(panel().privateToggle()->isEnabled());

    // Where the window may edit the default, Private is stored on it.
    auto* editing = open(std::nullopt, true);
    ASSERT_FALSE(editing->model()->isReadOnly());
    ASSERT_TRUE(panel().privateToggle()->isEnabled());
    panel().privateToggle()->click();
    ASSERT_TRUE(editing->picker()->saveButton()->isEnabled());
    editing->picker()->saveButton()->click();
    EXPECT_TRUE(stored(shipped)->privateAccess());
}

TEST_F(CompositionTypesCatalogViewTest, TheShippedDefaultCatalogCanBeNeitherRenamedNorDeleted) {
    CompositionTypeLibrary shipped(CompositionTypeLibrary::defaultLibraryUUID(), "Default", "default", std::nullopt, 3.0f,
                                   1, platform::Date(), "", std::nullopt, false, false, {ice, silicate});
    shipped.save(std::nullopt, false);
    // Both permissions run through the same steps. Each round opens a new window, so what carries
    // over is the database.
    for (const bool canEditDefault : {false, true}) {
        SCOPED_TRACE(canEditDefault ? "may edit the default" : "may not");
        auto* view = open(std::nullopt, canEditDefault);
        ASSERT_EQ(view->picker()->selectedCatalogID(), CompositionTypeLibrary::defaultLibraryUUID());
        // Delete and Rename follow the permission, off in the first round and on in the second,
        // whereas Copy is on in both.
        EXPECT_EQ(view->picker()->deleteButton()->isEnabled(), canEditDefault);
        EXPECT_EQ(view->picker()->renameButton()->isEnabled(), canEditDefault);
        EXPECT_TRUE(view->picker()->copyButton()->isEnabled());
        // Another catalog may go.
        view->picker()->pick(rocks->uuid());
        QApplication::processEvents();
        EXPECT_TRUE(view->picker()->deleteButton()->isEnabled());
        EXPECT_TRUE(view->picker()->renameButton()->isEnabled());
    }
}

// A refused "Delete in DB" (the database busy, the wait stopped) is said while the panel that asked
// it is open, not once it is gone.
TEST_F(CompositionTypesCatalogViewTest, ARefusedDeleteInTheDatabaseIsSaidOverTheOpenPanel) {
    open(rocks->uuid());
    panel().addFromDatabaseButton()->click();
    auto* types = dynamic_cast<TypeSelectionView*>(sheet());
    ASSERT_NE(types, nullptr);
    // Lets the newly opened panel settle before its first row is selected.
    QApplication::processEvents();
    types->table()->selectRow(0);
    ASSERT_TRUE(types->model()->selecting.value());
    const auto id = *types->model()->selecting.value();
    // The helper gets two callbacks so that it can ask afresh at the moment it needs to know: one
    // returns the box now shown over the window, the other tells whether the type is still stored.
    // The ID is captured by value, so the second doesn't depend on the panel's selection staying
    // as it is.
    testing::expectRefusalOverThePanel(*types, *db.database, "Failed to delete type", [this] { return box(); },
                                       [this, id] { return chemistry::compositionType(*db.database, id).has_value(); });
}

} // namespace
} // namespace chemistryui
