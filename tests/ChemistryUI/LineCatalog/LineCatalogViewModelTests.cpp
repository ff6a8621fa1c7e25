/*
 * Exercises the line catalog view model against a real test database: loading, sorting, filtering,
 * saving, copying, deleting, and the adding and editing of line types. The fixture stores one
 * catalog of four types, and each test opens one or more models on it, each standing for a window
 * of its own. A test changes a model, then checks three places that can differ: the model's rows,
 * its unsaved-changes flag, and what the database holds when read back or opened in a second
 * model. Failures are provoked by swapping a model's database pointer for a mock, after loading
 * where the rows are needed. Alerts stay set until they are taken, so a test takes each expected
 * one before it checks that no other came up.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../CatalogDatabaseFixture.hpp"
#include "../../Chemistry/LineTypes/LineTypeFixtures.hpp"
#include "Chemistry/Catalogs/MockAppDataBase.hpp"
#include "Platform/Concurrency/TestExecutor.hpp"
#include "Chemistry/Database/LineTypes/LineTypeLibraryTable.hpp"
#include "Chemistry/Database/LineTypes/ReferenceDatabaseLineTypeLibrary.hpp"
#include "Chemistry/Database/LineTypes/ReferenceDatabaseLineTypes.hpp"
#include "Chemistry/Libraries/ClusterTypeLibrary.hpp"
#include "Chemistry/Libraries/LineTypeLibrary.hpp"
#include "ChemistryUI/LineCatalog/LineCatalogViewModel.hpp"
#include "ChemistryUI/LineTypeEditor/LineTypeEditorViewModel.hpp"

namespace chemistryui {
namespace {

using chemistry::LineType;
using chemistry::LineTypeLibrary;
using customunits::IonType;
using Model = LineCatalogViewModel;
using Key = LineTypeCatalogComparator::Key;
using Names = std::vector<std::string>;

// The markup is parsed without a given mass, and the ion type is a cation unless stated. Two calls
// with the same markup give the same species under different uuids, which the duplicate tests rely
// on.
LineType namedType(const std::string& markup, const std::string& shortName, IonType ionType = IonType::cation) {
    auto type = LineType::fromDescriptiveString(markup, std::nullopt, ionType);
    type.shortName = shortName;
    return type;
}

// Three overloads reduce the model's filtered row pointers, its rows and plain line types to short
// names, so that order and content can be compared in one expectation. The nameless anion shows up
// as an empty string in these lists.
Names names(const std::vector<const Model::Row*>& rows) {
    Names found;
    for (const auto* row : rows) found.push_back(row->shortName());
    return found;
}
Names names(const std::vector<Model::Row>& rows) {
    Names found;
    for (const auto& row : rows) found.push_back(row.shortName());
    return found;
}
Names names(const std::vector<LineType>& types) {
    Names found;
    for (const auto& type : types) found.push_back(type.shortName);
    return found;
}

/// A reference database with one line catalog "Dust" of four line types, catalog order not mass
/// order: H₂O⁺ "H2O" (18), C⁺ "Carbon" (12), O⁻ "" (16, an anion without short name), Na⁺
/// "Sodium" (23).
class LineCatalogViewModelTest : public ::testing::Test {
protected:
    // The types are listed as water, carbon, oxide, sodium, which is not their mass order 18, 12,
    // 16, 23, so a test that sees them sorted knows that the model did it. The catalog is saved
    // here because the models read it from the database, not from this object.
    LineCatalogViewModelTest()
        : water(namedType("H!L2!NO", "H2O")), carbon(namedType("C", "Carbon")), oxide(namedType("O", "", IonType::anion)),
          sodium(namedType("Na", "Sodium")) {
        catalog = db.store<LineTypeLibrary>("Dust");
        catalog->setCatalogItems({water, carbon, oxide, sodium});
        catalog->save(std::nullopt, false);
    }
    // Every call makes an independent model on the same stored catalog, so a second call shows
    // what a reopened window would see. The undefined ion type lets cations and anions through
    // alike.
    std::shared_ptr<Model> loaded(IonType ionType = IonType::undefined, Model::Options options = {}) {
        auto model = Model::make(catalog->uuid(), db.database, ionType, options);
        model->loadLineCatalog();
        return model;
    }
    /// The alert's title and message, then cleared.
    std::pair<std::string, std::string> takeAlert(Model& model) {
        // This expectation does not stop the test, so a call without an alert goes on and returns
        // two empty strings, or the texts still held. Clearing both the alert and the flag
        // afterwards lets a later check of presentAlert speak for later steps only.
        EXPECT_TRUE(model.presentAlert.value());
        auto shown = model.alert ? std::pair{model.alert->title, model.alert->message.value_or("")} : std::pair<std::string, std::string>{};
        model.alert.reset();
        model.presentAlert.send(false);
        return shown;
    }

    // Declared first and so built first and destroyed last: the constructor stores the catalog in
    // this database, and the catalog pointer is released before it.
    testing::CatalogDatabase db;
    LineType water, carbon, oxide, sodium;
    std::shared_ptr<LineTypeLibrary> catalog;
};

// ---- Catalog ------------------------------------------------------------------------------------

TEST_F(LineCatalogViewModelTest, StartsOnAListedCatalogOrTheDefaultOne) {
    // An id that the database lists is taken over by make itself, before anything is loaded.
    EXPECT_EQ(Model::make(catalog->uuid(), db.database, IonType::cation, {})->lineCatalogID.value(), catalog->uuid());
    // Neither no id nor an id that no catalog has may leave the window pointing at nothing; both
    // fall back to the default catalog's id. That catalog is not loaded by make, hence the
    // placeholder title and the empty rows.
    for (const auto& id : {std::optional<platform::UUID>(), std::optional(platform::UUID::random())}) {
        const auto model = Model::make(id, db.database, IonType::cation, {});
        EXPECT_EQ(model->lineCatalogID.value(), LineTypeLibrary::defaultLibraryUUID());
        EXPECT_EQ(model->windowTitle.value(), "Unknown Line Catalog");
        EXPECT_TRUE(model->rows().empty());
    }
}

TEST_F(LineCatalogViewModelTest, LoadingMakesSortedRowsSelectsTheFirstAndLinksTheClusterCatalog) {
    const auto model = loaded();
    // Without a chosen sort order the rows come by rising mass: carbon 12, the nameless anion 16,
    // water 18, sodium 23.
    EXPECT_EQ(names(model->rows()), (Names{"Carbon", "", "H2O", "Sodium"}));
    EXPECT_EQ(model->windowTitle.value(), "Dust");
    EXPECT_FALSE(model->catalogDidChange.value());
    EXPECT_EQ(model->selectedLineType.value().uuid, carbon.uuid);
    EXPECT_FALSE(model->selectedRowID.value()) << "loading selects the line type, not the row";
    EXPECT_EQ(model->clusterCatalogID.value(), chemistry::ClusterTypeLibrary::defaultLibraryUUID())
        << "no link: the default cluster catalog";

    const auto clusters = db.store<chemistry::ClusterTypeLibrary>("Clusters");
    catalog->setClusterCatalogUUID(clusters->uuid());
    catalog->save(std::nullopt, false);
    // Selecting the catalog that is shown already reads it again, which is how the link written
    // through the other object reaches this model.
    model->selectLineCatalog(catalog->uuid());
    EXPECT_EQ(model->clusterCatalogID.value(), clusters->uuid());
}

TEST_F(LineCatalogViewModelTest, AFailedLoadKeepsRowsAndTitle) {
    const auto model = loaded();
    // Sending an id only names the catalog to load; the rows and the title change once a load
    // succeeds. Here the load fails, so the four rows of "Dust" stay beside the unknown id.
    model->lineCatalogID.send(platform::UUID::random());
    model->loadLineCatalog();
    EXPECT_EQ(takeAlert(*model).first, "Failed to load the line catalog!");
    EXPECT_EQ(model->rows().size(), 4u);
    EXPECT_EQ(model->windowTitle.value(), "Dust");
}

TEST_F(LineCatalogViewModelTest, FilteredRowsByIonTypeThenShortNameOrIonName) {
    const auto model = loaded();
    struct Case {
        IonType ionType;
        std::string filter;
        Names shown;
    };
    // Both conditions must hold for a row to be shown. The text match is case-sensitive, so "h"
    // finds nothing although "H2O" is there, and "H2" finds water by its short name. "O" finds two
    // rows, but with the cation type set as well only water is left.
    for (const auto& c : {Case{IonType::undefined, "", {"Carbon", "", "H2O", "Sodium"}},
                          Case{IonType::cation, "", {"Carbon", "H2O", "Sodium"}}, Case{IonType::anion, "", {""}},
                          Case{IonType::undefined, "h", {}}, Case{IonType::undefined, "H2", {"H2O"}},
                          Case{IonType::undefined, "O", {"", "H2O"}} /* the anion by its ion name "O⁻" */,
                          Case{IonType::cation, "O", {"H2O"}},
                          // A short name does not hide the formula: "Na" finds "Sodium", "C" the
                          // carbon, and the anion "O⁻" beside water.
                          Case{IonType::undefined, "Na", {"Sodium"}}, Case{IonType::cation, "C", {"Carbon"}}}) {
        // All cases run on one model, so each also shows that a new ion type or filter replaces
        // the one before it instead of narrowing it further.
        model->ionType.send(c.ionType);
        model->filter.send(c.filter);
        EXPECT_EQ(names(model->filteredRows()), c.shown) << c.filter;
    }
}

