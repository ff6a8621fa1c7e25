/*
 * Exercises the cluster catalog's view model without a window, against a database that the fixture
 * fills. A test takes a model, loads a catalog, runs commands and reads the outcome from the
 * model's published values, its alert and a fresh read of the stored catalog. Changes to the list
 * of rows stay in the loaded catalog and raise catalogDidChange until a save, whereas a rename or
 * an edit of a type reaches the database at once. A model that has not loaded holds no catalog, so
 * tests that work on rows load first. Failures are brought about by dropping a table or by giving
 * the model the mock database.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ClusterCatalogFixture.hpp"
#include "Platform/Concurrency/TestExecutor.hpp"
#include "Chemistry/Catalogs/MockAppDataBase.hpp"
#include "Chemistry/Database/Catalogs/CompatibilityTable.hpp"
#include "Chemistry/Database/Clusters/ClusterTypeLibraryTable.hpp"
#include "Chemistry/Database/TableFunctions.hpp"
#include "Chemistry/Libraries/LineTypeLibrary.hpp"
#include "ChemistryUI/CatalogSelection/CatalogWriteChecks.hpp"
#include "ChemistryUI/ClusterCatalog/ClusterCatalogViewModel.hpp"
#include "ReferenceDatabase/Statement.hpp"

namespace chemistryui {
namespace {

using chemistry::ClusterType;
using chemistry::ClusterTypeLibrary;

// Relies on the starting state that the shared catalog fixture stores: Ions holds MxH, AxNa and
// WxH, Empty holds no type, and the built-in Default is listed beside them. The counts and orders
// expected below follow from that state.
class ClusterCatalogViewModelTest : public ::testing::Test, public testing::ClusterCatalogFixture {
protected:
    /// A model on the "Ions" catalog, loaded.
    std::shared_ptr<ClusterCatalogViewModel> loaded() {
        // Making the model just chooses a catalog; the catalog object and its rows arrive with the
        // load. A test that needs the unloaded state calls model() itself.
        auto m = model(ions->uuid());
        m->loadClusterCatalog();
        return m;
    }
    // Gives an empty string when no alert is set, so a missing alert fails the comparison as a
    // plain mismatch instead of being dereferenced.
    static std::string alertTitle(const ClusterCatalogViewModel& m) { return m.alert ? m.alert->title : ""; }
    // Keeps the order of the picker's mapping and any repeated name, so a comparison also catches
    // a wrong order or a catalog listed twice.
    static std::vector<std::string> catalogNames(const ClusterCatalogViewModel& m) {
        std::vector<std::string> names;
        for (const auto& entry : m.clusterCatalogMapping()) names.push_back(entry.first);
        return names;
    }
    // Makes later statements on the catalogs' table fail while the types' own table stays usable.
    // Nothing puts the table back, so it is called after the steps that still need stored
    // catalogs.
    void breakCatalogTable() const { execute("DROP TABLE \"ClusterTypeLibrary\""); }
};

TEST_F(ClusterCatalogViewModelTest, StartsOnListedCatalogsOnlyAndLoadsNothing) {
    // A random UUID is in no list, so the model falls back to the default catalog's UUID as soon
    // as it is made. The catalog itself is still null, because choosing an ID loads nothing.
    const auto unknown = model(platform::UUID::random());
    EXPECT_EQ(unknown->clusterCatalogID.value(), ClusterTypeLibrary::defaultLibraryUUID());
    EXPECT_EQ(unknown->lineCatalogID.value(), chemistry::LineTypeLibrary::defaultLibraryUUID());
    EXPECT_FALSE(unknown->clusterCatalog());
    const auto listed = model(ions->uuid());
    EXPECT_EQ(listed->clusterCatalogID.value(), ions->uuid());
    EXPECT_EQ(catalogNames(*listed), (std::vector<std::string>{"Default", "Empty", "Ions"}));
    // The line catalog's UUID is kept as it was given, although this test stores no line catalog
    // under it. The cluster catalog's UUID, by contrast, is checked against the list.
    const platform::UUID line;
    EXPECT_EQ(ClusterCatalogViewModel(std::nullopt, line, 0.02, false, db.database, false, false).lineCatalogID.value(),
              line);
}

TEST_F(ClusterCatalogViewModelTest, LoadsSortedRowsSelectsTheFirstAndKeepsThemOnFailure) {
    auto m = loaded();
    // Sorted by the clustering molecule's name.
    EXPECT_EQ(names(*m), (std::vector<std::string>{"MxH", "AxNa", "WxH"}));
    EXPECT_EQ(m->selectedRowID.value(), methanolH.uuid);
    EXPECT_EQ(m->selectedClusterType.value().uuid, methanolH.uuid);
    // The sort order is published state, and sending a new one sorts the loaded rows again without
    // a reload. Ascending by type name puts AxNa ahead of MxH, which the molecule order had first.
    m->sortOrder.send({{ClusterTypeRowComparator::Key::name, true}});
    EXPECT_EQ(names(*m), (std::vector<std::string>{"AxNa", "MxH", "WxH"}));

    // A load selects the first row it finds. Here there is none, so selectedRowID goes on naming a
    // row of the previous catalog, and code that uses it must cope with an ID that matches no row.
    m->selectCatalog(empty->uuid());
    EXPECT_TRUE(m->rows.value().empty());
    EXPECT_EQ(m->selectedRowID.value(), methanolH.uuid) << "an empty catalog leaves the selection";
    EXPECT_EQ(m->clusterCatalog()->uuid(), empty->uuid());

    m->selectCatalog(ions->uuid());
    // Raised by hand so that the failing load below can be seen to leave it alone. A failed load
    // has to keep the rows, the catalog and this mark together, or pending edits would be lost or
    // no longer be known as unsaved.
    m->catalogDidChange.send(true);
    m->selectCatalog(platform::UUID::random());
    EXPECT_EQ(alertTitle(*m), "Failed to load the cluster catalog!");
    EXPECT_TRUE(m->presentAlert.value());
    EXPECT_EQ(m->rows.value().size(), 3u);
    EXPECT_EQ(m->clusterCatalog()->uuid(), ions->uuid());
    EXPECT_TRUE(m->catalogDidChange.value());
}

TEST_F(ClusterCatalogViewModelTest, SaveWritesTheRowsBetweenItsNotificationsAndReportsFailure) {
    auto none = model(ions->uuid());
    testing::CatalogNotifications<ClusterTypeLibrary> quiet;
    // With no catalog loaded there is nothing to write, and save() must not announce a save
    // either, since a notice would have no catalog to carry.
    none->save();
    EXPECT_TRUE(quiet.posted().empty());

    auto m = loaded();
    m->removeRow(ammoniaNa.uuid);
    std::vector<std::size_t> storedAtNotice;
    bool readStore = true;
    // Reading the store inside the observer pins the order of events: "will" comes before the
    // write and "did" after it. Ions is stored with 3 types and one row was removed, so the counts
    // read are 3 and then 2.
    testing::CatalogNotifications<ClusterTypeLibrary> notices([&](const auto&) {
        if (readStore)
            storedAtNotice.push_back(ClusterTypeLibrary::withUUID(ions->uuid(), chemistry::CatalogSource::dataBase)
                                     ->catalogItems()
                                     .size());
    });
    EXPECT_TRUE(m->saveCatalogOrAlert());
    EXPECT_EQ(notices.names(), (std::vector<std::string>{"will", "did"}));
    EXPECT_EQ(storedAtNotice, (std::vector<std::size_t>{3, 2}));
    for (const auto& posted : notices.posted()) {
        EXPECT_EQ(posted.object, m->clusterCatalog());
        EXPECT_EQ(posted.uuid, ions->uuid());
    }
    EXPECT_FALSE(m->catalogDidChange.value());

    m->removeRow(waterH.uuid);
    // The observer stops reading before the table goes. Its own read would otherwise fail in the
    // middle of the notice, and the failure has to come from the save.
    readStore = false;
    breakCatalogTable();
    EXPECT_FALSE(m->saveCatalogOrAlert());
    EXPECT_EQ(alertTitle(*m), "Failed to save cluster catalog Ions");
    // A failed save keeps the mark, so the removal of WxH still counts as unsaved. It also posts
    // no "did": the list of notices grows by a single "will", from two names to three.
    EXPECT_TRUE(m->catalogDidChange.value());
    EXPECT_EQ(notices.names(), (std::vector<std::string>{"will", "did", "will"}));
}

TEST_F(ClusterCatalogViewModelTest, NewAndCopySaveChangesFirstAndPickTheMadeCatalog) {
    auto m = loaded();
    // Gives newCatalog an unsaved change to deal with. The command moves on to another catalog, so
    // the removal has to be stored first, and the stored Ions goes from 3 types to 2.
    m->removeRow(waterH.uuid);
    m->newCatalog();
    EXPECT_EQ(m->clusterCatalog()->name(), "New Catalog");
    EXPECT_TRUE(m->rows.value().empty());
    EXPECT_FLOAT_EQ(m->clusterCatalog()->version(), 3.0f);
    EXPECT_EQ(ClusterTypeLibrary::withUUID(ions->uuid(), chemistry::CatalogSource::dataBase)->catalogItems().size(), 2u)
        << "the changed catalog was saved first";
    EXPECT_EQ(catalogNames(*m), (std::vector<std::string>{"Default", "Empty", "Ions", "New Catalog"}));

    m->selectCatalog(ions->uuid());
    // Marks the source as default so that the checks below can tell a copy that drops the flag
    // from one that takes it over. The 2 types left in Ions are carried over.
    m->clusterCatalog()->setIsDefault(true);
    m->copyCatalog();
    EXPECT_EQ(m->clusterCatalog()->name(), "Ions Copy");
    EXPECT_NE(m->clusterCatalog()->uuid(), ions->uuid());
    {
        // The first copy now holds the name "Ions Copy", so copying Ions again must add a number.
        // The test then returns to the first copy, because the checks after this block describe
        // that one.
        const auto firstCopy = m->clusterCatalog()->uuid();
        m->selectCatalog(ions->uuid());
        m->copyCatalog();
        EXPECT_EQ(m->clusterCatalog()->name(), "Ions Copy 2") << "a second copy is named apart from the first";
        m->selectCatalog(firstCopy);
    }
    EXPECT_NE(m->clusterCatalog()->identifier(), ions->identifier()) << "an identifier of its own";
    EXPECT_FALSE(m->clusterCatalog()->isDefault());
    EXPECT_EQ(m->rows.value().size(), 2u);
    EXPECT_EQ(m->clusterCatalogID.value(), m->clusterCatalog()->uuid());

    // A failed save of the changes stops both.
    m->selectCatalog(ions->uuid());
    // With a removal pending, both commands must save before they leave Ions. The dropped table
    // makes that save fail, and the model has to stay where the edit is.
    m->removeRow(methanolH.uuid);
    breakCatalogTable();
    // Member pointers put both commands through the same checks. The alert is cleared in each
    // round so that the title seen in the second cannot be left over from the first.
    for (auto command : {&ClusterCatalogViewModel::newCatalog, &ClusterCatalogViewModel::copyCatalog}) {
        m->alert.reset();
        ((*m).*command)();
        EXPECT_EQ(alertTitle(*m), "Failed to save cluster catalog Ions");
        EXPECT_EQ(m->clusterCatalog()->name(), "Ions");
    }
}

// Every window's picker lists the catalogs as stored: another window's rename and new catalog.
TEST_F(ClusterCatalogViewModelTest, ThePickerFollowsAnotherWindowsRenameAndNewCatalog) {
    // Each change made in one window is followed by runUntilIdle, so that queued work has finished
    // before the other window's list is compared.
    const auto executor = platform::TestExecutor::install();
    auto one = loaded(), other = loaded();
    other->removeRow(waterH.uuid); // unsaved edits do not keep the picker behind
    one->renameCatalog(std::string("Ions 2027"));
    executor->runUntilIdle();
    EXPECT_EQ(catalogNames(*other), (std::vector<std::string>{"Default", "Empty", "Ions 2027"}));
    one->copyCatalog();
    executor->runUntilIdle();
    EXPECT_EQ(catalogNames(*other), (std::vector<std::string>{"Default", "Empty", "Ions 2027", "Ions 2027 Copy"}));
    EXPECT_EQ(other->clusterCatalog()->uuid(), ions->uuid()) << "the other window stays on its catalog";
    // The refresh renews the list of names and not the rows: the removal made in this window is
    // still pending, so 2 of the 3 rows are left.
    EXPECT_EQ(other->rows.value().size(), 2u);
    // And a deletion: the deleted catalog is offered no more.
    one->deleteCatalog();
    // Copying had moved the first window on to the copy, so its deletion took "Ions 2027 Copy",
    // and "Ions 2027" is still offered.
    executor->runUntilIdle();
    EXPECT_EQ(catalogNames(*other), (std::vector<std::string>{"Default", "Empty", "Ions 2027"}));
}

TEST_F(ClusterCatalogViewModelTest, RenameRefusesATakenNameAndDeletePicksTheNextOrTheFirst) {
    auto m = loaded();
    m->renameCatalog(std::nullopt);
    EXPECT_EQ(m->clusterCatalog()->name(), "Ions");
    // A pending removal shows that a rename, refused or not, does not store the rows as a side
    // effect.
    m->removeRow(waterH.uuid);
    // Names compare without the white space around them.
    for (const char* taken : {"Empty", "Default", "Default ", " Empty"}) {
        m->renameCatalog(std::string(taken));
        EXPECT_EQ(alertTitle(*m), "Failed to rename cluster catalog Ions");
        // The message quotes the name as it was compared, after trimming, so "Default" and
        // "Default " are both reported as Default.
        EXPECT_EQ(m->alert->message, "The name " + *trimmedCatalogName(std::string(taken)) +
                                         " is already in use. Choose another name.");
        EXPECT_EQ(m->clusterCatalog()->name(), "Ions");
    }
    EXPECT_EQ(catalogNames(*m), (std::vector<std::string>{"Default", "Empty", "Ions"})) << "nothing vanishes";
    m->renameCatalog("Salts");
    EXPECT_EQ(m->clusterCatalog()->name(), "Salts");
    EXPECT_TRUE(m->catalogDidChange.value()) << "pending row changes stay pending";
    // Read from the database, not from the model: the new name is there already, while the stored
    // list still has 3 types because the removal of WxH was never saved.
    const auto stored = ClusterTypeLibrary::withUUID(ions->uuid(), chemistry::CatalogSource::dataBase);
    EXPECT_EQ(stored->name(), "Salts");
    EXPECT_EQ(stored->catalogItems().size(), 3u);
    m->renameCatalog("Ions");

    // A catalog that is not listed is not deleted.
    auto other = loaded();
    // Just the chosen ID is replaced; the loaded catalog is still Ions. The command has to give up
    // on an ID that is not in the list and not delete the loaded catalog in its place.
    other->clusterCatalogID.send(platform::UUID::random());
    other->deleteCatalog();
    EXPECT_TRUE(ClusterTypeLibrary::withUUID(ions->uuid(), chemistry::CatalogSource::dataBase));

    // Default, Empty, Ions: deleting Empty picks Ions, deleting the last picks the first.
    m->selectCatalog(empty->uuid());
    m->deleteCatalog();
    EXPECT_EQ(m->clusterCatalog()->uuid(), ions->uuid());
    EXPECT_EQ(catalogNames(*m), (std::vector<std::string>{"Default", "Ions"}));
    m->deleteCatalog();
    EXPECT_EQ(m->clusterCatalogID.value(), ClusterTypeLibrary::defaultLibraryUUID());
}

TEST_F(ClusterCatalogViewModelTest, TheBuiltInDefaultIsReadOnlyListedOnceAndNeverReportedAsSaved) {
    // The shipped database holds a row of the built-in catalog too: it is listed once.
    chemistry::ClusterTypeLibraryRows::save(*db.database, *ClusterTypeLibrary::withDefault(true));
    // Folds the table into one number, a million for each row plus the sum of the revisions: 3
    // rows whose revisions add up to 4 give 3000004. An added or removed row or a raised revision
    // alters it, as long as the revisions sum to less than a million. The coalesce turns the null
    // sum of an empty table into 0.
    const auto storedCatalogs = [this] {
        return db.database->withConnection([](referencedatabase::Connection& c) {
            return referencedatabase::Statement(c, "SELECT count(*) * 1000000 + coalesce(sum(\"revision\"), 0) FROM \"ClusterTypeLibrary\"")
                .scalarInt64();
        });
    };
    const auto before = storedCatalogs();
    // Runs the same steps with both of the fixture's switches off and then on. The last switch is
    // enough to unlock a stored catalog that is marked default, but the built-in one has to stay
    // locked in both rounds.
    for (const bool developer : {false, true}) {
        SCOPED_TRACE(developer ? "developer" : "user");
        auto m = model(ClusterTypeLibrary::defaultLibraryUUID(), {}, developer, developer);
        m->loadClusterCatalog();
        EXPECT_TRUE(m->isDefault());
        EXPECT_TRUE(m->isReadOnly()) << "nothing edited in the built-in catalog could be stored";
        EXPECT_EQ(catalogNames(*m), (std::vector<std::string>{"Default", "Empty", "Ions"}));
        // The new value is the opposite of whatever the catalog has, so the call would change
        // something if the lock let it through.
        const bool wasPrivate = m->privateAccess();
        m->setPrivateAccess(!wasPrivate);
        m->setIsDefault(false);
        EXPECT_EQ(m->privateAccess(), wasPrivate);
        EXPECT_TRUE(m->isDefault());
        EXPECT_FALSE(m->catalogDidChange.value()) << "the locked catalog's switches change nothing";

        const auto rowsBefore = names(*m);
        m->appendClusterType(ammoniaNa);
        EXPECT_FALSE(m->catalogDidChange.value()) << "the built-in catalog takes no row";
        EXPECT_EQ(names(*m), rowsBefore);
        EXPECT_FALSE(m->saveCatalogOrAlert());
        EXPECT_EQ(alertTitle(*m), "Failed to save cluster catalog Default");
        EXPECT_EQ(m->alert->message, "The cluster catalog Default is built into the program and cannot be changed. "
                                     "Copy it to keep your changes.");

        // This refusal puts the wanted name, Mine, in its title, whereas the refusal of a taken
        // name gives the catalog's current name.
        m->renameCatalog("Mine");
        EXPECT_EQ(alertTitle(*m), "Failed to rename cluster catalog Mine");
        EXPECT_EQ(m->clusterCatalog()->name(), "Default");
        m->deleteCatalog();
        EXPECT_EQ(alertTitle(*m), "Failed to delete cluster catalog Default");
        EXPECT_EQ(m->clusterCatalogID.value(), ClusterTypeLibrary::defaultLibraryUUID());
    }
    EXPECT_EQ(storedCatalogs(), before) << "nothing was written";
    // A model that reads the catalog anew has no rows, so the refused AxNa did not slip into the
    // stored list either.
    auto reopened = model(ClusterTypeLibrary::defaultLibraryUUID());
    reopened->loadClusterCatalog();
    EXPECT_TRUE(reopened->rows.value().empty()) << "the built-in types are not in this database";
}

TEST_F(ClusterCatalogViewModelTest, FlagsMarkTheCatalogChangedEvenWithoutOne) {
    auto none = model(ions->uuid());
    // There is no catalog yet to hold the flag, so privateAccess stays false, but the change mark
    // is raised all the same.
    none->setPrivateAccess(true);
    EXPECT_TRUE(none->catalogDidChange.value());
    EXPECT_FALSE(none->privateAccess());
    EXPECT_FALSE(none->isReadOnly());

    auto m = loaded();
    m->setIsDefault(true);
    EXPECT_TRUE(m->isDefault());
    EXPECT_TRUE(m->isReadOnly());
    // The default flag locks a stored catalog as soon as it is set, before any save. A model made
    // with the fixture's last switch on is exempt from that lock.
    auto developer = model(ions->uuid(), nullptr, false, true);
    developer->loadClusterCatalog();
    developer->setIsDefault(true);
    EXPECT_FALSE(developer->isReadOnly());
}

TEST_F(ClusterCatalogViewModelTest, TheLineCatalogChoiceFallsBackOnFailure) {
    auto m = loaded();
    auto lines = db.store<chemistry::LineTypeLibrary>("Lines");
    EXPECT_EQ(m->loadLineCatalog(lines->uuid()), lines->uuid());
    EXPECT_EQ(m->lineCatalogID.value(), lines->uuid());
    // The return value is the line catalog in force after the call and not the one asked for, so a
    // caller can set its picker from it after success and failure alike.
    EXPECT_EQ(m->loadLineCatalog(platform::UUID::random()), lines->uuid());
    EXPECT_EQ(alertTitle(*m), "Failed to load the line catalog!");
    EXPECT_EQ(m->lineCatalogID.value(), lines->uuid());
}

// The window's Default lists the members the database stores for it, as an update of the
// reference database writes them (a new type among them), and stays read-only; only a database
// without its row gives the built-in types.
TEST_F(ClusterCatalogViewModelTest, TheDefaultShowsTheMembersStoredForIt) {
    // Starts from the built-in catalog for its identity but replaces its members with two types
    // that this database holds. Rows that show up after the load therefore come from the stored
    // list.
    auto stored = ClusterTypeLibrary::withDefault(true);
    stored->setCatalogItems({waterH, ammoniaNa});
    chemistry::ClusterTypeLibraryRows::save(*db.database, *stored);
    auto m = model(ClusterTypeLibrary::defaultLibraryUUID());
    m->loadClusterCatalog();
    EXPECT_EQ(names(*m), (std::vector<std::string>{"AxNa", "WxH"}));
    EXPECT_TRUE(m->isReadOnly());
    EXPECT_EQ(m->clusterCatalog()->name(), "Default");

    // The update adds a member to the stored list: a window opened then shows it.
    db.database->perform([&](referencedatabase::Connection& c) {
        chemistry::ClusterTypeLibraryTable::setClusterTypeUUIDs({waterH.uuid, methanolH.uuid, ammoniaNa.uuid},
                                                                ClusterTypeLibrary::defaultLibraryUUID(), c);
    });
    auto after = model(ClusterTypeLibrary::defaultLibraryUUID());
    after->loadClusterCatalog();
    // The stored list reads WxH, MxH, AxNa, yet the rows come out by molecule name: the model
    // sorts what it reads and does not keep the list's order.
    EXPECT_EQ(names(*after), (std::vector<std::string>{"MxH", "AxNa", "WxH"}));
    const auto [offered, excluded] = after->databaseTypesToAdd();
    ASSERT_TRUE(offered);
    EXPECT_TRUE(offered->empty()) << "no stored member is offered under \"+ Database\" instead";

    execute("DELETE FROM \"ClusterTypeLibrary\" WHERE \"uuid\" = '" +
            ClusterTypeLibrary::defaultLibraryUUID().uuidString() + "'");
    auto builtIn = model(ClusterTypeLibrary::defaultLibraryUUID());
    builtIn->loadClusterCatalog();
    EXPECT_TRUE(builtIn->rows.value().empty()) << "the built-in types are not in this database";
}

TEST_F(ClusterCatalogViewModelTest, ThePanelOffersTheDatabaseTypesThatAreNoRowsInTheDatabasesOrder) {
    auto m = model(empty->uuid());
    m->loadClusterCatalog();
    // Equal to a row by its parts and name, though with another UUID: not offered.
    auto twin = waterH;
    twin.uuid = platform::UUID::random();
    m->appendClusterType(twin);
    const auto [presented, excluded] = m->databaseTypesToAdd();
    ASSERT_TRUE(presented);
    std::vector<std::string> offered;
    for (const auto& type : *presented) offered.push_back(type.name);
    std::vector<std::string> stored;
    // The expected names follow the database's own order with WxH taken out, so an offer in
    // another order fails the comparison.
    const auto all = chemistry::allClusterTypes(*db.database);
    for (const auto& type : *all)
        if (type.name != "WxH") stored.push_back(type.name);
    EXPECT_EQ(offered, stored);
    EXPECT_TRUE(excluded.empty());

    // With no type stored at all, the first part of the pair is null. That differs from an empty
    // list, which means that the stored types are rows already, and callers must tell the two
    // apart.
    execute("DELETE FROM \"ClusterType\"");
    EXPECT_FALSE(m->databaseTypesToAdd().first) << "none, not an empty list";

    // Reading the types from the mock database fails. The caller then gets an alert and an empty
    // list, not the null that means a database without types.
    auto unreachable = model(ions->uuid(), chemistry::MockAppDataBase::shared());
    const auto failed = unreachable->databaseTypesToAdd();
    EXPECT_EQ(alertTitle(*unreachable), "Failed to load database types!");
    ASSERT_TRUE(failed.first);
    EXPECT_TRUE(failed.first->empty());
}

TEST_F(ClusterCatalogViewModelTest, AppendingAddsAtTheEndSelectsScrollsAndWritesTheCatalogsList) {
    auto m = loaded();
    std::vector<platform::UUID> scrolled;
    auto token = m->scrollToSubject.sink([&](const platform::UUID& id) { scrolled.push_back(id); });
    const auto added = make("Extra", sodium, water);
    // The request joins the panel's model with the callback for its end. Run without a type, the
    // callback stands for a cancelled panel and changes nothing; run with one, it appends that
    // type.
    auto request = m->addClusterTypeSelection();
    request.onDismiss(std::nullopt);
    EXPECT_EQ(m->rows.value().size(), 3u);
    EXPECT_FALSE(m->catalogDidChange.value());
    request.onDismiss(added);
    EXPECT_EQ(names(*m).back(), "Extra");
    EXPECT_EQ(m->selectedRowID.value(), added.uuid);
    // An append moves selectedRowID to Extra and leaves selectedClusterType on MxH, so the two can
    // name different types until the next selection.
    EXPECT_EQ(m->selectedClusterType.value().uuid, methanolH.uuid) << "the copy of the selection is not renewed";
    EXPECT_EQ(scrolled, std::vector{added.uuid});
    EXPECT_EQ(m->clusterCatalog()->catalogItems().back().uuid, added.uuid);
    EXPECT_TRUE(m->catalogDidChange.value());
    EXPECT_EQ(request.model->title, "Add Cluster Type");
    EXPECT_TRUE(request.model->noUndefinedType);
}

TEST_F(ClusterCatalogViewModelTest, DeletingInTheDatabaseKeepsTheRowAndReportsFailure) {
    auto m = loaded();
    // A UUID that is not in the database deletes nothing, and that does not count as a failure.
    m->deleteTypeInDatabase(platform::UUID::random());
    EXPECT_FALSE(m->alert);
    auto request = m->addClusterTypeSelection();
    // The deletion takes the type out of the database alone. The loaded row has its own copy, so
    // WxH can still be shown once the stored type is gone.
    request.model->deleteType(waterH.uuid);
    EXPECT_FALSE(chemistry::clusterType(*db.database, waterH.uuid));
    EXPECT_TRUE(m->row(waterH.uuid));

    auto unreachable = model(ions->uuid(), chemistry::MockAppDataBase::shared());
    unreachable->deleteTypeInDatabase(ammoniaNa.uuid);
    EXPECT_EQ(alertTitle(*unreachable), "Failed to delete the type in the reference database!");

    // The panel's refusal is said over the panel, which stays open; the window says nothing.
    auto panel = unreachable->addClusterTypeSelection().model;
    // Cleared so that an alert found on the window after the panel's refusal would have to be a
    // new one.
    unreachable->alert.reset();
    EXPECT_FALSE(panel->deleteType(ammoniaNa.uuid));
    EXPECT_FALSE(unreachable->alert);
    ASSERT_TRUE(panel->alert.value());
    EXPECT_EQ(panel->alert.value()->title, "Failed to delete the type in the reference database!");
}

TEST_F(ClusterCatalogViewModelTest, InsertingGoesAfterTheSelectionOrAtTheEnd) {
    auto m = loaded();
    // AxNa is the second of three rows, so the copy has to land third, ahead of the WxH it was
    // made from.
    m->selectRow(ammoniaNa.uuid);
    auto request = m->editCopyDialog(m->row(waterH.uuid)->clusterType);
    EXPECT_EQ(request.windowTitle, "Edit Copied Cluster Type");
    EXPECT_EQ(request.clusterType.name, "WxH Copy");
    EXPECT_EQ(request.clusterType.createdOn, "3c:22:fb:0a:1b:2c");
    EXPECT_NE(request.clusterType.uuid, waterH.uuid);
    // Other parts than any stored type: the copy itself goes in after the selected row.
    auto copy = request.clusterType;
    // With its parts unchanged the copy would match the stored WxH and be replaced by it.
    copy.clusterUUID = ammonia.uuid;
    request.saveAction(copy);
    EXPECT_EQ(names(*m), (std::vector<std::string>{"MxH", "AxNa", "WxH Copy", "WxH"}));
    EXPECT_EQ(m->selectedRowID.value(), copy.uuid);
    EXPECT_TRUE(m->catalogDidChange.value());

    // No row selected (an empty catalog): at the end, so the catalog gets its first type.
    m->selectCatalog(empty->uuid());
    // Loading an empty catalog leaves the old selection in place, so it is cleared by hand to
    // reach the case without one.
    m->selectedRowID.send(std::nullopt);
    auto fresh = make("Fresh", sodium, methanol);
    m->addDialog().saveAction(fresh);
    EXPECT_EQ(names(*m), std::vector<std::string>{"Fresh"});
    // An ID that matches no row counts as no selection, so the type goes to the end and is not
    // dropped.
    m->selectedRowID.send(platform::UUID::random());
    auto another = make("Another", sodium, methanol, ammonia);
    m->insertClusterType(another);
    EXPECT_EQ(names(*m), (std::vector<std::string>{"Fresh", "Another"}));
}

TEST_F(ClusterCatalogViewModelTest, ACopyMatchingAStoredTypeThroughACompatibilityRecordBecomesThatType) {
    auto m = loaded();
    m->selectRow(methanolH.uuid);
    // The copy names a superseded ion that the database records as hydrogen.
    const platform::UUID superseded;
    // From here on the lookup treats the superseded ion as hydrogen, so the copy's parts equal
    // those of WxH although the ion UUIDs differ. Neither the copy's new UUID nor its name "WxH
    // Copy" prevents the match.
    chemistry::setCompatible(*db.database, superseded, hydrogen.uuid);
    auto copy = m->editCopyDialog(waterH).clusterType;
    copy.ionUUID = superseded;
    m->insertClusterType(copy);
    EXPECT_EQ(alertTitle(*m), "This cluster type already exists in the reference database!");
    EXPECT_EQ(m->alert->message, "Instead, the database type WxH (" + waterH.uuid.uuidString() + ") will be added!");
    // The stored type is a row already: only selected.
    EXPECT_EQ(m->rows.value().size(), 3u);
    EXPECT_EQ(m->selectedRowID.value(), waterH.uuid);

    // Not a row: the stored type is inserted in place of the copy.
    m->removeRow(waterH.uuid);
    m->selectRow(methanolH.uuid);
    m->insertClusterType(copy);
    // The rows were MxH and AxNa with MxH selected, so the new one goes in second. Its ion is
    // hydrogen and not the superseded one, which shows that the stored type went in and not the
    // copy.
    EXPECT_EQ(names(*m), (std::vector<std::string>{"MxH", "WxH", "AxNa"}));
    EXPECT_EQ(m->row(waterH.uuid)->clusterType.ionUUID, hydrogen.uuid);

    auto unreachable = model(ions->uuid(), chemistry::MockAppDataBase::shared());
    unreachable->loadClusterCatalog();
    // Without the lookup it is unknown whether the copy repeats a stored type, so nothing is
    // inserted and the 3 rows stay.
    unreachable->insertClusterType(copy);
    EXPECT_EQ(alertTitle(*unreachable), "Failed to look up new type in database!");
    EXPECT_EQ(unreachable->rows.value().size(), 3u);
}

TEST_F(ClusterCatalogViewModelTest, AnEditReachesTheDatabaseAtOnceAndMarksTheCatalogOnlyWhenTheRowChanged) {
    auto m = loaded();
    auto same = waterH;
    same.createdOn = "elsewhere"; // not an editable field
    m->editDialog(waterH).saveAction(same);
    // Saving writes the type to the database even when no compared field differs, so the new
    // createdOn is stored while the catalog stays unmarked.
    EXPECT_FALSE(m->catalogDidChange.value());
    EXPECT_EQ(chemistry::clusterType(*db.database, waterH.uuid)->createdOn, "elsewhere");
    EXPECT_EQ(m->selectedRowID.value(), waterH.uuid);

    auto recoloured = waterH;
    recoloured.color = platform::PlatformColor::sRGB(1, 0, 0, 1);
    m->writeEditedType(recoloured);
    EXPECT_TRUE(m->catalogDidChange.value());
    EXPECT_EQ(m->row(waterH.uuid)->clusterType.color, recoloured.color);
    // The earlier save had selected WxH, so its copy in selectedClusterType has to be renewed
    // together with the row.
    EXPECT_EQ(m->selectedClusterType.value().color, recoloured.color);

    auto unreachable = model(ions->uuid(), chemistry::MockAppDataBase::shared());
    unreachable->loadClusterCatalog();
    auto renamed = waterH;
    renamed.name = "Renamed";
    // A failed database write must leave both the row and the mark as they were, or the window
    // would show a name that the store never took.
    unreachable->writeEditedType(renamed);
    EXPECT_EQ(alertTitle(*unreachable), "Failed to write edited type!");
    // Named as stored, not as typed, and without a stop before the cause.
    EXPECT_EQ(unreachable->alert->message.value_or("").rfind("The WxH in reference database could not be updated: ", 0),
              0u)
        << unreachable->alert->message.value_or("");
    EXPECT_EQ(unreachable->row(waterH.uuid)->name(), "WxH");
    EXPECT_FALSE(unreachable->catalogDidChange.value());
}

TEST_F(ClusterCatalogViewModelTest, RemovingSelectsTheNextRowAndAfterTheLastKeepsItsID) {
    auto m = loaded();
    // No ID and an ID without a row are both accepted and change nothing, so a caller need not
    // check first.
    m->removeRow(std::nullopt);
    m->removeRow(platform::UUID::random());
    EXPECT_FALSE(m->catalogDidChange.value());
    // AxNa sits between MxH and WxH, so WxH becomes the selection. When WxH is removed as the last
    // row, the selection does not move up to MxH but keeps the ID of the removed row.
    m->removeRow(ammoniaNa.uuid);
    EXPECT_EQ(m->selectedRowID.value(), waterH.uuid);
    m->removeRow(waterH.uuid);
    EXPECT_EQ(m->selectedRowID.value(), waterH.uuid);
    EXPECT_EQ(names(*m), std::vector<std::string>{"MxH"});
    EXPECT_TRUE(m->catalogDidChange.value());
    EXPECT_TRUE(chemistry::clusterType(*db.database, waterH.uuid)) << "the database keeps the type";
}

} // namespace
} // namespace chemistryui
