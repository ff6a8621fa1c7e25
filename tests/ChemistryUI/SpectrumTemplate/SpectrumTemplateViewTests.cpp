/*
 * Drives the spectrum template window through its widgets and compares the outcome with its view
 * model and with templates read back from a database. The fixture stores a catalog of three line
 * types, Na and K as cations and Cl as an anion, and opens the window on it. A test stores its
 * template first, because the window receives a UUID and not the object, then acts through
 * buttons, pickers and message boxes. Queued work runs when the executor is drained, which open
 * does before it returns.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTabWidget>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "../CatalogDatabaseFixture.hpp"
#include "../FormInput.hpp"
#include "../ShownBoxes.hpp"
#include "Chemistry/Catalogs/CatalogSource.hpp"
#include "Chemistry/Libraries/LineTypeLibrary.hpp"
#include "ChemistryUI/CatalogNameEditor/CatalogNameEditorDialog.hpp"
#include "ChemistryUI/LineTypeSelection/LineTypeSelectionView.hpp"
#include "ChemistryUI/SpectrumTemplate/SpectrumTemplateDefinitionView.hpp"
#include "ChemistryUI/SpectrumTemplate/SpectrumTemplateSelectionView.hpp"
#include "ChemistryUI/SpectrumTemplate/SpectrumTemplateView.hpp"
#include "ChemistryUI/SpectrumTemplate/TemplateTypeTransfer.hpp"
#include "ChemistryUI/TemplateTypeEditor/TemplateTypeEditorDialog.hpp"
#include "UIExtensions/ButtonTheme.hpp"
#include "UIExtensions/IconButtonStyle.hpp"
#include "UIExtensions/WidgetTest.hpp"

namespace chemistryui {
namespace {

using chemistry::ControlParameter;
using chemistry::LineType;
using chemistry::SpectrumTemplate;
using chemistry::TemplateType;
using customunits::IonType;
using testing::answer;
using testing::choose;
using testing::shownBox;

// Holds one window at a time. The tests keep references into it, and those end with the next open
// or with window.reset().
class SpectrumTemplateViewTest : public uiextensions::testing::WidgetTest {
protected:
    // The catalog must be stored before a window opens, since the window is handed its UUID just
    // as it is handed the template's.
    SpectrumTemplateViewTest() {
        na = LineType::fromDescriptiveString("Na", 22.98977, IonType::cation);
        k = LineType::fromDescriptiveString("K", 38.96371, IonType::cation);
        cl = LineType::fromDescriptiveString("Cl", 34.96885, IonType::anion);
        catalog->setName("Ions");
        catalog->setCatalogItems({na, k, cl});
        catalog->save(std::nullopt, false);
    }
    // Runs before the members are destroyed, so the database is still there while dialogs and
    // window go down. Dialogs are closed first, while the window that may own them still exists.
    ~SpectrumTemplateViewTest() override {
        for (auto* widget : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QDialog*>(widget)) dialog->close();
        window.reset();
        // No event loop runs at this point, so objects released with deleteLater would outlive the
        // test unless their deletion is delivered by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Saves before returning, so the UUID of the result can be looked up in the database. The
    // returned object is separate from what withUUID reads later, so tests check stored state
    // through a fresh read.
    std::shared_ptr<SpectrumTemplate> storeTemplate(const std::string& name, std::vector<TemplateType> items) const {
        auto stored = std::make_shared<SpectrumTemplate>();
        stored->setName(name);
        stored->setCatalogItems(std::move(items));
        stored->save(std::nullopt, false);
        return stored;
    }
    // Builds the new window before the assignment destroys the previous one, so for a moment both
    // exist. Without statistics the window opens without the question on how to proceed.
    SpectrumTemplateView& open(const std::shared_ptr<SpectrumTemplate>& shown, IonType ionType = IonType::undefined,
                               std::optional<SpectrumTemplateViewModel::Statistics> statistics = std::nullopt) {
        window = std::make_unique<SpectrumTemplateView>(shown->uuid(), catalog->uuid(), ionType, false, false,
                                                        std::move(statistics), std::nullopt, false,
                                                        [this] { ++completions; });
        window->show();
        // Finishes the work that opening queued, so that callers can check the window at once.
        executor->runUntilIdle();
        return *window;
    }
    // Reads the display text of the model's cells in row order, so the expected values are the
    // formatted strings a user sees and not the raw numbers.
    static std::vector<std::vector<std::string>> cells(const QTableView& list) {
        std::vector<std::vector<std::string>> result;
        for (int r = 0; r < list.model()->rowCount(); ++r) {
            std::vector<std::string> row;
            for (int c = 0; c < list.model()->columnCount(); ++c)
                row.push_back(list.model()->index(r, c).data().toString().toStdString());
            result.push_back(row);
        }
        return result;
    }
    // Goes to the database and not to the window's model, so an edit that was not saved does not
    // count here.
    std::size_t storedLines(const platform::UUID& id) const {
        return SpectrumTemplate::withUUID(id, chemistry::CatalogSource::dataBase)->catalogItems().size();
    }

    // Declared first, so it exists before the constructor saves the catalog and is destroyed after
    // the window and the catalog.
    testing::CatalogDatabase database;
    std::shared_ptr<chemistry::LineTypeLibrary> catalog = std::make_shared<chemistry::LineTypeLibrary>();
    LineType na, k, cl;
    std::unique_ptr<SpectrumTemplateView> window;
    // Raised by the completion callback passed in open. It runs on across windows, so a test that
    // opens several resets it itself.
    int completions = 0;
};

// Sodium keeps the default control parameter and chlorine the default probability, so the first
// table check also covers both defaults, shown as Fixed and 1.00.
TEST_F(SpectrumTemplateViewTest, TheListShowsTheLinesOfThePolarityAndItsEmptyState) {
    TemplateType sodium(na);
    sodium.detectionProbability = 0.5;
    TemplateType chlorine(cl);
    chlorine.controlParameter = ControlParameter::energyDensity;
    const auto shown = storeTemplate("Salts", {sodium, chlorine});
    auto& w = open(shown);
    EXPECT_EQ(w.width(), 550);
    EXPECT_EQ(w.windowTitle(), "Salts");
    EXPECT_EQ(w.tabs()->currentIndex(), 1);
    EXPECT_EQ(w.tabs()->tabText(0), "Database");
    EXPECT_EQ(w.tabs()->tabText(1), "Template");
    auto* definition = w.definitionView();
    // The mass is shown with three decimals, so 22.98977 becomes 22.990, and the probability with
    // two, so 0.5 becomes 0.50.
    EXPECT_EQ(cells(*definition->list()), (std::vector<std::vector<std::string>>{
                                              {"Na", "22.990 u", "0.50", "Fixed"},
                                              {"Cl", QString::asprintf("%.3f u", cl.mass()).toStdString(), "1.00", "Energy Density"}}));
    EXPECT_FALSE(definition->emptyLabel()->isVisible());
    // Lets pending layout and paint events run before the picture is taken.
    QApplication::processEvents();
    saveScreenshot(w, "spectrum-template-template");

    // Of the two lines Na and Cl one remains, and the picker's choice also reaches the model's
    // ionType.
    choose(*definition->polarityPicker(), "Cations");
    EXPECT_EQ(cells(*definition->list()).size(), 1u);
    EXPECT_EQ(w.model()->ionType.value(), IonType::cation);

    // The line type selection excludes the shown lines' line types only.
    definition->addLine();
    auto* sheet = w.findChild<LineTypeSelectionView*>("selectLineType");
    ASSERT_NE(sheet, nullptr);
    executor->runUntilIdle();
    std::vector<std::string> offered;
    for (const auto& type : sheet->viewModel()->lineTypes) offered.push_back(type.formula());
    // Na is left out because its line is shown, and Cl because it is an anion while cations are
    // picked, which leaves K.
    EXPECT_EQ(offered, std::vector<std::string>{"K"});
    sheet->cancel();

    choose(*definition->polarityPicker(), "Anions");
    // With anions picked the filtered rows hold just Cl. Na stays in the template, so the empty
    // state below depends on the filtered rows and not on the whole template.
    w.model()->removeRow(w.model()->filteredRows().front()->id());
    // Remove and Edit need a selected row, so the selection is cleared before both are expected to
    // be disabled.
    w.model()->selectRow(std::nullopt);
    EXPECT_TRUE(definition->emptyLabel()->isVisible());
    EXPECT_EQ(definition->emptyLabel()->text(), "Empty Template");
    EXPECT_FALSE(definition->removeButton()->isEnabled());
    EXPECT_FALSE(definition->editButton()->isEnabled());
}

TEST_F(SpectrumTemplateViewTest, EditingALineGoesThroughTheEditorAndCopiedLinesPasteBack) {
    const auto shown = storeTemplate("Salts", {TemplateType(na)});
    auto& w = open(shown);
    auto* definition = w.definitionView();
    // Opens the editor as a child of the window, where it is found by its object name.
    definition->edit(w.model()->rows[0]->id());
    auto* editor = w.findChild<TemplateTypeEditorDialog*>("editTemplateType");
    ASSERT_NE(editor, nullptr);
    editor->model()->setDetectionProbability(0.25);
    // The edited probability reaches the row through the editor's Save, which also marks the
    // template as changed. Nothing is written to the database here.
    editor->saveButton()->click();
    EXPECT_EQ(w.model()->rows[0]->templateType.detectionProbability, 0.25);
    EXPECT_TRUE(w.model()->catalogDidChange.value());

    // Three template types on the clipboard, one broken item among them.
    std::vector<TemplateType> three{TemplateType(na), TemplateType(k), TemplateType(cl)};
    std::string data = templateTypeTransferData(three);
    // Position 1 is just behind the opening bracket of the array, so the broken item comes first
    // and the three good ones must still be read after it.
    data.insert(1, "{\"uuid\": 7},");
    auto* mime = new QMimeData;
    mime->setData(QString::fromUtf8(TemplateType::transferType.data()), QByteArray::fromStdString(data));
    // The clipboard takes ownership of the mime data, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(mime);
    definition->paste();
    // One line was there and three are added, which makes four. The broken item is skipped, and
    // the pasted Na is added although the list already has a Na line.
    EXPECT_EQ(w.model()->rows.size(), 4u);
    // The table's selection and the model's must name the same row after a paste.
    EXPECT_EQ(definition->selectedRowID(), w.model()->selectedRowID.value());

    definition->selectRow(w.model()->rows[3]->id());
    definition->copySelection();
    const auto copied = templateTypesFromTransferData(
        QGuiApplication::clipboard()->mimeData()->data(QString::fromUtf8(TemplateType::transferType.data())).toStdString());
    ASSERT_EQ(copied.size(), 1u);
    // A row's id is the UUID of its template type, and copying carries that UUID to the clipboard
    // unchanged.
    EXPECT_EQ(copied[0].uuid, w.model()->rows[3]->id());
}

// Covers closing without changes, the three answers to the question about unsaved changes, and a
// save that the database refuses.
TEST_F(SpectrumTemplateViewTest, SaveAndCloseFollowTheChangesAndEveryCloseAnswerIsKept) {
    const auto shown = storeTemplate("Salts", {TemplateType(na)});
    {
        auto& w = open(shown);
        EXPECT_FALSE(w.saveButton()->isEnabled());
        EXPECT_TRUE(w.closeButton()->isEnabled());
        // Nothing has changed, so the window closes at once and reports completion without asking.
        w.closeButton()->click();
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(completions, 1);
    }
    // The answer given, whether the window stays open after it, and how many lines the database
    // then holds.
    struct Case {
        const char* answer;
        bool open;
        std::size_t stored;
    };
    // Every round adds K to the stored Na. Cancel and Don’t Save leave one stored line, Save makes
    // it two. Save has to come last, because it changes the template that the other rounds expect
    // with one line.
    for (const auto& [choice, staysOpen, stored] : {Case{"Cancel", true, 1}, Case{"Don\u2019t Save", false, 1}, Case{"Save", false, 2}}) {
        SCOPED_TRACE(choice);
        // The close before the loop and the previous round have already counted, so the count
        // starts over.
        completions = 0;
        auto& w = open(shown);
        w.model()->addTemplateType(TemplateType(k));
        EXPECT_TRUE(w.saveButton()->isEnabled());
        EXPECT_FALSE(w.closeButton()->isEnabled());
        // The close button is disabled while there are changes, so the window itself is asked to
        // close. It refuses for the moment and puts up the question.
        w.close();
        EXPECT_TRUE(w.isVisible());
        auto* question = shownBox(&w);
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(question->text(), "Would you like to save the template changes?");
        // The label contains a typographic apostrophe outside ASCII, so the text is decoded as
        // UTF-8 to match the button.
        answer(&w, QString::fromUtf8(choice));
        // The answer can queue a save, which has to finish before the window, the count and the
        // database are checked.
        executor->runUntilIdle();
        EXPECT_EQ(w.isVisible(), staysOpen);
        EXPECT_EQ(completions, staysOpen ? 0 : 1);
        EXPECT_EQ(storedLines(shown->uuid()), stored);
    }

    // A failing save: its alert, then the question once more; the window stays.
    auto& w = open(shown);
    w.model()->addTemplateType(TemplateType(cl));
    // Aborts updates of the template table. It is installed after the saves this test needs have
    // gone through, so that just the next one fails.
    referencedatabase::execute(*database.database->database(),
                               "CREATE TRIGGER refuse BEFORE UPDATE ON SpectrumTemplateTable "
                               "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    w.close();
    answer(&w, "Save");
    executor->runUntilIdle();
    EXPECT_TRUE(w.isVisible());
    ASSERT_NE(shownBox(&w), nullptr);
    EXPECT_EQ(shownBox(&w)->text(), "Failed to save Template");
    // Confirming the alert brings back the question, so the user can still discard the edits or
    // cancel.
    answer(&w, "OK");
    ASSERT_NE(shownBox(&w), nullptr);
    EXPECT_EQ(shownBox(&w)->text(), "Would you like to save the template changes?");
    // Cancel keeps the window's edits, and they still count as unsaved.
    answer(&w, "Cancel");
    EXPECT_TRUE(w.model()->catalogDidChange.value());
}

// New and Copy first store what the window holds unsaved, then pick the template they made.
TEST_F(SpectrumTemplateViewTest, NewAndCopyStoreTheUnsavedEditsFirst) {
    // The button to press and the name of the template that the window must show afterwards.
    struct Case {
        const char* command;
        const char* picked;
    };
    // Both rounds share one database, so the second finds the templates of the first. It stores
    // its own Salts and tells it apart by UUID.
    for (const auto& [command, picked] : {Case{"New", "New"}, Case{"Copy", "Salts Copy"}}) {
        SCOPED_TRACE(command);
        const auto salts = storeTemplate("Salts", {TemplateType(na), TemplateType(k)});
        auto& w = open(salts);
        w.tabs()->setCurrentIndex(1);
        executor->runUntilIdle();
        w.definitionView()->list()->selectRow(1);
        // Takes K out in the window alone. The database still holds two lines until the command
        // below saves.
        w.definitionView()->removeButton()->click();
        w.tabs()->setCurrentIndex(0);
        executor->runUntilIdle();
        // A second unsaved edit of another kind, so that both a line change and a property change
        // must reach the database.
        w.selectionView()->privateToggle()->click();
        ASSERT_TRUE(w.model()->catalogDidChange.value());
        (std::string(command) == "New" ? w.selectionView()->newButton() : w.selectionView()->copyButton())->click();
        executor->runUntilIdle();
        // The edits are stored without a question, unlike when another template is picked.
        EXPECT_EQ(shownBox(&w), nullptr);
        // Reads the source template afresh: one line is left of two and the private flag is set,
        // so both edits were written to it and not just carried into the new template.
        const auto source = SpectrumTemplate::withUUID(salts->uuid(), chemistry::CatalogSource::dataBase);
        EXPECT_EQ(source->catalogItems().size(), 1u);
        EXPECT_TRUE(source->privateAccess());
        EXPECT_EQ(w.model()->spectrumTemplate->name(), picked);
        EXPECT_FALSE(w.model()->catalogDidChange.value());
        // Ends this window before the next round, since open would otherwise build the next one
        // while it still exists.
        window.reset();
    }
}

// Tab 1 is the shown one after opening, so its heights count and those of tab 0 do not.
TEST_F(SpectrumTemplateViewTest, TheWindowFollowsTheShownTabsHeight) {
    auto& w = open(storeTemplate("Salts", {}));
    w.tabHeightChanged(1, 400);
    w.tabHeightChanged(1, 300);
    EXPECT_EQ(w.contentHeight(), 300);
    EXPECT_EQ(w.width(), 550);
    // The window stands at 400 while the content height is 300, so the two are separate values.
    EXPECT_EQ(w.height(), 400);
    // The difference is 0.8 and stays within the one-point tolerance, so the content height
    // remains 300.
    w.tabHeightChanged(1, 300.8);
    EXPECT_EQ(w.contentHeight(), 300) << "a change of a point or less";
    w.tabHeightChanged(0, 250);
    EXPECT_EQ(w.contentHeight(), 300) << "only the shown tab counts";
}

TEST_F(SpectrumTemplateViewTest, FrequencyStatisticsAreAskedAboutAtOnce) {
    const auto shown = storeTemplate("Salts", {TemplateType(na)});
    // Na is both in the template and in the statistics, K in the statistics alone.
    auto& w = open(shown, IonType::undefined, SpectrumTemplateViewModel::Statistics{{na, 0.7}, {k, 0.4}});
    auto* question = shownBox(&w);
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->text(), "How do you want to proceed?");
    answer(&w, "Replace");
    EXPECT_FALSE(w.model()->showUpateTemplateDialog.value());
    // Replace gives one row per entry of the statistics. The earlier Na line is gone, otherwise
    // there would be three rows.
    EXPECT_EQ(w.model()->rows.size(), 2u);
}

// A default template is read-only: its Remove is greyed as Rename is, not drawn in red as if it
// could be pressed.
TEST_F(SpectrumTemplateViewTest, ADefaultTemplatesRemoveIsGreyedAsItsRenameIs) {
    const auto shipped = storeTemplate("Ice", {TemplateType(na)});
    // The template is marked as default and saved again before the window opens, because the
    // window works from the stored state.
    shipped->setIsDefault(true);
    shipped->save(std::nullopt, false);
    auto& w = open(shipped);
    const auto* remove = w.selectionView()->removeButton();
    const auto* rename = w.selectionView()->renameButton();
    EXPECT_FALSE(remove->isEnabled());
    EXPECT_FALSE(rename->isEnabled());
    // Colours are read per palette group, so the disabled and the pressable look can both be
    // checked while the button stays disabled.
    EXPECT_EQ(remove->palette().color(QPalette::Disabled, QPalette::ButtonText),
              rename->palette().color(QPalette::Disabled, QPalette::ButtonText));
    EXPECT_EQ(remove->palette().color(QPalette::Active, QPalette::ButtonText),
              uiextensions::buttonToneColor(uiextensions::ButtonTone::destructive))
        << "red while it can be pressed";
}

// Follows one window through picking, renaming and deleting, so each step builds on the template
// the step before left shown.
TEST_F(SpectrumTemplateViewTest, PickingAnotherTemplateOverUnsavedChangesAsksAndDismissingPutsThePickerBack) {
    const auto salts = storeTemplate("Salts", {TemplateType(na)});
    const auto oxides = storeTemplate("Oxides", {});
    auto& w = open(salts);
    w.tabs()->setCurrentIndex(0);
    auto* selection = w.selectionView();
    EXPECT_EQ(selection->templatePicker()->currentText(), "Salts");
    EXPECT_FALSE(selection->defaultToggle()->isEnabled()) << "developer only";
    QApplication::processEvents();
    saveScreenshot(w, "spectrum-template-database");

    // Any unsaved edit would do here. It makes the next pick ask first.
    selection->privateToggle()->click();
    EXPECT_TRUE(w.model()->catalogDidChange.value());
    selection->pick(oxides->uuid());
    ASSERT_NE(shownBox(&w), nullptr);
    EXPECT_EQ(shownBox(&w)->text(), "The are unsaved changes!");
    answer(&w, "Cancel");
    // The picker has already moved to Oxides when the question appears, so Cancel must set it back
    // to agree with the model's template.
    EXPECT_EQ(selection->templatePicker()->currentText(), "Salts");
    EXPECT_EQ(w.model()->templateID.value(), salts->uuid());
    EXPECT_EQ(w.model()->spectrumTemplate->name(), "Salts");

    // The edit is still unsaved after Cancel, so the same pick asks again. Ignore drops it and
    // goes on to Oxides.
    selection->pick(oxides->uuid());
    answer(&w, "Ignore");
    EXPECT_EQ(w.model()->spectrumTemplate->name(), "Oxides");
    EXPECT_EQ(selection->templatePicker()->currentText(), "Oxides");

    selection->renameButton()->click();
    // Delivers pending deletions before the lookup, so that a widget already on its way out is not
    // taken for the sheet.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto* sheet = uiextensions::shownSheet(&w, SpectrumTemplateSelectionView::renameSheetName);
    ASSERT_NE(sheet, nullptr);
    // The cast is unchecked and relies on the sheet of this name being the name editor.
    auto* rename = static_cast<CatalogNameEditorDialog*>(sheet);
    EXPECT_EQ(rename->nameField()->text(), "Oxides");
    rename->nameField()->setText("Carbonates");
    // In Qt, setText does not emit editingFinished, whereas the Return key does, as it would after
    // real typing.
    QTest::keyClick(rename->nameField(), Qt::Key_Return);
    rename->okButton()->click();
    executor->runUntilIdle();
    EXPECT_EQ(w.model()->spectrumTemplate->name(), "Carbonates");

    selection->removeButton()->click();
    ASSERT_NE(shownBox(&w), nullptr);
    EXPECT_EQ(shownBox(&w)->text(), "Do you really want to delete the catalog?");
    answer(&w, "Yes");
    // Once the shown template is deleted the window falls back to the remaining one, which is then
    // the picker's sole entry.
    EXPECT_EQ(w.model()->spectrumTemplate->name(), "Salts");
    EXPECT_EQ(selection->templatePicker()->count(), 1);
}

} // namespace
} // namespace chemistryui