TEST_F(LineCatalogViewModelTest, ANewSortOrderReSortsTheRowsAtOnce) {
    const auto model = loaded();
    struct Case {
        LineTypeCatalogComparator comparator;
        Names order;
    };
    // The cases build on each other. The mass case leaves Sodium, H2O, "", Carbon, and the stable
    // sort by sign then moves only the anion: Sodium, H2O, Carbon, "". In the last case the sort
    // uses the short name where there is one, which is why the sodium row comes after "O⁻" as
    // "Sodium"; as "Na" it would come before it.
    for (const auto& c : {Case{{Key::shortName, true}, {"", "Carbon", "H2O", "Sodium"}},
                          Case{{Key::mass, false}, {"Sodium", "H2O", "", "Carbon"}},
                          Case{{Key::ionSign, true}, {"Sodium", "H2O", "Carbon", ""}} /* "+" before "-", stable */,
                          Case{{Key::ionName, true}, {"Carbon", "H2O", "", "Sodium"}} /* "O⁻" sorts after "H2O" */}) {
        model->sortOrder.send({c.comparator});
        EXPECT_EQ(names(model->rows()), c.order);
    }
}

TEST_F(LineCatalogViewModelTest, SaveWritesTheRowsByMassBetweenTheNotifications) {
    // Has to exist before the save, since it records the notices posted while it lives.
    testing::CatalogNotifications<LineTypeLibrary> notices;
    const auto model = loaded();
    // Falling mass is chosen to differ from the order expected in the store. The window shows
    // Sodium, H2O, Carbon at the save, yet the list read back is Carbon, H2O, Sodium: the display
    // order is not what gets written.
    model->sortOrder.send({{Key::mass, false}});
    model->deleteLineType(oxide.uuid);
    ASSERT_TRUE(model->catalogDidChange.value());
    EXPECT_TRUE(model->saveCatalog());
    EXPECT_FALSE(model->catalogDidChange.value());
    EXPECT_EQ(notices.names(), (Names{"will", "did"}));
    EXPECT_EQ(notices.posted().front().uuid, catalog->uuid());
    // Reads the catalog from the database source, so the check does not lean on the model's own
    // rows.
    const auto stored = LineTypeLibrary::withUUID(catalog->uuid(), false, chemistry::CatalogSource::dataBase);
    EXPECT_EQ(names(stored->catalogItems()), (Names{"Carbon", "H2O", "Sodium"}));

    // A store that fails: the will-change notice only, the changes stay unsaved.
    model->deleteLineType(water.uuid);
    // Only the pointer is swapped; the rows and the pending deletion of water stay in the model.
    // The real database is put back after the attempt, and the flag must still be set so that the
    // user can save again.
    model->database = chemistry::MockAppDataBase::shared();
    EXPECT_FALSE(model->saveCatalog());
    model->database = db.database;
    EXPECT_EQ(takeAlert(*model).first, "Failed to save line catalog Dust");
    EXPECT_TRUE(model->catalogDidChange.value());
    // The third entry belongs to the failed attempt. Observers of the will-change notice therefore
    // cannot count on a did-change notice to follow.
    EXPECT_EQ(notices.names(), (Names{"will", "did", "will"}));

    // With no id the model never loaded a catalog, and save must cope with that state without
    // throwing.
    const auto none = Model::make(std::nullopt, db.database, IonType::cation, {});
    EXPECT_NO_THROW(none->save()) << "nothing to save without a catalog";
}

// A window left open while maintenance (or another window) changes the stored catalog and its
// line types writes back only what it changed itself, onto the catalog as it is stored then.
TEST_F(LineCatalogViewModelTest, ASaveWritesOnlyTheWindowsChangesOntoTheCatalogAsStoredNow) {
    // Opened before all the changes below, so this window holds the old values of carbon, sodium
    // and oxide throughout. A save that wrote its rows back whole would undo those changes.
    const auto model = loaded();
    auto renamed = *chemistry::lineType(*db.database, carbon.uuid);
    renamed.iuapacName = "carbon(1+)";
    chemistry::saveLineType(*db.database, renamed);
    // Sodium is changed in the store and never touched in the window, so the flag set here has to
    // outlive the window's save even though its own row still says otherwise.
    auto flagged = *chemistry::lineType(*db.database, sodium.uuid);
    flagged.isDefault = true;
    chemistry::saveLineType(*db.database, flagged);
    const auto oxygen = namedType("O", "Oxygen", IonType::anion);
    chemistry::saveLineType(*db.database, oxygen);
    // Moves every listing of oxide to oxygen and removes oxide. The stored catalog now lists
    // water, carbon, oxygen and sodium, while the window still shows oxide.
    chemistry::replaceLineTypes(*db.database, {oxide}, oxygen.uuid); // merged away meanwhile
    const auto picked = namedType("Mg", "Magnesium");
    chemistry::saveLineType(*db.database, picked);

    // From here on the window makes its own changes: water out, iron and magnesium in, and the
    // private flag set. Only these are to be carried over to the stored catalog.
    model->deleteLineType(water.uuid);
    model->addLineType(namedType("Fe", "Iron")); // new: not stored before the save
    model->addDatabaseType(picked);
    // The window now holds a pending addition of a type that no longer exists in the database. The
    // save has to drop it; writing it from the window's copy would bring back a type that was
    // merged away.
    chemistry::replaceLineTypes(*db.database, {picked}, oxygen.uuid); // gone before the save
    model->setPrivateAccess(true);
    ASSERT_TRUE(model->saveCatalog());

    const auto reopened = loaded();
    // Stored list water, carbon, oxygen, sodium, less water, plus iron, with magnesium dropped,
    // sorted by mass: carbon 12, oxygen 16, sodium 23, iron 56. Oxygen is there although this
    // window never saw it before the save.
    EXPECT_EQ(names(reopened->rows()), (Names{"Carbon", "Oxygen", "Sodium", "Iron"}));
    const auto* carbonRow = reopened->row(carbon.uuid);
    ASSERT_NE(carbonRow, nullptr);
    EXPECT_EQ(carbonRow->lineType.iuapacName, "carbon(1+)");
    EXPECT_TRUE(chemistry::lineType(*db.database, sodium.uuid)->isDefault);
    EXPECT_FALSE(chemistry::lineType(*db.database, oxide.uuid)) << "the merged-away type is not written back";
    EXPECT_FALSE(chemistry::lineType(*db.database, picked.uuid));
    EXPECT_TRUE(reopened->privateAccess());
    // After saving, the window takes over the merged result, so its next change starts from the
    // stored list and not from its old one.
    EXPECT_EQ(names(model->rows()), names(reopened->rows())) << "the saving window shows the catalog as saved";
}

