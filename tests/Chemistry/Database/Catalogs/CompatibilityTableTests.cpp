/*
 * Runs the compatibility functions against a table created afresh for each test, in which a row
 * maps one UUID to the single UUID it is compatible with. The ways of writing differ in how they
 * treat a key that is present or absent, and the tests pin down those differences. Raw SQL
 * supplies rows that the functions themselves would not write.
 */
#include <gtest/gtest.h>

#include "../DatabaseFixture.hpp"
#include "Chemistry/Database/Catalogs/CompatibilityTable.hpp"
#include "ReferenceDatabase/ReferenceDatabaseError.hpp"

using namespace chemistry;
using referencedatabase::ReferenceDatabaseError;

namespace {

class CompatibilityTableTest : public chemistry::testing::DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        createCompatibilityTable(database());
    }
    // Default construction gives four different UUIDs, new for each test.
    const platform::UUID a, b, c, d;
};

TEST_F(CompatibilityTableTest, TheTableKeepsItsStoredName) {
    // SQLite keeps the text of the CREATE statement, so this fixes the name, columns, constraints
    // and even the spacing.
    EXPECT_EQ(text("SELECT sql FROM sqlite_master WHERE name = 'Compatability'"),
              "CREATE TABLE \"Compatability\" (\"uuid\" TEXT PRIMARY KEY NOT NULL, \"compatibleWith\" TEXT NOT NULL)");
    EXPECT_TRUE(compatibilityTableExists(database()));
    EXPECT_TRUE(compatibilityColumnExists(database(), "compatibleWith"));
    EXPECT_FALSE(compatibilityColumnExists(database(), "other"));
    EXPECT_THROW(createCompatibilityTable(database()), ReferenceDatabaseError);
    dropCompatibilityTable(database());
    EXPECT_FALSE(compatibilityTableExists(database()));
    EXPECT_NO_THROW(dropCompatibilityTable(database()));
    EXPECT_FALSE(Compatibility::appDatabase());
}

TEST_F(CompatibilityTableTest, RecordsAreSetRedirectedAndLookedUp) {
    EXPECT_FALSE(compatibleType(database(), a));
    EXPECT_FALSE(compatibles(database(), c));
    EXPECT_TRUE(CompatibilityTable::allRecords(db()).empty());

    setCompatible(database(), a, b);
    // Replaces the b stored for a, so three calls leave two rows.
    setCompatible(database(), a, c);
    setCompatible(database(), b, c);
    EXPECT_EQ(integer("SELECT count(*) FROM \"Compatability\""), 2);
    EXPECT_EQ(compatibleType(database(), a), c);
    EXPECT_FALSE(compatibleType(database(), c));
    EXPECT_EQ(compatibles(database(), c), (std::vector{a, b}));
    // A UUID nobody points to gives no value, not an empty list.
    EXPECT_FALSE(compatibles(database(), a));
    EXPECT_EQ(CompatibilityTable::item(a, db()), Compatibility{{c}});

    // Changes existing rows only: d has none and gets none, while b below is redirected from c to
    // d.
    updateCompatible(database(), d, a);
    EXPECT_FALSE(CompatibilityTable::contains(d, db()));
    updateCompatible(database(), b, d);
    EXPECT_EQ(compatibleType(database(), b), d);

    // Unlike setCompatible, a plain insert refuses a key that is present and keeps its value.
    EXPECT_THROW(CompatibilityTable::insert(a, b, db()), ReferenceDatabaseError);
    EXPECT_EQ(compatibleType(database(), a), c);

    // Removes the rows keyed by a and by b.
    CompatibilityTable::deleteItem(Compatibility{{a, b}}, db());
    EXPECT_TRUE(CompatibilityTable::allItems(db()).empty());
}

TEST_F(CompatibilityTableTest, TextsThatAreNoUUIDsAreLeftOutAndLowerCaseIsNotFound) {
    exec("INSERT INTO \"Compatability\" VALUES ('" + a.uuidString() + "', 'nonsense')");
    std::string lower = b.uuidString();
    for (auto& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    exec("INSERT INTO \"Compatability\" VALUES ('" + lower + "', '" + c.uuidString() + "')");
    const auto records = CompatibilityTable::allRecords(db());
    ASSERT_EQ(records.size(), 2u);
    // An unreadable second text leaves a record of the key alone.
    EXPECT_EQ(records[0], std::vector{a});
    EXPECT_EQ(records[1], (std::vector{b, c}));
    EXPECT_FALSE(compatibleType(database(), a));
    // The lower-case key is readable as b above, but the lookup compares texts and misses it.
    EXPECT_FALSE(compatibleType(database(), b));
}

} // namespace
