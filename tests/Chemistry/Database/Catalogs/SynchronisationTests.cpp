/*
 * Exercises the functions that keep types, catalogs and the compatibility table in step with one
 * another. Saving a type consults the compatibility table, saving a catalog also stores its new
 * types, and deleting a type rewrites the catalogs that list it. The tests check the stored rows
 * and revisions after each of these, and that a failing deletion or table creation leaves nothing
 * half done. The last test goes through the program-wide type lookups instead of the database
 * functions.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "../DatabaseFixture.hpp"
#include "Chemistry/Storage/ProgramDatabase.hpp"
#include "Chemistry/Database/Catalogs/CompatibilityTable.hpp"
#include "Chemistry/Database/Clusters/ReferenceDatabaseClusterTypes.hpp"
#include "Chemistry/Database/Compositions/ReferenceDatabaseCompositionTypes.hpp"
#include "ReferenceDatabase/ReferenceDatabaseError.hpp"

using namespace chemistry;
using referencedatabase::ReferenceDatabaseError;

namespace {

class SynchronisationTest : public chemistry::testing::DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        createClusterTypeTables(database());
        createCompositionTypeTables(database());
        createCompatibilityTable(database());
    }
    // Leaves the revision at its default of 0, so the revisions checked below count the updates
    // made since the first save.
    ClusterTypeCatalogRecord clusterCatalog(std::string name, std::vector<ClusterType> items) {
        ClusterTypeCatalogRecord record;
        record.name = std::move(name);
        record.identifier = "id." + record.name;
        record.catalogItems = std::move(items);
        return record;
    }
    // Reads the stored revision directly, since the record held by the test keeps its old value
    // after a save.
    std::int64_t revision(const ClusterTypeCatalogRecord& c) {
        return integer("SELECT \"revision\" FROM \"ClusterTypeLibrary\" WHERE \"uuid\" = '" + c.uuid.uuidString() +
                       "'");
    }
    // Returns the UUIDs as stored, with order and repeats, without loading the types. at() throws
    // if the catalog has no row.
    std::vector<platform::UUID> list(const ClusterTypeCatalogRecord& c) {
        return ClusterTypeLibraryTable::clusterTypeUUIDs(db()).at(c.uuid);
    }
};

// A save has three outcomes: a type with a row is updated, one without a row but with a
// compatibility entry is skipped, and another is inserted. Skipping also returns true, so the
// result does not tell whether a row was written.
TEST_F(SynchronisationTest, SavingOneTypeUpdatesSkipsSupersededOrInserts) {
    auto stored = clusterType("stored");
    insertClusterType(database(), stored);
    stored.group = "new group";
    EXPECT_TRUE(saveClusterType(database(), stored));
    // Qualified because the fixture's own clusterType, which makes a type from a name, hides the
    // lookup of the same name.
    EXPECT_EQ(chemistry::clusterType(database(), stored.uuid)->group, "new group");

    const auto superseded = clusterType("superseded");
    setCompatible(database(), superseded.uuid, stored.uuid);
    EXPECT_TRUE(saveClusterType(database(), superseded));
    EXPECT_FALSE(containsClusterType(database(), superseded.uuid));

    const auto fresh = clusterType("fresh");
    EXPECT_TRUE(saveClusterType(database(), fresh));
    EXPECT_TRUE(containsClusterType(database(), fresh.uuid));

    auto composition = compositionType("Ice");
    // The replacement is a UUID without a row; the entry alone is enough for the type to be
    // skipped.
    setCompatible(database(), composition.uuid, platform::UUID());
    EXPECT_TRUE(saveCompositionType(database(), composition));
    EXPECT_FALSE(containsCompositionType(database(), composition.uuid));
    const auto other = compositionType("Rock");
    EXPECT_TRUE(saveCompositionType(database(), other));
    EXPECT_TRUE(containsCompositionType(database(), other.uuid));
}

TEST_F(SynchronisationTest, EmptyLookupsAnswerNothingOrEmptyLists) {
    // These lookups answer with no value when nothing is found, while the ones from
    // clusterTypesNamed on return empty lists. Callers have to test for the right one.
    EXPECT_FALSE(allClusterTypes(database()));
    EXPECT_FALSE(clusterTypesWith(database(), {platform::UUID()}));
    EXPECT_FALSE(allClusterTypeLibraries(database()));
    EXPECT_TRUE(clusterTypesNamed(database(), "x").empty());
    EXPECT_TRUE(clusterTypesMatching(database(), platform::UUID(), platform::UUID(), std::nullopt).empty());
    EXPECT_TRUE(compositionTypeLibraryIdentifiers(database()).empty());
    EXPECT_FALSE(containsClusterTypeLibraryIdentifier(database(), "x"));
}

// Only the catalogs that list a deleted type change: an update tells by a catalog's revision
// whether the shipped one is newer, so a catalog that never listed the type keeps its revision.
TEST_F(SynchronisationTest, DeletingTypesChangesOnlyTheCatalogsThatListThem) {
    const auto x = clusterType("X"), y = clusterType("Y"), z = clusterType("Z");
    // Lists Y twice around the others, so the check after the deletion shows that order and
    // repeats survive.
    const auto p = clusterCatalog("P", {y, x, z, y});
    const auto q = clusterCatalog("Q", {y});
    saveClusterTypeLibrary(database(), p);
    // Y is already stored through P, so this save has to accept a type that has a row.
    saveClusterTypeLibrary(database(), q);
    deleteClusterType(database(), x);
    EXPECT_EQ(list(p), (std::vector{y.uuid, z.uuid, y.uuid}));
    EXPECT_EQ(list(q), std::vector{y.uuid});
    // P listed X and goes from revision 0 to 1; Q did not and stays at 0.
    EXPECT_EQ(revision(p), 1);
    EXPECT_EQ(revision(q), 0);
    EXPECT_FALSE(containsClusterType(database(), x.uuid));
    EXPECT_TRUE(containsClusterType(database(), y.uuid));
    // Deleting nothing, or an unknown UUID, is no error and changes no catalog.
    deleteClusterTypesWith(database(), {});
    deleteClusterTypesWith(database(), {platform::UUID()});
    EXPECT_EQ(revision(p), 1);
    EXPECT_EQ(list(p), (std::vector{y.uuid, z.uuid, y.uuid}));

    // A composition type leaves the catalogs that list it, and only those change.
    const auto ice = compositionType("Ice"), rock = compositionType("Rock");
    CompositionTypeCatalogRecord grains, rocks;
    grains.name = "Grains";
    grains.identifier = "id.Grains";
    // Ice is listed twice. Both entries must go, yet the revision rises by one and not by two.
    grains.catalogItems = {ice, rock, ice};
    rocks.name = "Rocks";
    rocks.identifier = "id.Rocks";
    rocks.catalogItems = {rock};
    saveCompositionTypeLibrary(database(), grains);
    saveCompositionTypeLibrary(database(), rocks);
    const auto compositionRevision = [&](const CompositionTypeCatalogRecord& c) {
        return integer("SELECT \"revision\" FROM \"CompositionTypeLibraryTable\" WHERE \"uuid\" = '" +
                       c.uuid.uuidString() + "'");
    };
    const auto before = compositionRevision(grains);
    deleteCompositionType(database(), ice);
    const auto lists = CompositionTypeLibraryTable::compositionTypeUUIDs(db());
    EXPECT_EQ(lists.at(grains.uuid), std::vector{rock.uuid});
    EXPECT_EQ(lists.at(rocks.uuid), std::vector{rock.uuid});
    EXPECT_EQ(compositionRevision(grains), before + 1);
    EXPECT_EQ(compositionRevision(rocks), before);
    EXPECT_FALSE(containsCompositionType(database(), ice.uuid));
}

TEST_F(SynchronisationTest, ADeletionThatFailsHalfwayLeavesTheDatabaseAsItWas) {
    const auto x = clusterType("X"), y = clusterType("Y");
    saveClusterTypeLibrary(database(), clusterCatalog("P", {x, y}));
    saveClusterTypeLibrary(database(), clusterCatalog("Q", {x}));
    // Refuses the deletion of Y alone. Whatever was already done for X, including changes to the
    // lists of P and Q, has to be undone with it.
    exec("CREATE TRIGGER \"refuse\" BEFORE DELETE ON \"ClusterType\" WHEN OLD.\"clusterName\" = 'Y' BEGIN SELECT "
         "RAISE(ABORT, 'refused'); END");
    const auto before = dump();
    EXPECT_THROW(deleteClusterTypesWith(database(), {x.uuid, y.uuid}), ReferenceDatabaseError);
    EXPECT_EQ(dump(), before);
}

TEST_F(SynchronisationTest, CatalogSaveInsertsThenUpdatesAndLoadsByIdentifier) {
    auto c = clusterCatalog("C", {clusterType("a"), clusterType("b")});
    c.nameIDL = "IDL";
    saveClusterTypeLibrary(database(), c);
    // Takes "b" off the list before the second save. That save is an update, so the revision goes
    // from 0 to 1, and the row of "b" itself stays in the type table.
    c.catalogItems.pop_back();
    saveClusterTypeLibrary(database(), c);
    EXPECT_EQ(revision(c), 1);
    const auto back = clusterTypeLibraryIdentifier(database(), c.identifier);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->catalogItems.size(), 1u);
    EXPECT_EQ(back->catalogItems[0].name, "a");
    EXPECT_EQ(clusterTypeLibraryNameIDL(database(), "IDL")->uuid, c.uuid);
    // This lookup returns the catalog without its items, although the stored list still names "a".
    EXPECT_TRUE(clusterTypeLibraryMatching(database(), "C")->catalogItems.empty());
    // The catalog's row goes; its cluster types stay.
    deleteClusterTypeLibrary(database(), c);
    EXPECT_FALSE(containsClusterTypeLibrary(database(), c));
    // Both types remain, even "b", which no catalog listed any more when the catalog was deleted.
    EXPECT_EQ(allClusterTypes(database())->size(), 2u);

    CompositionTypeCatalogRecord composition;
    composition.name = "Grains";
    composition.catalogItems = {compositionType("Ice"), compositionType("Rock")};
    saveCompositionTypeLibrary(database(), composition);
    saveCompositionTypeLibrary(database(), composition);
    EXPECT_EQ(compositionTypeLibrary(database(), composition.uuid)->revision, 1);
    EXPECT_EQ(compositionTypeLibraryNames(database()).size(), 1u);
    // An absent IDL name finds the catalog stored without one. In SQL a comparison with = NULL
    // matches no row, so this case needs its own handling.
    EXPECT_EQ(compositionTypeLibraryNameIDL(database(), std::nullopt)->catalogItems.size(), 2u);
}

TEST_F(SynchronisationTest, CreatingTablesThatExistFailsAndCreatesNothing) {
    dropClusterTypeTables(database());
    // Puts just the catalog table in the way, so creating the pair has to fail. The type table
    // must not be left behind, whichever of the two is created first.
    exec("CREATE TABLE \"ClusterTypeLibrary\" (\"x\" TEXT)");
    EXPECT_THROW(createClusterTypeTables(database()), ReferenceDatabaseError);
    EXPECT_FALSE(clusterTypeTableExists(database()));
    dropClusterTypeTables(database());
    // Dropping tables that are already gone is no error.
    EXPECT_NO_THROW(dropClusterTypeTables(database()));
    EXPECT_FALSE(clusterTypeLibraryTableExists(database()));
}

// The lookup returns the stored type whose name, dbID and density all equal the given ones.
// Without such a match it stores the given type and returns that.
TEST_F(SynchronisationTest, TheStoredCounterpartOfACompositionType) {
    auto stored = compositionType("Ice", 0.9f, 4);
    insertCompositionType(database(), stored);
    EXPECT_EQ(referenceCompositionType(database(), stored).uuid, stored.uuid);

    struct Case {
        const char* what;
        float density;
        std::optional<std::int64_t> dbID;
        bool matches;
    };
    const Case cases[] = {
        {"equal name, dbID and density", 0.9f, 4, true},
        {"density one step apart", std::nextafter(0.9f, 1.0f), 4, false},
        {"dbID absent", 0.9f, std::nullopt, false},
    };
    for (const auto& c : cases) {
        const auto given = compositionType("Ice", c.density, c.dbID);
        const auto found = referenceCompositionType(database(), given);
        EXPECT_EQ(found.uuid, c.matches ? stored.uuid : given.uuid) << c.what;
        // A given type that found no match now has its own row, while a matched one was not
        // stored. These rows remain for the later cases, which must not match them either.
        EXPECT_EQ(containsCompositionType(database(), given.uuid), !c.matches) << c.what;
    }
    // Absent and 0 are different dbIDs.
    auto zero = compositionType("Dust", 1.0f, 0);
    insertCompositionType(database(), zero);
    const auto noID = compositionType("Dust", 1.0f, std::nullopt);
    EXPECT_EQ(referenceCompositionType(database(), noID).uuid, noID.uuid);
}

TEST_F(SynchronisationTest, TheTablesServeTheTypeLookupsWithoutAnySetUp) {
    // Sets program-wide state that outlives the fixture, so it has to be undone at the end of the
    // test.
    setProgramDatabase(database_);
    const auto cluster = clusterType("WxH");
    ClusterType::add(cluster);
    // Empties the lookup cache, so the next line has to fetch the type from its table and not from
    // memory.
    ClusterType::reset();
    EXPECT_EQ(ClusterType::withUUID(cluster.uuid)->name, "WxH");
    const auto composition = compositionType("Ice");
    CompositionType::add(composition);
    CompositionType::reset();
    EXPECT_EQ(CompositionType::getType(composition.uuid)->name, "Ice");
    // Detaches the database first and then empties both caches, so later tests find neither this
    // database nor types read from it.
    setProgramDatabase(nullptr);
    ClusterType::reset();
    CompositionType::reset();
}

} // namespace