// Another window's Save and rename of the catalog reach a window without unsaved edits (rows and
// title); one with edits keeps them. A catalog made in one window is offered by every picker.
TEST_F(LineCatalogViewModelTest, AWindowWithoutEditsFollowsAnotherWindowsSaveAndEveryPickerItsCatalogs) {
    // Installed before the windows open. What one window's save sets off in the others is run by
    // runUntilIdle, so the other windows are checked only after that call.
    const auto executor = platform::TestExecutor::install();
    const auto saving = loaded(), following = loaded(), editing = loaded();
    // One pending deletion is enough to make this the window with edits, which must not be
    // reloaded over. The selection made in the following window next checks that a reload keeps a
    // selected row that is still listed.
    editing->deleteLineType(sodium.uuid);
    following->selectedRowID.send(carbon.uuid);

    saving->deleteLineType(water.uuid);
    // The save removes water from the stored catalog; the rename after it is written at once
    // without another save. One run of the executor delivers both to the other windows.
    ASSERT_TRUE(saving->saveCatalog());
    saving->renameCatalog("Dust 2027");
    executor->runUntilIdle();

    EXPECT_EQ(names(following->rows()), (Names{"Carbon", "", "Sodium"})) << "the removed type is gone";
    EXPECT_EQ(following->windowTitle.value(), "Dust 2027");
    EXPECT_EQ(following->selectedRowID.value(), carbon.uuid) << "the selection stays where it is listed";
    EXPECT_FALSE(following->catalogDidChange.value());
    // The window with edits shows its own deletion of sodium and still lists water, which the
    // saving window removed. Its picker is updated apart from its rows, as the renamed entry
    // shows.
    EXPECT_EQ(names(editing->rows()), (Names{"Carbon", "", "H2O"})) << "unsaved edits stay";
    EXPECT_TRUE(editing->catalogDidChange.value());
    // Finds the name under which a window's picker offers the catalog. An empty result means that
    // it is not offered, which the check after the deletion uses.
    const auto listedAs = [this](const Model& model) {
        for (const auto& [name, id] : model.lineCatalogMapping)
            if (id == catalog->uuid()) return name;
        return std::string();
    };
    EXPECT_EQ(listedAs(*following), "Dust 2027");
    EXPECT_EQ(listedAs(*editing), "Dust 2027") << "the picker of a window with edits follows the rename too";

    saving->newCatalog();
    executor->runUntilIdle();
    // newCatalog moves the window that calls it to the new catalog, so its current id is the one
    // that the other pickers must now offer.
    const auto made = saving->lineCatalogID.value();
    ASSERT_NE(made, catalog->uuid());
    for (const auto* model : {following.get(), editing.get()})
        EXPECT_TRUE(std::any_of(model->lineCatalogMapping.begin(), model->lineCatalogMapping.end(),
                                [&](const auto& entry) { return entry.second == made; }));
    EXPECT_EQ(following->lineCatalogID.value(), catalog->uuid()) << "the others stay on their catalog";

    // A deletion too: no picker offers the deleted catalog; a window that shows it keeps its rows
    // and says nothing of a failed load.
    saving->selectLineCatalog(catalog->uuid());
    // Deletes the catalog that the window is showing. The window had moved to the new catalog, so
    // it has to select "Dust" again first, or the wrong one would go.
    saving->deleteCatalog();
    executor->runUntilIdle();
    for (const auto* model : {following.get(), editing.get()})
        EXPECT_EQ(listedAs(*model), "") << "the deleted catalog is not offered";
    // These are still the rows of the last successful load. The catalog can no longer be read, and
    // the window must take that as a deletion and not raise the alert for a failed load.
    EXPECT_EQ(names(following->rows()), (Names{"Carbon", "", "Sodium"}));
    EXPECT_FALSE(following->presentAlert.value());
    EXPECT_TRUE(editing->catalogDidChange.value());
}

// A merge into a type the catalog lists already leaves it listed once, and a list that names a
// type twice (written so by earlier builds) is read with each type once.
TEST_F(LineCatalogViewModelTest, AMergeIntoAListedTypeKeepsItOnce) {
    // Replacing oxide by carbon in the list water, carbon, oxide, sodium would name carbon twice;
    // the row check expects it once.
    chemistry::replaceLineTypes(*db.database, {oxide}, carbon.uuid);
    auto model = loaded();
    EXPECT_EQ(names(model->rows()), (Names{"Carbon", "H2O", "Sodium"}));
    // Writes the list straight into the table, past the code that keeps types unique. Carbon is
    // named first and last, and sodium is left out, so a correct load gives exactly Carbon and
    // H2O.
    db.database->perform([&](referencedatabase::Connection& c) {
        chemistry::LineTypeLibraryTable::updateLineTypeUUIDs({carbon.uuid, water.uuid, carbon.uuid}, catalog->uuid(), c);
    });
    model = loaded();
    EXPECT_EQ(names(model->rows()), (Names{"Carbon", "H2O"}));
}

TEST_F(LineCatalogViewModelTest, LoadSaveAndDeleteUseTheWindowsDatabaseNotTheModulesOne) {
    // The module's catalogs now live in another database; the window keeps to its own.
    const testing::CatalogDatabase other;
    const auto model = loaded();
    ASSERT_EQ(model->windowTitle.value(), "Dust");
    // The picker's list has to come from the window's database as well: "Dust" exists only there,
    // not in the one the module uses now.
    EXPECT_TRUE(std::any_of(model->lineCatalogMapping.begin(), model->lineCatalogMapping.end(),
                            [&](const auto& entry) { return entry.second == catalog->uuid(); }));
    model->deleteLineType(oxide.uuid);
    ASSERT_TRUE(model->saveCatalog());
    // Passes the database explicitly instead of asking the module for its current one, which would
    // look in the other database.
    const auto stored = chemistry::lineTypeLibrary(*db.database, catalog->uuid());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->catalogItems.size(), 3u);
    // A save that went through the module's database would have left the catalog here.
    EXPECT_FALSE(chemistry::containsLineTypeLibrary(*other.database, catalog->uuid()));
    model->deleteCatalog();
    EXPECT_FALSE(chemistry::containsLineTypeLibrary(*db.database, catalog->uuid()));
}

