/*
 * Exercises the storage of spectrum templates and their template types in a SQLite reference
 * database. A template's row lists the UUIDs of its template types, which are rows in a second
 * table and in turn name a line type by UUID. Saving a template writes its types with it, and
 * reading follows the list and skips ids that have no row. An insert keeps the given revision,
 * while later changes to the template raise the stored one. The last fixture covers
 * addTemplateType, which also brings the line type into the database.
 */
#include <limits>

#include <gtest/gtest.h>

#include "../../../LogCapture.hpp"
#include "../../SpeciesFixtures.hpp"
#include "../DatabaseFixture.hpp"
#include "Chemistry/Colours/Color.hpp"
#include "Chemistry/Database/LineTypes/LineTypeTable.hpp"
#include "Chemistry/Database/ReferenceDatabaseSetUp.hpp"
#include "Chemistry/Database/Templates/ReferenceDatabaseSpectrumTemplates.hpp"
#include "Platform/Foundation/Collation.hpp"
#include "ReferenceDatabase/ReferenceDatabaseError.hpp"

using namespace chemistry;
using referencedatabase::ReferenceDatabaseError;

namespace {

// Gives each test both template tables, complete with the "notes" column. The static helpers build
// records with known values, and a test changes only the fields it is about.
class TemplateTablesTest : public chemistry::testing::DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        createSpectrumTemplateTables(database());
        // Must follow the creation of the tables, which leaves "notes" out; the test records are
        // written with this column.
        SpectrumTemplateTable::addNotesColumn(db());
    }
    void TearDown() override {
        // Reference types are static state of LineType, so they are cleared before another test
        // can see them.
        LineType::clearReferenceTypes();
        DatabaseTest::TearDown();
    }
    // Each call gives a template type with its own UUID, even for the same line type.
    static TemplateType type(platform::UUID lineType, double probability = 0.5) {
        TemplateType t;
        t.lineTypeUUID = lineType;
        t.detectionProbability = probability;
        t.controlParameter = ControlParameter::energy;
        t.thresholdModel = ThresholdModel::upperThreshold;
        // Values that are easily damaged on the way: a negative zero, and 1e-310, which is below
        // the normal range of a double and survives only as a subnormal.
        t.controlParameterThresholds = {-0.0, 1e-310, 3.5};
        t.canTrigger = true;
        t.massMargin = 0.25;
        t.color = systemBlueColor();
        t.lineShapeModel = LineShapeModel::fromIndex(2);
        t.isDefault = true;
        return t;
    }
    // The identifier follows from the name, "Dust" giving "id.Dust", and the revision starts at 2,
    // from which the tests count.
    static SpectrumTemplateRecord spectrumTemplate(std::string name, std::vector<TemplateType> types = {}) {
        SpectrumTemplateRecord t;
        t.uuid = platform::UUID();
        t.name = std::move(name);
        t.identifier = "id." + t.name;
        t.version = 3.4f;
        t.revision = 2;
        t.createdOn = "0a:1b:2c:3d:4e:5f";
        t.lastRevisedBy = "tester";
        t.catalogItems = std::move(types);
        return t;
    }
    // The optional is dereferenced unchecked, so the template must have a row.
    std::int64_t revision(const SpectrumTemplateRecord& t) { return *SpectrumTemplateTable::storedRevision(t.uuid, db()); }
};

