/*
 * Drives the shown cluster catalog window through its widgets and checks what reaches the view
 * model, the database and the dialogs. A test calls open() on a catalog, clicks buttons or calls a
 * tab's commands, and answers message boxes that it finds through the window's presenter. The
 * Database tab picks and manages catalogs and the Catalog tab edits the types of one; both work on
 * the same view model, so a change made on either counts in the question asked on closing.
 * Showing, resizing and removing widgets go through Qt's event loop, so the helpers run pending
 * events and deferred deletions before a test looks again.
 */
#include <gtest/gtest.h>

#include <any>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFormLayout>
#include <QStyle>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QUndoStack>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ClusterCatalogFixture.hpp"
#include "../TypeSelection/RefusedDeletion.hpp"
#include "Chemistry/Database/LineTypes/LineTypeHolders.hpp"
#include "ChemistryUI/CatalogNameEditor/CatalogNameEditorDialog.hpp"
#include "ChemistryUI/ClusterCatalog/ClusterCatalogDefinitionView.hpp"
#include "Platform/Observation/NotificationCenter.hpp"
#include "Platform/Concurrency/TestExecutor.hpp"
#include "ChemistryUI/ClusterCatalog/ClusterCatalogSelectionView.hpp"
#include "ChemistryUI/ClusterCatalog/ClusterCatalogView.hpp"
#include "ChemistryUI/ClusterCatalog/ClusterTypeCatalogTableModel.hpp"
#include "ChemistryUI/ClusterCatalog/ClusterTypeEditorDialogView.hpp"
#include "ChemistryUI/TypeSelection/TypeSelectionView.hpp"
#include "UIExtensions/Presenter.hpp"
#include "UIExtensions/TableColumnLayout.hpp"
#include "UIExtensions/WidgetTest.hpp"

