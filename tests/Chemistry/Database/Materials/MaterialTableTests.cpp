/*
 * Checks how materials are stored and found again, first through static calls on the table and at
 * the end through the free functions that take the whole database. The fixture gives each test a
 * table that has been through both steps, creation and the later name column, and the tests then
 * write records and compare raw SQL values with what the readers return. Raw SQL also plants rows
 * that the table's own insert would not write, such as one with a key that is no UUID. Creation
 * has to come before the column upgrade, because the upgrade alters an existing table.
 */
#include <gtest/gtest.h>

#include "../../../LogCapture.hpp"
#include "../DatabaseFixture.hpp"
#include "Chemistry/Database/Materials/ReferenceDatabaseMaterials.hpp"
#include "CustomUnits/CustomUnits.hpp"
#include "ReferenceDatabase/ReferenceDatabaseError.hpp"

using namespace chemistry;
using referencedatabase::ReferenceDatabaseError;

namespace {

class MaterialTableTest : public chemistry::testing::DatabaseTest {
protected:
    // Creation alone leaves the table without a name column, so both calls are needed before a
    // record with a name can be stored.
    void SetUp() override {
        DatabaseTest::SetUp();
        MaterialTable::createTable(db());
        MaterialTable::addNameColumn(db());
    }
    static Material named(std::string material, std::string name = "sample") {
        Material m;
        m.material = std::move(material);
        m.name = std::move(name);
        return m;
    }
    // Lists the columns in table order with a comma after each one, the last included, which is
    // why the expected texts end in a comma. A column added later comes last.
    std::string columnList() {
        std::string names;
        referencedatabase::Statement s(db(), "SELECT name FROM pragma_table_info('MaterialTable')");
        while (s.step()) names += s.text(0) + ",";
        return names;
    }
};

TEST_F(MaterialTableTest, CreatedWithoutNameThenUpgradedOnceKeepingRows) {
    MaterialTable::dropTable(db());
    MaterialTable::createTable(db());
    EXPECT_EQ(columnList(), "id,material,batch,sample,producer,produced,density,isCoated,coating,coatingThickness,"
                            "coatingDensity,note,");
    EXPECT_FALSE(MaterialTable::columnExists("name", db()));
    // The row goes in by raw SQL while the table still lacks the name column, so it stands for
    // data that was there before the upgrade.
    exec("INSERT INTO \"MaterialTable\" (\"id\", \"material\", \"isCoated\") VALUES ('" +
         platform::UUID().uuidString() + "', 'Fe', 0)");

    MaterialTable::addNameColumn(db());
    MaterialTable::addNameColumn(db()); // the second run finds the column mentioned and changes nothing
    EXPECT_EQ(columnList(), "id,material,batch,sample,producer,produced,density,isCoated,coating,coatingThickness,"
                            "coatingDensity,note,name,");
    // The row survives the upgrade and reads back with an empty name, not as a failure. The at(0)
    // would throw if the upgrade had lost it.
    EXPECT_EQ(MaterialTable::allItems(db()).at(0).name, "");
    // Unlike the column upgrade, creation may not be repeated: on an existing table it throws.
    EXPECT_THROW(MaterialTable::createTable(db()), ReferenceDatabaseError);
}

TEST_F(MaterialTableTest, OptionalFieldsAbsentAreStoredAsNull) {
    const auto bare = named("Al");
    MaterialTable::insert(bare, db());
    for (const char* column : {"batch", "sample", "producer", "produced", "density", "coating", "coatingThickness",
                               "coatingDensity", "note"})
        EXPECT_FALSE(text(std::string("SELECT \"") + column + "\" FROM \"MaterialTable\"")) << column;
    // The coated flag is not optional, so its unset state is stored as 0 and not as NULL.
    EXPECT_EQ(integer("SELECT \"isCoated\" FROM \"MaterialTable\""), 0);

    const auto read = *MaterialTable::item(bare.id(), db());
    EXPECT_FALSE(read.batch || read.sample || read.producer || read.produced || read.coating || read.note);
    EXPECT_FALSE(read.density() || read.coatingThickness() || read.coatingDensity());
}

TEST_F(MaterialTableTest, EveryFieldRoundTripsMeasurementsAsUnconvertedNumbers) {
    auto m = named("Al", "Aluminium");
    m.batch = "b1";
    m.sample = "s1";
    m.producer = "p1";
    // The quarter second is exact in binary and fits the three decimals of the stored text, so the
    // date can be compared for equality after the round trip.
    m.produced = platform::Date::fromTimeIntervalSince1970(1710230709.25); // 2024-03-12 08:05:09.250
    m.isCoated = true;
    m.coating = "Ni";
    m.note = "note";
    // Set only to show that it is not stored: the table has no column for it, and the record read
    // back has neither time stamp.
    m.createdAt = platform::Date::now();
    m.setDensity(Material::Density(2700, customunits::UnitDensity::kilogramsPerCubicMeter()));
    m.setCoatingThickness(Material::Length(0.000002, platform::UnitLength::meters()));
    m.setCoatingDensity(Material::Density(1000, customunits::UnitDensity::kilogramsPerCubicMeter()));
    MaterialTable::insert(m, db());

    EXPECT_EQ(text("SELECT \"produced\" FROM \"MaterialTable\""), "2024-03-12T08:05:09.250");
    // The columns hold bare numbers in the unit given here: 2700 kg/m³ is stored as 2700 and
    // 0.000002 m as 0.000002. A conversion on the way in would change them.
    EXPECT_EQ(real("SELECT \"density\" FROM \"MaterialTable\""), 2700);
    EXPECT_EQ(real("SELECT \"coatingThickness\" FROM \"MaterialTable\""), 0.000002);
    EXPECT_EQ(real("SELECT \"coatingDensity\" FROM \"MaterialTable\""), 1000);

    const auto read = *MaterialTable::item(m.id(), db());
    EXPECT_EQ(read.name, "Aluminium");
    EXPECT_EQ(read.material, "Al");
    EXPECT_EQ(read.batch, "b1");
    EXPECT_EQ(read.sample, "s1");
    EXPECT_EQ(read.producer, "p1");
    EXPECT_EQ(read.produced, m.produced);
    EXPECT_TRUE(read.isCoated);
    EXPECT_EQ(read.coating, "Ni");
    EXPECT_EQ(read.note, "note");
    EXPECT_FALSE(read.createdAt || read.updatedAt);
    EXPECT_EQ(read.density()->value(), 2700);
    // No column records a unit, so the reading side has to attach it. It must be the one used for
    // writing, or the same number would mean another density.
    EXPECT_EQ(read.density()->unit()->symbol(), "kg/m³");
    EXPECT_EQ(read.coatingThickness()->value(), 0.000002);
    EXPECT_EQ(read.coatingThickness()->unit()->symbol(), "m");
    EXPECT_EQ(read.coatingDensity()->value(), 1000);
}

TEST_F(MaterialTableTest, LookupsCountsAndListsWithoutUnreadableKeys) {
    // The two X rows are separated by Y, so that insertion order and order by material give
    // different lists.
    const auto x1 = named("X"), y = named("Y"), x2 = named("X"), z = named("z");
    for (const auto& m : {x1, y, x2, z}) MaterialTable::insert(m, db());
    // The same record carries the same id, and a second insert is refused, not turned into an
    // update.
    EXPECT_THROW(MaterialTable::insert(x1, db()), ReferenceDatabaseError);
    exec("INSERT INTO \"MaterialTable\" (\"id\", \"material\", \"isCoated\", \"name\") VALUES ('no uuid', 'a', 0, "
         "'')");

    EXPECT_TRUE(MaterialTable::contains(y.id(), db()));
    EXPECT_FALSE(MaterialTable::contains(platform::UUID(), db()));
    // An update of a record that was never inserted reports false and adds no row, as the count on
    // the next line confirms.
    EXPECT_FALSE(MaterialTable::update(named("W"), db()));
    EXPECT_EQ(MaterialTable::allItems(db()).size(), 4u); // the row without a UUID key is left out
    EXPECT_EQ(MaterialTable::query("X", db()).size(), 2u);
    // The material text is matched with its case, so x does not find X.
    EXPECT_TRUE(MaterialTable::query("x", db()).empty());
    EXPECT_TRUE(MaterialTable::query("", db()).empty());
    // The result follows the request: y is asked for twice and returned twice, while the unknown
    // id is passed over, which gives 2.
    EXPECT_EQ(MaterialTable::query(std::vector{y.id(), platform::UUID(), y.id()}, db()).size(), 2u);
    // The texts come in order of first appearance, not sorted, and the row with the unreadable key
    // still contributes its a.
    EXPECT_EQ(MaterialTable::distinctMaterials(db()), (std::vector<std::string>{"X", "Y", "z", "a"}));

    // The list is ordered by material, with equal ones in insertion order: x1, y, x2, z becomes
    // x1, x2, Y, z.
    const auto list = MaterialTable::catalogList(db());
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].second, x1.id());
    EXPECT_EQ(list[1].second, x2.id());
    EXPECT_EQ(list[2].first, "Y");
    EXPECT_EQ(list[3].first, "z");
}

TEST_F(MaterialTableTest, SaveInsertsThenUpdatesAndLogsTheMaterialText) {
    testsupport::LogCapture log("Chemistry", "ReferenceDatabase+Materials");
    auto m = named("", "first");
    saveMaterial(database(), m);
    m.name = "second";
    saveMaterial(database(), m);
    // The messages end with the material text, which is empty here, so they stop after the blank.
    // The name does not appear in them.
    EXPECT_EQ(log.messages(), (std::vector<std::string>{" inserted new material ", " updated material "}));
    EXPECT_EQ(allMaterials(database()).size(), 1u);
    EXPECT_EQ(material(database(), m.id())->name, "second");
    EXPECT_TRUE(materials(database(), "nothing").empty());

    deleteMaterial(database(), m);
    // Deleting a material that is already gone is allowed and does not throw.
    deleteMaterial(database(), m);
    EXPECT_FALSE(containsMaterial(database(), m.id()));
}

} // namespace