TEST_F(TemplateTablesTest, TablesAreCreatedProbedAndUpgraded) {
    // SQLite keeps the text of the CREATE statement, so this pins the names, order, types and NOT
    // NULL rules of the columns. Any change to the statement, even in its spacing, has to be made
    // here too.
    EXPECT_EQ(text("SELECT sql FROM sqlite_master WHERE name = 'TemplateType'"),
              "CREATE TABLE \"TemplateType\" (\"uuid\" TEXT PRIMARY KEY NOT NULL, \"id\" INTEGER NOT NULL, "
              "\"lineTypeUUID\" TEXT NOT NULL, \"createdOn\" TEXT NOT NULL, \"detectionProbability\" REAL NOT NULL, "
              "\"controlParameter\" INTEGER NOT NULL, \"thresholdModel\" INTEGER NOT NULL, "
              "\"controlParameterThresholds\" BLOB NOT NULL, \"canTrigger\" INTEGER NOT NULL, \"massMargin\" REAL "
              "NOT NULL, \"color\" BLOB NOT NULL, \"lineShapeModel\" INTEGER NOT NULL, \"privateAccess\" INTEGER NOT "
              "NULL, \"isDefault\" INTEGER NOT NULL, \"build\" INTEGER NOT NULL, \"updatedAt\" TEXT NOT NULL)");
    // Both columns are already there, "isDefault" from the CREATE statement and "notes" from
    // SetUp, and adding a column twice is an error.
    EXPECT_THROW(TemplateTypeTable::addIsDefaultColumn(db()), ReferenceDatabaseError);
    EXPECT_THROW(SpectrumTemplateTable::addNotesColumn(db()), ReferenceDatabaseError);
    EXPECT_THROW(createSpectrumTemplateTables(database()), ReferenceDatabaseError);

    dropSpectrumTemplateTables(database());
    // Dropping tables that are already gone is allowed, unlike creating them twice.
    dropSpectrumTemplateTables(database());
    EXPECT_FALSE(spectrumTemplateTableExists(database()) || templateTypeTableExists(database()));
    createSpectrumTemplateTables(database());
    // Thirteen, because the tables are made anew here without the step in SetUp that adds "notes".
    EXPECT_EQ(integer("SELECT count(*) FROM pragma_table_info('SpectrumTemplateTable')"), 13);
    EXPECT_FALSE(spectrumTemplateColumnExists(database(), "notes"));
    EXPECT_FALSE(spectrumTemplateColumnExists(database(), "TemplateName"));
    EXPECT_TRUE(templateTypeColumnExists(database(), "isDefault"));

    // The set-up adds "notes" as the last column; a second run changes nothing.
    setUpReferenceDatabase(database_);
    setUpReferenceDatabase(database_);
    // A null database is accepted without an exception.
    setUpReferenceDatabase(nullptr);
    // The cid counts from 0, so 13 is the fourteenth column, right behind the thirteen of the
    // CREATE statement.
    EXPECT_EQ(text("SELECT name FROM pragma_table_info('SpectrumTemplateTable') WHERE cid = 13"), "notes");
    saveSpectrumTemplate(database(), spectrumTemplate("fresh"));
    EXPECT_TRUE(firstSpectrumTemplate(database(), "fresh"));
}

