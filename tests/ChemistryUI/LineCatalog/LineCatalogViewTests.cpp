/*
 * Drives the line catalog window against a test database: what its two tabs show, which controls a
 * lock or a selection enables, and how edits are saved, dropped or kept. The fixture stores the
 * catalogs Dust and Ice, and its helper opens a window on Dust by uuid. Requests to edit a line
 * type are mostly recorded instead of opening an editor, so a test plays the editor by calling the
 * save action itself. Edits go through the window's model, whose change flag decides whether
 * closing or picking another catalog asks first. Stored results are read back by uuid, and the
 * event loop is run by hand wherever the window reacts late.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <memory>
#include <optional>
#include <vector>

#include "../CatalogDatabaseFixture.hpp"
#include "../ShownBoxes.hpp"
#include "Chemistry/Catalogs/MockAppDataBase.hpp"
#include "Chemistry/Libraries/LineTypeLibrary.hpp"
#include "ChemistryUI/LineCatalog/LineCatalogSelectionView.hpp"
#include "ChemistryUI/LineCatalog/LineCatalogTableModel.hpp"
#include "ChemistryUI/LineCatalog/LineCatalogView.hpp"
#include "ChemistryUI/LineTypeEditor/LineTypeEditorDialog.hpp"
#include "ChemistryUI/LineTypeEditor/LineTypeEditorViewModel.hpp"
#include "ChemistryUI/LineTypeSelection/LineTypeSelectionView.hpp"
#include "UIExtensions/IconButtonStyle.hpp"
#include "UIExtensions/Presenter.hpp"
#include "UIExtensions/TableColumnLayout.hpp"
#include "UIExtensions/WidgetTest.hpp"

namespace chemistryui {
namespace {

using chemistry::LineType;
using chemistry::LineTypeLibrary;
using customunits::IonType;

// Builds the type from its markup and then sets the short name, because the tests recognise table
// rows by that name. The ion type is cation unless a caller passes another.
LineType namedType(const std::string& markup, const std::string& shortName, IonType ionType = IonType::cation) {
    auto type = LineType::fromDescriptiveString(markup, std::nullopt, ionType);
    type.shortName = shortName;
    return type;
}

// Holds one window at a time together with what its callbacks report. The callbacks capture the
// fixture, so the window has to go before the vector and the counter they write to.
class LineCatalogViewTest : public uiextensions::testing::WidgetTest {
protected:
    // Stores Dust with Water in row 0 and Sodium in row 1, an order the tests rely on when they
    // select rows by number. Saving here matters because the window is opened by uuid and not
    // handed this object.
    LineCatalogViewTest() : water(namedType("H!L2!NO", "Water")), sodium(namedType("Na", "Sodium")) {
        catalog = db.store<LineTypeLibrary>("Dust");
        catalog->setCatalogItems({water, sodium});
        catalog->save(std::nullopt, false);
        // Gets no line types: it only serves as a second catalog to switch to.
        other = db.store<LineTypeLibrary>("Ice");
    }
    // Dialogs a test left open are closed first, then the window is destroyed, while the database
    // and the recorded requests still exist.
    ~LineCatalogViewTest() override {
        for (auto* dialog : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(dialog)) d->close();
        window.reset();
        // Objects released with deleteLater stay alive until their deferred delete event is
        // delivered. Sending those events here keeps such widgets from reaching into the next
        // test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Opens a new window on Dust and returns a reference into the fixture's pointer. A second call
    // destroys the earlier window, so references taken from the first call must not be used after
    // it. The completion count is not reset and runs on over all windows of a test.
    LineCatalogView& shown(LineCatalogViewModel::Options options = {}) {
        window = std::make_unique<LineCatalogView>(
            catalog->uuid(), IonType::undefined, db.database, options, [this] { ++completions; },
            [this](QWidget&, LineTypeEditorRequest request) { requests.push_back(std::move(request)); });
        window->show();
        QApplication::processEvents();
        return *window;
    }
    // Reads column 1 of each row from the table model, top to bottom, so the result checks both
    // which types are listed and their order.
    QStringList names() const {
        const auto& table = window->definitionView()->tableModel();
        QStringList texts;
        for (int row = 0; row < table.rowCount(); ++row) texts << table.index(row, 1).data().toString();
        return texts;
    }

    testing::CatalogDatabase db;
    LineType water, sodium;
    std::shared_ptr<LineTypeLibrary> catalog, other;
    // Owns the window also after it was closed, which is why tests can still ask a closed window
    // whether it is visible.
    std::unique_ptr<LineCatalogView> window;
    // One entry for each time the window asked for an editor, with the line type to edit and the
    // action that takes the result back.
    std::vector<LineTypeEditorRequest> requests;
    int completions = 0;
};

TEST_F(LineCatalogViewTest, OpensOnTheCatalogTabWithTheCatalogsTitleAndRows) {
    auto& w = shown();
    EXPECT_EQ(w.tabs()->currentIndex(), LineCatalogView::catalogTab);
    EXPECT_EQ(w.tabs()->tabText(0), "Database");
    EXPECT_EQ(w.tabs()->tabText(1), "Catalog");
    // The constant is in points and the widget's width in pixels, so it is converted for this
    // window before the two are compared.
    EXPECT_EQ(w.width(), uiextensions::pointsToPixels(w, LineCatalogView::windowWidth)) << "600 points";
    EXPECT_EQ(w.windowTitle(), "Dust");
    // The extra parentheses are needed because the preprocessor would otherwise split the macro's
    // arguments at the comma inside the braces.
    EXPECT_EQ(names(), (QStringList{"Water", "Sodium"}));
    EXPECT_FALSE(w.saveButton()->isEnabled());
    EXPECT_TRUE(w.closeButton()->isEnabled());
    saveScreenshot(w, "line-catalog-catalog-tab");
    // The window may grow, and its table with it.
    auto* table = w.definitionView()->table();
    // Only differences are compared: 200 more in width and 300 more in height must reach the table
    // in full, whatever size the surrounding controls take. The layout settles while events are
    // processed, hence the call between resizing and measuring.
    const QSize before = table->size();
    w.resize(w.width() + 200, w.height() + 300);
    QApplication::processEvents();
    EXPECT_EQ(table->width(), before.width() + 200);
    EXPECT_EQ(table->height(), before.height() + 300);
    w.tabs()->setCurrentIndex(LineCatalogView::databaseTab);
    QApplication::processEvents();
    EXPECT_EQ(w.selectionView()->linePicker()->currentText(), "Dust");
    saveScreenshot(w, "line-catalog-database-tab");
}

TEST_F(LineCatalogViewTest, TheBarFollowsTheLockAndTheSelection) {
    auto& w = shown();
    auto& d = *w.definitionView();
    // Clears the selection explicitly, so the first checks do not depend on whether a new window
    // starts with a selected row.
    w.model()->selectedRowID.send(std::nullopt);
    d.refresh();
    EXPECT_TRUE(d.addButton()->isEnabled());
    EXPECT_FALSE(d.removeButton()->isEnabled());
    EXPECT_FALSE(d.editButton()->isEnabled());
    d.table()->selectRow(1);
    // Selecting in the table must reach the model as the type's uuid, not as a row number; row 1
    // is Sodium.
    EXPECT_EQ(w.model()->selectedRowID.value(), sodium.uuid);
    EXPECT_TRUE(d.removeButton()->isEnabled());
    EXPECT_TRUE(d.editButton()->isEnabled());

    w.model()->setIsDefault(true); // now locked
    d.refresh();
    for (QAbstractButton* button : std::initializer_list<QAbstractButton*>{
             d.addButton(), d.removeButton(), d.editButton(), d.databaseButton(), d.isotopologuesButton()})
        EXPECT_FALSE(button->isEnabled());
    EXPECT_FALSE(w.saveButton()->isEnabled()) << "a locked catalog cannot be saved";
    // Of the controls checked here, the polarity picker is the one the lock leaves usable.
    EXPECT_TRUE(d.polarityPicker()->isEnabled());
}

TEST_F(LineCatalogViewTest, AReadOnlyCatalogOffersNoEditOfItself) {
    // The flag is stored before the window opens, so the window finds a default catalog when it
    // loads. Setting it on an open window's model, as the lock test does, covers the other way
    // into the locked state.
    catalog->setIsDefault(true);
    catalog->save(std::nullopt, false);
    auto& w = shown();
    ASSERT_TRUE(w.model()->isReadOnly());
    auto& s = *w.selectionView();
    EXPECT_FALSE(s.defaultSwitch()->isEnabled());
    EXPECT_FALSE(s.privateSwitch()->isEnabled());
    EXPECT_FALSE(s.clusterPicker()->isEnabled()) << "the cluster catalog link is the catalog's own";
    EXPECT_TRUE(s.linePicker()->isEnabled()) << "another catalog can still be picked";
    EXPECT_TRUE(s.copyButton()->isEnabled());

    // Nor does the model take such an edit: nothing keeps the window from closing.
    const bool wasPrivate = w.model()->privateAccess();
    // Uses the opposite of the current value, so an accepted edit would show up whichever value
    // the catalog started with.
    w.model()->setPrivateAccess(!wasPrivate);
    w.model()->setIsDefault(false);
    w.model()->selectClusterCatalog(platform::UUID::random());
    EXPECT_EQ(w.model()->privateAccess(), wasPrivate);
    EXPECT_TRUE(w.model()->isDefault());
    // A refused edit must leave the change flag alone too; otherwise closing would ask about
    // changes that a read-only catalog cannot save.
    EXPECT_FALSE(w.model()->catalogDidChange.value());

    // In developer mode the same catalog is editable.
    LineCatalogViewModel::Options developer;
    developer.developer = true;
    // Replaces the first window, so the references taken from it above end here.
    auto& d = shown(developer);
    EXPECT_TRUE(d.selectionView()->defaultSwitch()->isEnabled());
    EXPECT_TRUE(d.selectionView()->privateSwitch()->isEnabled());
    EXPECT_TRUE(d.selectionView()->clusterPicker()->isEnabled());
}

TEST_F(LineCatalogViewTest, EditCopyPasteAndTheDatabasePicker) {
    auto& w = shown();
    auto& d = *w.definitionView();
    d.table()->selectRow(0); // Water
    d.editButton()->click();
    // Stops the test if no request came, since the next lines index into the vector.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].lineType.uuid, water.uuid);
    auto edited = requests[0].lineType;
    edited.shortName = "Vapour";
    // Does what the editor's Save would do. The edited copy kept its uuid, so it takes the place
    // of Water in row 0 and no third row appears.
    requests[0].saveAction(edited);
    EXPECT_EQ(names(), (QStringList{"Vapour", "Sodium"}));
    EXPECT_FALSE(w.model()->catalogDidChange.value()) << "the type's edit, not the catalog's";

    // Copy puts the selected line type on the clipboard; paste opens the editor for a copy.
    QTest::keySequence(d.table(), QKeySequence::Copy);
    ASSERT_TRUE(QApplication::clipboard()->mimeData()->hasFormat("com.Tolvo.Chemistry.lineType"));
    // Pasting asks for an editor and does not add a row by itself. The request carries a new uuid,
    // which keeps the pasted type apart from its source, and the current short name with "Copy"
    // added: "Vapour" becomes "Vapour Copy".
    QTest::keySequence(d.table(), QKeySequence::Paste);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_NE(requests[1].lineType.uuid, water.uuid);
    EXPECT_EQ(requests[1].lineType.shortName, "Vapour Copy");
    QApplication::clipboard()->setText("no line type");
    d.paste();
    EXPECT_EQ(requests.size(), 2u) << "other content is not pasted";

    d.addFromDatabase();
    QApplication::processEvents();
    // The cast gives null both when no sheet of that name is up and when it is a different widget,
    // so the one assertion covers both cases.
    auto* picker = dynamic_cast<LineTypeSelectionView*>(uiextensions::presenter(&w)->sheet("addFromDatabase"));
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->viewModel()->title, "Add Line");
    picker->cancelButton()->click();
    QApplication::processEvents();
    EXPECT_FALSE(uiextensions::presenter(&w)->sheet("addFromDatabase"));
}

TEST_F(LineCatalogViewTest, ThePickerLoadsAtOnceOrAsksAndCancelGoesBackToTheLoadedCatalog) {
    auto& w = shown();
    auto& s = *w.selectionView();
    w.tabs()->setCurrentIndex(LineCatalogView::databaseTab);
    QApplication::processEvents();
    s.pickLineCatalog(catalog->uuid());
    EXPECT_FALSE(testing::shownBox(&w)) << "the loaded catalog: nothing happens";

    // Makes an unsaved edit, which is what turns the next pick into a question.
    w.model()->deleteLineType(sodium.uuid);
    s.pickLineCatalog(other->uuid());
    auto* box = testing::shownBox(&w);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text(), "The are unsaved changes!");
    testing::answer(&w, "Cancel");
    EXPECT_EQ(w.model()->lineCatalogID.value(), catalog->uuid());
    // The combo box has to go back to Dust as well, or it would name a catalog that is not loaded.
    EXPECT_EQ(s.linePicker()->currentText(), "Dust");
    EXPECT_TRUE(w.model()->catalogDidChange.value());

    s.pickLineCatalog(other->uuid());
    testing::answer(&w, "Ignore");
    // Ignore drops the deletion and loads Ice, so the change flag is down again although nothing
    // was saved.
    EXPECT_EQ(w.windowTitle(), "Ice");
    EXPECT_FALSE(w.model()->catalogDidChange.value());

    EXPECT_FALSE(s.defaultSwitch()->isEnabled()) << "developer mode only";
    s.privateSwitch()->click();
    EXPECT_TRUE(w.model()->privateAccess());
}

// New and Copy first store what the window holds unsaved, then pick the catalog they made.
TEST_F(LineCatalogViewTest, NewAndCopyStoreTheUnsavedEditsFirst) {
    struct Case {
        const char* command;
        const char* picked;
    };
    for (const auto& [command, picked] : {Case{"New", "New Catalog"}, Case{"Copy", "Dust Copy"}}) {
        SCOPED_TRACE(command);
        // Each pass starts from the same stored catalog. The pass for New leaves Dust with one
        // line type and private access on, so without this reset the pass for Copy would begin
        // with Sodium already gone.
        catalog->setCatalogItems({water, sodium});
        catalog->setPrivateAccess(false);
        catalog->save(std::nullopt, false);
        auto& w = shown();
        w.definitionView()->table()->selectRow(1); // Sodium
        w.definitionView()->removeButton()->click();
        w.tabs()->setCurrentIndex(LineCatalogView::databaseTab);
        QApplication::processEvents();
        auto& s = *w.selectionView();
        // Adds a second unsaved edit, this one on the catalog itself: access was stored as false,
        // so the click turns it on. Both the row removed above and this flag must be found in
        // storage later.
        s.privateSwitch()->click();
        ASSERT_TRUE(w.model()->catalogDidChange.value());
        (std::string(command) == "New" ? s.newButton() : s.copyButton())->click();
        EXPECT_FALSE(testing::shownBox(&w));
        // Loads the catalog by uuid from the database instead of asking the fixture's own object,
        // which the window's edits need not touch. One of two types was removed, so one is left.
        const auto source = LineTypeLibrary::withUUID(catalog->uuid(), false, chemistry::CatalogSource::dataBase);
        EXPECT_EQ(source->catalogItems().size(), 1u);
        EXPECT_TRUE(source->privateAccess());
        EXPECT_EQ(w.windowTitle(), picked);
        EXPECT_FALSE(w.model()->catalogDidChange.value());
        // The window goes before the next pass stores the catalog again, so it never sees that
        // write.
        window.reset();
    }
}

TEST_F(LineCatalogViewTest, ClosingAsksOverUnsavedEditsAndAFailedSaveKeepsTheWindow) {
    auto& w = shown();
    w.close();
    EXPECT_EQ(completions, 1) << "nothing unsaved: closes at once";

    auto& again = shown();
    again.model()->deleteLineType(sodium.uuid);
    EXPECT_FALSE(again.closeButton()->isEnabled());
    EXPECT_TRUE(again.saveButton()->isEnabled());
    again.close();
    ASSERT_TRUE(testing::shownBox(&again));
    EXPECT_EQ(testing::shownBox(&again)->text(), "Do you want to save the changes of the catalog?");
    testing::answer(&again, "Cancel");
    EXPECT_TRUE(again.isVisible());
    EXPECT_FALSE(again.pendingClose());

    // Points the model at a mock database so that this one save fails. The real database is put
    // back right after the answer, so the later attempt can succeed.
    again.model()->database = chemistry::MockAppDataBase::shared();
    again.close();
    testing::answer(&again, "Save");
    again.model()->database = db.database;
    QApplication::processEvents();
    EXPECT_TRUE(again.isVisible()) << "the edits were not saved";
    ASSERT_TRUE(testing::shownBox(&again));
    EXPECT_EQ(testing::shownBox(&again)->text(), "Failed to save line catalog Dust");
    testing::answer(&again, "OK");
    EXPECT_FALSE(again.model()->presentAlert.value());

    again.close();
    testing::answer(&again, "Save");
    QApplication::processEvents(); // the window goes on the next turn of the event loop
    EXPECT_FALSE(again.isVisible());
    // The first window counted one completion and this one adds the second. Neither the cancelled
    // close nor the failed save may count.
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(LineTypeLibrary::withUUID(catalog->uuid(), false, chemistry::CatalogSource::dataBase)->catalogItems().size(), 1u);

    auto& third = shown();
    // The stored catalog now holds only Water, since the deletion of Sodium was saved above;
    // deleting it gives this window an unsaved edit of its own.
    third.model()->deleteLineType(water.uuid);
    third.close();
    testing::answer(&third, "Don\u2019t Save");
    QApplication::processEvents();
    EXPECT_FALSE(third.isVisible());
}

TEST_F(LineCatalogViewTest, TheColumnLayoutIsKept) {
    std::optional<platform::PlistValue> kept;
    // Keeps the layout in a local variable: one function hands the record to a new window, the
    // other takes each change. No settings outside the test are read or written.
    const uiextensions::TableLayoutStore store{[&kept] { return kept; },
                                               [&kept](const platform::PlistValue& record) { kept = record; }};
    window = std::make_unique<LineCatalogView>(catalog->uuid(), IonType::undefined, db.database,
                                               LineCatalogViewModel::Options{}, nullptr, nullptr, store);
    window->show();
    window->definitionView()->table()->horizontalHeader()->hideSection(LineCatalogTableModel::ionType);
    QApplication::processEvents();
    ASSERT_TRUE(kept);
    // The new window is built before the assignment destroys the old one, so it can only find the
    // hidden column if the layout was stored at the change and not when a window closes.
    window = std::make_unique<LineCatalogView>(catalog->uuid(), IonType::undefined, db.database,
                                               LineCatalogViewModel::Options{}, nullptr, nullptr, store);
    EXPECT_TRUE(window->definitionView()->table()->horizontalHeader()->isSectionHidden(LineCatalogTableModel::ionType));
    // A column that was not hidden must stay visible, which shows that the record tells the
    // columns apart.
    EXPECT_FALSE(window->definitionView()->table()->horizontalHeader()->isSectionHidden(LineCatalogTableModel::shortName));
}

TEST_F(LineCatalogViewTest, ShowingTheCatalogTabAgainReloadsOnlyWithoutUnsavedEdits) {
    auto& w = shown();
    w.model()->deleteLineType(sodium.uuid);
    w.tabs()->setCurrentIndex(LineCatalogView::databaseTab);
    QApplication::processEvents();
    w.tabs()->setCurrentIndex(LineCatalogView::catalogTab);
    QApplication::processEvents();
    EXPECT_EQ(names(), QStringList{"Water"}) << "the edit is kept";
    ASSERT_TRUE(w.model()->saveCatalog());
    // Writes both types again without going through the window's model, so Sodium can only come
    // back if the tab switch really reads the catalog anew.
    catalog->setCatalogItems({water, sodium});
    catalog->save(std::nullopt, false);
    w.tabs()->setCurrentIndex(LineCatalogView::databaseTab);
    QApplication::processEvents();
    w.tabs()->setCurrentIndex(LineCatalogView::catalogTab);
    QApplication::processEvents();
    EXPECT_EQ(names(), (QStringList{"Water", "Sodium"})) << "nothing unsaved: the stored catalog again";
}

// The program opens the line type editor dialog over the window; its Save reaches the catalog.
TEST_F(LineCatalogViewTest, TheProgramsOpenerEditsInTheLineTypeEditorSheet) {
    // Passes the real opener in place of the recording callback the other tests use, so the whole
    // way from the Edit button to the saved row is run.
    window = std::make_unique<LineCatalogView>(catalog->uuid(), IonType::undefined, db.database,
                                               LineCatalogViewModel::Options{}, [] {}, lineTypeEditorSheet());
    window->show();
    QApplication::processEvents();
    auto& d = *window->definitionView();
    EXPECT_TRUE(d.addButton()->isEnabled());
    d.table()->selectRow(0); // Water
    d.editButton()->click();
    QApplication::processEvents();
    auto* editor = dynamic_cast<LineTypeEditorDialog*>(uiextensions::presenter(window.get())->sheet("editLineType"));
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->model()->lineType().uuid, water.uuid);
    editor->model()->setShortName("Vapour");
    QApplication::processEvents();
    ASSERT_TRUE(editor->saveButton()->isEnabled());
    // Saving runs the request's action, which updates the row in the window behind the sheet; the
    // uuid is unchanged, so there are still two rows.
    editor->saveButton()->click();
    QApplication::processEvents();
    EXPECT_EQ(names(), (QStringList{"Vapour", "Sodium"}));
    EXPECT_FALSE(window->model()->catalogDidChange.value()) << "the type's edit, not the catalog's";
}

} // namespace
} // namespace chemistryui
