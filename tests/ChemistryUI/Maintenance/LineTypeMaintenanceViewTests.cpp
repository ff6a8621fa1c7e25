/*
 * Opens the maintenance window on a database holding five types and operates its real widgets,
 * checking that input reaches the model and that model changes reach the widgets. Work passes
 * between the executor and Qt's event queue, so most tests call settle() before they read the
 * table or look for a dialog. The last test compares the whole LineType table before and after an
 * editor is opened, walked through and cancelled, to show that looking at a type does not change
 * it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QTableView>
#include <QToolButton>
#include <QTest>

#include "../CatalogDatabaseFixture.hpp"
#include "../ShownBoxes.hpp"
#include "Chemistry/Database/LineTypes/ReferenceDatabaseLineTypes.hpp"
#include "ChemistryUI/Kit/SearchField.hpp"
#include "ChemistryUI/LineTypeEditor/LineTypeEditorDialog.hpp"
#include "ChemistryUI/LineTypeEditor/LineTypeEditorIonView.hpp"
#include "ChemistryUI/LineTypeEditor/LineTypeEditorPropertiesView.hpp"
#include "ReferenceDatabase/Statement.hpp"
#include "UIExtensions/Presenter.hpp"
#include "ChemistryUI/Maintenance/LineTypeMaintenanceError.hpp"
#include "ChemistryUI/Maintenance/LineTypeMaintenanceTableView.hpp"
#include "ChemistryUI/Maintenance/LineTypeMaintenanceView.hpp"
#include "UIExtensions/WidgetTest.hpp"

namespace chemistryui {
namespace {

using chemistry::LineType;
using customunits::IonType;

/// A column layout kept in memory (nothing goes to the user's settings).
uiextensions::TableLayoutStore memoryLayout(std::shared_ptr<std::optional<platform::PlistValue>> kept =
                                                std::make_shared<std::optional<platform::PlistValue>>()) {
    // The two closures share one optional and keep it alive through the captured pointer. The
    // default argument is evaluated on each call, so every view gets an empty layout of its own
    // unless a caller passes the same pointer twice.
    return {[kept] { return *kept; }, [kept](const platform::PlistValue& record) { *kept = record; }};
}

class LineTypeMaintenanceViewTest : public uiextensions::testing::WidgetTest {
protected:
    // Runs before the test body, so the types are in the database before any view loads.
    LineTypeMaintenanceViewTest() {
        // The order matters, as tests use indexes: 0 is water, 1 sodium, 2 ¹³C. Three cations and
        // two anions give the row counts expected under each polarity.
        for (const auto& [markup, ionType] : std::vector<std::pair<const char*, IonType>>{
                 {"H!L2!NO", IonType::cation}, {"Na", IonType::cation}, {"!U13!NC", IonType::cation},
                 {"CO!L2!N", IonType::anion}, {"OH", IonType::anion}}) {
            auto type = LineType::fromDescriptiveString(markup, std::nullopt, ionType);
            chemistry::saveLineType(*database.database, type);
            types.push_back(type);
        }
    }
    /// Runs the model's work and the widgets' pending events until both are idle.
    void settle() {
        // Executor work can cause widget events and these can schedule executor work in turn, so
        // the two are drained alternately.
        for (int i = 0; i < 5; ++i) {
            executor->runUntilIdle();
            QApplication::processEvents();
        }
    }
    // Returns the window after its first load has been settled, so tests start with filled rows.
    // The caller owns it.
    std::unique_ptr<LineTypeMaintenanceView> shownView() {
        auto view = std::make_unique<LineTypeMaintenanceView>(database.database, nullptr, memoryLayout());
        view->resize(640, 420);
        view->show();
        settle();
        return view;
    }

    testing::CatalogDatabase database;
    std::vector<LineType> types;
};

TEST_F(LineTypeMaintenanceViewTest, ANewWindowLoadsAndShowsEveryTypeUnfiltered) {
    const auto view = shownView();
    EXPECT_EQ(view->polarityPicker()->currentText(), "All");
    EXPECT_EQ(view->polarityPicker()->count(), 3);
    EXPECT_EQ(view->polarityPicker()->itemText(1), "Cations");
    EXPECT_EQ(view->polarityPicker()->itemText(2), "Anions");
    EXPECT_EQ(view->searchField()->findChild<QLineEdit*>()->text(), "");
    EXPECT_FALSE(view->busyIndicator()->isVisible());
    // All five types, cations and anions alike, since nothing is filtered yet.
    EXPECT_EQ(view->table()->model()->rowCount(), int(types.size()));
    EXPECT_EQ(view->updateButton()->toolTip(), "");
    EXPECT_EQ(view->updateButton()->property("systemSymbol").toString(), "arrow.triangle.2.circlepath.circle");
    // Sorted by mass: the lightest type (¹³C) first.
    EXPECT_EQ(view->table()->model()->index(0, 1).data().toString(), "¹³C");
    saveScreenshot(*view, "line-type-maintenance");
}

// The busy flag alone decides whether the controls accept input, so the test sets it directly and
// needs no running work.
TEST_F(LineTypeMaintenanceViewTest, TakesNoInputWhileTheModelIsBusy) {
    const auto view = shownView();
    view->model()->isProcessing.send(true);
    QApplication::processEvents();
    EXPECT_TRUE(view->busyIndicator()->isVisible());
    EXPECT_FALSE(view->polarityPicker()->isEnabled());
    EXPECT_FALSE(view->table()->isEnabled());
    EXPECT_FALSE(view->searchField()->isEnabled());
    EXPECT_FALSE(view->updateButton()->isEnabled());
    saveScreenshot(*view, "line-type-maintenance-busy");
    // No events are processed after this send, so the indicator and the button must follow the
    // model within the call itself.
    view->model()->isProcessing.send(false);
    EXPECT_FALSE(view->busyIndicator()->isVisible());
    EXPECT_TRUE(view->updateButton()->isEnabled());
}

TEST_F(LineTypeMaintenanceViewTest, ForwardsTheSearchTextAndThePolarity) {
    const auto view = shownView();
    auto* field = view->searchField()->findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);
    QTest::keyClicks(field, "Na");
    // Checked before settle(): the text reaches the model as it is typed, while the table is read
    // only after pending work has run.
    EXPECT_EQ(view->model()->filter.value(), "Na");
    settle();
    EXPECT_EQ(view->table()->model()->rowCount(), 1);
    // Deleting key by key shows that shorter texts are forwarded too, down to the empty one. An
    // empty filter is also needed for the polarity counts below.
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(view->model()->filter.value(), "N");
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(view->model()->filter.value(), "");

    // Index 2 is "Anions", after "All" and "Cations"; the two anions among the five types remain.
    view->polarityPicker()->setCurrentIndex(2);
    EXPECT_EQ(view->model()->ionType.value(), IonType::anion);
    settle();
    EXPECT_EQ(view->table()->model()->rowCount(), 2);
    // The other direction: a polarity set on the model moves the picker.
    view->model()->ionType.send(IonType::cation);
    EXPECT_EQ(view->polarityPicker()->currentText(), "Cations");
}

TEST_F(LineTypeMaintenanceViewTest, ShowsTheModelsAlertAndOKClearsIt) {
    const auto view = shownView();
    // The title becomes the box's main text and the error's message its informative text. settle()
    // is needed before the box can be found.
    view->model()->showAlert("Failed to update types in database!", LineTypeMaintenanceError::differentIonTypes());
    settle();
    auto* box = testing::shownBox(view.get());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "Failed to update types in database!");
    EXPECT_EQ(box->informativeText(), "Types must have same polarity");
    saveScreenshot(*box, "line-type-maintenance-alert");
    testing::answer(view.get(), "OK");
    // Answering the box resets both the flag and the alert itself, so the model keeps nothing of
    // the message.
    EXPECT_FALSE(view->model()->presentAlert.value());
    EXPECT_FALSE(view->model()->alert.value());
}

TEST_F(LineTypeMaintenanceViewTest, TheUpdateButtonWritesEveryType) {
    // Sodium gets a wrong abundance of 0.5 before the window opens, so that the load reads the
    // stale value and the button has something to correct. Recomputing brings it back to 1.0.
    auto stale = types[1];
    stale.molecule.abundance = stale.abundance = 0.5;
    chemistry::saveLineType(*database.database, stale);
    const auto view = shownView();
    view->updateButton()->click();
    settle();
    EXPECT_FALSE(view->model()->isProcessing.value());
    EXPECT_FALSE(view->model()->presentAlert.value());
    EXPECT_EQ(chemistry::lineType(*database.database, stale.uuid)->abundance, 1.0);
}

/// Every row of the line type table, each column quoted as SQLite writes it: what the file holds
/// of the types, to the last bit of every real.
std::vector<std::string> storedLineTypes(referencedatabase::Connection& connection) {
    // Column names are read from the table itself, so a column added later is compared without a
    // change here. For columns a and b the result is quote("a") || ',' || quote("b").
    std::string columns;
    {
        // Field 1 of each table_info row is the column name. quote() also turns NULL into the text
        // NULL; without it a single NULL would make the whole concatenated row NULL.
        referencedatabase::Statement info(connection, "PRAGMA table_info(LineType)");
        while (info.step()) columns += (columns.empty() ? "quote(\"" : " || ',' || quote(\"") + info.text(1) + "\")";
    }
    std::vector<std::string> rows;
    // Sorted by id, so two snapshots can be compared element by element whatever order SQLite
    // would otherwise return.
    referencedatabase::Statement all(connection, "SELECT " + columns + " FROM LineType ORDER BY uuid");
    while (all.step()) rows.push_back(all.text(0));
    return rows;
}

// A type an older database or another program stored with properties far below what matter has
// shows them as they are in its editor, and Return and Tab through its fields, Save (greyed)
// and Cancel leave the database as it was.
TEST_F(LineTypeMaintenanceViewTest, AnEditorLeftAsShownWritesNothingOfATypesTinyStoredValues) {
    const auto& water = types[0];
    // Written with plain SQL, past saveLineType(), and before the window opens so that the load
    // picks the values up.
    referencedatabase::execute(*database.database->database(),
                               "UPDATE LineType SET density = 1e-5, speedOfSound = 1e-4, meltingPoint = 1e-4, "
                               "boilingPoint = 2e-5, mohsHardness = 1e-4 WHERE uuid = '" +
                                   water.uuid.uuidString() + "'");
    const auto view = shownView();
    // The window's own choices at its opening (main isotopologues) are written by then.
    const auto before = storedLineTypes(*database.database->database());
    // The table is sorted by mass, so water's row is not its index in types. Editors are opened
    // row by row until one shows water's id.
    LineTypeEditorDialog* editor = nullptr;
    for (int row = 0; row < static_cast<int>(types.size()) && !editor; ++row) {
        view->table()->openEditor(row);
        settle();
        auto* shown = dynamic_cast<LineTypeEditorDialog*>(uiextensions::shownSheet(view.get(), "editLineType"));
        ASSERT_NE(shown, nullptr);
        if (shown->model()->lineType().uuid == water.uuid) {
            editor = shown;
        } else {
            // Closes the wrong editor before the next one is opened, so that shownSheet() finds
            // the new one.
            shown->cancelButton()->click();
            settle();
        }
    }
    ASSERT_NE(editor, nullptr);
    editor->setSelectedTab(LineTypeEditorDialog::Tab::properties);
    settle();
    // page() is cast only after the tab has been selected and settled, because it gives the page
    // of the current tab.
    auto* properties = dynamic_cast<LineTypeEditorPropertiesView*>(editor->page());
    ASSERT_NE(properties, nullptr);
    // The tiny values must appear in full. A field rounding 0.00001 to 0 could hand that zero back
    // when it is committed.
    EXPECT_EQ(properties->densityField()->text().toStdString(), "0.00001 kg/m\u00B3");
    EXPECT_EQ(properties->speedOfSoundField()->text().toStdString(), "0.0001 m/s");
    EXPECT_EQ(properties->mohsHardnessField()->text().toStdString(), "0.0001");
    EXPECT_EQ(properties->meltingPointField()->text().toStdString(), "0.0001 \u00B0K");
    EXPECT_EQ(properties->boilingPointField()->text().toStdString(), "0.00002 \u00B0K");
    // Return commits the text as shown, a second Return commits it once more, and Tab leaves the
    // field. Each step could turn the text back into a number and so alter the stored value.
    const auto leaveAsShown = [&](QLineEdit* field) {
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Return);
        QTest::keyClick(field, Qt::Key_Return);
        QTest::keyClick(field, Qt::Key_Tab);
        settle();
    };
    for (QLineEdit* field : {properties->densityField(), properties->speedOfSoundField(),
                             properties->mohsHardnessField(), properties->meltingPointField(),
                             properties->boilingPointField(), properties->heatCapacityField()})
        leaveAsShown(field);
    // The same walk on the ion tab, whose mass and range fields could also mark the type as
    // changed.
    editor->setSelectedTab(LineTypeEditorDialog::Tab::ion);
    settle();
    auto* ion = dynamic_cast<LineTypeEditorIonView*>(editor->page());
    ASSERT_NE(ion, nullptr);
    for (QLineEdit* field : {ion->massField(), ion->minimumField(), ion->peakField(), ion->maximumField()})
        leaveAsShown(field);
    EXPECT_FALSE(editor->saveButton()->isEnabled()) << "nothing was changed";
    EXPECT_FALSE(editor->model()->lineTypeDidChange());
    // Qt ignores click() on a disabled button, so this has no effect and the editor is closed by
    // Cancel.
    editor->saveButton()->click();
    editor->cancelButton()->click();
    settle();
    EXPECT_EQ(uiextensions::shownSheet(view.get(), "editLineType"), nullptr);
    // Covers every type and column, and so also the types whose editors were opened and cancelled
    // during the search for water.
    EXPECT_EQ(storedLineTypes(*database.database->database()), before);
}

} // namespace
} // namespace chemistryui
