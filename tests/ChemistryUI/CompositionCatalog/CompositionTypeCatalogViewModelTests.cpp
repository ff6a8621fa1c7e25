/*
 * Drives the composition catalog view model, and the dialog, form and selection models around it,
 * without opening a window. The fixture supplies a stored catalog named Rocks with the types Ice,
 * Silicate and Organic; a test loads it into a view model, edits through methods or observable
 * values, then reads back rows, flags, alerts and database records. Removed or reordered rows stay
 * in the model until they are written into a catalog, whereas edits and deletions of a type go to
 * the database at once, so several checks compare the two sides.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CompositionCatalogFixture.hpp"
#include "Chemistry/Catalogs/MockAppDataBase.hpp"
#include "ChemistryUI/CompositionCatalog/CompositionTypeEditorDialogModel.hpp"
#include "ChemistryUI/CompositionCatalog/CompositionTypeEditorViewModel.hpp"

namespace chemistryui {
namespace {

using chemistry::CompositionType;
using chemistry::CompositionTypeLibrary;

class CompositionTypeCatalogViewModelTest : public ::testing::Test, public testing::CompositionCatalogFixture {
protected:
    // The catalog handed to the model comes from stored(), not from the fixture's own rocks
    // object, so a test can edit it and compare with what the database holds by calling stored()
    // again.
    std::shared_ptr<CompositionTypeCatalogViewModel> loaded() {
        auto m = model();
        m->load(stored(*rocks));
        return m;
    }
    // Falls back to an empty string when no alert is set, so a missing alert shows up as a failed
    // title comparison instead of a dereferenced empty optional.
    static std::string alertTitle(const CompositionTypeCatalogViewModel& m) { return m.alert ? m.alert->title : ""; }
};

TEST_F(CompositionTypeCatalogViewModelTest, CountsAsChangedUntilTheFirstLoadWhichShowsTheCatalog) {
    auto m = model();
    EXPECT_EQ(m->compositionTypesCatalogID.value(), CompositionTypeLibrary::defaultLibraryUUID());
    const platform::UUID given;
    // The fixture's model carries the default library's ID, while an ID passed to the constructor
    // is kept as given.
    EXPECT_EQ(CompositionTypeCatalogViewModel(given, db.database, false, false).compositionTypesCatalogID.value(), given);
    EXPECT_TRUE(m->catalogDidChange.value());
    EXPECT_FALSE(m->compositionTypeCatalog());
    testing::CatalogNotifications<CompositionTypeLibrary> notices;
    // With no catalog loaded there is nothing to write: save() reports success and posts neither
    // the will nor the did notice.
    EXPECT_TRUE(m->save());
    EXPECT_TRUE(notices.posted().empty());

    // Sent before the load on purpose: the catalog's own flag is false, so a load that copied it
    // into the model would turn this true back to false and fail the check below.
    m->isDefault.send(true);
    m->load(stored(*rocks));
    EXPECT_EQ(names(*m), (std::vector<std::string>{"Ice", "Silicate", "Organic"}));
    EXPECT_EQ(m->selectedRowID.value(), ice.uuid);
    EXPECT_TRUE(m->privateAccess.value());
    EXPECT_TRUE(m->isDefault.value()) << "the default flag is not read from the catalog";
    EXPECT_FALSE(m->catalogDidChange.value());
    EXPECT_FALSE(m->compositionTypeCatalog()->isDefault()) << "loading writes no flag into the catalog";

    // A second load must clear the rows and the selection left over from Rocks. The ID the model
    // was built with survives both loads; it isn't taken from the loaded catalog.
    m->load(empty);
    EXPECT_TRUE(m->rows.value().empty());
    EXPECT_FALSE(m->selectedRowID.value());
    EXPECT_EQ(m->compositionTypesCatalogID.value(), CompositionTypeLibrary::defaultLibraryUUID());
}

// Sending a flag changes the loaded catalog object right away, without a save or writeRows. Rocks
// is loaded as private, so the first true repeats the current value and the false after it is the
// first real change.
TEST_F(CompositionTypeCatalogViewModelTest, FlagsAreWrittenIntoTheCatalogAtOnce) {
    auto m = loaded();
    m->privateAccess.send(true);
    EXPECT_FALSE(m->catalogDidChange.value()) << "the same value is no change";
    m->privateAccess.send(false);
    EXPECT_FALSE(m->compositionTypeCatalog()->privateAccess());
    EXPECT_TRUE(m->catalogDidChange.value());
    m->isDefault.send(true);
    EXPECT_TRUE(m->compositionTypeCatalog()->isDefault());
}

// The new selection depends on the position of the removed row, not on the row selected before:
// Ice is selected at first, yet removing Silicate selects Organic, which moved into its place.
// Organic is then the last row, so removing it falls back to Ice, and removing Ice leaves no
// selection.
TEST_F(CompositionTypeCatalogViewModelTest, RemovingSelectsTheFollowerThenTheLastThenNothing) {
    auto m = loaded();
    m->removeCompositionType(silicate.uuid);
    EXPECT_EQ(m->selectedRowID.value(), organic.uuid);
    m->removeCompositionType(organic.uuid);
    EXPECT_EQ(m->selectedRowID.value(), ice.uuid);
    m->removeCompositionType(ice.uuid);
    EXPECT_FALSE(m->selectedRowID.value());
    EXPECT_TRUE(m->catalogDidChange.value());
    EXPECT_EQ(m->compositionTypeCatalog()->catalogItems().size(), 3u) << "the catalog changes when rows are written";
}

TEST_F(CompositionTypeCatalogViewModelTest, AddingGoesAfterTheSelectionOrAtTheEnd) {
    auto m = loaded();
    std::vector<platform::UUID> scrolled;
    auto token = m->scrollToSubject.sink([&](const platform::UUID& id) { scrolled.push_back(id); });
    m->select(silicate.uuid);
    const auto dust = make("Dust", 2.0f);
    // The dialog's saveAction leads to an insertion straight after the selected Silicate. The new
    // row also becomes the selection and is the latest one asked to scroll into view.
    m->addDialog().saveAction(dust);
    EXPECT_EQ(names(*m), (std::vector<std::string>{"Ice", "Silicate", "Dust", "Organic"}));
    EXPECT_EQ(m->selectedRowID.value(), dust.uuid);
    EXPECT_EQ(scrolled.back(), dust.uuid);

    // A selected ID that matches no row gives no position to insert after, so the new row goes to
    // the end.
    m->selectedRowID.send(platform::UUID::random());
    m->addCompositionType(make("End", 1));
    EXPECT_EQ(names(*m).back(), "End");

    auto none = model();
    none->load(empty);
    none->addCompositionType(make("First", 1));
    EXPECT_EQ(names(*none), std::vector<std::string>{"First"});
}

TEST_F(CompositionTypeCatalogViewModelTest, AnEditReachesTheDatabaseAndKeepsEarlierEditsMarked) {
    auto m = loaded();
    auto denser = silicate;
    denser.density = 3.5f;
    m->updateCompositionType(denser);
    EXPECT_TRUE(m->catalogDidChange.value());
    EXPECT_FLOAT_EQ(chemistry::compositionType(*db.database, silicate.uuid)->density, 3.5f);
    EXPECT_FLOAT_EQ(m->selectedCompositionType.value().density, 3.5f);

    // Nothing differs now: the earlier edit stays marked.
    m->editDialog(denser).saveAction(denser);
    EXPECT_TRUE(m->catalogDidChange.value());

    // This type has no row in the catalog, so the update must not create a database record for it
    // as a side effect.
    auto unknown = make("Unknown", 1);
    m->updateCompositionType(unknown);
    EXPECT_FALSE(chemistry::compositionType(*db.database, unknown.uuid));

    // The mock database refuses the write. The row then keeps its old name and the catalog isn't
    // marked as changed, so the rows don't run ahead of what the database accepted.
    auto unreachable = model(chemistry::MockAppDataBase::shared());
    unreachable->load(stored(*rocks));
    auto renamed = ice;
    renamed.name = "Snow";
    unreachable->updateCompositionType(renamed);
    EXPECT_EQ(alertTitle(*unreachable), "Failed to write edited type");
    // A search backwards from position 0 can match only at the very start, so the result 0 means
    // the message begins with this text. The error's own wording after the colon is left open.
    EXPECT_EQ(unreachable->alert->message.value_or("").rfind("Failed to update Snow in reference database: ", 0), 0u);
    EXPECT_EQ(names(*unreachable).front(), "Ice");
    EXPECT_FALSE(unreachable->catalogDidChange.value());
}

TEST_F(CompositionTypeCatalogViewModelTest, RowsAreWrittenInTheirNewOrderAndSavedBetweenTheNotices) {
    auto m = loaded();
    // The target is counted in the list as it was before the move: moving row 0 to 3 puts Ice
    // behind the third row and gives Silicate, Organic, Ice.
    m->moveRows({0}, 3);
    EXPECT_EQ(names(*m), (std::vector<std::string>{"Silicate", "Organic", "Ice"}));
    EXPECT_TRUE(m->catalogDidChange.value());
    // writeRows fills whichever catalog it is given, so an unrelated library shows the new order
    // before anything is saved.
    CompositionTypeLibrary target;
    m->writeRows(target);
    ASSERT_EQ(target.catalogItems().size(), 3u);
    EXPECT_EQ(target.catalogItems()[0].uuid, silicate.uuid);

    testing::CatalogNotifications<CompositionTypeLibrary> notices;
    EXPECT_TRUE(m->save());
    EXPECT_EQ(notices.names(), (std::vector<std::string>{"will", "did"}));
    EXPECT_EQ(notices.posted().back().uuid, rocks->uuid());
    EXPECT_EQ(stored(*rocks)->catalogItems().front().uuid, silicate.uuid);

    // Without its table the write must fail. save() returns false and sets an alert, and the did
    // notice still closes the will notice, so observers that pair the two aren't left waiting.
    execute("DROP TABLE \"CompositionTypeLibraryTable\"");
    EXPECT_FALSE(m->save());
    EXPECT_EQ(notices.names(), (std::vector<std::string>{"will", "did", "will", "did"})) << "both, also on failure";
    EXPECT_EQ(alertTitle(*m), "Failed to save composition type catalog");
}

TEST_F(CompositionTypeCatalogViewModelTest, DatabaseTypesAreOfferedAllAndAddedAgainAndDeletedOnlyThere) {
    auto m = loaded();
    auto request = m->compositionTypeSelection();
    request.model->load();
    EXPECT_EQ(request.model->items.size(), chemistry::allCompositionTypes(*db.database).size())
        << "the catalog's own types too";
    EXPECT_EQ(request.model->title, "Add Composition Type");
    // Picking Ice again adds a second row with the same UUID, so a UUID doesn't identify a single
    // row. Unlike a removal, the addition is in the loaded catalog at once: 3 items become 4.
    request.onDismiss(ice);
    EXPECT_EQ(names(*m), (std::vector<std::string>{"Ice", "Silicate", "Organic", "Ice"}));
    EXPECT_EQ(m->compositionTypeCatalog()->catalogItems().size(), 4u);
    request.model->deleteType(organic.uuid);
    EXPECT_FALSE(chemistry::compositionType(*db.database, organic.uuid));
    EXPECT_TRUE(m->row(organic.uuid));

    auto unreachable = model(chemistry::MockAppDataBase::shared());
    auto empty = unreachable->compositionTypeSelection();
    EXPECT_EQ(alertTitle(*unreachable), "Failed to load database types");
    // After the failed load the panel gets a list that is present but empty, which differs from
    // having no list. The assert guards the dereference that follows.
    ASSERT_TRUE(empty.model->presentedTypes);
    EXPECT_TRUE(empty.model->presentedTypes->empty());
    unreachable->deleteTypeInDatabase(ice.uuid);
    EXPECT_EQ(alertTitle(*unreachable), "Failed to delete type");
    // The panel's refusal is said over the panel, which stays open; the window says nothing.
    unreachable->alert.reset();
    EXPECT_FALSE(empty.model->deleteType(ice.uuid));
    EXPECT_FALSE(unreachable->alert);
    ASSERT_TRUE(empty.model->alert.value());
    EXPECT_EQ(empty.model->alert.value()->title, "Failed to delete type");
}

// "Delete in DB" of a type a catalog lists asks first, naming the catalog; asking deletes
// nothing, and the deletion leaves no catalog naming the gone type.
TEST_F(CompositionTypeCatalogViewModelTest, DeletingAListedTypeInTheDatabaseAsksFirstAndLeavesNoListNamingIt) {
    auto m = loaded();
    auto request = m->compositionTypeSelection();
    const auto question = request.model->deletionQuestion(organic.uuid);
    ASSERT_TRUE(question);
    EXPECT_EQ(question->title, "Delete Organic from the reference database?");
    EXPECT_EQ(question->message, "It is held by 1 composition catalog: Rocks. Deleting removes it from every one of "
                                 "them. This cannot be undone.");
    EXPECT_TRUE(chemistry::compositionType(*db.database, organic.uuid)) << "asking deletes nothing";
    EXPECT_EQ(stored(*rocks)->catalogItems().size(), 3u);

    request.model->deleteType(organic.uuid);
    EXPECT_FALSE(chemistry::compositionType(*db.database, organic.uuid));
    EXPECT_TRUE(chemistry::compositionTypeLibrariesListing(*db.database, organic.uuid).empty());
    // This local list hides the fixture's names() helper, which reads a model's rows; here the
    // names come from the stored catalog instead.
    std::vector<std::string> names;
    for (const auto& item : stored(*rocks)->catalogItems()) names.push_back(item.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Ice", "Silicate"}));

    const auto loose = make("Loose", 2.0f);
    chemistry::saveCompositionType(*db.database, loose);
    EXPECT_FALSE(request.model->deletionQuestion(loose.uuid)) << "a type nothing uses goes at once";
}

TEST_F(CompositionTypeCatalogViewModelTest, TheEditorModelsKeepIdentityAndNeverForgetAChange) {
    auto type = ice;
    type.isDefault = true;
    CompositionTypeEditorDialogModel dialog;
    dialog.load(type);
    EXPECT_FALSE(dialog.didChange.value());
    auto edited = type;
    edited.name = "Snow";
    edited.uuid = platform::UUID::random();
    edited.isDefault = false;
    dialog.update(edited);
    EXPECT_TRUE(dialog.didChange.value());
    dialog.update(type);
    EXPECT_TRUE(dialog.didChange.value()) << "typing the old name back keeps Save enabled";
    EXPECT_EQ(dialog.compositionType.uuid, ice.uuid);
    EXPECT_TRUE(dialog.compositionType.isDefault);

    CompositionTypeEditorViewModel form;
    std::vector<CompositionType> reports;
    auto token = form.compositionTypeDidChangeSubject.sink([&](const CompositionType& t) { reports.push_back(t); });
    form.load(type);
    EXPECT_TRUE(reports.empty());
    // Four sends give three reports, because the repeated density is dropped. A report carries the
    // whole type, so the last one holds the new density, description and name together.
    form.density.send(1.0f);
    form.density.send(1.0f);
    form.typeDescription.send("frozen");
    form.name.send("Snow");
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports.back().name, "Snow");
    EXPECT_EQ(reports.back().typeDescription, "frozen");
    EXPECT_FLOAT_EQ(reports.back().density, 1.0f);
}

TEST_F(CompositionTypeCatalogViewModelTest, ThePanelTemplateListsCatalogTypesLessExcludedOnes) {
    CompositionTypeSelectionViewModel panel(std::nullopt, rocks->uuid(), false, std::vector<CompositionType>{ice},
                                            std::nullopt, "", {});
    panel.load();
    // Ice is excluded, which leaves two of the three types. Organic comes first although the
    // catalog lists Silicate before it, so the panel uses its own order, and its first item is
    // preselected.
    ASSERT_EQ(panel.items.size(), 2u);
    EXPECT_EQ(panel.items[0].name, "Organic");
    EXPECT_EQ(panel.selectedType->uuid, organic.uuid);
    CompositionTypeSelectionViewModel missing(std::nullopt, platform::UUID::random(), false, std::nullopt,
                                              std::nullopt, "", {});
    missing.load();
    EXPECT_EQ(missing.alert.value()->title, "Failed to load composition types!");
}

} // namespace
} // namespace chemistryui