namespace chemistryui {
namespace {

using chemistry::ClusterType;

// Holds what the window's callbacks write to or read from: the table's layout, the answer and the
// requests of the line type picker, and the number of completions. Tests set or inspect these
// members instead of going through real settings or a real picker.
class ClusterCatalogViewTest : public uiextensions::testing::WidgetTest, public testing::ClusterCatalogFixture {
protected:
    // Closes dialogs that a test left open while their window still exists, then runs the
    // deletions that closing has queued. A test that has reset the window itself leaves nothing to
    // do here.
    ~ClusterCatalogViewTest() override {
        if (!window) return;
        for (auto* dialog : window->findChildren<QDialog*>()) dialog->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    /// The shown window on `catalog`, its table's layout kept in memory.
    ClusterCatalogView* open(const std::optional<platform::UUID>& catalog, bool canEditDefault = false) {
        // Both callbacks go to the fixture's own member, so a test knows that a layout was stored
        // as soon as layout holds a value.
        uiextensions::TableLayoutStore store{[this] { return layout; },
                                             [this](const platform::PlistValue& record) { layout = record; }};
        // On a second call the new window is built before the assignment destroys the first one. A
        // pointer from an earlier open() must not be used after that.
        window = std::make_unique<ClusterCatalogView>(catalog, std::nullopt, db.database, false, canEditDefault, false,
                                                      [this] { ++completions; }, 0.02, store, picker());
        window->show();
        // Showing and laying out are finished by events, and running them here gives the widgets
        // their geometry before a test measures or clicks.
        QApplication::processEvents();
        return window.get();
    }
    /// A picker that hands back `picked` (none: cancelled) and notes what it was asked.
    LineTypePicker picker() {
        // Reads picked when it is called and not when the window is made, so a test can change the
        // answer between two clicks. It answers at once and opens no dialog.
        return [this](QWidget&, const LineTypePickerRequest& request, auto done) {
            asked.push_back(request);
            done(picked);
        };
    }
    // Runs queued deletions first, so that a dialog that has already been closed is not found
    // again and taken for a new one.
    uiextensions::Presenter* shown() const {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return uiextensions::presenter(window.get());
    }
    QMessageBox* box() const { return shown() ? shown()->messageBox() : nullptr; }
    QDialog* sheet() const { return shown() ? shown()->sheet() : nullptr; }
    // A failed ASSERT leaves just this helper, and the calling test goes on. After the click the
    // events and deletions are run so that the answered box is gone and box() can find one that
    // follows it, such as the alert of a failed save.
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
    // Sorted because a message box arranges its buttons by the platform's style, so their order is
    // not the same everywhere.
    static std::vector<QString> buttonTexts(const QMessageBox& shownBox) {
        std::vector<QString> texts;
        for (auto* b : shownBox.buttons()) texts.push_back(b->text());
        std::sort(texts.begin(), texts.end());
        return texts;
    }
    ClusterCatalogDefinitionView& catalogTab() const { return *window->catalogTab(); }
    ClusterCatalogSelectionView& databaseTab() const { return *window->databaseTab(); }

    std::unique_ptr<ClusterCatalogView> window;
    std::optional<platform::PlistValue> layout;
    std::optional<chemistry::LineType> picked;
    std::vector<LineTypePickerRequest> asked;
    // Counts the window's completion callback. It must stay at 0 while closing is cancelled or its
    // save fails, and reach 1 once the window goes.
    int completions = 0;
};

TEST_F(ClusterCatalogViewTest, OpensOnTheCatalogTabWithTheTypesInTheirColumns) {
    auto* view = open(ions->uuid());
    // The constant is in points and the widget's width in pixels, so it is converted for this
    // widget before the comparison.
    EXPECT_EQ(view->width(), uiextensions::pointsToPixels(*view, ClusterCatalogView::windowWidth));
    ASSERT_EQ(view->tabs()->count(), 2);
    EXPECT_EQ(view->tabs()->tabText(0), "Database");
    EXPECT_EQ(view->tabs()->tabText(1), "Catalog");
    EXPECT_EQ(view->tabs()->currentIndex(), 1);
    auto* table = catalogTab().table();
    ASSERT_EQ(table->model()->rowCount(), 3);
    // The window may grow, and its table with it.
    const QSize before = table->size();
    // The table has to take up the whole growth, 200 across and 300 down, so none of the added
    // height goes to its neighbours. Comparing with the earlier size keeps margins out of the
    // check.
    view->resize(view->width() + 200, view->height() + 300);
    QApplication::processEvents();
    EXPECT_EQ(table->width(), before.width() + 200);
    EXPECT_EQ(table->height(), before.height() + 300);
    EXPECT_EQ(table->model()->headerData(1, Qt::Horizontal).toString(), "Non-Clustering");
    EXPECT_EQ(table->model()->index(0, 0).data().toString(), "MxH");
    EXPECT_EQ(table->model()->index(0, 1).data().toString().toStdString(), water.name());
    EXPECT_EQ(table->selectionModel()->selectedRows().front().row(), 0);
    EXPECT_FALSE(view->saveButton()->isEnabled());
    EXPECT_TRUE(view->closeButton()->isEnabled());
    // The picker's label keeps the style's distance from the picker.
    const auto* form = qobject_cast<QFormLayout*>(catalogTab().lineCatalogPicker()->parentWidget()->layout()->itemAt(0)->layout());
    // The form is found by its place, as the first item in the layout around the picker. Another
    // kind of layout put there makes the cast null and ends the test here.
    ASSERT_TRUE(form);
    const QWidget* label = form->labelForField(catalogTab().lineCatalogPicker());
    ASSERT_TRUE(label);
    EXPECT_GE(catalogTab().lineCatalogPicker()->geometry().left() - label->geometry().right(),
              view->style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing));
    saveScreenshot(*view, "cluster-catalog-catalog-tab");

    // Sorting by a header sorts the view model's rows.
    table->horizontalHeader()->setSortIndicator(0, Qt::DescendingOrder);
    EXPECT_EQ(names(*view->model()), (std::vector<std::string>{"WxH", "MxH", "AxNa"}));
    // A column made 10 pixels wider must lead to a stored layout. The write can wait in the event
    // loop or on the executor, so both are run before layout is looked at.
    table->horizontalHeader()->resizeSection(0, table->horizontalHeader()->sectionSize(0) + 10);
    QApplication::processEvents();
    executor->runUntilIdle();
    EXPECT_TRUE(layout) << "the column layout is kept";

