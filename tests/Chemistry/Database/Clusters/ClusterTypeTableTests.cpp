/*
 * Runs ClusterTypeTable directly against a test database, covering schema, inserts, lookups,
 * updates, deletes and the two column migrations. One fixture starts from the current layout,
 * while the other builds an older table by hand and leaves the migration steps to the tests. Rows
 * are checked from two sides: raw SQL through the fixture helpers shows the stored form, and
 * lookups through the table class show what a caller gets back. The tests also fix how duplicate,
 * damaged and incomplete rows behave.
 */
#include <gtest/gtest.h>

#include "../DatabaseFixture.hpp"
#include "Chemistry/Database/Clusters/ClusterTypeTable.hpp"
#include "Chemistry/Database/Schema/TableSupport.hpp"
#include "Chemistry/Info/ChemistryInfo.hpp"
#include "ReferenceDatabase/ReferenceDatabaseError.hpp"

using namespace chemistry;
using chemistry::testing::expectSame;
using referencedatabase::ReferenceDatabaseError;

namespace {

// Starts each test with an empty table in the current layout. createTable throws if the table is
// already there, so SetUp depends on a database without it.
class ClusterTypeTableTest : public chemistry::testing::DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        ClusterTypeTable::createTable(db());
    }
};

TEST_F(ClusterTypeTableTest, SchemaIsCreatedProbedAndDropped) {
    // Comparing the whole statement pins column order, types and NOT NULL, because SQLite keeps
    // the text of the CREATE statement. The uuid column has no PRIMARY KEY or UNIQUE, which is
    // what allows two rows of one UUID further down.
    EXPECT_EQ(text("SELECT sql FROM sqlite_master WHERE name = 'ClusterType'"),
              "CREATE TABLE \"ClusterType\" (\"uuid\" TEXT NOT NULL, \"id\" INTEGER NOT NULL, \"createdOn\" TEXT NOT "
              "NULL, \"ion\" TEXT NOT NULL, \"cluster\" TEXT NOT NULL, \"molecule\" TEXT NOT NULL, \"group\" TEXT NOT "
              "NULL, \"clusterName\" TEXT NOT NULL, \"color\" BLOB NOT NULL, \"privateAccess\" INTEGER NOT NULL, "
              "\"isDefault\" INTEGER NOT NULL, \"build\" INTEGER NOT NULL, \"updatedAt\" TEXT NOT NULL)");
    EXPECT_TRUE(ClusterTypeTable::tableExists(db()));
    EXPECT_TRUE(ClusterTypeTable::columnExists("isDefault", db()));
    // Differs from the real column by a lower-case d and a trailing space; the probe neither folds
    // case nor trims.
    EXPECT_FALSE(ClusterTypeTable::columnExists("isdefault ", db()));
    // A name with quotes is a value of the probe, not SQL.
    EXPECT_FALSE(ClusterTypeTable::columnExists("x' OR '1'='1", db()));
    try {
        // Creation is not idempotent: a second call must raise an error. FAIL leaves the test by
        // returning, not by throwing, so the handler below cannot swallow it.
        ClusterTypeTable::createTable(db());
        FAIL() << "created twice";
    } catch (const ReferenceDatabaseError& error) {
        EXPECT_EQ(error.kind(), ReferenceDatabaseError::Kind::sqliteError);
    }
    ClusterTypeTable::dropTable(db());
    EXPECT_FALSE(ClusterTypeTable::tableExists(db()));
    // Dropping a table that is already gone is no error, unlike creating one twice.
    EXPECT_NO_THROW(ClusterTypeTable::dropTable(db()));
}

TEST_F(ClusterTypeTableTest, RowsAreWrittenInTheirStoredFormsAndReadBack) {
    const auto withMolecule = clusterType("WxH");
    const auto without = clusterType("WxNa", false);
    ClusterTypeTable::insert(withMolecule, db());
    ClusterTypeTable::insert(without, db());
    // Selects the row without a molecule by its name, so the raw reads below look at one row
    // although two are stored.
    const auto where = " FROM \"ClusterType\" WHERE \"clusterName\" = 'WxNa'";
    EXPECT_EQ(text(std::string("SELECT \"uuid\"") + where), without.uuid.uuidString());
    // The column is NOT NULL, so an absent molecule is stored as empty text. The typed read
    // further down must turn that text back into an absent value.
    EXPECT_EQ(text(std::string("SELECT \"molecule\"") + where), "");
    EXPECT_EQ(text(std::string("SELECT typeof(\"privateAccess\")") + where), "integer");
    EXPECT_EQ(integer(std::string("SELECT \"privateAccess\"") + where), 1);
    EXPECT_EQ(integer(std::string("SELECT \"build\"") + where), ChemistryInfo::buildNumber());
    EXPECT_TRUE(detail::databaseDate(*text(std::string("SELECT \"updatedAt\"") + where)));
    EXPECT_EQ(blob(std::string("SELECT \"color\"") + where), ColorColumn::value(without.color));

    expectSame(*ClusterTypeTable::item(withMolecule.uuid, db()), withMolecule);
    expectSame(*ClusterTypeTable::item(without.uuid, db()), without);
    EXPECT_EQ(ClusterTypeTable::allItems(db()).size(), 2u);
    EXPECT_TRUE(ClusterTypeTable::contains(without.uuid, db()));
    EXPECT_FALSE(ClusterTypeTable::contains(platform::UUID(), db()));

    // Absent molecule matches exactly the rows with the empty text.
    const auto found = ClusterTypeTable::itemsMatching(without.ionUUID, without.clusterUUID, std::nullopt, db());
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].uuid, without.uuid);
    // This ion and cluster pair is stored, but with a molecule. If nullopt stood for any molecule,
    // the row would be found here.
    EXPECT_TRUE(ClusterTypeTable::itemsMatching(withMolecule.ionUUID, withMolecule.clusterUUID, std::nullopt, db())
                    .empty());
    EXPECT_EQ(ClusterTypeTable::itemsMatchingMolecule(*withMolecule.moleculeUUID, db()).size(), 1u);
}