TEST_F(LineCatalogViewModelTest, NewCopyRenameAndDelete) {
    const auto model = loaded();
    model->newCatalog();
    EXPECT_EQ(model->windowTitle.value(), "New Catalog");
    EXPECT_TRUE(model->rows().empty());
    // Kept until the end of the test, where the new catalog is looked for after another one has
    // been deleted.
    const auto created = model->lineCatalogID.value();

    model->selectLineCatalog(catalog->uuid());
    // Left unsaved on purpose. copyCatalog has to save the pending flag to the original before it
    // moves the window to the copy, or the change would be lost; the copy itself does not take the
    // flag over.
    model->setIsDefault(true);
    model->copyCatalog();
    EXPECT_EQ(model->windowTitle.value(), "Dust Copy");
    EXPECT_NE(model->lineCatalogID.value(), catalog->uuid());
    const auto firstCopy = model->lineCatalogID.value();
    // The original is selected again before each copy, otherwise the copy would be made from the
    // copy. "Dust Copy" is taken by then, so the numbering goes on with 2 and then 3.
    for (const auto* name : {"Dust Copy 2", "Dust Copy 3"}) {
        model->selectLineCatalog(catalog->uuid());
        model->copyCatalog();
        EXPECT_EQ(model->windowTitle.value(), name) << "each copy is named apart from the others";
    }
    model->selectLineCatalog(firstCopy);
    EXPECT_EQ(model->rows().size(), 4u);
    EXPECT_FALSE(model->isDefault()) << "a copy is never the default catalog";
    EXPECT_NE(LineTypeLibrary::withUUID(model->lineCatalogID.value(), false, chemistry::CatalogSource::dataBase)->identifier(),
              LineTypeLibrary::withUUID(catalog->uuid(), false, chemistry::CatalogSource::dataBase)->identifier())
        << "a catalog of its own identifier";
    EXPECT_TRUE(LineTypeLibrary::withUUID(catalog->uuid(), false, chemistry::CatalogSource::dataBase)->isDefault())
        << "the pending change was saved first";

    // No name at all is ignored. The next call asks for a name that the original holds, and the
    // alert names the catalog as it is still called, "Dust Copy".
    model->renameCatalog(std::nullopt);
    model->renameCatalog("Dust");
    EXPECT_EQ(takeAlert(*model), (std::pair<std::string, std::string>{
                                     "Failed to rename line catalog Dust Copy",
                                     "The name Dust is already in use. Choose another name."}));
    EXPECT_EQ(LineTypeLibrary::withUUID(model->lineCatalogID.value(), false, chemistry::CatalogSource::dataBase)->name(),
              "Dust Copy");
    EXPECT_EQ(model->windowTitle.value(), "Dust Copy") << "a refused name is no title";
    // Makes an unsaved change before the rename, to show that renaming neither writes it nor
    // clears its flag. The stored copy keeps 4 types while the window shows 3.
    model->deleteLineType(carbon.uuid);
    model->renameCatalog("Ice");
    EXPECT_EQ(model->windowTitle.value(), "Ice") << "the window is titled by the new name at once";
    EXPECT_TRUE(model->catalogDidChange.value());
    const auto renamed = LineTypeLibrary::withUUID(model->lineCatalogID.value(), false, chemistry::CatalogSource::dataBase);
    EXPECT_EQ(renamed->name(), "Ice");
    EXPECT_EQ(renamed->catalogItems().size(), 4u) << "only the name is written; the delete waits for Save";
    // Names are compared and stored without the white space around them.
    model->renameCatalog("Dust ");
    // The trailing space is removed before the comparison, so "Dust " collides with "Dust", and
    // the message quotes the trimmed name.
    EXPECT_EQ(takeAlert(*model).second, "The name Dust is already in use. Choose another name.");
    model->renameCatalog("  Ice 2 ");
    EXPECT_EQ(LineTypeLibrary::withUUID(model->lineCatalogID.value(), false, chemistry::CatalogSource::dataBase)->name(),
              "Ice 2");
    model->renameCatalog("   ");
    // White space alone trims to nothing and is treated like no name: neither an alert nor a
    // rename.
    EXPECT_FALSE(model->presentAlert.value()) << "no name: nothing happens";

    // Deleting the last catalog of the list opens the first one.
    const auto& list = model->lineCatalogMapping;
    ASSERT_FALSE(list.empty());
    // Both ids are copied out now, because the list is a reference to the model's own mapping,
    // which changes with the deletion.
    const auto last = list.back().second;
    const auto first = list.front().second;
    model->selectLineCatalog(last);
    model->deleteCatalog();
    EXPECT_EQ(model->lineCatalogID.value(), first);
    EXPECT_TRUE(std::none_of(model->lineCatalogMapping.begin(), model->lineCatalogMapping.end(),
                             [&](const auto& entry) { return entry.second == last; }));
    EXPECT_FALSE(LineTypeLibrary::exists(last, false));
    // The list's order decides which catalog is last, and it may be the one created at the start.
    // Then it is rightly gone; otherwise it must have survived the deletion.
    EXPECT_TRUE(LineTypeLibrary::exists(created, false) || last == created);
}

TEST_F(LineCatalogViewModelTest, TheClusterLinkChangesOnlyForAnotherCatalog) {
    const auto model = loaded();
    const auto clusters = db.store<chemistry::ClusterTypeLibrary>("Clusters");
    // The link is set in two places that must agree, the id shown by the window and the line
    // catalog that gets saved, and the change waits for a save.
    model->selectClusterCatalog(clusters->uuid());
    EXPECT_EQ(model->clusterCatalogID.value(), clusters->uuid());
    EXPECT_EQ(model->lineCatalog->clusterCatalogUUID(), clusters->uuid());
    EXPECT_TRUE(model->catalogDidChange.value());
    // Clears the flag, so the next two steps can show that neither the catalog already linked nor
    // an unknown one sets it again.
    ASSERT_TRUE(model->saveCatalog());
    model->selectClusterCatalog(clusters->uuid());
    EXPECT_FALSE(model->catalogDidChange.value()) << "the catalog already linked keeps the link and the flag";
    model->selectClusterCatalog(platform::UUID::random());
    EXPECT_EQ(takeAlert(*model).first, "Failed to load the cluster catalog!");
    // The new link is taken over only if its catalog can be loaded, so the earlier one stays in
    // place after the failure.
    EXPECT_EQ(model->clusterCatalogID.value(), clusters->uuid());
    EXPECT_FALSE(model->catalogDidChange.value());
}