TEST_F(TemplateTablesTest, TemplateTypesRoundTripWithTheirColours) {
    const auto black = platform::PlatformColor::calibratedWhite(0.0, 1.0);
    // One colour of each kind that has to survive storage: RGB components with transparency, a
    // grey level, and a colour known by its catalogue and name.
    const std::pair<const char*, platform::PlatformColor> colours[] = {
        {"rgb", platform::PlatformColor::sRGB(0.1, 0.2, 0.3, 0.5)},
        {"grey", platform::PlatformColor::calibratedWhite(0.25, 1.0)},
        {"catalogue", platform::PlatformColor::catalog("System", "labelColor", black)}};
    for (const auto& [name, colour] : colours) {
        auto t = type(platform::UUID());
        t.color = colour;
        TemplateTypeTable::insert(t, db());
        const auto read = *TemplateTypeTable::item(t.uuid, db());
        EXPECT_EQ(read, t) << name;
        EXPECT_EQ(read.color.catalogName, colour.catalogName) << name;
        EXPECT_EQ(read.color.colorName, colour.colorName) << name;
        // A catalogue colour is checked by its two names alone; the whole colour is compared only
        // where there is no catalogue name.
        if (colour.catalogName.empty()) {
            EXPECT_EQ(read.color, colour) << name;
        }
        EXPECT_EQ(read.createdOn, t.createdOn);
        EXPECT_TRUE(read.isDefault);
        EXPECT_EQ(read.controlParameterThresholds.size(), 3u);
        // The sign is tested by itself because -0.0 == 0.0 holds, so an ordinary comparison would
        // not notice its loss.
        EXPECT_TRUE(std::signbit(read.controlParameterThresholds[0]));
        EXPECT_EQ(read.controlParameterThresholds[1], 1e-310);
    }
    // The "id" column is -1 in all three rows and cannot tell them apart; the primary key is
    // "uuid".
    EXPECT_EQ(integer("SELECT count(*) FROM \"TemplateType\" WHERE \"id\" = -1"), 3);

    // An unreadable colour falls back to the label colour; the template type stays readable.
    const auto t = type(platform::UUID());
    TemplateTypeTable::insert(t, db());
    exec("UPDATE \"TemplateType\" SET \"color\" = x'0102', \"thresholdModel\" = 0 WHERE \"uuid\" = '" +
         t.uuid.uuidString() + "'");
    const auto read = *TemplateTypeTable::item(t.uuid, db());
    EXPECT_EQ(read.color, labelColor());
    // The record was written with upperThreshold, so this shows that the stored 0 was read and
    // mapped to lowerThreshold.
    EXPECT_EQ(read.thresholdModel, ThresholdModel::lowerThreshold);

    // A line type UUID that cannot be parsed has no fallback, unlike the colour. The row counts as
    // unreadable, so item gives nothing and the full list returns 3 of the 4 rows.
    exec("UPDATE \"TemplateType\" SET \"lineTypeUUID\" = 'none' WHERE \"uuid\" = '" + t.uuid.uuidString() + "'");
    EXPECT_FALSE(TemplateTypeTable::item(t.uuid, db()));
    EXPECT_EQ(allTemplateTypes(database()).size(), 3u);
}

TEST_F(TemplateTablesTest, TemplateTypeQueriesUpdatesAndLineTypeChanges) {
    const platform::UUID lineA, lineB;
    const auto a = type(lineA), b = type(lineB), a2 = type(lineA);
    // The first save of each type inserts it. Saving a again below, with a new mass margin, takes
    // the update path because its UUID is known.
    for (const auto& t : {a, b, a2}) EXPECT_TRUE(saveTemplateType(database(), t));
    auto changed = a;
    changed.massMargin = 2;
    EXPECT_TRUE(saveTemplateType(database(), changed));
    EXPECT_EQ(templateType(database(), a.uuid)->massMargin, 2);
    // A type that was never stored has no row to change, which update reports as false. Inserting
    // a UUID a second time is an error instead.
    EXPECT_FALSE(TemplateTypeTable::update(type(lineA), db()));
    EXPECT_THROW(insertTemplateType(database(), a), ReferenceDatabaseError);

    EXPECT_EQ(TemplateTypeTable::templateTypesForLineType(lineA, db()).size(), 2u);
    // Line types are answered one by one and repeats are not removed: 2 for lineA, 1 for lineB and
    // 2 for lineA again make 5.
    EXPECT_EQ(TemplateTypeTable::templateTypesForLineTypes({lineA, lineB, lineA}, db()).size(), 5u);
    // The result follows the order of the request, with b first although a was stored before it,
    // and the unknown id is skipped.
    const auto listed = TemplateTypeTable::query(std::vector{b.uuid, platform::UUID(), a.uuid}, db());
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].uuid, b.uuid);

    // Two columns joined into one text, to show afterwards that setLineType changed the line type
    // and left these alone.
    const auto before = text("SELECT \"createdOn\" || \"massMargin\" FROM \"TemplateType\" WHERE \"uuid\" = '" +
                             b.uuid.uuidString() + "'");
    EXPECT_TRUE(TemplateTypeTable::setLineType(lineA, b.uuid, db()));
    EXPECT_FALSE(TemplateTypeTable::setLineType(lineA, platform::UUID(), db()));
    // The two original types of lineA and now b, which has moved over from lineB.
    EXPECT_EQ(TemplateTypeTable::templateTypesForLineType(lineA, db()).size(), 3u);
    EXPECT_EQ(text("SELECT \"createdOn\" || \"massMargin\" FROM \"TemplateType\" WHERE \"uuid\" = '" +
                   b.uuid.uuidString() + "'"),
              before);

    deleteTemplateType(database(), a);
    deleteTemplateType(database(), a);
    EXPECT_FALSE(containsTemplateType(database(), a.uuid));
}