TEST_F(ClusterTypeTableTest, ListLookupsKeepOrderAndRepeatsAndNameMatchIsExact) {
    const auto a = clusterType("WxH"), b = clusterType("wxh"), c = clusterType("WxH ");
    for (const auto& t : {a, b, c}) ClusterTypeTable::insert(t, db());
    // Four UUIDs are asked for and three rows come back: b, nothing for the unknown one, a, then b
    // again. A single IN query would return b once and promise no order.
    const auto found = ClusterTypeTable::query(std::vector{b.uuid, platform::UUID(), a.uuid, b.uuid}, db());
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].uuid, b.uuid);
    EXPECT_EQ(found[1].uuid, a.uuid);
    EXPECT_EQ(found[2].uuid, b.uuid);
    // The three stored names differ just in case or by a trailing space, so one hit shows that
    // neither is ignored.
    const auto named = ClusterTypeTable::query(std::string("WxH"), db());
    ASSERT_EQ(named.size(), 1u);
    EXPECT_EQ(named[0].uuid, a.uuid);
}

TEST_F(ClusterTypeTableTest, TwoRowsOfOneUUIDAreNeitherContainedNorUpdatedAsOne) {
    auto type = clusterType("WxH");
    ClusterTypeTable::insert(type, db());
    ClusterTypeTable::insert(type, db());
    // Contained means exactly one row here; two rows of the same UUID give false just as none
    // would.
    EXPECT_FALSE(ClusterTypeTable::contains(type.uuid, db()));
    type.name = "changed";
    // False does not mean that nothing was written. The update reaches both rows, as the count of
    // 2 below shows, and reports success for a single changed row.
    EXPECT_FALSE(ClusterTypeTable::update(type, db()));
    EXPECT_EQ(integer("SELECT count(*) FROM \"ClusterType\" WHERE \"clusterName\" = 'changed'"), 2);
    // Deletion has no such limit and removes both duplicates in one call.
    ClusterTypeTable::delete_(type.uuid, db());
    EXPECT_EQ(integer("SELECT count(*) FROM \"ClusterType\""), 0);
}

TEST_F(ClusterTypeTableTest, UpdateKeepsTheStoredIsDefault) {
    auto type = clusterType("WxH");
    ClusterTypeTable::insert(type, db());
    // The row was inserted with the flag false. Changing group in the same update shows that the
    // row is written while the stored flag stays as it was.
    type.isDefault = true;
    type.group = "K";
    EXPECT_TRUE(ClusterTypeTable::update(type, db()));
    const auto back = ClusterTypeTable::item(type.uuid, db());
    EXPECT_FALSE(back->isDefault);
    EXPECT_EQ(back->group, "K");
    // No row has this UUID, so the update changes nothing and returns false; it does not insert.
    EXPECT_FALSE(ClusterTypeTable::update(clusterType("other"), db()));
}