TEST_F(LineCatalogViewModelTest, FlagsAndDescription) {
    const auto model = loaded(IonType::undefined);
    EXPECT_FALSE(model->isReadOnly());
    // The lock takes effect with the flag itself, before any save. From here on this window
    // refuses changes of its flags, which the private-access step below checks.
    model->setIsDefault(true);
    EXPECT_TRUE(model->catalogDidChange.value());
    EXPECT_TRUE(model->isReadOnly());
    EXPECT_FALSE(loaded(IonType::undefined, {.canEditDefault = true})->isReadOnly());
    model->setPrivateAccess(true);
    EXPECT_FALSE(model->privateAccess()) << "the locked catalog takes no change of its flags";
    EXPECT_EQ(model->catalogDescription(), "ID: " + model->lineCatalog->identifier());
    // Set directly on the catalog object, after the lock. The description is put together on each
    // call, so it shows the change without a reload.
    model->lineCatalog->setNameIDL("");
    EXPECT_EQ(model->catalogDescription(), "ID: " + model->lineCatalog->identifier() + " IDL Name: ");
    EXPECT_EQ(Model::make(std::nullopt, db.database, IonType::cation, {})->catalogDescription(), "");
}

// ---- Line types ---------------------------------------------------------------------------------

TEST_F(LineCatalogViewModelTest, AddingADuplicateOfAStoredTypeAddsTheStoredOneOnce) {
    const auto model = loaded();
    std::vector<platform::UUID> scrolled;
    // Records every scroll request. For one added type two are expected: one from the changed
    // selection and one asked for explicitly.
    const auto subscription = model->scrollToSubject.sink([&](const platform::UUID& id) { scrolled.push_back(id); });
    const auto potassium = namedType("K", "Potassium");
    // Has to be stored before the add below, because a duplicate is looked for in the database,
    // not just among the catalog's rows.
    chemistry::saveLineType(*db.database, potassium);

    // Same molecule, ion type and charge under a new identity: the stored type is added.
    model->addLineType(namedType("K", "typed"));
    const auto [title, message] = takeAlert(*model);
    EXPECT_EQ(title, "This line type already exists in reference database!");
    // The message names the uuid of the stored type. The identity made for the typed one is given
    // up, so no second potassium comes into being.
    EXPECT_EQ(message, "Will add database type " + potassium.formula() + " (" + potassium.uuid.uuidString() + ") instead!");
    EXPECT_EQ(model->selectedRowID.value(), potassium.uuid);
    EXPECT_EQ(std::count(scrolled.begin(), scrolled.end(), potassium.uuid), 2) << "selected, then asked again";

    // A type the catalog holds already (as the stored match, or itself) is only selected.
    const auto rows = model->rows().size();
    // The stored match of this one is water, which the catalog lists already. That gives the other
    // alert and a selection, but no row.
    model->addLineType(namedType("H!L2!NO", "typed"));
    EXPECT_EQ(takeAlert(*model),
              (std::pair<std::string, std::string>{"This line type is already in the catalog!",
                                                   "The catalog holds the database type " + water.formula() + " (" +
                                                       water.uuid.uuidString() + ") already."}));
    EXPECT_EQ(model->selectedRowID.value(), water.uuid);
    // Adding types by the identity they already have in the catalog needs no warning: both calls
    // only move the selection, which ends on sodium.
    model->addLineType(potassium);
    model->addDatabaseType(sodium);
    EXPECT_FALSE(model->presentAlert.value());
    EXPECT_EQ(model->selectedRowID.value(), sodium.uuid);
    EXPECT_EQ(model->rows().size(), rows);

    // An unknown structure matches by its descriptive string.
    auto unknown = LineType::fromDescriptiveString("Dust grain", 50.0, IonType::cation);
    // The text is not a formula, so the type has no known structure and gets its mass of 50 from
    // the call. Without a molecule to compare, a duplicate can be found by its text alone.
    ASSERT_TRUE(unknown.unknownStructure);
    chemistry::saveLineType(*db.database, unknown);
    auto unknownCopy = unknown;
    unknownCopy.uuid = platform::UUID::random();
    model->addLineType(unknownCopy);
    EXPECT_EQ(takeAlert(*model).first, "This line type already exists in reference database!");
    EXPECT_EQ(model->selectedRowID.value(), unknown.uuid);
    // Additions go into their place in the mass order and not to the end, so the rows need no new
    // sort by the caller.
    EXPECT_TRUE(std::is_sorted(model->rows().begin(), model->rows().end(),
                               [](const auto& a, const auto& b) { return a.mass() < b.mass(); }));
    EXPECT_TRUE(model->catalogDidChange.value());
    // Four types from the fixture, plus potassium and the dust grain. The copies and the repeated
    // additions have left nothing behind.
    EXPECT_EQ(model->lineCatalog->catalogItems().size(), 6u);

    ASSERT_TRUE(model->saveCatalog());
    const auto stored = chemistry::lineTypeLibrary(*db.database, catalog->uuid());
    ASSERT_TRUE(stored);
    std::vector<platform::UUID> listed;
    for (const auto& type : stored->catalogItems) listed.push_back(type.uuid);
    // Sorting puts equal uuids next to each other, so a search for equal neighbours finds any type
    // that is listed twice.
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(std::adjacent_find(listed.begin(), listed.end()), listed.end()) << "each line type once";
    EXPECT_EQ(listed.size(), 6u);

    // A look-up that fails adds nothing.
    // Loaded from the window's database, which then loses its connection.
    const auto offline = Model::make(catalog->uuid(), db.database, IonType::undefined, {});
    offline->loadLineCatalog();
    const auto loadedRows = offline->rows().size();
    // Swapped after the load, so the rows are there and only the look-up of the new type fails.
    // Adding it unchecked could create a duplicate, hence it is refused altogether.
    offline->database = chemistry::MockAppDataBase::shared();
    offline->addLineType(namedType("Ca", "typed"));
    EXPECT_EQ(takeAlert(*offline).first, "Failed to look up new type in database!");
    EXPECT_EQ(offline->rows().size(), loadedRows);
    // No type at all is ignored, and the row count stays the same.
    offline->addLineType(std::nullopt);
    EXPECT_EQ(offline->rows().size(), loadedRows);
}

// The road of a new line type through the editor: SMILES, PubChem and InChI typed on the
// Molecule tab before the formula reach the database and come back on reopening.
TEST_F(LineCatalogViewModelTest, IdentifiersTypedBeforeTheFormulaAreStored) {
    const auto model = loaded();
    LineTypeEditorViewModel editor(false);
    // The editor starts from the type that the model hands out for a new line, as it does when the
    // user adds one.
    editor.setLineType(model->newLineType());
    editor.setSmiles("[K+]");
    editor.setPubChem("813");
    editor.setInChI("InChI=1S/K/q+1");
    // The order is the point of the test: the molecule is set last, and it must not reset the
    // three identifiers typed before it.
    editor.setMolecule(chemistry::Molecule::fromDescriptiveString("!U39!NK", 0));
    model->addLineType(editor.lineType());
    ASSERT_TRUE(model->saveCatalog());

    const auto reopened = loaded();
    // Looked up by the editor's uuid, so the row is found only if the type was added under its own
    // identity and not replaced by a stored one.
    const auto* row = reopened->row(editor.lineType().uuid);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->lineType.smiles, "[K+]");
    EXPECT_EQ(row->lineType.pubChem, "813");
    EXPECT_EQ(row->lineType.inChI, "InChI=1S/K/q+1");
}

