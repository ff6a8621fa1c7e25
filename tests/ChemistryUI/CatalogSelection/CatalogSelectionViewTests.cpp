/*
 * Drives a CatalogSelectionView through its buttons, picker and model, and checks what it shows,
 * what it hands to its owner and what ends up stored. The fixture plays the owner: its flag says
 * whether there are unsaved edits, one hook logs the names of loaded targets and the other counts
 * save actions. Message boxes and sheets do not block, so a test triggers one, looks it up from
 * the fixture's window, answers it and then checks the outcome. Catalogs must be stored before the
 * view is made, because making it already lists and loads them.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <memory>
#include <string>
#include <vector>

#include "../CatalogDatabaseFixture.hpp"
#include "Chemistry/Storage/ProgramDatabase.hpp"
#include "../ShownBoxes.hpp"
#include "Chemistry/Catalogs/MockAppDataBase.hpp"
#include "Chemistry/Libraries/CompositionTypeLibrary.hpp"
#include "Chemistry/Targets/Target.hpp"
#include "ChemistryUI/CatalogNameEditor/CatalogNameEditorDialog.hpp"
#include "ChemistryUI/CatalogSelection/CatalogSelectionView.hpp"
#include "UIExtensions/ButtonTheme.hpp"
#include "UIExtensions/Presenter.hpp"
#include "UIExtensions/WidgetTest.hpp"

namespace chemistryui {
namespace {

using chemistry::CompositionTypeLibrary;
using chemistry::Target;

class CatalogSelectionViewTest : public uiextensions::testing::WidgetTest {
protected:
    // The destructor body runs before the members are destroyed, so dialogs close while the
    // window, the flag and the database still exist.
    ~CatalogSelectionViewTest() override { closeDialogs(); }

    /// A shown picker of targets over `catalog` in a window of its own.
    CatalogSelectionView* picker(const std::optional<platform::UUID>& catalog, CatalogSelectionOptions options = {}) {
        // Whatever flag the caller put in the options is replaced, so a test steers the unsaved
        // state through ownerFlag.
        options.catalogDidChange = ownerFlag;
        // A second call in one test destroys the previous window and the view in it, so view
        // pointers from earlier calls must not be used again.
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        // The load hook already runs while the view is being made: a test that opens "alpha" finds
        // that name in loaded right after this returns.
        auto* view = CatalogSelectionView::make<Target>(
            std::move(options), catalog, false, [this](const auto& target) { loaded.push_back(target->name()); },
            [this](Target&) { ++saveActions; });
        // Adding the view to the layout makes it a child of the window, which then deletes it;
        // callers must not.
        layout->addWidget(view);
        window->resize(560, 130);
        window->show();
        return view;
    }
    /// The question or alert the window's presenter shows now, if any.
    QMessageBox* shownBox() const { return testing::shownBox(window.get()); }
    /// Clicks the button titled `text` of the box shown now.
    void answer(const QString& text) const { testing::answer(window.get(), text); }
    void closeDialogs() {
        // A test that never called picker() has no window, and the destructor still comes through
        // here.
        if (!window) return;
        for (auto* dialog : window->findChildren<QDialog*>()) dialog->close();
        // A dialog that deletes itself later does so through a posted event; sending these events
        // here destroys it now instead of leaving it for a later event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static std::vector<std::string> entries(const QComboBox& box) {
        std::vector<std::string> texts;
        for (int i = 0; i < box.count(); ++i) texts.push_back(box.itemText(i).toStdString());
        return texts;
    }
    static std::string chosen(const CatalogSelectionView& view) { return view.picker()->currentText().toStdString(); }
    static CatalogSelectionOptions options(bool newButton, bool isDefault = false, bool canEditDefault = false) {
        CatalogSelectionOptions o;
        o.newButton = newButton;
        o.isDefault = isDefault;
        o.canEditDefault = canEditDefault;
        return o;
    }

    testing::CatalogDatabase database;
    // The copy of this binding in the view's options shares its value: a set() here reaches the
    // view, and a Save in the view shows up in get() here.
    uiextensions::Binding<bool> ownerFlag = uiextensions::Binding<bool>::stored(false);
    std::unique_ptr<QWidget> window;
    std::vector<std::string> loaded;
    int saveActions = 0;
};

TEST_F(CatalogSelectionViewTest, ButtonsFollowNewButtonIsDefaultAndCanEditDefault) {
    const auto clean = database.store<Target>("Clean");
    struct Case {
        bool newButton, isDefault, canEditDefault, editable;
    };
    // The last value of each case follows from the two before it: Rename and Delete are enabled
    // unless the catalog is a default one that may not be edited. For {true, true, false} that
    // gives false, for {false, true, true} it gives true.
    for (const auto& c : {Case{false, false, false, true}, Case{true, false, true, true}, Case{true, true, false, false},
                          Case{false, true, true, true}}) {
        SCOPED_TRACE(::testing::PrintToString(std::vector<bool>{c.newButton, c.isDefault, c.canEditDefault}));
        auto* view = picker(clean->uuid(), options(c.newButton, c.isDefault, c.canEditDefault));
        EXPECT_EQ(view->newButton()->isVisible(), c.newButton);
        // A hidden New button gets no place from the layout, so its x() says nothing; Save then
        // stands in as the leftmost button.
        const QPushButton* first = c.newButton ? view->newButton() : view->saveButton();
        EXPECT_LT(first->x(), view->copyButton()->x());
        EXPECT_LT(view->saveButton()->x(), view->copyButton()->x());
        EXPECT_LT(view->copyButton()->x(), view->renameButton()->x());
        EXPECT_LT(view->renameButton()->x(), view->deleteButton()->x());
        EXPECT_TRUE(view->copyButton()->isEnabled());
        // Enabled and visible are separate states, so this holds even in the cases where New is
        // hidden.
        EXPECT_TRUE(view->newButton()->isEnabled());
        EXPECT_EQ(view->renameButton()->isEnabled(), c.editable);
        EXPECT_EQ(view->deleteButton()->isEnabled(), c.editable);
    }
}

TEST_F(CatalogSelectionViewTest, SaveIsEnabledAndFilledWhileTheOwnerHasEditsAndASaveClearsTheOwnersFlag) {
    const auto clean = database.store<Target>("Clean");
    auto* view = picker(clean->uuid());
    EXPECT_EQ(view->uuidLabel()->text().toStdString(), clean->uuid().uuidString());
    EXPECT_EQ(view->pickerLabel()->text(), "Target");
    EXPECT_FALSE(view->saveButton()->isEnabled());
    // The Save of every chemistry window: the confirming tone, whose disabled look is grey.
    EXPECT_EQ(view->saveButton()->property("uiextensionsButtonTone").toInt(), int(uiextensions::ButtonTone::confirm));

    // Setting the owner's flag must enable Save by itself; the model's own signal is sent only
    // after that check.
    ownerFlag.set(true); // the owner edits the target
    EXPECT_TRUE(view->saveButton()->isEnabled());
    view->model()->catalogDidChange.send(true);
    // Lets pending layout and paint events run, so that the screenshot shows the enabled button.
    QApplication::processEvents();
    saveScreenshot(*window, "catalog-selection-unsaved");
    view->saveButton()->click();
    EXPECT_EQ(saveActions, 1);
    EXPECT_FALSE(ownerFlag.get());
    EXPECT_FALSE(view->saveButton()->isEnabled());
}

TEST_F(CatalogSelectionViewTest, PickingLoadsAtOnceOrAsksFirstAndCancelGoesBackToTheLoadedCatalog) {
    const auto alpha = database.store<Target>("alpha");
    const auto beta = database.store<Target>("Beta");
    const auto gamma = database.store<Target>("gamma");
    // No title was given in the test above and the label read "Target"; a title in the options
    // takes its place.
    auto* view = picker(alpha->uuid(), {.title = std::string("Target Catalog")});
    EXPECT_EQ(view->pickerLabel()->text(), "Target Catalog");
    // The order ignores case: by character code "Beta" (B is 66) would come before "alpha" (a is
    // 97).
    EXPECT_EQ(entries(*view->picker()), (std::vector<std::string>{"alpha", "Beta", "gamma"}));
    EXPECT_EQ(loaded, std::vector<std::string>{"alpha"});

    // With the owner's flag clear, the pick loads at once and asks nothing.
    view->pick(beta->uuid());
    EXPECT_EQ(loaded, (std::vector<std::string>{"alpha", "Beta"}));
    EXPECT_EQ(shownBox(), nullptr);

    ownerFlag.set(true);
    // pick() returns while the question is still open, so loaded keeps its two names until an
    // answer is given.
    view->pick(gamma->uuid());
    auto* reminder = shownBox();
    ASSERT_NE(reminder, nullptr);
    EXPECT_EQ(reminder->text(), "The are unsaved changes!");
    EXPECT_EQ(reminder->informativeText(), "If you don't save, all edits will be lost.");
    EXPECT_EQ(loaded.size(), 2u) << "nothing is loaded before the answer";
    answer("Cancel");
    // Cancel has to restore three things that could drift apart: the view's selection, the model's
    // catalog and the text in the combo box.
    EXPECT_EQ(view->selectedCatalogID(), beta->uuid());
    EXPECT_EQ(view->model()->catalogID.value(), beta->uuid());
    EXPECT_EQ(chosen(*view), "Beta");
    EXPECT_TRUE(ownerFlag.get()) << "the edits stay";
    EXPECT_EQ(shownBox(), nullptr);

    // The flag is still set after Cancel, so the same pick asks again; this time Ignore lets it
    // load.
    view->pick(gamma->uuid());
    answer("Ignore");
    EXPECT_EQ(loaded.back(), "gamma");
    EXPECT_EQ(chosen(*view), "gamma");
}

TEST_F(CatalogSelectionViewTest, AnUnlistedCatalogIsShownAsUnknownAndTheFailedLoadAsAnAlert) {
    database.store<Target>("Clean");
    // A random UUID matches no stored catalog, so the load fails while the view is being made and
    // the alert is up without any click.
    auto* view = picker(platform::UUID::random());
    EXPECT_EQ(view->picker()->itemText(0), "Unknown");
    EXPECT_EQ(view->picker()->currentIndex(), 0);
    EXPECT_EQ(view->uuidLabel()->text(), "");
    auto* alert = shownBox();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->text(), "Failed to load the Target!");
    EXPECT_EQ(alert->buttons().size(), 1);
    EXPECT_TRUE(loaded.empty());
}

TEST_F(CatalogSelectionViewTest, DeleteAsksAndThenPicksTheNextCatalog) {
    const auto ice = database.store<Target>("Ice");
    const auto metal = database.store<Target>("Metal");
    auto* view = picker(ice->uuid());
    view->deleteButton()->click();
    auto* question = shownBox();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->text(), "Do you really want to delete the catalog?");
    answer("Cancel");
    // Cancel must leave both entries in place, or the second round below would start from a
    // different list.
    EXPECT_EQ(entries(*view->picker()), (std::vector<std::string>{"Ice", "Metal"}));

    view->deleteButton()->click();
    answer("Yes");
    EXPECT_EQ(entries(*view->picker()), std::vector<std::string>{"Metal"});
    EXPECT_EQ(chosen(*view), "Metal");
    EXPECT_EQ(view->uuidLabel()->text().toStdString(), metal->uuid().uuidString());
}

TEST_F(CatalogSelectionViewTest, RenameSheetRefusesTheUnchangedNameAndRenamesToANewOne) {
    const auto ice = database.store<Target>("Ice");
    auto* view = picker(ice->uuid(), options(true));
    QApplication::processEvents();
    saveScreenshot(*window, "catalog-selection");
    // Opens the sheet, optionally types a name and confirms. Without a name the prefilled one
    // stays. It expects "Ice" in the field, so it can follow a refused rename but not a successful
    // one. A failed ASSERT leaves just this lambda, and the test goes on.
    const auto renameTo = [&](const std::optional<QString>& name) {
        view->renameButton()->click();
        auto* sheet = dynamic_cast<CatalogNameEditorDialog*>(uiextensions::shownSheet(window.get(), "renameCatalog"));
        ASSERT_NE(sheet, nullptr);
        EXPECT_TRUE(sheet->isModal());
        EXPECT_GE(sheet->minimumWidth(), 350);
        // Relies on the first item of the sheet's layout being the form layout; the static_cast
        // does not check that.
        const auto* label = qobject_cast<QLabel*>(
            static_cast<QFormLayout*>(sheet->layout()->itemAt(0)->layout())->labelForField(sheet->nameField()));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), "Target Name");
        EXPECT_EQ(sheet->nameField()->text(), "Ice");
        if (name) {
            // Typing adds to the prefilled text: without clearing, the field would read
            // "IceFrozen".
            sheet->nameField()->clear();
            QTest::keyClicks(sheet->nameField(), *name);
        }
        // The sheet must outlive the Return key, since OK is clicked on it next; posted deletions
        // are sent after both.
        QTest::keyClick(sheet->nameField(), Qt::Key_Return);
        sheet->okButton()->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(uiextensions::shownSheet(window.get(), "renameCatalog"), nullptr) << "the sheet closed";
    };
    renameTo(std::nullopt);
    EXPECT_EQ(entries(*view->picker()), std::vector<std::string>{"Ice"});
    EXPECT_EQ(shownBox(), nullptr) << "a refused name raises no alert";
    renameTo(QString("Frozen"));
    EXPECT_EQ(entries(*view->picker()), std::vector<std::string>{"Frozen"});
    // Reads the target back from the database, so the new name is proven stored and not merely
    // listed.
    EXPECT_EQ(Target::withUUID(ice->uuid(), chemistry::CatalogSource::dataBase)->name(), "Frozen");
}

TEST_F(CatalogSelectionViewTest, NewPicksTheNewCatalogAndAFailureIsShown) {
    const auto ice = database.store<Target>("Ice");
    auto* view = picker(ice->uuid(), options(true));
    view->newButton()->click();
    EXPECT_EQ(chosen(*view), "New");
    EXPECT_EQ(view->selectedCatalogID(), view->model()->catalogID.value());
    EXPECT_NE(view->selectedCatalogID(), ice->uuid());

    // Swapped in after New has succeeded, so that the save of the copy is what fails. The alert
    // names the copy, built from the current name "New" plus " Copy".
    chemistry::setProgramDatabase(chemistry::MockAppDataBase::shared());
    view->copyButton()->click();
    auto* alert = shownBox();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->text(), "Failed to save copied Target New Copy");
    EXPECT_EQ(alert->informativeText(), "Reference database error: No connection to reference data base");
}

// The owner's flag counts as the model's: while the owner has edits, New and Copy hand the loaded
// catalog to the owner's hook and store it before they pick the one they made; an owner that
// took its edits back (flag cleared again) gets neither.
TEST_F(CatalogSelectionViewTest, NewAndCopyStoreTheOwnersEditsFirst) {
    const auto ice = database.store<Target>("Ice");
    auto* view = picker(ice->uuid(), options(true));
    ownerFlag.set(true);
    ownerFlag.set(false);
    EXPECT_FALSE(view->model()->catalogDidChange.value());
    view->newButton()->click();
    EXPECT_EQ(saveActions, 0);
    for (auto* button : {view->newButton(), view->copyButton()}) {
        SCOPED_TRACE(button->text().toStdString());
        // Read before the click, because the click picks another catalog. In the second round the
        // source is the catalog that New made in the first.
        const auto source = view->model()->catalogUUIDString();
        ownerFlag.set(true);
        // The counter runs on across rounds, going from 0 to 1 for New and from 1 to 2 for Copy,
        // so each round compares with its own start.
        const int before = saveActions;
        button->click();
        EXPECT_EQ(saveActions, before + 1);
        EXPECT_FALSE(ownerFlag.get());
        EXPECT_FALSE(view->saveButton()->isEnabled());
        EXPECT_NE(view->model()->catalogUUIDString(), source);
    }
}

TEST_F(CatalogSelectionViewTest, TheCompositionPickerIsLabelledByItsKind) {
    const auto library = database.store<CompositionTypeLibrary>("Ices");
    // Made directly because picker() is fixed to Target. The view has no parent, so the test
    // deletes it at the end.
    auto* view = CatalogSelectionView::make<CompositionTypeLibrary>({}, library->uuid(), false, {});
    view->show();
    EXPECT_EQ(view->pickerLabel()->text(), "Composition Type Catalog");
    EXPECT_EQ(entries(*view->picker()), std::vector<std::string>{"Ices"});
    delete view;
}

} // namespace
} // namespace chemistryui
