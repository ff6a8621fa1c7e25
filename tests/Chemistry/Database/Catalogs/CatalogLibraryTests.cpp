// The type catalogs on a real reference-inArchive file, connected by the one set-up call.

#include <algorithm>

#include <gtest/gtest.h>

#include "../DatabaseFixture.hpp"
#include "Chemistry/Storage/ProgramDatabase.hpp"
#include "Chemistry/Database/Catalogs/CompatibilityTable.hpp"
#include "Chemistry/Database/Clusters/ReferenceDatabaseClusterTypes.hpp"
#include "Chemistry/Database/Compositions/ReferenceDatabaseCompositionTypes.hpp"
#include "Chemistry/Database/ReferenceDatabaseSetUp.hpp"
#include "Chemistry/Info/ChemistryInfo.hpp"
#include "Platform/Foundation/Collation.hpp"

using namespace chemistry;

namespace {

// Writes type catalogs into a fresh database file through the library classes, then checks them by
// loading them back and by querying the file with SQL. The typed tests run each body twice, once
// per catalog kind, and a traits struct supplies the load calls, the table names and the points
// where the two kinds differ. The libraries reach the file through process-wide state that the
// fixture connects before a test and disconnects after it, so a catalog has to be saved while that
// connection stands. The remaining tests drive the set-up call, the deletion passes and the name
// order directly.
constexpr bool inArchive = false; // the libraries' flag: the database, not archive files

/// The kind's loads from the database; `fromDatabase` is the kind's way of saying so.
template <typename L, auto fromDatabase> struct DatabaseLoads {
    using Library = L;
    // The flag is an auto template parameter because one library takes a bool and the other a
    // CatalogSource value. The typed tests can then call the three loads in the same form for both
    // kinds.
    static std::shared_ptr<Library> withUUID(const platform::UUID& uuid) {
        return Library::withUUID(uuid, fromDatabase);
    }
    static std::shared_ptr<Library> withName(const std::string& name) {
        return Library::withName(name, std::nullopt, fromDatabase);
    }
    static std::shared_ptr<Library> withIdentifier(const std::string& identifier) {
        return Library::withIdentifier(identifier, fromDatabase);
    }
};

struct ClusterCatalogs : DatabaseLoads<ClusterTypeLibrary, inArchive> {
    using Item = ClusterType;
    using Table = ClusterTypeLibraryTable;
    // Goes into raw SQL, so it has to be the table's exact name. The two kinds don't follow one
    // pattern: the composition table's name ends in "Table", this one's doesn't.
    static constexpr const char* table = "ClusterTypeLibrary";
    static constexpr const char* itemTable = "ClusterType";
    /// Catalogs loaded by name come without their items.
    static constexpr bool nameLoadReadsItems = false;
    /// The database's catalog list opens with the built-in default catalog.
    static constexpr bool listsDefault = true;
    // The namespace is written out from chemistry because the using-directive makes a bare
    // testing:: ambiguous between GoogleTest's namespace and chemistry::testing.
    static Item item(std::string name) { return chemistry::testing::DatabaseTest::clusterType(std::move(name)); }
    static std::vector<Item> items(const std::vector<std::string>& names) {
        std::vector<Item> result;
        for (const auto& name : names) result.push_back(item(name));
        return result;
    }
};

struct CompositionCatalogs : DatabaseLoads<CompositionTypeLibrary, CatalogSource::dataBase> {
    using Item = CompositionType;
    using Table = CompositionTypeLibraryTable;
    static constexpr const char* table = "CompositionTypeLibraryTable";
    static constexpr const char* itemTable = "CompositionType";
    static constexpr bool nameLoadReadsItems = true;
    static constexpr bool listsDefault = false;
    static Item item(std::string name) { return chemistry::testing::DatabaseTest::compositionType(std::move(name)); }
    /// With the unidentified type every composition catalog holds.
    static std::vector<Item> items(const std::vector<std::string>& names) {
        // The names {"b", "a"} therefore give three items here, but two for clusters. Tests shared
        // by both kinds can't hard-code item counts.
        std::vector<Item> result{Library::unidentifiedType()};
        for (const auto& name : names) result.push_back(item(name));
        return result;
    }
};

/// A fresh database file handed to the chemistry module; everything disconnected afterwards.
class ConnectedDatabaseTest : public chemistry::testing::DatabaseTest {
protected:
    // The base set-up has to come first, since the last line passes on the database_ member that
    // belongs to the base fixture.
    void SetUp() override {
        DatabaseTest::SetUp();
        ChemistryInfo::setMachineIdentifier("0a:1b:2c:3d:4e:5f");
        setUpReferenceDatabase(database_);
    }
    // Disconnects before the base fixture tears down, so the static app databases no longer refer
    // to this test's file. The type resets and the cleared machine identifier keep static state
    // from reaching the next test in the same process.
    void TearDown() override {
        setUpReferenceDatabase(nullptr);
        ClusterType::reset();
        CompositionType::reset();
        ChemistryInfo::setMachineIdentifier(std::nullopt);
        DatabaseTest::TearDown();
    }
    std::int64_t count(const std::string& table) {
        return integer("SELECT COUNT(*) FROM " + referencedatabase::quoteIdentifier(table));
    }
    // Reads the revision column with plain SQL instead of loading the catalog, so a save is
    // checked against the row itself and not against the library's own reading code. The UUID must
    // already have a row.
    std::int64_t storedRevision(const std::string& table, const platform::UUID& uuid) {
        return integer("SELECT \"revision\" FROM " + referencedatabase::quoteIdentifier(table) + " WHERE \"uuid\" = '" +
                       uuid.uuidString() + "'");
    }
    void expectIntact() { EXPECT_EQ(text("PRAGMA integrity_check"), "ok"); }
    /// Every item a catalog row lists is a row of the item table.
    template <typename Table> void expectListsResolve() {
        // Walks the lists as stored, so an item UUID left behind by a deletion fails here even if
        // a catalog load would skip it. The failure text names both the catalog and the missing
        // item.
        for (const auto& [catalog, uuids] : Table::itemUUIDs(db()))
            for (const auto& uuid : uuids)
                EXPECT_TRUE(Table::ItemTable::contains(uuid, db()))
                    << catalog.uuidString() << " lists " << uuid.uuidString();
    }
};

// The base class depends on Kind, so test bodies reach inherited members through this->, and the
// member template through this->template.
template <typename Kind> class CatalogLibraryTest : public ConnectedDatabaseTest {
protected:
    using Library = typename Kind::Library;

    // Builds the catalog in memory; nothing reaches the database until the test saves it. The
    // second name is built from library->name() because the argument has been moved from by then:
    // "Dust" gives "IDL Dust".
    std::shared_ptr<Library> catalog(std::string name, std::vector<std::string> items) {
        auto library = std::make_shared<Library>();
        library->setName(std::move(name));
        library->setNameIDL("IDL " + library->name());
        library->setPrivateAccess(true);
        library->setCatalogItems(Kind::items(items));
        return library;
    }
    static std::vector<platform::UUID> itemUUIDs(const Library& library) {
        std::vector<platform::UUID> uuids;
        for (const auto& item : library.catalogItems()) uuids.push_back(item.uuid);
        return uuids;
    }
    // Meant to be called after saving, when the saved object carries the values that went into the
    // row. The source is compared with a constant instead, because the saved object was built in
    // memory while the other one came from the database. Pass withItems as false for a load that
    // brings no items.
    static void expectSameCatalog(const Library& back, const Library& saved, bool withItems) {
        EXPECT_EQ(back.uuid(), saved.uuid());
        EXPECT_EQ(back.name(), saved.name());
        EXPECT_EQ(back.nameIDL(), saved.nameIDL());
        EXPECT_EQ(back.identifier(), saved.identifier());
        EXPECT_EQ(back.version(), saved.version());
        EXPECT_EQ(back.revision(), saved.revision());
        EXPECT_EQ(back.lastRevisedBy(), saved.lastRevisedBy());
        EXPECT_EQ(back.createdOn(), saved.createdOn());
        EXPECT_EQ(back.privateAccess(), saved.privateAccess());
        EXPECT_EQ(back.isDefault(), saved.isDefault());
        EXPECT_EQ(back.source(), CatalogSource::dataBase);
        if (!withItems) return;
        const auto items = back.catalogItems(), expected = saved.catalogItems();
        // A fatal assertion returns from this helper on a size mismatch, so the loop below can't
        // index past the shorter list. The calling test itself carries on.
        ASSERT_EQ(items.size(), expected.size());
        for (std::size_t i = 0; i < items.size(); ++i) chemistry::testing::expectSame(items[i], expected[i]);
    }
};

using Kinds = ::testing::Types<ClusterCatalogs, CompositionCatalogs>;
// Instantiates each TYPED_TEST below once per kind, with the traits struct available as TypeParam.
TYPED_TEST_SUITE(CatalogLibraryTest, Kinds);

TYPED_TEST(CatalogLibraryTest, SavedCatalogLoadsBackByUUIDNameAndIdentifier) {
    auto saved = this->catalog("Dust", {"b", "a"});
    saved->save(std::string("tester"), inArchive);
    EXPECT_EQ(this->count(TypeParam::table), 1);
    // The revision is read from the object after the save, so both sides show the state that the
    // save left behind.
    EXPECT_EQ(this->storedRevision(TypeParam::table, saved->uuid()), saved->revision());

    this->expectSameCatalog(*TypeParam::withUUID(saved->uuid()), *saved, true);
    this->expectSameCatalog(*TypeParam::withIdentifier(saved->identifier()), *saved, true);
    const auto byName = TypeParam::withName("Dust");
    this->expectSameCatalog(*byName, *saved, TypeParam::nameLoadReadsItems);
    if (!TypeParam::nameLoadReadsItems) {
        EXPECT_TRUE(byName->catalogItems().empty());
    }

    // A second save rewrites the row and its list; the stored revision follows the catalog's. A
    // stored item keeps its row: the catalog's copy of it may be older than another window's edit.
    auto items = saved->catalogItems();
    // Clusters go from b, a to a, b, and compositions from unidentified, b, a to a, b,
    // unidentified. In both kinds the front item is now "a", the one renamed next.
    std::reverse(items.begin(), items.end());
    items.front().name = "renamed";
    saved->setCatalogItems(items);
    saved->save(std::string("editor"), inArchive);
    EXPECT_EQ(this->count(TypeParam::table), 1);
    EXPECT_EQ(this->storedRevision(TypeParam::table, saved->uuid()), saved->revision());
    // Puts the old name back in memory without saving. The comparison below then expects the new
    // order together with the name "a", which shows that the save rewrote the list but left the
    // item's row alone.
    items.front().name = "a";
    saved->setCatalogItems(items);
    this->expectSameCatalog(*TypeParam::withUUID(saved->uuid()), *saved, true);

    EXPECT_TRUE(TypeParam::Library::databaseContains(saved->uuid()));
    const auto listed = TypeParam::Library::catalogList(CatalogSource::dataBase);
    // Counts the exact name and UUID pair instead of comparing whole lists, because the cluster
    // list also holds the default catalog. One match after two saves means the second save added
    // no duplicate.
    EXPECT_EQ(std::count(listed.begin(), listed.end(), std::pair<std::string, platform::UUID>("Dust", saved->uuid())),
              1);
    this->expectIntact();
    this->template expectListsResolve<typename TypeParam::Table>();
}

TYPED_TEST(CatalogLibraryTest, DeletingACatalogLeavesItsItemsAndTheOtherCatalogs) {
    auto kept = this->catalog("Kept", {"x"});
    auto gone = this->catalog("Gone", {"y", "z"});
    kept->save(std::nullopt, inArchive);
    gone->save(std::nullopt, inArchive);
    // Measured rather than written as a number, because composition catalogs store the
    // unidentified type besides x, y and z.
    const auto itemRows = this->count(TypeParam::itemTable);

    // Removes the catalog from the database while the shared pointer keeps the object alive, so
    // its UUID and contents can still be used below.
    TypeParam::Library::delete_(gone, inArchive);

    EXPECT_EQ(this->count(TypeParam::table), 1);
    EXPECT_EQ(this->count(TypeParam::itemTable), itemRows);
    EXPECT_FALSE(TypeParam::Library::databaseContains(gone->uuid()));
    EXPECT_THROW(TypeParam::withUUID(gone->uuid()), TypeCatalogError);
    EXPECT_THROW(TypeParam::withName("Gone"), TypeCatalogError);
    this->expectSameCatalog(*TypeParam::withUUID(kept->uuid()), *kept, true);
    // Compared as a complete list, so a leftover "Gone" entry would fail too. Clusters expect
    // Default, Kept; compositions expect just Kept.
    CatalogList expected{{"Kept", kept->uuid()}};
    if (TypeParam::listsDefault)
        expected.insert(expected.begin(), {"Default", TypeParam::Library::defaultLibraryUUID()});
    EXPECT_EQ(TypeParam::Library::catalogList(CatalogSource::dataBase), expected);
    // The catalog read from its row is not stored again once the row is gone...
    try {
        // Uses try and catch instead of EXPECT_THROW because the message is checked as well. The
        // line after the save runs only if the save wrongly succeeds.
        gone->save(std::nullopt, inArchive);
        ADD_FAILURE() << "a deleted catalog was stored again";
    } catch (const TypeCatalogError& error) {
        EXPECT_NE(std::string(error.what()).find("The catalog \"Gone\" was deleted from the reference database since it was read."),
                  std::string::npos)
            << error.what();
    }
    EXPECT_EQ(this->count(TypeParam::table), 1);
    // ...but a catalog of its UUID not read from it can be: nothing of the delete is left half done.
    gone->setStoredRead(std::nullopt);
    // With the record of the earlier read cleared, the save counts as a new catalog and inserts a
    // row, taking the table from one row to two.
    gone->save(std::nullopt, inArchive);
    EXPECT_EQ(this->count(TypeParam::table), 2);
    this->expectIntact();
    this->template expectListsResolve<typename TypeParam::Table>();
}

TYPED_TEST(CatalogLibraryTest, AFailingWriteLeavesTheFileAsItWas) {
    auto saved = this->catalog("Dust", {"a"});
    // This save must come before the trigger exists, since it has to insert the item "a" itself.
    saved->save(std::nullopt, inArchive);
    // An item table that refuses new rows makes the catalog save fail after its first writes.
    this->exec(std::string("CREATE TRIGGER refuse BEFORE INSERT ON ") +
               referencedatabase::quoteIdentifier(TypeParam::itemTable) + " BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // Taken after the trigger is created, so the trigger can't account for a difference between
    // the two dumps.
    const auto before = this->dump();
    auto items = saved->catalogItems();
    items.front().name = "changed";
    // "new" has no row yet, so saving has to insert it and meets the trigger. An edit to the
    // already stored item alone would need no insert.
    items.push_back(TypeParam::item("new"));
    saved->setCatalogItems(items);
    EXPECT_THROW(saved->save(std::nullopt, inArchive), TypeCatalogError);
    // Comparing the whole dump covers the catalog's row, its list and its revision together: a
    // save that fails part way must undo what it had already written.
    EXPECT_EQ(this->dump(), before);
}

// ---- Set-up ---------------------------------------------------------------------------------

TEST_F(ConnectedDatabaseTest, SetUpCreatesMissingTablesOnceAndConnectsEveryKind) {
    // Each name is matched as a literal string against SQLite's schema table, so it has to be
    // spelled exactly as the table is, "Compatability" included.
    for (const auto* table : {"ClusterType", "ClusterTypeLibrary", "CompositionType", "CompositionTypeLibraryTable",
                              "Compatability"})
        EXPECT_EQ(integer(std::string("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = '") +
                          table + "'"),
                  1)
            << table;
    const auto before = dump();
    setUpReferenceDatabase(database_); // a second set-up finds everything in place
    EXPECT_EQ(dump(), before);
    EXPECT_EQ(ClusterType::appDatabase(), database_);
    EXPECT_EQ(CompositionType::appDatabase(), database_);
    EXPECT_EQ(ClusterTypeLibrary::appDatabase(), database_);
    EXPECT_EQ(CompositionTypeLibrary::appDatabase(), database_);

    // Passing null disconnects the libraries. A lookup then answers false instead of throwing, and
    // the fixture's tear-down repeats the same call on an already disconnected module.
    setUpReferenceDatabase(nullptr);
    EXPECT_FALSE(ClusterTypeLibrary::appDatabase());
    EXPECT_FALSE(CompositionTypeLibrary::databaseContains(platform::UUID()));
}

TEST_F(ConnectedDatabaseTest, SetUpBringsOlderLayoutsToTheWritableOne) {
    // Disconnects first, so the tables can be replaced underneath and the later set-up call meets
    // the older layout as it would on opening such a file.
    setUpReferenceDatabase(nullptr);
    exec("DROP TABLE \"ClusterType\"");
    exec("DROP TABLE \"CompositionTypeLibraryTable\"");
    // The older cluster layout kept the backbone link in "molecule" and had no "isDefault".
    exec("CREATE TABLE \"ClusterType\" (\"uuid\" TEXT NOT NULL, \"id\" INTEGER NOT NULL, \"createdOn\" TEXT NOT "
         "NULL, \"ion\" TEXT NOT NULL, \"molecule\" TEXT NOT NULL, \"group\" TEXT NOT NULL, \"clusterName\" TEXT NOT "
         "NULL, \"color\" BLOB NOT NULL, \"privateAccess\" INTEGER NOT NULL, \"build\" INTEGER NOT NULL, "
         "\"updatedAt\" TEXT NOT NULL)");
    const platform::UUID old, ion, backbone;
    // The values are positional and must follow the eleven columns above. The backbone UUID is
    // fifth and so lands in "molecule", while the ion UUID is fourth.
    exec("INSERT INTO \"ClusterType\" VALUES ('" + old.uuidString() + "', 1, 'm', '" + ion.uuidString() + "', '" +
         backbone.uuidString() + "', 'g', 'Old', x'00', 0, 1, 'x')");
    setUpReferenceDatabase(database_);

    // The qualified name is needed because a bare clusterType here finds the fixture's helper that
    // builds an item, not the function that reads a row.
    const auto moved = chemistry::clusterType(database(), old);
    ASSERT_TRUE(moved);
    // The link has to move to the new column, not be copied: the old "molecule" value turns up as
    // clusterUUID, and moleculeUUID comes back empty. The column the old layout lacked reads as
    // false.
    EXPECT_EQ(moved->clusterUUID, backbone);
    EXPECT_FALSE(moved->moleculeUUID);
    EXPECT_FALSE(moved->isDefault);
    EXPECT_TRUE(compositionTypeLibraryTableExists(database()));
    auto library = std::make_shared<ClusterTypeLibrary>();
    // Mixes a new item with the migrated one, so the save must insert into the converted table and
    // also accept a row carried over from the old layout.
    library->setCatalogItems({clusterType("new"), *moved});
    library->save(std::nullopt, inArchive);
    EXPECT_EQ(ClusterTypeLibrary::withUUID(library->uuid(), inArchive)->catalogItems().size(), 2u);
}

// ---- Synchronisation passes on catalogs written by the libraries ----------------------------

TEST_F(ConnectedDatabaseTest, DeletedClusterTypesLeaveTheCatalogsThatListThemAndRaiseTheirRevision) {
    const auto x = clusterType("X"), y = clusterType("Y"), z = clusterType("Z");
    auto p = std::make_shared<ClusterTypeLibrary>(), q = std::make_shared<ClusterTypeLibrary>();
    p->setName("P");
    // Lists y twice on purpose, to show that removing x keeps both the order and the repeats: y,
    // x, z, y becomes y, z, y.
    p->setCatalogItems({y, x, z, y});
    q->setName("Q");
    q->setCatalogItems({x});
    p->save(std::nullopt, inArchive);
    q->save(std::nullopt, inArchive);

    deleteClusterTypesWith(database(), {x.uuid});

    // Has to be loaded again, because the pass changes the database rows while p in memory keeps
    // its four items and its old revision. That old revision is the base for the +1 check below.
    const auto pBack = ClusterTypeLibrary::withUUID(p->uuid(), inArchive);
    std::vector<platform::UUID> uuids;
    for (const auto& item : pBack->catalogItems()) uuids.push_back(item.uuid);
    EXPECT_EQ(uuids, (std::vector{y.uuid, z.uuid, y.uuid}));
    EXPECT_EQ(pBack->revision(), p->revision() + 1);
    // Losing its last item empties the catalog but doesn't delete it; the load would throw if the
    // row were gone.
    EXPECT_TRUE(ClusterTypeLibrary::withUUID(q->uuid(), inArchive)->catalogItems().empty());
    EXPECT_FALSE(containsClusterType(database(), x.uuid));
    expectIntact();
    expectListsResolve<ClusterTypeLibraryTable>();
}

TEST_F(ConnectedDatabaseTest, CompositionCatalogItemsFollowTheirStoredCounterparts) {
    // A type already stored under another UUID with the same name, dbID and density stands in for it.
    const auto stored = compositionType("Ice", 0.5f, 12);
    insertCompositionType(database(), stored);
    auto twin = compositionType("Ice", 0.5f, 12);
    // Returns the stored type in place of the twin. The catalog below is given this counterpart,
    // so saving it finds an existing row and the count of "Ice" stays at 1.
    const auto counterpart = referenceCompositionType(database(), twin);
    EXPECT_EQ(counterpart.uuid, stored.uuid);

    auto library = std::make_shared<CompositionTypeLibrary>();
    library->setName("Grains");
    library->setCatalogItems({CompositionTypeLibrary::unidentifiedType(), counterpart, compositionType("Rock")});
    library->save(std::nullopt, inArchive);
    EXPECT_EQ(integer("SELECT COUNT(*) FROM \"CompositionType\" WHERE \"name\" = 'Ice'"), 1);

    // A type deleted from the database drops out of the catalog read back; the others keep their order.
    deleteCompositionType(database(), counterpart);
    const auto back = CompositionTypeLibrary::withUUID(library->uuid(), CatalogSource::dataBase);
    std::vector<std::string> names;
    for (const auto& item : back->catalogItems()) names.push_back(item.name);
    std::vector<std::string> expected;
    // The in-memory catalog still holds the deleted type, so the expected names come from
    // filtering it out by UUID. Using the catalog's own item order keeps the check independent of
    // how the library arranges its items.
    for (const auto& item : library->catalogItems())
        if (item.uuid != counterpart.uuid) expected.push_back(item.name);
    EXPECT_EQ(names, expected);
    expectIntact();
}

// ---- Name order -----------------------------------------------------------------------------

class NameOrderTest : public ConnectedDatabaseTest {
protected:
    // The collation locale is process-wide, so it is cleared here; otherwise the last case's
    // locale would carry over into later tests.
    void TearDown() override {
        platform::setCollationLocale(std::nullopt);
        ConnectedDatabaseTest::TearDown();
    }
};

TEST_F(NameOrderTest, DatabaseNameListsAndCatalogListsAgreeInThePinnedLocale) {
    struct Case {
        const char* locale;
        std::vector<std::string> expected;
    };
    // Byte order would put every accented name last; the locales place them among the letters.
    const Case cases[] = {
        {"en_US", {"apple", "Äpple", "Banana", "éclair", "Éclat", "ecu", "zebra"}},
        {"sv_SE", {"apple", "Banana", "éclair", "Éclat", "ecu", "zebra", "Äpple"}},
    };
    // Matches neither expected order, so a list returned in insertion order would fail in both
    // locales.
    const std::vector<std::string> stored = {"zebra", "Éclat", "Banana", "ecu", "Äpple", "éclair", "apple"};
    for (const auto& name : stored) {
        ClusterTypeLibrary cluster;
        cluster.setName(name);
        cluster.save(std::nullopt, inArchive);
        CompositionTypeLibrary composition;
        composition.setName(name);
        composition.save(std::nullopt, inArchive);
    }
    // The rows are written once and listed under each locale in turn, so the order has to come
    // from the locale in force at the time of the call. "Äpple" moves from second place in en_US
    // to last in sv_SE with no new save.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        platform::setCollationLocale(c.locale);
        const auto names = [](const auto& pairs) {
            std::vector<std::string> result;
            for (const auto& pair : pairs) result.push_back(pair.first);
            return result;
        };
        EXPECT_EQ(names(clusterTypeLibraryNames(database())), c.expected);
        EXPECT_EQ(names(compositionTypeLibraryNames(database())), c.expected);
        // The default catalog stays in front whatever the locale; sorted by name, it would come
        // after "apple" and "Banana".
        auto withDefault = c.expected;
        withDefault.insert(withDefault.begin(), "Default");
        EXPECT_EQ(names(ClusterTypeLibrary::catalogList(CatalogSource::dataBase)), withDefault);
        EXPECT_EQ(names(CompositionTypeLibrary::catalogList(CatalogSource::dataBase)), c.expected);
    }
}

} // namespace