TEST_F(TemplateTablesTest, TemplatesRoundTripWithTheirTemplateTypesAndRevisions) {
    const auto x = type(platform::UUID()), y = type(platform::UUID()), z = type(platform::UUID());
    auto t = spectrumTemplate("Dust", {x, y, z});
    t.nameIDL = "DUST";
    t.notes = "notes";
    t.privateAccess = true;
    SpectrumTemplateTable::insert(t, db());
    // The insert keeps the revision as given, even though the template comes with three template
    // types.
    EXPECT_EQ(revision(t), 2);
    // The float widened to a double is about 3.4000001, so a comparison with the double 3.4 would
    // fail.
    EXPECT_EQ(real("SELECT \"version\" FROM \"SpectrumTemplateTable\""), static_cast<double>(3.4f));

    TemplateTypeTable::delete_(y.uuid, db()); // a listed type without a row is left out
    const auto read = *SpectrumTemplateTable::item(t.uuid, db());
    EXPECT_EQ(read.name, "Dust");
    EXPECT_EQ(read.nameIDL, "DUST");
    EXPECT_EQ(read.identifier, "id.Dust");
    EXPECT_EQ(read.version, 3.4f);
    EXPECT_EQ(read.notes, "notes");
    EXPECT_TRUE(read.privateAccess);
    EXPECT_EQ(read.createdOn, t.createdOn);
    EXPECT_EQ(read.lastRevisedBy, "tester");
    ASSERT_EQ(read.catalogItems.size(), 2u);
    // With y skipped, z moves up from index 2 to index 1 and the order is kept.
    EXPECT_EQ(read.catalogItems[1].uuid, z.uuid);

    auto changed = t;
    // Has no effect on the stored count, which goes from 2 to 3 and then 4 in the two updates.
    changed.revision = 50;
    changed.createdOn = "elsewhere";
    changed.catalogItems = {z};
    EXPECT_TRUE(SpectrumTemplateTable::update(changed, db()));
    EXPECT_TRUE(SpectrumTemplateTable::update(changed, db()));
    EXPECT_EQ(revision(t), 4);
    EXPECT_EQ(SpectrumTemplateTable::item(t.uuid, db())->catalogItems.size(), 1u);
    EXPECT_FALSE(SpectrumTemplateTable::update(spectrumTemplate("none", {type(platform::UUID())}), db()));
    // These are x and z. Dropping x from the list kept its row, y was deleted above, and the
    // update that found no template did not write its new type.
    EXPECT_EQ(integer("SELECT count(*) FROM \"TemplateType\""), 2);

    // The line-type synchronisation reads and rewrites the lists.
    EXPECT_EQ(SpectrumTemplateTable::templateTypeUUIDsByTemplate(db()).at(t.uuid).uuids(),
              std::vector<platform::UUID>{z.uuid});
    // Rewriting the list alone raises the revision too, from 4 to 5. Since x still has its row,
    // listing it again is enough to bring it back into the template.
    EXPECT_TRUE(SpectrumTemplateTable::setTemplateTypeUUIDs(UUIDArray({x.uuid, z.uuid}), t.uuid, db()));
    EXPECT_EQ(revision(t), 5);
    EXPECT_EQ(SpectrumTemplateTable::item(t.uuid, db())->catalogItems.size(), 2u);

    const auto empty = spectrumTemplate("Empty");
    SpectrumTemplateTable::insert(empty, db());
    // A template without types stores an empty list as a blob, not as NULL.
    EXPECT_EQ(integer("SELECT \"templateTypes\" IS NOT NULL FROM \"SpectrumTemplateTable\" WHERE \"uuid\" = '" +
                      empty.uuid.uuidString() + "'"),
              1);
    deleteSpectrumTemplate(database(), t);
    deleteSpectrumTemplate(database(), t);
    EXPECT_FALSE(containsSpectrumTemplate(database(), t));
    // Deleting the template leaves the rows of x and z in place, so template types outlive the
    // template that listed them.
    EXPECT_EQ(allTemplateTypes(database()).size(), 2u);
}