TEST_F(ClusterTypeTableTest, DamagedRowsAreSkippedOrMendedWithoutStopping) {
    const auto good = clusterType("good");
    ClusterTypeTable::insert(good, db());
    const auto other = platform::UUID().uuidString();
    // A key that is no UUID: left out, never read under a made-up identifier.
    exec("INSERT INTO \"ClusterType\" SELECT 'not-a-uuid', \"id\", \"createdOn\", \"ion\", \"cluster\", \"molecule\", "
         "\"group\", 'bad key', \"color\", \"privateAccess\", \"isDefault\", \"build\", \"updatedAt\" FROM "
         "\"ClusterType\"");
    // An unreadable colour and a flag of 2: read with the label colour, as true.
    exec("INSERT INTO \"ClusterType\" SELECT '" + other +
         "', \"id\", \"createdOn\", \"ion\", \"cluster\", \"molecule\", \"group\", 'odd', x'00', 2, 2, \"build\", "
         "\"updatedAt\" FROM \"ClusterType\" WHERE \"clusterName\" = 'good'");
    // Three rows are stored and two are returned: the good one and the odd one. The row with the
    // bad key is dropped without an error, so the size of this list can be smaller than the row
    // count.
    const auto all = ClusterTypeTable::allItems(db());
    ASSERT_EQ(all.size(), 2u);
    const auto odd = ClusterTypeTable::item(*platform::UUID::fromString(other), db());
    ASSERT_TRUE(odd);
    EXPECT_EQ(ColorColumn::value(odd->color), ColorColumn::value(labelColor()));
    EXPECT_TRUE(odd->privateAccess);
    EXPECT_TRUE(odd->isDefault);
    // Lower-case key texts are not found by the exact lookups.
    exec("UPDATE \"ClusterType\" SET \"uuid\" = lower(\"uuid\") WHERE \"clusterName\" = 'good'");
    EXPECT_FALSE(ClusterTypeTable::item(good.uuid, db()));
}

class ClusterTypeMigrationTest : public chemistry::testing::DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        // The layout before "cluster" and "isDefault": "molecule" held the backbone.
        exec("CREATE TABLE \"ClusterType\" (\"uuid\" TEXT NOT NULL, \"id\" INTEGER NOT NULL, \"createdOn\" TEXT NOT "
             "NULL, \"ion\" TEXT NOT NULL, \"molecule\" TEXT NOT NULL, \"group\" TEXT NOT NULL, \"clusterName\" TEXT "
             "NOT NULL, \"color\" BLOB NOT NULL, \"privateAccess\" INTEGER NOT NULL, \"build\" INTEGER NOT NULL, "
             "\"updatedAt\" TEXT NOT NULL)");
    }
    // Gives eleven values without column names, which fits the older layout alone, so rows must be
    // added before the table is migrated. Each row gets a random ion; the molecule is passed as
    // text so that a test can also store an empty one.
    void addRow(const std::string& uuid, const std::string& molecule) {
        referencedatabase::Statement insert(db(), "INSERT INTO \"ClusterType\" VALUES (?, 1, 'm', ?, ?, 'W', 'n', ?, "
                                                  "0, 0, '2020-01-01T00:00:00.000')");
        insert.bindAll(uuid, platform::UUID().uuidString(), molecule, ColorColumn::value(systemBlueColor()));
        insert.run();
    }
};

TEST_F(ClusterTypeMigrationTest, StepsMoveTheBackboneAndAddIsDefault) {
    // Two rows with different backbones show that each row receives its own value and not one
    // value for the whole table.
    const platform::UUID a, backboneA, b, backboneB;
    addRow(a.uuidString(), backboneA.uuidString());
    addRow(b.uuidString(), backboneB.uuidString());
    // The order matters: the column has to exist before addClusterColumn can move the molecule
    // text into it and leave the molecule empty.
    ClusterTypeTable::createClusterColumn(db());
    ClusterTypeTable::addClusterColumn(db());
    EXPECT_FALSE(ClusterTypeTable::columnExists("isDefault", db()));
    ClusterTypeTable::createIsDefaultColumn(db());
    EXPECT_TRUE(ClusterTypeTable::columnExists("isDefault", db()));
    const auto first = ClusterTypeTable::item(a, db());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->clusterUUID, backboneA);
    EXPECT_FALSE(first->moleculeUUID);
    EXPECT_FALSE(first->isDefault);
    EXPECT_EQ(ClusterTypeTable::item(b, db())->clusterUUID, backboneB);
    EXPECT_EQ(text("SELECT \"molecule\" FROM \"ClusterType\" LIMIT 1"), "");
    // The step cannot be repeated once the column exists, so a caller has to probe with
    // columnExists first.
    EXPECT_THROW(ClusterTypeTable::createIsDefaultColumn(db()), ReferenceDatabaseError);
}

TEST_F(ClusterTypeMigrationTest, ARowWithoutMoleculeEndsTheStepWithAnErrorAndMovesNothing) {
    addRow(platform::UUID().uuidString(), platform::UUID().uuidString());
    // The valid row is added first, so a step that stopped here without undoing its work would
    // leave that row already moved.
    addRow(platform::UUID().uuidString(), "");
    ClusterTypeTable::createClusterColumn(db());
    // Taken after the column was created, so the comparison at the end covers the move alone.
    const auto before = dump();
    try {
        ClusterTypeTable::addClusterColumn(db());
        FAIL() << "no error";
    } catch (const ReferenceDatabaseError& error) {
        EXPECT_EQ(error.message(), "molecule UUID must not be nil");
    }
    EXPECT_EQ(dump(), before);
}

} // namespace
