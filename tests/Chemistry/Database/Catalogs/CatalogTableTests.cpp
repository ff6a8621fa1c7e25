// The behaviour the cluster and the composition catalog tables share, run on both.

#include <limits>

#include <gtest/gtest.h>

#include "../DatabaseFixture.hpp"
#include "Chemistry/Database/Clusters/ClusterTypeLibraryTable.hpp"
#include "Chemistry/Database/Compositions/CompositionTypeLibraryTable.hpp"
#include "Chemistry/Database/Schema/ArrayColumns.hpp"
#include "ReferenceDatabase/ReferenceDatabaseError.hpp"

using namespace chemistry;
using referencedatabase::ReferenceDatabaseError;

namespace {

// Names the tables, columns and helpers that the shared fixture and test bodies reach through Kind
// or TypeParam. CompositionCatalogs must offer the same member names, because every test below is
// compiled once against each of the two.
struct ClusterCatalogs {
    using Table = ClusterTypeLibraryTable;
    using ItemTable = ClusterTypeTable;
    static constexpr const char* itemsColumn = "clusterTypes";
    // The two item tables name this column differently, "clusterName" here and "name" for
    // compositions. refuseItemsNamed puts it into its trigger, so a wrong value would break the
    // rollback test.
    static constexpr const char* itemNameColumn = "clusterName";
    static ClusterType item(std::string name) { return chemistry::testing::DatabaseTest::clusterType(std::move(name)); }
    static std::string itemName(const ClusterType& t) { return t.name; }
};

struct CompositionCatalogs {
    using Table = CompositionTypeLibraryTable;
    using ItemTable = CompositionTypeTable;
    static constexpr const char* itemsColumn = "compositionTypes";
    static constexpr const char* itemNameColumn = "name";
    static CompositionType item(std::string name) {
        return chemistry::testing::DatabaseTest::compositionType(std::move(name));
    }
    static std::string itemName(const CompositionType& t) { return t.name; }
};

// Fixture for both kinds of catalog. Its base class depends on the template parameter, so the test
// bodies have to reach inherited members through this-> and the types through TestFixture.
template <typename Kind> class CatalogTableTest : public chemistry::testing::DatabaseTest {
protected:
    using Table = typename Kind::Table;
    using ItemTable = typename Kind::ItemTable;
    using Record = typename Table::Item;

    void SetUp() override {
        DatabaseTest::SetUp();
        // Both tables are needed even by tests that look at catalogs alone, since inserting a
        // catalog also writes its items to the item table.
        ItemTable::createTable(db());
        Table::createTable(db());
    }

    // Builds an unsaved catalog with recognisable values, so a column that is not written or read
    // shows up in a comparison. The uuid is left to the record's default, which gives each catalog
    // its own key, and nameIDL stays unset and is stored as NULL.
    static Record catalog(std::string name, std::vector<std::string> items = {}) {
        Record record;
        record.createdOn = "0a:1b:2c:3d:4e:5f";
        record.name = std::move(name);
        // Reads record.name and not the parameter, which has been moved from by now.
        record.identifier = "id." + record.name;
        record.version = 3.2f;
        record.revision = 5;
        record.privateAccess = true;
        // Zero is the start of 2001. The insert test relies on this early date to tell a time
        // stamped by the write from one copied out of the record.
        record.lastSaved = platform::Date(0);
        record.lastRevisedBy = "tester";
        for (auto& item : items) record.catalogItems.push_back(Kind::item(std::move(item)));
        return record;
    }
    // Returns the tail of a query, from " FROM" on, so a caller puts just "SELECT column" before
    // it and gets the value stored for this one catalog.
    std::string where(const Record& c) {
        return std::string(" FROM ") + referencedatabase::quoteIdentifier(Table::tableName) + " WHERE \"uuid\" = '" +
               c.uuid.uuidString() + "'";
    }
    std::vector<std::string> names(const Record& c) {
        std::vector<std::string> result;
        for (const auto& item : c.catalogItems) result.push_back(Kind::itemName(item));
        return result;
    }
    /// Makes the item table refuse items of this name.
    void refuseItemsNamed(const std::string& name) {
        // RAISE(ABORT) undoes the failing INSERT alone and leaves earlier statements of the same
        // transaction in place. An unchanged dump afterwards therefore shows that the catalog
        // table rolled back its own work. The name is pasted into the SQL as it is, so it must not
        // contain a single quote.
        exec(std::string("CREATE TRIGGER \"refuse\" BEFORE INSERT ON ") +
             referencedatabase::quoteIdentifier(ItemTable::tableName) + " WHEN NEW.\"" + Kind::itemNameColumn +
             "\" = '" + name + "' BEGIN SELECT RAISE(ABORT, 'refused'); END");
    }
};

using Kinds = ::testing::Types<ClusterCatalogs, CompositionCatalogs>;
// Has to stand before the first TYPED_TEST. Each test then runs twice, once per entry of Kinds.
TYPED_TEST_SUITE(CatalogTableTest, Kinds);

TYPED_TEST(CatalogTableTest, InsertStoresTheRowAndItemsInTheirStoredForms) {
    using Table = typename TestFixture::Table;
    const auto empty = this->catalog("Empty");
    Table::insert(empty, this->db());
    // An empty catalog stores the archive of an empty list, not NULL.
    EXPECT_EQ(this->blob(std::string("SELECT \"") + TypeParam::itemsColumn + "\"" + this->where(empty)),
              UUIDArray(std::vector<platform::UUID>{}).columnValue());
    // The float 3.2f is widened to a double when stored, so the column holds 3.200000047683716 and
    // not 3.2.
    EXPECT_EQ(this->real("SELECT \"version\"" + this->where(empty)), 3.200000047683716);
    // typeof tells a real NULL from an empty text, which could look alike when read as text.
    EXPECT_EQ(this->text("SELECT typeof(\"libraryIDLName\")" + this->where(empty)), "null");
    // An insert stores the revision it is given, 5 here; raising it is left to update.
    EXPECT_EQ(this->integer("SELECT \"revision\"" + this->where(empty)), 5);

    // The items are deliberately out of alphabetical order, so a read that sorted them by name
    // would fail the comparison below.
    const auto full = this->catalog("Full", {"b", "a", "c"});
    Table::insert(full, this->db());
    const auto back = Table::item(full.uuid, this->db());
    ASSERT_TRUE(back);
    EXPECT_EQ(this->names(*back), (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_EQ(back->version, 3.2f);
    EXPECT_EQ(back->createdOn, full.createdOn);
    EXPECT_EQ(back->identifier, full.identifier);
    EXPECT_TRUE(back->privateAccess);
    EXPECT_FALSE(back->nameIDL);
    // "lastSaved" is the time of the write, not the catalog's own.
    EXPECT_GT(back->lastSaved.timeIntervalSinceReferenceDate(), 7.0e8);
    EXPECT_TRUE(Table::item(empty.uuid, this->db())->catalogItems.empty());
}

TYPED_TEST(CatalogTableTest, UpdateRaisesTheStoredRevisionByOneAndKeepsProvenance) {
    using Table = typename TestFixture::Table;
    auto c = this->catalog("Cat", {"a", "b"});
    Table::insert(c, this->db());
    c.createdOn = "ff:ff:ff:ff:ff:ff";
    // Drops "a" from the list, so the stored list has to shrink from a, b to b.
    c.catalogItems.erase(c.catalogItems.begin());
    c.name = "Renamed";
    EXPECT_TRUE(Table::update(c, this->db()));
    // The same record, still at revision 5, is saved twice. The stored revision goes 5, 6, 7
    // because the update counts up from the row; taking it from the record would give 6 both
    // times.
    EXPECT_TRUE(Table::update(c, this->db()));
    EXPECT_EQ(this->integer("SELECT \"revision\"" + this->where(c)), 7);
    const auto back = Table::item(c.uuid, this->db());
    EXPECT_EQ(back->name, "Renamed");
    // The update writes the createdOn of the record it is given, so the changed value comes back.
    EXPECT_EQ(back->createdOn, "ff:ff:ff:ff:ff:ff");
    EXPECT_EQ(this->names(*back), std::vector<std::string>{"b"});
    // The caller's record is not touched by the update, so its revision falls behind the stored 7.
    EXPECT_EQ(c.revision, 5);

    // A catalog without a row: false, nothing written in either table.
    const auto before = this->dump();
    EXPECT_FALSE(Table::update(this->catalog("Missing", {"x"}), this->db()));
    EXPECT_FALSE(Table::setItemUUIDs({}, platform::UUID(), this->db()));
    EXPECT_EQ(this->dump(), before);
}

TYPED_TEST(CatalogTableTest, AFailureHalfwayLeavesTheDatabaseAsItWas) {
    using Table = typename TestFixture::Table;
    auto c = this->catalog("Cat", {"a"});
    Table::insert(c, this->db());
    // Set after "Cat" is stored and before the dump, so the comparisons start from a database that
    // already holds both.
    this->refuseItemsNamed("boom");
    const auto before = this->dump();

    // Insert: the row and the first item were written before the second item failed.
    EXPECT_THROW(Table::insert(this->catalog("New", {"fine", "boom"}), this->db()), ReferenceDatabaseError);
    EXPECT_EQ(this->dump(), before);
    // Update: the first item and the revision would have been written.
    c.catalogItems.push_back(TypeParam::item("fine"));
    // The list is now a, fine, boom: one stored item, one that can be added and one that is
    // refused, in that order.
    c.catalogItems.push_back(TypeParam::item("boom"));
    EXPECT_THROW(Table::update(c, this->db()), ReferenceDatabaseError);
    EXPECT_EQ(this->dump(), before);
    // Inserting a stored catalog fails on the key and changes nothing.
    auto again = this->catalog("Again", {"other"});
    // The new catalog takes over a stored key. Its item "other" must not be left behind either
    // when the insert fails.
    again.uuid = c.uuid;
    EXPECT_THROW(Table::insert(again, this->db()), ReferenceDatabaseError);
    EXPECT_EQ(this->dump(), before);
}

TYPED_TEST(CatalogTableTest, ListsNamingMissingItemsOrUnreadableBlobs) {
    using Table = typename TestFixture::Table;
    using ItemTable = typename TestFixture::ItemTable;
    const auto c = this->catalog("Cat", {"a", "b", "c"});
    Table::insert(c, this->db());
    // Deletes the item's row directly, so the catalog's stored list still names it. Reading skips
    // the missing item and keeps the order of the others, a and c.
    ItemTable::delete_(c.catalogItems[1].uuid, this->db());
    EXPECT_EQ(this->names(*Table::item(c.uuid, this->db())), (std::vector<std::string>{"a", "c"}));
    // An unknown UUID is skipped and a repeated one is answered again: three asked for, one
    // unknown, two returned.
    EXPECT_EQ(Table::query(std::vector{c.uuid, platform::UUID(), c.uuid}, this->db()).size(), 2u);

    // A NULL list reads as an empty one, whereas the two bytes written next are no readable
    // archive and make the read throw.
    this->exec(std::string("UPDATE ") + referencedatabase::quoteIdentifier(Table::tableName) + " SET \"" +
               TypeParam::itemsColumn + "\" = NULL");
    EXPECT_TRUE(Table::item(c.uuid, this->db())->catalogItems.empty());
    this->exec(std::string("UPDATE ") + referencedatabase::quoteIdentifier(Table::tableName) + " SET \"" +
               TypeParam::itemsColumn + "\" = x'0102'");
    EXPECT_THROW(Table::item(c.uuid, this->db()), ReferenceDatabaseError);
    // Reading the lists of the whole table throws as well; the bad row is not passed over.
    EXPECT_THROW(Table::itemUUIDs(this->db()), ReferenceDatabaseError);
}

TYPED_TEST(CatalogTableTest, LookupsByIdentifierNameAndNameLists) {
    using Table = typename TestFixture::Table;
    // Inserted in the order b, A, c, a, so the sorted list expected below cannot come from
    // insertion order.
    auto b = this->catalog("b"), upperA = this->catalog("A"), c = this->catalog("c"), lowerA = this->catalog("a");
    upperA.nameIDL = "IDL A";
    // Two catalogs now share the identifier "id.A", which the identifier lookup below depends on.
    lowerA.identifier = upperA.identifier;
    for (const auto* x : {&b, &upperA, &c, &lowerA}) Table::insert(*x, this->db());
    // A key text that is no UUID is left out of every list.
    this->exec(std::string("INSERT INTO ") + referencedatabase::quoteIdentifier(Table::tableName) +
               " (\"uuid\", \"createdOn\", \"libraryName\", \"libraryIdentifier\", \"version\", \"revision\", "
               "\"build\", \"lastSaved\", \"lastRevisedBy\", \"privateAccess\", \"isDefault\") SELECT 'bad', "
               "\"createdOn\", 'bad', 'id.bad', \"version\", \"revision\", \"build\", \"lastSaved\", "
               "\"lastRevisedBy\", \"privateAccess\", \"isDefault\" FROM " +
               referencedatabase::quoteIdentifier(Table::tableName) + " LIMIT 1");

    const auto list = Table::nameList(this->db());
    // Five rows are stored and four are listed. The row keyed 'bad' would otherwise sort between
    // "b" and "c".
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].second, upperA.uuid);
    EXPECT_EQ(list[1].second, lowerA.uuid);
    EXPECT_EQ(list[2].first, "b");
    EXPECT_EQ(list[3].first, "c");
    EXPECT_EQ(Table::getNameDictionary(this->db()).size(), 4u);
    EXPECT_EQ(Table::allItems(this->db()).size(), 4u);

    // The answer is true for an identifier carried by a single row. "id.A" belongs to two catalogs
    // and gives false, while "id.b" belongs to one and gives true.
    EXPECT_FALSE(Table::containsIdentifier(upperA.identifier, this->db()));
    EXPECT_TRUE(Table::containsIdentifier(b.identifier, this->db()));
    EXPECT_EQ(Table::itemIdentifier(b.identifier, this->db())->uuid, b.uuid);
    EXPECT_EQ(Table::itemNameIDL(std::string("IDL A"), this->db())->uuid, upperA.uuid);
    // IDL names are compared with regard to case, and so are the names in the query below, where
    // "a" finds lowerA but not upperA.
    EXPECT_FALSE(Table::itemNameIDL(std::string("idl a"), this->db()));
    EXPECT_EQ(Table::query(std::string("a"), this->db()).size(), 1u);
    EXPECT_EQ(Table::query(std::string("a"), this->db())[0].uuid, lowerA.uuid);
}

TYPED_TEST(CatalogTableTest, RevisionAtTheLimitFailsAndChangesNothing) {
    using Table = typename TestFixture::Table;
    auto c = this->catalog("Cat", {"a"});
    // The largest 64-bit integer has no successor, and SQLite would turn the sum into a
    // floating-point number. The insert accepts this value, so the refusal has to come from
    // update.
    c.revision = std::numeric_limits<std::int64_t>::max();
    Table::insert(c, this->db());
    const auto before = this->dump();
    EXPECT_THROW(Table::update(c, this->db()), ReferenceDatabaseError);
    EXPECT_EQ(this->dump(), before);
}

TYPED_TEST(CatalogTableTest, IsDefaultStepUpgradesAnOlderTable) {
    using Table = typename TestFixture::Table;
    Table::dropTable(this->db());
    // Rebuilds the table without "isDefault" and with the item list as its last column. The INSERT
    // below names no columns, so its twelve values must follow exactly this order.
    this->exec(std::string("CREATE TABLE ") + referencedatabase::quoteIdentifier(Table::tableName) +
               " (\"uuid\" TEXT PRIMARY KEY NOT NULL, \"createdOn\" TEXT NOT NULL, \"libraryName\" TEXT NOT NULL, "
               "\"libraryIDLName\" TEXT, \"libraryIdentifier\" TEXT NOT NULL, \"version\" REAL NOT NULL, "
               "\"revision\" INTEGER NOT NULL, \"privateAccess\" INTEGER NOT NULL, \"build\" INTEGER NOT NULL, "
               "\"lastSaved\" TEXT NOT NULL, \"lastRevisedBy\" TEXT NOT NULL, \"" +
               TypeParam::itemsColumn + "\" BLOB)");
    const platform::UUID old;
    this->exec(std::string("INSERT INTO ") + referencedatabase::quoteIdentifier(Table::tableName) + " VALUES ('" +
               old.uuidString() + "', 'm', 'Old', NULL, 'id.old', 1, 3, 1, 1, '2020-02-29T23:59:59.999', 'x', NULL)");
    EXPECT_FALSE(Table::columnExists("isDefault", this->db()));
    // Adds the column to a table that already holds a row, which then has to read as not default.
    Table::createIsDefaultColumn(this->db());
    EXPECT_TRUE(Table::columnExists("isDefault", this->db()));
    const auto back = Table::item(old, this->db());
    ASSERT_TRUE(back);
    EXPECT_FALSE(back->isDefault);
    // A leap day in its last millisecond must survive being read into a date and written out
    // again.
    EXPECT_EQ(chemistry::detail::databaseDateText(back->lastSaved), "2020-02-29T23:59:59.999");
    // The upgraded layout takes writes like a new one.
    auto c = this->catalog("New", {"a"});
    c.isDefault = true;
    Table::insert(c, this->db());
    EXPECT_TRUE(Table::item(c.uuid, this->db())->isDefault);
}

TEST(DatabaseDates, TextFormAndItsReading) {
    // Dates count seconds from the start of 2001, so 0.25 becomes .250 of its first second.
    EXPECT_EQ(chemistry::detail::databaseDateText(platform::Date(0.25)), "2001-01-01T00:00:00.250");
    // Half a millisecond before 2001 is 23:59:59.9995. It is cut down to .999 and not rounded up
    // into the new year.
    EXPECT_EQ(chemistry::detail::databaseDateText(platform::Date(-0.0005)), "2000-12-31T23:59:59.999");
    // The reading is strict: it refuses a day the calendar lacks, a space in place of the T, and a
    // time without milliseconds.
    for (const char* bad : {"2020-02-30T00:00:00.000", "2020-01-01 00:00:00.000", "2020-01-01T00:00:00", ""})
        EXPECT_FALSE(chemistry::detail::databaseDate(bad)) << bad;
}

} // namespace