TEST_F(TemplateTablesTest, TemplatesAreFoundByNameIdentifierAndIDLName) {
    // The sorted list below depends on this process-wide locale, which is reset at the end of the
    // test.
    platform::setCollationLocale("en_US");
    const auto b = spectrumTemplate("b"), a = spectrumTemplate("A"), a2 = spectrumTemplate("a");
    auto idl = spectrumTemplate("c");
    idl.nameIDL = "C_IDL";
    // Shares the identifier of b on purpose. The lookup then returns b, which was stored first,
    // while the contains call answers false because more than one row holds it.
    idl.identifier = "id.b";
    for (const auto& t : {b, a, a2, idl}) SpectrumTemplateTable::insert(t, db());

    EXPECT_EQ(spectrumTemplateIdentifier(database(), "id.b")->uuid, b.uuid);
    EXPECT_FALSE(containsSpectrumTemplateIdentifier(database(), "id.b"));
    EXPECT_TRUE(containsSpectrumTemplateIdentifier(database(), "id.A"));
    EXPECT_FALSE(spectrumTemplateIdentifier(database(), "id.z"));
    EXPECT_EQ(spectrumTemplateNameIDL(database(), "C_IDL")->uuid, idl.uuid);
    // Lookups by IDL name and by template name both respect case, so "c_idl" and "B" find nothing.
    EXPECT_FALSE(spectrumTemplateNameIDL(database(), "c_idl"));
    EXPECT_EQ(firstSpectrumTemplate(database(), "A")->uuid, a.uuid);
    EXPECT_FALSE(firstSpectrumTemplate(database(), "B"));
    std::vector<std::string> names;
    for (const auto& [name, uuid] : spectrumTemplateCatalogList(database())) names.push_back(name);
    // Names that differ only in case stand next to each other, here with A before a, the order in
    // which they were stored.
    EXPECT_EQ(names, (std::vector<std::string>{"A", "a", "b", "c"}));
    EXPECT_EQ(spectrumTemplateNameDictionary(database()).size(), 4u);
    EXPECT_EQ(spectrumTemplateIdentifierList(database()).size(), 4u);
    EXPECT_EQ(SpectrumTemplateTable::query(std::vector{idl.uuid, platform::UUID(), b.uuid}, db()).size(), 2u);
    platform::setCollationLocale(std::nullopt);
}

TEST_F(TemplateTablesTest, SaveLogsAndAFailureHalfwayLeavesTheDatabaseAsItWas) {
    testsupport::LogCapture log("Chemistry", "ReferenceDatabase+SpectrumTemplates");
    auto t = spectrumTemplate("Ice", {type(platform::UUID())});
    saveSpectrumTemplate(database(), t);
    saveSpectrumTemplate(database(), t);
    EXPECT_EQ(log.messages(), (std::vector<std::string>{" inserted new template Ice", " updated template Ice"}));
    // The insert left the revision at 2 and the one update raised it to 3.
    EXPECT_EQ(revision(t), 3);

    // An update that changes no row is not reported as one.
    exec("CREATE TRIGGER ignore BEFORE UPDATE ON \"SpectrumTemplateTable\" BEGIN SELECT RAISE(IGNORE); END");
    // Empties the capture, so that the next check sees only what the following save logs.
    log.take();
    // RAISE(IGNORE) skips the row without an SQL error, so the save does not throw and the only
    // sign of it is the warning.
    saveSpectrumTemplate(database(), t);
    EXPECT_EQ(log.take(), std::vector<std::string>{"warning|The template Ice was not updated: no row changed."});
    // The updates further down have to reach the row again.
    exec("DROP TRIGGER ignore");

    exec("CREATE TRIGGER refuse BEFORE INSERT ON \"TemplateType\" WHEN NEW.\"massMargin\" = 13 BEGIN SELECT "
         "RAISE(ABORT, 'refused'); END");
    auto failing = type(platform::UUID());
    // Only this type is refused: the other types keep the margin of 0.25 set by the helper.
    failing.massMargin = 13;
    const auto before = dump();
    // The first type passes the trigger and the second is refused, so a save that is not undone as
    // a whole would leave a stray row.
    EXPECT_THROW(saveSpectrumTemplate(database(), spectrumTemplate("New", {type(platform::UUID()), failing})),
                 ReferenceDatabaseError);
    // The same on the update path: the stored template must keep its old name and its old list of
    // types.
    t.name = "renamed";
    t.catalogItems.push_back(failing);
    EXPECT_THROW(saveSpectrumTemplate(database(), t), ReferenceDatabaseError);
    EXPECT_EQ(dump(), before);

    // Without the refused type the template could be saved, so the revision, now at the largest
    // 64-bit value, is the only cause of the failure.
    t.catalogItems.pop_back();
    exec("UPDATE \"SpectrumTemplateTable\" SET \"revision\" = " +
         std::to_string(std::numeric_limits<std::int64_t>::max()));
    const auto full = dump();
    EXPECT_THROW(saveSpectrumTemplate(database(), t), ReferenceDatabaseError);
    EXPECT_EQ(dump(), full);
}