    // Taken after the window was enlarged, so switching tabs has to bring it down even from a
    // height that was set by hand.
    const int catalogHeight = view->height();
    view->tabs()->setCurrentIndex(0);
    QApplication::processEvents();
    EXPECT_EQ(databaseTab().picker()->currentText(), "Ions");
    EXPECT_EQ(view->height(), databaseTab().sizeHint().height() + 100) << "the height follows the tab";
    EXPECT_LT(view->height(), catalogHeight);
    saveScreenshot(*view, "cluster-catalog-database-tab");
}

TEST_F(ClusterCatalogViewTest, ButtonsFollowTheReadOnlyRuleAndTheSelection) {
    // This is a stored catalog marked default, not the built-in one. It holds a type, so the row
    // buttons are disabled by the lock and not for want of a row.
    auto locked = db.store<chemistry::ClusterTypeLibrary>("Locked");
    locked->setIsDefault(true);
    locked->setCatalogItems({waterH});
    locked->save(std::nullopt, false);
    auto* view = open(locked->uuid());
    for (auto* button : {catalogTab().addButton(), catalogTab().removeButton(), catalogTab().editButton(),
                         catalogTab().addFromDatabaseButton()})
        EXPECT_FALSE(button->isEnabled());
    EXPECT_FALSE(databaseTab().removeButton()->isEnabled());
    EXPECT_FALSE(databaseTab().renameButton()->isEnabled());
    EXPECT_FALSE(databaseTab().defaultToggle()->isEnabled());
    EXPECT_FALSE(databaseTab().privateToggle()->isEnabled()) << "a switch of a catalog that cannot be saved";
    // Goes past the disabled switch straight to the model. The lock has to hold there as well,
    // since widgets are not the only callers.
    view->model()->setPrivateAccess(true);
    EXPECT_FALSE(view->model()->catalogDidChange.value());
    EXPECT_FALSE(view->saveButton()->isEnabled()) << "the default catalog is not saved here";
    EXPECT_TRUE(view->closeButton()->isEnabled()) << "nothing keeps the window from closing";
    // Neither a double click nor Paste edits a type of it; its own rows take no change either.
    catalogTab().presentEditor(waterH.uuid);
    EXPECT_EQ(sheet(), nullptr) << "the Default's own types are not edited";
    EXPECT_FALSE(catalogTab().pasteAction()->isEnabled());
    // The clipboard gets a type that an unlocked catalog would accept, so it is the lock that
    // keeps the editor shut and not the content. The clipboard takes ownership of the object.
    auto* pasted = new QMimeData;
    pasted->setData(QString::fromUtf8(ClusterType::transferType.data()), QByteArray::fromStdString(methanolH.jsonData()));
    QApplication::clipboard()->setMimeData(pasted);
    catalogTab().paste();
    EXPECT_EQ(sheet(), nullptr);
    // An edit, an insertion and a removal go straight to the model. None of them may alter the
    // single row or raise the mark, and the new name must not reach the database either.
    auto edited = waterH;
    edited.name = "Changed";
    view->model()->writeEditedType(edited);
    view->model()->insertClusterType(methanolH);
    view->model()->removeRow(waterH.uuid);
    EXPECT_EQ(catalogTab().table()->model()->rowCount(), 1);
    EXPECT_EQ(chemistry::clusterType(*db.database, waterH.uuid)->name, waterH.name) << "the database keeps it";
    EXPECT_FALSE(view->model()->catalogDidChange.value());

    auto* other = open(ions->uuid());
    for (auto* button : {catalogTab().addButton(), catalogTab().removeButton(), catalogTab().editButton(),
                         catalogTab().addFromDatabaseButton()})
        EXPECT_TRUE(button->isEnabled());
    // A cleared table selection leaves the model's: the row buttons stay.
    catalogTab().table()->clearSelection();
    EXPECT_EQ(other->model()->selectedRowID.value(), methanolH.uuid);
    EXPECT_TRUE(catalogTab().removeButton()->isEnabled());
    // Remove acts on the model's selection, MxH, although the table highlights no row, and the 3
    // rows become 2.
    catalogTab().removeButton()->click();
    EXPECT_EQ(catalogTab().table()->model()->rowCount(), 2);
    EXPECT_TRUE(other->saveButton()->isEnabled());
}

TEST_F(ClusterCatalogViewTest, TheCatalogTabReloadsOnlyWithoutUnsavedChanges) {
    auto* view = open(ions->uuid());
    // Alters the stored catalog from outside the window, whose table goes on showing the 3 types
    // it loaded until the tab is entered again.
    ions->setCatalogItems({waterH});
    ions->save(std::nullopt, false);
    view->tabs()->setCurrentIndex(0);
    view->tabs()->setCurrentIndex(1);
    EXPECT_EQ(catalogTab().table()->model()->rowCount(), 1) << "a clean catalog is read anew";

    // The flag marks the catalog as changed, and from here on entering the tab must not reload it,
    // since that would discard the flag and the row added below.
    view->model()->setPrivateAccess(true);
    catalogTab().presentAddType();
    ASSERT_NE(sheet(), nullptr);
    auto* editor = dynamic_cast<ClusterTypeEditorDialogView*>(sheet());
    ASSERT_NE(editor, nullptr);
    // A new type can be saved untouched. The editor of an existing or a copied type starts with
    // Save disabled and waits for an edit.
    EXPECT_TRUE(editor->saveButton()->isEnabled()) << "a new type may be saved as it is";
    editor->cancelButton()->click();
    // The window now has WxH and AxNa while the store has WxH alone, so a reload would be seen as
    // 1 row where 2 are expected.
    view->model()->appendClusterType(ammoniaNa);
    EXPECT_EQ(catalogTab().table()->model()->rowCount(), 2);
    view->tabs()->setCurrentIndex(0);
    view->tabs()->setCurrentIndex(1);
    EXPECT_EQ(catalogTab().table()->model()->rowCount(), 2) << "the edits stay";
    EXPECT_TRUE(view->model()->privateAccess());
    EXPECT_TRUE(view->model()->catalogDidChange.value());
}

TEST_F(ClusterCatalogViewTest, TheLineCatalogPickerFollowsTheModelAndFallsBack) {
    // Stored before the window opens, so the picker lists it from the start and needs no notice.
    auto lines = db.store<chemistry::LineTypeLibrary>("Lines");
    auto* view = open(ions->uuid());
    ASSERT_GE(catalogTab().lineCatalogPicker()->findText("Lines"), 0);
    catalogTab().pickLineCatalog(lines->uuid());
    EXPECT_EQ(catalogTab().lineCatalogPicker()->currentText(), "Lines");
    EXPECT_EQ(view->model()->lineCatalogID.value(), lines->uuid());
    // The choice is handed on to the next editor request, so the type editor works with the line
    // catalog that the window shows.
    EXPECT_EQ(view->model()->editDialog(waterH).lineCatalog, lines->uuid());
    // The load fails and the model keeps Lines. The picker has to follow the model and not the
    // request, or it would show a catalog that is not in use.
    catalogTab().pickLineCatalog(platform::UUID::random());
    EXPECT_EQ(catalogTab().lineCatalogPicker()->currentText(), "Lines");
    ASSERT_NE(box(), nullptr);
    EXPECT_EQ(box()->text(), "Failed to load the line catalog!");
}

// The line catalog picker lists the catalogs as stored: one made, and one deleted, in another
// window (each told by the line catalogs' notice).
TEST_F(ClusterCatalogViewTest, TheLineCatalogPickerFollowsAnotherWindowsNewAndDeletedCatalog) {
    const auto executor = platform::TestExecutor::install();
    open(ions->uuid());
    auto lines = db.store<chemistry::LineTypeLibrary>("Lines");
    // Posts the notice that another window would send, with the catalog and its UUID, then drains
    // the executor so that the refresh is done before the picker is read.
    const auto told = [&] {
        platform::NotificationCenter::defaultCenter().post(chemistry::LineTypeLibrary::didChangeNotification(),
                                                           {{"UUID", std::any(lines->uuid())}}, std::any(lines));
        executor->runUntilIdle();
    };
    told();
    EXPECT_GE(catalogTab().lineCatalogPicker()->findText("Lines"), 0);
    // The same notice follows both the creation and the deletion, with opposite results. The
    // picker therefore has to read the stored catalogs again and cannot just add the one that the
    // notice names.
    chemistry::LineTypeLibrary::delete_(lines, false);
    told();
    EXPECT_EQ(catalogTab().lineCatalogPicker()->findText("Lines"), -1);
}

TEST_F(ClusterCatalogViewTest, PickingAnotherCatalogAsksAndCancelStaysOnTheLoadedOne) {
    auto* view = open(ions->uuid());
    view->tabs()->setCurrentIndex(0);
    view->model()->removeRow(waterH.uuid);
    databaseTab().pick(empty->uuid());
    ASSERT_NE(box(), nullptr);
    EXPECT_EQ(box()->text(), "The are unsaved changes!");
    // Cancel must bring the picker back to Ions along with the model, because the tab's buttons
    // act on the chosen catalog and would otherwise disagree with the name on show.
    answer("Cancel");
    EXPECT_EQ(databaseTab().picker()->currentText(), "Ions");
    EXPECT_EQ(view->model()->clusterCatalogID.value(), ions->uuid());
    // "Remove" now acts on the catalog the picker shows.
    databaseTab().removeButton()->click();
    answer("Yes");
    EXPECT_FALSE(chemistry::ClusterTypeLibrary::databaseContains(ions->uuid()));
    // Ions was the last of Default, Empty and Ions, so the choice goes round to the first. Its
    // unsaved removal goes with it, which is why the next pick asks nothing.
    EXPECT_EQ(view->model()->clusterCatalog()->uuid(), chemistry::ClusterTypeLibrary::defaultLibraryUUID());

    databaseTab().pick(empty->uuid());
    EXPECT_EQ(view->model()->clusterCatalog()->name(), "Empty") << "clean: loaded at once";
    databaseTab().renameButton()->click();
    auto* rename = dynamic_cast<CatalogNameEditorDialog*>(sheet());
    ASSERT_NE(rename, nullptr);
    EXPECT_EQ(rename->nameField()->text(), "Empty");
    rename->reject();
    databaseTab().privateToggle()->click();
    EXPECT_TRUE(view->model()->privateAccess());
    // The switch puts its change on the window's undo stack. Undoing clears the flag and moves the
    // entry to the redo side under its title, leaving no undo text.
    view->undoStack()->undo();
    EXPECT_FALSE(view->model()->privateAccess());
    EXPECT_EQ(view->undoStack()->undoText(), "");
    EXPECT_EQ(view->undoStack()->redoText(), "Private Catalog");
}

// New and Copy first store what the window holds unsaved, then pick the catalog they made.
TEST_F(ClusterCatalogViewTest, NewAndCopyStoreTheUnsavedEditsFirst) {
    struct Case {
        const char* command;
        const char* picked;
    };
    for (const auto& [command, picked] : {Case{"New", "New Catalog"}, Case{"Copy", "Ions Copy"}}) {
        SCOPED_TRACE(command);
        // Each round starts from the same 3 types with the flag off, because the round before it
        // stored Ions with 2 types and the flag on.
        ions->setCatalogItems({waterH, ammoniaNa, methanolH});
        ions->setPrivateAccess(false);
        // Stored whole, as a catalog that read nothing of the row: the last round's changes go.
        ions->setStoredRead(std::nullopt);
        ions->save(std::nullopt, false);
        auto* view = open(ions->uuid());
        view->tabs()->setCurrentIndex(1);
        QApplication::processEvents();
        // One edit is made on each tab, a removal here and the private flag on the other, so the
        // command has to store two kinds of pending change together.
        view->model()->selectRow(ammoniaNa.uuid);
        catalogTab().removeButton()->click();
        view->tabs()->setCurrentIndex(0);
        QApplication::processEvents();
        databaseTab().privateToggle()->click();
        ASSERT_TRUE(view->model()->catalogDidChange.value());
        (std::string(command) == "New" ? databaseTab().newButton() : databaseTab().copyButton())->click();
        // Unlike picking another catalog, New and Copy save without asking, so no question may
        // appear.
        EXPECT_EQ(box(), nullptr);
        // The window has moved on to the made catalog by now, so Ions is read from the database to
        // see what was stored.
        const auto source = chemistry::ClusterTypeLibrary::withUUID(ions->uuid(), chemistry::CatalogSource::dataBase);
        EXPECT_EQ(source->catalogItems().size(), 2u);
        EXPECT_TRUE(source->privateAccess());
        EXPECT_EQ(view->model()->clusterCatalog()->name(), picked);
        EXPECT_FALSE(view->model()->catalogDidChange.value());
        // Destroyed before the next round rewrites Ions, so that no window is still open on the
        // state being replaced.
        window.reset();
    }
}

TEST_F(ClusterCatalogViewTest, ClosingWithChangesAsksAndOnlyASuccessfulSaveLetsTheWindowGo) {
    auto* view = open(ions->uuid());
    view->model()->removeRow(waterH.uuid);
    // With a removal pending, close() puts up the question and leaves the window open; the answer
    // decides whether it goes.
    view->close();
    ASSERT_NE(box(), nullptr);
    EXPECT_EQ(box()->text(), "Do you want to save the changes of the catalog?");
    EXPECT_EQ(buttonTexts(*box()), (std::vector<QString>{"Cancel", "Don\u2019t Save", "Save"}));
    answer("Cancel");
    EXPECT_TRUE(view->isVisible());
    EXPECT_TRUE(view->model()->catalogDidChange.value());

    // Makes the save behind the "Save" answer fail. Two boxes then follow one another, the
    // question and the alert, and the window has to survive both.
    execute("DROP TABLE \"ClusterTypeLibrary\"");
    view->close();
    answer("Save");
    ASSERT_NE(box(), nullptr);
    EXPECT_EQ(box()->text(), "Failed to save cluster catalog Ions");
    answer("OK");
    EXPECT_TRUE(view->isVisible()) << "a failed save keeps the window and its edits";
    EXPECT_TRUE(view->model()->catalogDidChange.value());
    EXPECT_EQ(completions, 0);

    // "Don't Save" needs no access to the store, so it works although the table is gone. It also
    // clears the mark, so the closed window holds no pending change.
    view->close();
    answer("Don\u2019t Save");
    EXPECT_FALSE(view->isVisible());
    EXPECT_FALSE(view->model()->catalogDidChange.value());
    EXPECT_EQ(completions, 1);
}

TEST_F(ClusterCatalogViewTest, SaveInTheCloseQuestionStoresAndCloses) {
    auto* view = open(ions->uuid());
    view->model()->removeRow(waterH.uuid);
    view->close();
    answer("Save");
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(chemistry::ClusterTypeLibrary::withUUID(ions->uuid(), chemistry::CatalogSource::dataBase)
                  ->catalogItems()
                  .size(),
              2u);
    // Without changes the window closes at once.
    auto* clean = open(ions->uuid());
    clean->closeButton()->click();
    EXPECT_FALSE(clean->isVisible());
    EXPECT_EQ(box(), nullptr);
}

TEST_F(ClusterCatalogViewTest, CopyAndPasteOpenTheEditorOverACopyOfTheFirstDecodableType) {
    open(ions->uuid());
    // Copies the selected type. The load has selected the first row, MxH, so no click in the table
    // is needed.
    catalogTab().copy();
    const auto* copied = QApplication::clipboard()->mimeData();
    const QString type = QString::fromUtf8(ClusterType::transferType.data());
    ASSERT_TRUE(copied->hasFormat(type));
    // The clipboard carries the type under its original UUID; a new one is given on pasting.
    EXPECT_EQ(ClusterType::fromJSONData(copied->data(type).toStdString()).uuid, methanolH.uuid);

    auto* garbage = new QMimeData;
    // The format is the right one but the content cannot be decoded, so paste has to drop it
    // without opening an editor.
    garbage->setData(type, "not json");
    QApplication::clipboard()->setMimeData(garbage);
    catalogTab().paste();
    EXPECT_EQ(sheet(), nullptr);

    auto* several = new QMimeData;
    // The first element does not decode, so paste skips it and takes the next one, AxNa. WxH comes
    // after the first usable type and is left out, so a single editor opens.
    several->setData(type, QByteArray::fromStdString("[{\"bad\": 1}, " + ammoniaNa.jsonData() + ", " + waterH.jsonData() + "]"));
    QApplication::clipboard()->setMimeData(several);
    catalogTab().paste();
    auto* editor = dynamic_cast<ClusterTypeEditorDialogView*>(sheet());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->windowTitle(), "Edit Copied Cluster Type");
    EXPECT_EQ(editor->form()->nameField()->text(), "AxNa Copy");
    EXPECT_NE(editor->model().clusterType.uuid, ammoniaNa.uuid);
    EXPECT_FALSE(editor->saveButton()->isEnabled());
    editor->cancelButton()->click();
    // Pasting just opens the editor, and a row would come from saving it. Cancelling therefore
    // leaves the 3 rows.
    EXPECT_EQ(catalogTab().table()->model()->rowCount(), 3);
}

TEST_F(ClusterCatalogViewTest, TheEditorReportsEditsAndPicksThroughTheLineTypePicker) {
    auto* view = open(ions->uuid());
    catalogTab().presentEditor(methanolH.uuid);
    auto* editor = dynamic_cast<ClusterTypeEditorDialogView*>(sheet());
    ASSERT_NE(editor, nullptr);
    auto* form = editor->form();
    EXPECT_EQ(form->headerName(), nullptr);
    EXPECT_EQ(form->nameLabel(ClusterTypeEditorView::Part::molecule)->text().toStdString(), water.name());
    EXPECT_TRUE(form->eraseButton()->isVisible());
    EXPECT_FALSE(editor->saveButton()->isEnabled());
    saveScreenshot(*editor, "cluster-type-editor");

    picked.reset();
    form->editButton(ClusterTypeEditorView::Part::ion)->click();
    EXPECT_FALSE(editor->saveButton()->isEnabled()) << "a cancelled pick changes nothing";
    // Even a cancelled pick has made a request. It names the ion that the type has now, hydrogen,
    // so the picker can start from the current choice.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].title, "Set Ion");
    EXPECT_EQ(asked[0].typeUUID, hydrogen.uuid);
    EXPECT_EQ(asked[0].ionType, methanol.ionType);

    picked = sodium;
    form->editButton(ClusterTypeEditorView::Part::ion)->click();
    EXPECT_TRUE(editor->saveButton()->isEnabled());
    // The molecule is the part that may be absent. Erasing it hides the button, as there is
    // nothing left to erase, and the saved type ends up without a molecule UUID.
    form->eraseButton()->click();
    EXPECT_FALSE(form->eraseButton()->isVisible());
    // The label colour is undoable under its title.
    const auto before = editor->model().clusterType.color;
    form->chooseColor(QColor(255, 0, 0));
    EXPECT_NE(editor->model().clusterType.color, before);
    EXPECT_EQ(view->undoStack()->undoText(), "Label Color");
    // The editor records its changes on the window's own undo stack, so an undo made there takes
    // effect in the open editor.
    view->undoStack()->undo();
    EXPECT_EQ(editor->model().clusterType.color, before);
    // Emptied first and then typed key by key: setText does not emit Qt's textEdited signal, while
    // key events reach the field as a user's typing does.
    form->nameField()->setText("");
    QTest::keyClicks(form->nameField(), "MxNa");
    editor->saveButton()->click();
    const auto stored = chemistry::clusterType(*db.database, methanolH.uuid);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->name, "MxNa");
    EXPECT_EQ(stored->ionUUID, sodium.uuid);
    EXPECT_FALSE(stored->moleculeUUID);
    // Saving the editor reaches the row as well as the database, and since the row now differs,
    // the catalog is marked as changed too.
    EXPECT_EQ(view->model()->row(methanolH.uuid)->name(), "MxNa");
    EXPECT_TRUE(view->model()->catalogDidChange.value());
}