TEST_F(LineCatalogViewModelTest, TheDatabasePickerOffersStoredTypesAboveTheThresholdWithoutTheCatalogsOwn) {
    auto rare = namedType("!U13!NC", "rare");
    rare.abundance = 0.01; // exactly the threshold: left out
    auto common = namedType("K", "Potassium");
    common.abundance = 0.9;
    auto anion = namedType("F", "Fluoride", IonType::anion);
    anion.abundance = 1;
    for (const auto& type : {rare, common, anion}) chemistry::saveLineType(*db.database, type);
    // Read back from the database instead of reusing 0.01, so the threshold equals the stored
    // value exactly, whatever storing does to it. That makes this a test of the limit itself: an
    // abundance has to lie above it to be offered.
    const double threshold = chemistry::lineType(*db.database, rare.uuid)->abundance;

    const auto model = loaded(IonType::cation, {.minimumAbundance = threshold});
    const auto values = model->databaseSelectionValues();
    EXPECT_EQ(values.title, "Add Line");
    EXPECT_EQ(values.ionType, IonType::cation);
    ASSERT_TRUE(values.presentedTypes);
    Names offered = names(*values.presentedTypes);
    EXPECT_NE(std::find(offered.begin(), offered.end(), "Potassium"), offered.end());
    EXPECT_EQ(std::find(offered.begin(), offered.end(), "rare"), offered.end());
    EXPECT_EQ(std::find(offered.begin(), offered.end(), "Fluoride"), offered.end());
    // The excluded types are limited to the picker's ion type as well, so the catalog's anion is
    // absent here. They come by rising mass.
    EXPECT_EQ(names(*values.excludedTypes), (Names{"Carbon", "H2O", "Sodium"}));

    EXPECT_EQ(std::find(offered.begin(), offered.end(), "Carbon"), offered.end())
        << "the catalog's own types are not offered again";
    // With an undefined ion type the anion is offered too. The list of excluded types is then
    // empty, unlike in the cation window.
    const auto all = loaded(IonType::undefined, {.minimumAbundance = threshold})->databaseSelectionValues();
    offered = names(*all.presentedTypes);
    EXPECT_NE(std::find(offered.begin(), offered.end(), "Fluoride"), offered.end());
    EXPECT_TRUE(all.excludedTypes->empty());

    // The picker shows the offered types less the catalog's; its choice is added.
    auto picker = model->databaseSelectionModel();
    picker->load();
    for (const auto& item : picker->items) EXPECT_NE(item.id, carbon.uuid);
    // The dismiss handler is what the picker calls with its choice. The type comes from the
    // database already, so it is added directly and selected without the check for duplicates.
    model->databaseSelectionDismiss()(common);
    EXPECT_EQ(model->selectedRowID.value(), common.uuid);
    EXPECT_FALSE(model->presentAlert.value()) << "no look-up for a type from the database";

    // This model has the failing database from the start. The picker still gets a list, an empty
    // one, so its caller need not handle the case of no list.
    const auto offline = Model::make(catalog->uuid(), chemistry::MockAppDataBase::shared(), IonType::cation, {});
    const auto failed = offline->databaseSelectionValues();
    EXPECT_EQ(takeAlert(*offline).first, "Failed to load database types");
    EXPECT_TRUE(failed.presentedTypes && failed.presentedTypes->empty());
}

TEST_F(LineCatalogViewModelTest, IsotopologuesOfTheSelectedTypeAreAddedAndTheFirstSelected) {
    const auto model = loaded();
    // addIsotopologues works on the selected type, and loading selects no row, so the row is
    // chosen explicitly.
    model->selectedRowID.send(carbon.uuid);
    model->addIsotopologues();
    ASSERT_EQ(model->rows().size(), 6u) << "¹²C and ¹³C";
    ASSERT_TRUE(model->selectedRowID.value());
    // The selection moves from the element to the first isotopologue that was added. Nothing is
    // saved in this window, so the next one starts with the four stored types again.
    EXPECT_NE(*model->selectedRowID.value(), carbon.uuid);
    EXPECT_TRUE(model->row(model->selectedRowID.value()));
    EXPECT_TRUE(model->catalogDidChange.value());
    EXPECT_EQ(model->lineCatalog->catalogItems().size(), 6u);

    // An isotopologue the database holds is added as the stored type, and saving stores no twin.
    const auto formulaCount = [this](const std::string& formula) {
        const auto all = chemistry::allLineTypes(*db.database).value_or(std::vector<LineType>{});
        return std::count_if(all.begin(), all.end(), [&](const LineType& t) { return t.formula() == formula; });
    };
    // Only ¹²C is stored beforehand. The next window must find and reuse it, while ¹³C is new and
    // is first written by the save.
    auto stored = LineType::fromDescriptiveString("!U12!NC", std::nullopt, IonType::cation);
    chemistry::saveLineType(*db.database, stored);
    const auto again = loaded();
    again->selectedRowID.send(carbon.uuid);
    again->addIsotopologues();
    ASSERT_EQ(again->rows().size(), 6u);
    EXPECT_TRUE(again->row(stored.uuid)) << "the stored ¹²C";
    // Repeating the call must find the isotopologues in the catalog's own rows, since ¹³C is not
    // in the database yet.
    again->addIsotopologues();
    EXPECT_EQ(again->rows().size(), 6u) << "no second row of an isotopologue";
    ASSERT_TRUE(again->saveCatalog());
    // ¹²C counts once because the stored type was reused, ¹³C once because the save wrote the new
    // one.
    EXPECT_EQ(formulaCount("¹²C"), 1);
    EXPECT_EQ(formulaCount("¹³C"), 1);
    const auto reopened = loaded();
    EXPECT_TRUE(reopened->row(stored.uuid));
    EXPECT_EQ(reopened->rows().size(), 6u);

    const auto fresh = loaded();
    // Sets the selected type directly, without a row. A type of unknown structure has no isotopes
    // to expand, so the six rows saved above stay as they are and nothing is marked as changed.
    fresh->selectedLineType.send(LineType::fromDescriptiveString("Dust grain", 50.0, IonType::cation));
    fresh->addIsotopologues();
    EXPECT_EQ(fresh->rows().size(), 6u) << "a molecule without isotopologues changes nothing";
    EXPECT_FALSE(fresh->catalogDidChange.value());
}

