// Grid sensors with their grids, and the UUID-list blob that links them.

#include <gtest/gtest.h>

#include "Instruments/Tables/GridDefinitionTable.hpp"
#include "Instruments/Tables/GridSensorDefinitionTable.hpp"
#include "Instruments/Tables/UUIDArray.hpp"
#include "Platform/Archiving/KeyedArchive.hpp"
#include "Platform/Coding/PlistValue.hpp"
#include "TablesFixture.hpp"

namespace instruments {
namespace {

using platform::PlistValue;
using platform::UUID;
using referencedatabase::ReferenceDatabaseError;
using testing::errorKind;

// A grid sensor is stored in two places: its own row, which holds a list of grid UUIDs as a blob,
// and one row per grid in the grid table. Insert and update write both, and a failure on either
// side must leave the database unchanged. Reads by UUID resolve the list into grids, while
// allItems and the query by name return sensors without them. The last tests open the blob itself
// to pin its format. The helper gives every grid a new UUID, so a grid is shared only by copying
// it.
GridDefinition grid(std::string name, double millimetres) {
    return GridDefinition(UUID(), std::move(name), Length(millimetres, platform::UnitLength::millimeters()),
                          Angle(0.0, platform::UnitAngle::degrees()), true, 0.95, std::nullopt);
}

class GridSensorTableTest : public testing::TablesTest {
protected:
    // Both tables are needed even in tests about the sensor alone, since writing a sensor also
    // writes its grids.
    void SetUp() override {
        testing::TablesTest::SetUp();
        GridDefinitionTable::createTable(db());
        GridSensorDefinitionTable::createTable(db());
    }
    // Returns the SQL text that selects the blob, not the grids; the caller runs it.
    std::string gridsOf(const UUID& sensor) {
        return "SELECT \"grids\" FROM \"GridSensorDefinition\" WHERE \"uuid\" = '" + sensor.uuidString() + "'";
    }
};

TEST_F(GridSensorTableTest, InsertWritesTheGridsAndItemReadsThemBackInOrder) {
    // The order G3, G1, G2 is sorted neither by name nor by position, so a read that sorted the
    // grids would fail the checks below.
    GridSensorDefinition sensor(UUID(), "QP", GridFeatureType::qpOstel, {grid("G3", 30), grid("G1", 10), grid("G2", 20)});
    GridSensorDefinitionTable::insert(sensor, db());
    EXPECT_EQ(integer("SELECT count(*) FROM \"GridDefinitionTable\""), 3);
    EXPECT_EQ(integer("SELECT \"featureType\" FROM \"GridSensorDefinition\""), 3);

    const auto read = GridSensorDefinitionTable::item(sensor.uuid, db());
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, sensor);
    EXPECT_EQ(read->featureType, GridFeatureType::qpOstel);
    ASSERT_EQ(read->grids.size(), 3u);
    EXPECT_EQ(read->grids[0].name, "G3");
    EXPECT_EQ(read->grids[2].position.value(), 20.0);
    // The progress object is not stored, so a read sensor gets a new one. The == above holds all
    // the same and thus does not depend on it.
    EXPECT_NE(read->progress, sensor.progress);
    EXPECT_EQ(GridSensorDefinitionTable::query(std::vector<UUID>{sensor.uuid}, db())[0].grids.size(), 3u);

    // The list reads leave the grids out.
    EXPECT_TRUE(GridSensorDefinitionTable::allItems(db())[0].grids.empty());
    EXPECT_TRUE(GridSensorDefinitionTable::query(std::string("QP"), db())[0].grids.empty());
    EXPECT_TRUE(GridSensorDefinitionTable::query(std::string("qp"), db()).empty());

    // A grid row gone from the grid table drops out of the list; the others keep their order.
    GridDefinitionTable::delete_(sensor.grids[1].uuid, db());
    // The sensor row was not touched and its blob still lists three UUIDs. The one without a row
    // is skipped while the list is resolved, which leaves G3 and G2.
    const auto thinned = *GridSensorDefinitionTable::item(sensor.uuid, db());
    ASSERT_EQ(thinned.grids.size(), 2u);
    EXPECT_EQ(thinned.grids[0].name, "G3");
    EXPECT_EQ(thinned.grids[1].name, "G2");