TEST_F(ClusterCatalogViewTest, TheDatabasePanelOffersMissingTypesAndAppendsTheChosenOne) {
    // Leaves WxH as the single row, so the panel has the other two stored types to offer.
    ions->setCatalogItems({waterH});
    ions->save(std::nullopt, false);
    auto* view = open(ions->uuid());
    catalogTab().addFromDatabaseButton()->click();
    auto* panel = dynamic_cast<TypeSelectionView*>(sheet());
    ASSERT_NE(panel, nullptr);
    QApplication::processEvents();
    EXPECT_EQ(panel->heading()->text(), "Add Cluster Type");
    ASSERT_EQ(panel->table()->rowCount(), 2);
    EXPECT_EQ(panel->table()->item(0, 0)->text(), "AxNa");
    saveScreenshot(*panel, "cluster-type-selection");
    auto menu = panel->contextMenu();
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions().front()->text(), "Delete in DB");

    panel->table()->selectRow(1);
    panel->ok();
    // The offer reads AxNa, MxH, so row 1 is MxH. It goes after WxH and is not sorted in, although
    // the molecule order would put it first.
    EXPECT_EQ(names(*view->model()), (std::vector<std::string>{"WxH", "MxH"}));
    EXPECT_EQ(view->model()->selectedRowID.value(), methanolH.uuid);
}