TEST_F(LineCatalogViewModelTest, AnEditIsWrittenToTheDatabaseAndTakenIntoItsRow) {
    const auto model = loaded();
    auto edited = model->row(sodium.uuid)->lineType;
    edited.shortName = "Natrium";
    // A value that cannot be kept: abundance follows from the isotopes, and the stored type is
    // expected to come back with 1.0 instead of 0.5.
    edited.molecule.abundance = 0.5; // recomputed on the way in
    model->editedLineType(edited);
    EXPECT_FALSE(model->presentAlert.value());
    EXPECT_EQ(model->row(sodium.uuid)->shortName(), "Natrium");
    // An edit of a type goes to the database at once, whereas the flag stands for changes to the
    // catalog's list and settings, which wait for a save.
    EXPECT_FALSE(model->catalogDidChange.value()) << "the catalog lists the type as before: nothing to save";
    EXPECT_EQ(model->selectedLineType.value().shortName, "Natrium");
    const auto stored = chemistry::lineType(*db.database, sodium.uuid);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->shortName, "Natrium");
    EXPECT_DOUBLE_EQ(stored->abundance, 1.0) << "²³Na is the only isotope";

    // An edit keeps the unsaved changes of the catalog's list made before it.
    model->setPrivateAccess(!model->privateAccess());
    EXPECT_TRUE(model->catalogDidChange.value());
    // Edits the type without changing anything, once with the flag set and once after the save has
    // cleared it. The flag must come out as it went in both times, or the edit would either hide
    // pending changes or invent some.
    model->editedLineType(model->row(sodium.uuid)->lineType);
    EXPECT_TRUE(model->catalogDidChange.value());
    ASSERT_TRUE(model->saveCatalog());
    model->editedLineType(model->row(sodium.uuid)->lineType);
    EXPECT_FALSE(model->catalogDidChange.value());

    // Loaded from the window's database, which then loses its connection.
    const auto offline = Model::make(catalog->uuid(), db.database, IonType::undefined, {});
    offline->loadLineCatalog();
    offline->database = chemistry::MockAppDataBase::shared();
    auto renamed = offline->row(carbon.uuid)->lineType;
    renamed.shortName = "Coal";
    // The write comes before the row is touched. As it fails, the row keeps "Carbon" and shows
    // what the database really holds.
    offline->editedLineType(renamed);
    const auto [title, message] = takeAlert(*offline);
    EXPECT_EQ(title, "Failed to write edited type");
    // Searching backwards from position 0 tests for a prefix only, so whatever follows these words
    // in the message may vary.
    EXPECT_EQ(message.rfind("Failed to update C in reference database", 0), 0u) << message;
    EXPECT_EQ(offline->row(carbon.uuid)->shortName(), "Carbon");
    // A type without a row in this catalog is passed over without an alert.
    model->editedLineType(namedType("K", "not in the catalog"));
    EXPECT_FALSE(model->presentAlert.value());
}

TEST_F(LineCatalogViewModelTest, AnEditOfAShippedTypeInACopyOfTheDefaultCatalogKeepsItsIdentity) {
    // A shipped main isotopologue and a sibling that names it, listed by the default catalog.
    auto shipped = water;
    // The copy keeps water's uuid, so saving it below updates the type that the fixture stored and
    // does not add another.
    shipped.isDefault = true;
    shipped.isMainIsotopologue = true;
    auto sibling = namedType("H!L2!N!U18!NO", "H2O-18");
    sibling.isDefault = true;
    // The link is by uuid alone. If an edit gave the main type a new identity, this sibling would
    // point to a type outside the catalog.
    sibling.mainIsotopologue = shipped.uuid;
    for (const auto& type : {shipped, sibling}) chemistry::saveLineType(*db.database, type);
    auto defaults = db.store<LineTypeLibrary>("Default");
    defaults->setCatalogItems({shipped, sibling, sodium});
    defaults->setIsDefault(true);
    defaults->save(std::nullopt, false);
    const auto storedTypes = [&] { return chemistry::allLineTypes(*db.database).value_or(std::vector<LineType>{}).size(); };
    // Taken after all the setup, so any type that copying the catalog or editing it adds to the
    // database shows up as a difference.
    const auto before = storedTypes();

    const auto model = Model::make(defaults->uuid(), db.database, IonType::undefined, {});
    model->loadLineCatalog();
    ASSERT_TRUE(model->isReadOnly());
    // Works on a copy of the row's type, so the change can reach the row only through
    // editedLineType, which a read-only catalog refuses for both row and database.
    auto blocked = model->row(shipped.uuid)->lineType;
    blocked.shortName = "Water";
    model->editedLineType(blocked);
    EXPECT_EQ(model->row(shipped.uuid)->shortName(), "H2O") << "a read-only catalog takes no edit";
    EXPECT_EQ(chemistry::lineType(*db.database, shipped.uuid)->shortName, "H2O");

    // The user's copy of the default catalog lists the shipped rows themselves.
    model->copyCatalog();
    // The copy is not the default catalog and can therefore be edited, although the types it lists
    // still carry their own default flag.
    ASSERT_FALSE(model->isDefault());
    const auto cluster = platform::UUID::random();
    auto edited = model->row(shipped.uuid)->lineType;
    edited.shortName = "Water";
    edited.setIsClusterIon(true);
    edited.setClusterTypeUUID(cluster);
    // The edit is applied to the shipped type itself and not to a private copy of it, so the row
    // keeps its uuid, the list keeps its three entries and the catalog has nothing to save.
    model->editedLineType(edited);
    EXPECT_FALSE(model->presentAlert.value());
    ASSERT_TRUE(model->row(shipped.uuid)) << "edited where it stands";
    EXPECT_EQ(model->rows().size(), 3u);
    EXPECT_EQ(model->row(shipped.uuid)->shortName(), "Water");
    EXPECT_EQ(model->selectedLineType.value().uuid, shipped.uuid);
    EXPECT_FALSE(model->catalogDidChange.value()) << "the type's edit, not the catalog's";
    ASSERT_TRUE(model->saveCatalog());

    // The database holds the one species, edited; nothing was added beside it.
    EXPECT_EQ(storedTypes(), before);
    const auto stored = chemistry::lineType(*db.database, shipped.uuid);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->shortName, "Water");
    EXPECT_EQ(stored->clusterTypeUUID(), cluster);
    EXPECT_TRUE(stored->isDefault) << "still the shipped row";
    EXPECT_EQ(stored->isMainIsotopologue, std::optional(true));
    // Holds because the main type kept its uuid; the sibling needed no update.
    EXPECT_EQ(chemistry::lineType(*db.database, sibling.uuid)->mainIsotopologue, std::optional(shipped.uuid));

    // Both catalogs, and every later identification, see that same type.
    for (const auto& id : {model->lineCatalog->uuid(), defaults->uuid()}) {
        const auto reopened = Model::make(id, db.database, IonType::undefined, {});
        reopened->loadLineCatalog();
        ASSERT_TRUE(reopened->row(shipped.uuid));
        EXPECT_EQ(reopened->row(shipped.uuid)->shortName(), "Water");
        EXPECT_EQ(reopened->rows().size(), 3u);
        // A count of exactly 1 rules out both a lost main isotopologue and a second one left
        // beside the edited type.
        const auto mains = reopened->mainIsotopologueCandidates(sibling);
        EXPECT_EQ(std::count_if(mains.begin(), mains.end(), [](const LineType& t) { return t.shortName == "Water"; }), 1)
            << "one main isotopologue of the species";
    }
}

TEST_F(LineCatalogViewModelTest, DeletingSelectsTheNextRowElseThePreviousOne) {
    const auto model = loaded();
    model->sortOrder.send({{Key::mass, false}}); // Sodium, H2O, "", Carbon
    // Carbon is the last row here, so there is no next one and the selection goes up to the anion.
    // Sodium, deleted next, is the first row and hands the selection on to water.
    model->deleteLineType(carbon.uuid);
    EXPECT_EQ(model->selectedRowID.value(), oxide.uuid) << "the last row: the one before it";
    model->deleteLineType(sodium.uuid);
    EXPECT_EQ(model->selectedRowID.value(), water.uuid);
    // Sorted because only the content is at issue here, not the order in which the catalog object
    // keeps its items.
    auto left = names(model->lineCatalog->catalogItems());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (Names{"", "H2O"})) << "the deleted types leave the catalog by their uuid";
    model->deleteLineType(water.uuid);
    model->deleteLineType(oxide.uuid);
    EXPECT_FALSE(model->selectedRowID.value()) << "the only row: nothing";
    // An uuid without a row is harmless, even with no rows left.
    model->deleteLineType(platform::UUID::random());
    EXPECT_TRUE(model->rows().empty());
}