    // Deleting the sensor leaves its grids.
    GridSensorDefinitionTable::delete_(sensor.uuid, db());
    EXPECT_FALSE(GridSensorDefinitionTable::contains(sensor.uuid, db()));
    // Three grids were written and one was deleted by hand, so 2 means that deleting the sensor
    // removed none.
    EXPECT_EQ(integer("SELECT count(*) FROM \"GridDefinitionTable\""), 2);
}

TEST_F(GridSensorTableTest, UpdateRewritesSharedGridsAndTheSensorRow) {
    auto shared = grid("Shared", 5);
    // The grid already has a row when the sensor is inserted. Writing the sensor must accept that
    // instead of failing at the grid's key.
    GridDefinitionTable::insert(shared, db());
    GridSensorDefinition sensor(UUID(), "A", GridFeatureType::triangle, {shared});
    GridSensorDefinitionTable::insert(sensor, db());

    sensor.name = "B";
    // The sensor holds its own copy of the grid under the same UUID. Renaming the copy and
    // updating the sensor changes the shared row, and thereby the grid of every sensor that lists
    // it.
    sensor.grids[0].name = "Renamed";
    sensor.grids.push_back(grid("New", 7));
    EXPECT_TRUE(GridSensorDefinitionTable::update(sensor, db()));
    const auto read = *GridSensorDefinitionTable::item(sensor.uuid, db());
    EXPECT_EQ(read.name, "B");
    ASSERT_EQ(read.grids.size(), 2u);
    EXPECT_EQ(read.grids[0].name, "Renamed");
    // One row was renamed and one added. A count of 3 would mean that the renamed grid had been
    // stored as a new one.
    EXPECT_EQ(integer("SELECT count(*) FROM \"GridDefinitionTable\""), 2);
}

TEST_F(GridSensorTableTest, AFailedOrEmptyWriteLeavesTheDatabaseAsItWas) {
    GridSensorDefinition stored(UUID(), "Stored", GridFeatureType::triangle, {grid("G1", 1)});
    GridSensorDefinitionTable::insert(stored, db());
    // The dump serves as the yardstick for both attempts below, as neither may change a thing.
    const auto before = dump();

    // Updating a sensor without a row answers false and writes no grid either.
    GridSensorDefinition absent(UUID(), "Absent", GridFeatureType::none, {grid("Orphan", 2)});
    EXPECT_FALSE(GridSensorDefinitionTable::update(absent, db()));
    EXPECT_EQ(dump(), before);

    // A second insert fails at the key before any grid is written.
    auto again = stored;
    // The extra grid has no row yet, so it would show up in the dump if grids were written before
    // the sensor's key is checked.
    again.grids.push_back(grid("Extra", 3));
    EXPECT_EQ(errorKind([&] { GridSensorDefinitionTable::insert(again, db()); }),
              ReferenceDatabaseError::Kind::sqliteError);
    EXPECT_EQ(dump(), before);

    // A grid that cannot be written takes the sensor row written before it back out.
    exec("CREATE TRIGGER \"refuse\" BEFORE INSERT ON \"GridDefinitionTable\" WHEN NEW.\"name\" = 'Bad' "
         "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // The yardstick is taken anew once the trigger exists, so that creating the trigger does not
    // count as a difference.
    const auto withTrigger = dump();
    // Good passes the trigger and Bad does not, so the undoing has to cover an accepted grid as
    // well as the sensor row.
    GridSensorDefinition failing(UUID(), "Failing", GridFeatureType::triangle, {grid("Good", 1), grid("Bad", 2)});
    EXPECT_EQ(errorKind([&] { GridSensorDefinitionTable::insert(failing, db()); }),
              ReferenceDatabaseError::Kind::sqliteError);
    EXPECT_EQ(dump(), withTrigger);
    // The same for update: the new name must not remain in the sensor row when one of its grids is
    // refused.
    auto changed = stored;
    changed.name = "Changed";
    changed.grids.push_back(grid("Bad", 4));
    EXPECT_EQ(errorKind([&] { GridSensorDefinitionTable::update(changed, db()); }),
              ReferenceDatabaseError::Kind::sqliteError);
    EXPECT_EQ(dump(), withTrigger);
}

TEST_F(GridSensorTableTest, StoredFormsOfOtherSoftware) {
    const UUID a, b;
    // A NULL blob is allowed by the column and reads as an empty list. Feature type 5 is no known
    // case and becomes none.
    exec("INSERT INTO \"GridSensorDefinition\" VALUES ('" + a.uuidString() + "', 'Null grids', 5, NULL)");
    exec("INSERT INTO \"GridSensorDefinition\" VALUES ('" + b.uuidString() + "', 'Garbage', -1, x'00010203')");
    const auto nullGrids = GridSensorDefinitionTable::item(a, db());
    ASSERT_TRUE(nullGrids);
    EXPECT_TRUE(nullGrids->grids.empty());
    EXPECT_EQ(nullGrids->featureType, GridFeatureType::none);
    // A blob that is no UUID list is an error, not an empty list; the row stays.
    const auto before = dump();
    // SQLite delivers the four bytes without an error. Decoding them fails, which is reported as
    // execute and not as sqliteError.
    EXPECT_EQ(errorKind([&] { GridSensorDefinitionTable::item(b, db()); }), ReferenceDatabaseError::Kind::execute);
    EXPECT_EQ(dump(), before);
    // The list reads never look at the blob.
    EXPECT_EQ(GridSensorDefinitionTable::allItems(db()).size(), 2u);
}

TEST_F(GridSensorTableTest, TheGridListBlobIsAKeyedArchiveOfABinaryPropertyList) {
    GridSensorDefinition empty(UUID(), "Empty", GridFeatureType::none, {});
    const auto g = grid("G", 1);
    // The grid g stands at both ends of the list, which must keep the repetition although the grid
    // table holds a single row for it.
    GridSensorDefinition repeated(UUID(), "Repeated", GridFeatureType::triangle, {g, grid("H", 2), g});
    GridSensorDefinitionTable::insert(empty, db());
    GridSensorDefinitionTable::insert(repeated, db());

    // Checks one stored blob from the outside in: the archive, its root object, then the property
    // list packed inside. A failed ASSERT leaves just this lambda, so the next list is still
    // checked.
    const auto expectList = [&](const UUID& sensor, const std::vector<UUID>& uuids) {
        const auto stored = blob(gridsOf(sensor));
        ASSERT_TRUE(stored);
        EXPECT_EQ(*stored, (UUIDArray{uuids}.columnValue())); // bit for bit
        const auto archive = PlistValue::fromBytes(*stored);
        EXPECT_EQ(archive.find("$archiver")->asString(), "NSKeyedArchiver");
        EXPECT_EQ(archive.find("$version")->asInteger(), 100000);
        // The root is a reference by index into the objects array. It points to 1, because place 0
        // is taken by the $null entry.
        EXPECT_EQ(archive.find("$top")->find("root")->asUid(), platform::PlistValue::Uid{1});
        const auto& objects = archive.find("$objects")->asArray();
        ASSERT_EQ(objects.size(), 2u);
        EXPECT_EQ(objects[0].asString(), "$null");
        const auto& inner = objects[1].asData();
        // The length is checked first, since the next line copies eight bytes from the start.
        ASSERT_GE(inner.size(), 8u);
        EXPECT_EQ(std::string(inner.begin(), inner.begin() + 8), "bplist00");
        // The data object is a complete property list of its own, with uuids as its single key and
        // the UUIDs as texts in list order.
        const auto record = PlistValue::fromBytes(inner);
        ASSERT_EQ(record.asDictionary().size(), 1u);
        const auto& texts = record.find("uuids")->asArray();
        ASSERT_EQ(texts.size(), uuids.size());
        for (std::size_t i = 0; i < uuids.size(); ++i) EXPECT_EQ(texts[i].asString(), uuids[i].uuidString());
        EXPECT_EQ(UUIDArray::fromColumnValue(*stored)->uuids, uuids);
    };
    // A sensor without grids stores an archive of an empty list, not NULL.
    expectList(empty.uuid, {});
    expectList(repeated.uuid, {g.uuid, repeated.grids[1].uuid, g.uuid});
    // Three grids come back from two rows, as the repeated UUID is resolved at both places.
    EXPECT_EQ(GridSensorDefinitionTable::item(repeated.uuid, db())->grids.size(), 3u);

    // An archive without a root object reads as no list.
    const auto nilRoot = platform::KeyedArchiver::archivedData(platform::ArchiveValue(), true);
    // No list at all is a third answer, distinct from the empty list and from the error that
    // unreadable bytes give.
    EXPECT_FALSE(UUIDArray::fromColumnValue(nilRoot));
}

} // namespace
} // namespace instruments