// "Delete in DB" of a type that a catalog and an open document's lines use asks first, naming
// them; "Cancel" changes nothing, "Delete" leaves no catalog naming the gone type.
TEST_F(ClusterCatalogViewTest, DeletingAUsedTypeInTheDatabaseAsksFirstNamingWhatUsesIt) {
    ions->setCatalogItems({waterH});
    ions->save(std::nullopt, false);
    // AxNa is held by a catalog that is not open in the window, so the question has to look
    // through the stored catalogs and not just the loaded one.
    empty->setCatalogItems({ammoniaNa, methanolH});
    empty->save(std::nullopt, false);
    // Plays the part of an open document. Asked about a set of types, it reports its lines when
    // AxNa is among them, and its text turns up word for word in the question.
    const auto documents = chemistry::registerClusterTypeHolders([this](const std::set<platform::UUID>& types) {
        return types.contains(ammoniaNa.uuid) ? std::vector<std::string>{"19 lines of Dust Run 7"}
                                              : std::vector<std::string>{};
    });
    open(ions->uuid());
    catalogTab().addFromDatabaseButton()->click();
    auto* panel = dynamic_cast<TypeSelectionView*>(sheet());
    ASSERT_NE(panel, nullptr);
    QApplication::processEvents();
    ASSERT_EQ(panel->table()->item(0, 0)->text(), "AxNa");
    panel->table()->selectRow(0);
    // Asks the database anew at each call, so the same function serves before and after the
    // deletion.
    const auto lists = [this] {
        return chemistry::clusterTypeLibrariesListing(*db.database, ammoniaNa.uuid);
    };
    const auto stored = [this] { return chemistry::clusterType(*db.database, ammoniaNa.uuid).has_value(); };
    // The question belongs to the presenter of the panel and not to that of the window, so box()
    // would not find it. Null means that no question was put up.
    const auto ask = [&] {
        panel->contextMenu()->actions().front()->trigger();
        QApplication::processEvents();
        return uiextensions::presenter(panel) ? uiextensions::presenter(panel)->messageBox("deleteTypeConfirmation")
                                              : nullptr;
    };
    // Serves boxes that lie over the panel, which answer() cannot reach because it goes through
    // the window's presenter.
    const auto click = [](QMessageBox* shownBox, const QString& text) {
        for (auto* b : shownBox->buttons())
            if (b->text() == text) b->click();
        QApplication::processEvents();
    };

    auto* question = ask();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->text(), "Delete AxNa from the reference database?");
    // Empty lists AxNa and Ions does not, so the text counts 1 catalog and names it, followed by
    // what the registered holder reported.
    EXPECT_EQ(question->informativeText(),
              "It is held by 1 cluster catalog: Empty. Deleting removes it from every one of them. Open documents "
              "name it: 19 lines of Dust Run 7. Those lines then show no cluster. This cannot be undone.");
    click(question, "Cancel");
    EXPECT_TRUE(stored()) << "Cancel deletes nothing";
    EXPECT_EQ(lists(), std::vector<std::string>{"Empty"});
    EXPECT_EQ(panel->table()->rowCount(), 2);

    // The cancelled question is finished with, so the menu command is run again and the pointer is
    // replaced by that of the new box.
    question = ask();
    ASSERT_NE(question, nullptr);
    click(question, "Delete");
    EXPECT_FALSE(stored());
    // The deletion also takes AxNa off the list of Empty, so no stored catalog is left with a UUID
    // that has no type behind it.
    EXPECT_TRUE(lists().empty()) << "no catalog names the gone type";
    EXPECT_EQ(panel->table()->rowCount(), 1);

    // A type that nothing uses goes at once.
    const auto loose = make("Loose", sodium, water);
    chemistry::saveClusterType(*db.database, loose);
    // No catalog lists Loose, and the registered holder answers with an empty list for it, so
    // there is nothing to name and no question is returned.
    EXPECT_FALSE(panel->model()->deletionQuestion(loose.uuid));
}