// Adds the line type tables and registers CO as a reference type without storing it, so a CO row
// found later was written by the code under test.
class AddTemplateTypeTest : public TemplateTablesTest {
protected:
    void SetUp() override {
        TemplateTablesTest::SetUp();
        setUpLineTypeTables(database());
        co = chemistry::testing::speciesLineType("CO", 28.0);
        LineType::setReferenceTypes({{co.uuid, co}});
    }
    // Borrows a connection for addTemplateType and hands back the template type it settled on,
    // which can differ from the one passed in.
    std::optional<TemplateType> add(const TemplateType& t) {
        return database().withConnection(
            [&](referencedatabase::Connection& c) { return addTemplateType(database(), t, c); });
    }
    LineType co;
};

TEST_F(AddTemplateTypeTest, StoresTheLineTypeWithTheTemplateTypeOrReusesAStoredOne) {
    testsupport::LogCapture log("Chemistry", "ReferenceDatabase+SpectrumTemplates");
    const auto t = type(co.uuid);
    const auto added = add(t);
    ASSERT_TRUE(added);
    EXPECT_EQ(added->uuid, t.uuid);
    EXPECT_TRUE(LineTypeTable::contains(co.uuid, db()));
    EXPECT_TRUE(TemplateTypeTable::contains(t.uuid, db()));
    EXPECT_EQ(add(t)->uuid, t.uuid); // stored once: answered unchanged

    // The line type has a row by now and is used again, but this template type has a new UUID and
    // a probability of 0.9 instead of 0.5, so it gets a row of its own.
    const auto other = add(type(co.uuid, 0.9)); // same line type, other template type: inserted
    EXPECT_EQ(TemplateTypeTable::templateTypesForLineType(co.uuid, db()).size(), 2u);
    EXPECT_EQ(log.count("info|added template type " + other->description() + " to reference database"), 1u);

    // A line type that cannot be found stands in as the default line type.
    const auto orphan = add(type(platform::UUID()));
    ASSERT_TRUE(orphan);
    // The returned type no longer names the line type it came with, so a caller has to go on with
    // the result and not with its own copy.
    EXPECT_EQ(orphan->lineTypeUUID, LineType::defaultLineType().uuid);
    EXPECT_TRUE(LineTypeTable::contains(LineType::defaultLineType().uuid, db()));
}

// Not finding a line type and failing to look for it are different cases. Falling back to the
// default after an error would tie the template type to the wrong line type for good.
TEST_F(AddTemplateTypeTest, AFailingLineTypeLookupIsAnErrorNotTheDefault) {
    const auto before = dump();
    {
        // The inner block ends the life of this object before the second dump is taken.
        const chemistry::testing::FailingLineTypeTable failing;
        EXPECT_THROW(add(type(platform::UUID())), ReferenceDatabaseError);
    }
    EXPECT_EQ(dump(), before);
}

} // namespace
