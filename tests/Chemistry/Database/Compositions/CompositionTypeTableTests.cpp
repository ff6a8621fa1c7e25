/*
 * Checks CompositionTypeTable against a test database, first in the current layout and then in an
 * older one without the isDefault column. Values are written through the table class and read back
 * both as raw SQL and as whole records, with attention to absent against zero and to exact float
 * values. The second test replaces the table made by SetUp, so it must drop that one before
 * creating its own.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "../DatabaseFixture.hpp"
#include "Chemistry/Database/Compositions/CompositionTypeTable.hpp"
#include "ReferenceDatabase/ReferenceDatabaseError.hpp"

using namespace chemistry;
using chemistry::testing::expectSame;
using referencedatabase::ReferenceDatabaseError;

namespace {

class CompositionTypeTableTest : public chemistry::testing::DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        CompositionTypeTable::createTable(db());
    }
};

TEST_F(CompositionTypeTableTest, RowsKeepTheirStoredFormsAndReadBackUnchanged) {
    // One record has no dbID and the other has a dbID of 0. The two must stay apart: NULL in the
    // column for the first, a present zero for the second.
    auto absent = compositionType("Ice", 0.1f);
    auto zeros = compositionType("Ice ", 3.2f, 0);
    zeros.idlColorTable = 0;
    zeros.idlColor = 0;
    CompositionTypeTable::insert(absent, db());
    CompositionTypeTable::insert(zeros, db());
    const std::string where = " FROM \"CompositionType\" WHERE \"uuid\" = '" + absent.uuid.uuidString() + "'";
    EXPECT_EQ(text("SELECT typeof(\"dbID\")" + where), "null");
    // The float 0.1f widened to double is about 0.1000000015, not 0.1. A REAL column holds a
    // double, so the widened value must match exactly.
    EXPECT_EQ(real("SELECT \"density\"" + where), static_cast<double>(0.1f));
    EXPECT_EQ(integer("SELECT \"idlColor\"" + where), 0);
    expectSame(*CompositionTypeTable::item(absent.uuid, db()), absent);
    expectSame(*CompositionTypeTable::item(zeros.uuid, db()), zeros);
    EXPECT_EQ(CompositionTypeTable::item(zeros.uuid, db())->dbID, std::optional<std::int64_t>(0));

    // Exact name matches only.
    EXPECT_EQ(CompositionTypeTable::query(std::string("Ice"), db()).size(), 1u);
    EXPECT_TRUE(CompositionTypeTable::query(std::string("ice"), db()).empty());
    // Lists keep their order; missing UUIDs are left out.
    const auto found = CompositionTypeTable::query(std::vector{zeros.uuid, platform::UUID(), absent.uuid}, db());
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].uuid, zeros.uuid);

    // A stored UUID cannot be inserted twice; an update rewrites all columns.
    EXPECT_THROW(CompositionTypeTable::insert(absent, db()), ReferenceDatabaseError);
    absent.isDefault = false;
    // The next float above 0.1f is the smallest possible change, so any rounding on the way to the
    // column or back would show.
    absent.density = std::nextafter(0.1f, 1.0f);
    EXPECT_TRUE(CompositionTypeTable::update(absent, db()));
    expectSame(*CompositionTypeTable::item(absent.uuid, db()), absent);
    // A record that was never inserted is not added by an update; the result is false.
    EXPECT_FALSE(CompositionTypeTable::update(compositionType("new"), db()));
}

TEST_F(CompositionTypeTableTest, OlderLayoutGainsIsDefault) {
    CompositionTypeTable::dropTable(db());
    exec("CREATE TABLE \"CompositionType\" (\"uuid\" TEXT PRIMARY KEY NOT NULL, \"name\" TEXT NOT NULL, \"id\" "
         "INTEGER NOT NULL, \"dbID\" INTEGER, \"mainTypeID\" INTEGER NOT NULL, \"subTypeID\" INTEGER NOT NULL, "
         "\"typeDescription\" TEXT NOT NULL, \"density\" REAL NOT NULL, \"idlColorTable\" INTEGER, \"idlColor\" "
         "INTEGER, \"color\" BLOB NOT NULL, \"privateAccess\" INTEGER NOT NULL, \"updatedAt\" TEXT NOT NULL)");
    const platform::UUID old;
    // The colour blob is unreadable and the private flag is 2. The row must still be read after
    // the migration, with the label colour and the flag as true.
    exec("INSERT INTO \"CompositionType\" VALUES ('" + old.uuidString() +
         "', 'Old', 1, NULL, 1, 1, 'd', 1, NULL, NULL, x'00', 2, 'x')");
    EXPECT_FALSE(CompositionTypeTable::columnExists("isDefault", db()));
    CompositionTypeTable::addIsDefaultColumn(db());
    EXPECT_TRUE(CompositionTypeTable::columnExists("isDefault", db()));
    const auto back = CompositionTypeTable::item(old, db());
    ASSERT_TRUE(back);
    // Rows that were there before the column was added read as not default.
    EXPECT_FALSE(back->isDefault);
    EXPECT_TRUE(back->privateAccess);
    EXPECT_EQ(ColorColumn::value(back->color), ColorColumn::value(labelColor()));
    // Adding the column twice is an error, so the step needs a columnExists check before it.
    EXPECT_THROW(CompositionTypeTable::addIsDefaultColumn(db()), ReferenceDatabaseError);
}

} // namespace