// A refused "Delete in DB" (the database busy, the wait stopped) is said while the panel that asked
// it is open, not once it is gone.
TEST_F(ClusterCatalogViewTest, ARefusedDeleteInTheDatabaseIsSaidOverTheOpenPanel) {
    // With WxH as the single row, the panel offers types and its first line can be selected.
    ions->setCatalogItems({waterH});
    ions->save(std::nullopt, false);
    open(ions->uuid());
    catalogTab().addFromDatabaseButton()->click();
    auto* panel = dynamic_cast<TypeSelectionView*>(sheet());
    ASSERT_NE(panel, nullptr);
    QApplication::processEvents();
    panel->table()->selectRow(0);
    ASSERT_TRUE(panel->model()->selecting.value());
    // The ID is copied out now, so that the stored type can still be looked up whatever happens to
    // the panel's selection.
    const auto id = *panel->model()->selecting.value();
    // The last two arguments are functions and not values, so the helper can look for a box on the
    // window and for the stored type at the moment it needs to know.
    testing::expectRefusalOverThePanel(*panel, *db.database, "Failed to delete the type in the reference database!",
                                       [this] { return box(); },
                                       [this, id] { return chemistry::clusterType(*db.database, id).has_value(); });
}

} // namespace
} // namespace chemistryui