TEST_F(LineCatalogViewModelTest, MainIsotopologueCandidatesLieStrictlyWithinFiveMass) {
    std::vector<LineType> items;
    // Measured from 20, the masses 15 and 25 lie exactly 5 away, 21 and 19.5 well inside. The
    // names are ten times the mass, for example "195", so the result can be read off directly.
    for (double mass : {20.0, 15.0, 25.0, 21.0, 19.5}) {
        auto type = namedType("C", std::to_string(int(mass * 10)));
        type.setMass(mass);
        type.isMainIsotopologue = true;
        items.push_back(type);
    }
    // A copy of the type with mass 21, given its own uuid and the other charge. Its mass would
    // qualify, so only the ion type can keep it out.
    auto anion = items[3];
    anion.uuid = platform::UUID::random();
    anion.ionType = IonType::anion;
    anion.shortName = "anion";
    items.push_back(anion);
    catalog->setCatalogItems(items);
    catalog->save(std::nullopt, false);
    const auto model = loaded();
    EXPECT_EQ(model->mainIsotopologues.value().size(), 6u);
    // All six types count as main isotopologues, but three remain for the type of mass 20: 15 and
    // 25 fall on the limit, which is excluded, and the anion has the wrong ion type. The type
    // itself is among its own candidates.
    EXPECT_EQ(names(model->mainIsotopologueCandidates(items[0])), (Names{"195", "200", "210"}));
}

// The editor reopens from the row: a second edit writes back only what it changed, never an
// earlier value of a field the row did not hold.
TEST_F(LineCatalogViewModelTest, ASecondEditKeepsEveryFieldOfTheFirst) {
    const auto model = loaded();
    // Sets fields of different kinds, a measurement, an enumeration, a flag and a text, none of
    // which the second edit touches.
    auto first = model->row(sodium.uuid)->lineType;
    first.density = platform::Measurement<customunits::UnitDensity>(1234, customunits::UnitDensity::kilogramsPerCubicMeter());
    first.magneticOrdering = chemistry::MagneticOrdering::ferromagnetic;
    first.canTrigger = true;
    first.source = "my notebook";
    model->editedLineType(first);
    // Starts from the row again, as the editor does on reopening. A field that the row had failed
    // to take over would be written back here with its old value.
    auto second = model->row(sodium.uuid)->lineType;
    second.note = "only the note";
    model->editedLineType(second);

    const auto stored = chemistry::lineType(*db.database, sodium.uuid);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->note, "only the note");
    EXPECT_DOUBLE_EQ(stored->density.converted(customunits::UnitDensity::kilogramsPerCubicMeter()).value(), 1234);
    EXPECT_EQ(stored->magneticOrdering, chemistry::MagneticOrdering::ferromagnetic);
    EXPECT_TRUE(stored->canTrigger);
    EXPECT_EQ(stored->source, "my notebook");
    // The catalog row holds the stored type whole.
    auto held = model->row(sodium.uuid)->lineType;
    // The info field is made equal beforehand and so takes no part in the comparison; the other
    // stored values must agree.
    held.info = stored->info;
    EXPECT_TRUE(LineType::sameStoredValues(held, *stored));
}

// Every stored field of the table of fields reaches the row and the database through an edit.
TEST_F(LineCatalogViewModelTest, EveryStoredFieldSurvivesTheEditorRoad) {
    auto full = chemistry::testing::lineTypeWithEveryField();
    // Takes on sodium's identity, because an update of a row does not carry over the uuid or the
    // creation date; these two would otherwise differ in the comparisons.
    full.uuid = sodium.uuid;
    full.createdOn = sodium.createdOn;
    LineTypeCatalogTableRow row(sodium);
    EXPECT_TRUE(row.update(full));
// Expanded once for each entry of the table of fields, with the field's name in the message. A
// field added to that table is thus checked here without a change to this test.
#define EXPECT_TAKEN(Type, name, ...)                                                                                  \
    EXPECT_TRUE(chemistry::lineTypeFields::same(row.lineType.name, full.name)) << "the row loses " #name;
    CHEMISTRY_LINE_TYPE_FIELDS(EXPECT_TAKEN)
#undef EXPECT_TAKEN

    const auto model = loaded();
    model->editedLineType(full);
    ASSERT_FALSE(model->presentAlert.value());
    const auto stored = chemistry::lineType(*db.database, sodium.uuid);
    ASSERT_TRUE(stored);
    // Continues from the row as the first edit left it, so the second write shows whether the row
    // really held each field.
    auto again = model->row(sodium.uuid)->lineType;
    again.note = "edited again";
    model->editedLineType(again);
    auto second = chemistry::lineType(*db.database, sodium.uuid);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->note, "edited again");
    // The note is the one intended difference between the two edits. Made equal here, it lets the
    // loop over all fields expect no difference at all.
    second->note = stored->note;
#define EXPECT_KEPT(Type, name, ...)                                                                                   \
    EXPECT_TRUE(chemistry::lineTypeFields::same(second->name, stored->name)) << "a second edit loses " #name;
    CHEMISTRY_LINE_TYPE_FIELDS(EXPECT_KEPT)
#undef EXPECT_KEPT
}

// Tests the row by itself, without a model or database. The result of update tells whether
// anything was taken over.
TEST(LineTypeCatalogTableRow, UpdateTakesOverWhatDiffersAndTheClusterIon) {
    auto base = namedType("C", "Carbon");
    LineTypeCatalogTableRow row(base);
    EXPECT_FALSE(row.update(base)) << "nothing differs";

    // The new mass is checked on the row, in the type's own mass and in its peak mass, since an
    // update that missed one of them would leave the row inconsistent.
    auto edited = base;
    edited.setMass(13.5);
    edited.massRange = {13.0, 13.5, 14.0};
    EXPECT_TRUE(row.update(edited));
    EXPECT_DOUBLE_EQ(row.mass(), 13.5);
    EXPECT_EQ(row.lineType._mass(), 13.5);
    EXPECT_DOUBLE_EQ(row.lineType.peakMass(), 13.5);

    const auto cluster = platform::UUID::random();
    auto clustered = edited;
    // Adds a cluster ion with a cluster type and a length of 3 to the values already taken over,
    // so it is the only difference that this update can report.
    clustered.clusterIon = chemistry::ClusterIon(std::nullopt, cluster, 3);
    EXPECT_TRUE(row.update(clustered));
    ASSERT_TRUE(row.lineType.clusterIon);
    EXPECT_EQ(row.lineType.clusterTypeUUID(), cluster);
    EXPECT_EQ(row.lineType.clusterLength(), 3);
    // Goes back to the type without a cluster ion. An absent value counts as a difference and has
    // to clear the one held, not be skipped as nothing to copy.
    EXPECT_TRUE(row.update(edited));
    EXPECT_FALSE(row.lineType.clusterIon) << "a lost cluster ion goes";

    auto renamed = edited;
    // Only the uuid and the creation date differ from the row now. Both belong to the identity, so
    // the update reports no change and the row can still be found under its first uuid.
    renamed.uuid = platform::UUID::random();
    renamed.createdOn = "elsewhere";
    EXPECT_FALSE(row.update(renamed)) << "the identity is not taken over";
    EXPECT_EQ(row.id(), base.uuid);
    EXPECT_EQ(row.ionSign(), "+");
}

} // namespace
} // namespace chemistryui
