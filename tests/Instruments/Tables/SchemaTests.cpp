// Creating, probing, dropping and upgrading the instrument tables.

#include <gtest/gtest.h>

#include "Instruments/Tables/ArtefactDefinitionTable.hpp"
#include "Instruments/Tables/ElectrodeDefinitionTable.hpp"
#include "Instruments/Tables/GainStageDefinitionTable.hpp"
#include "Instruments/Tables/GridDefinitionTable.hpp"
#include "Instruments/Tables/GridSensorDefinitionTable.hpp"
#include "Instruments/Tables/InstrumentTablesSetUp.hpp"
#include "Instruments/Tables/ParameterInfoTable.hpp"
#include "Instruments/Tables/SpiceItemTable.hpp"
#include "Instruments/Tables/WaveformDefinitionTable.hpp"
#include "TablesFixture.hpp"

namespace instruments {
namespace {

using referencedatabase::ReferenceDatabaseError;
using testing::errorKind;

// Every table class is paired here with the exact CREATE statement it must produce, and the typed
// tests run the same checks over all the pairs. They cover the life of a table: absent, created,
// empty, dropped, and used while absent. Further tests check that tables without a name column
// refuse name queries, that column names are handled as plain values, and that the set-up can run
// repeatedly and upgrade an older table. A changed statement in a table class fails here, because
// databases already written hold the old text.
template <typename Table> struct Schema {
    using T = Table;
    // Declared without a general body, so a table that joins the type list without its own
    // statement fails to link instead of passing unnoticed.
    static const char* sql();
};

// The creation statements as older databases hold them; a table made here must match byte for byte.
template <> const char* Schema<ArtefactDefinitionTable>::sql() {
    // There is no column for the flat amplitude, which is why an artefact reads back with 0 there.
    return "CREATE TABLE \"ArtefactDefinition\" (\"uuid\" TEXT PRIMARY KEY NOT NULL, \"artefactName\" TEXT NOT NULL, "
           "\"start\" REAL NOT NULL, \"end\" REAL NOT NULL)";
}
template <> const char* Schema<ElectrodeDefinitionTable>::sql() {
    // The quotes around index are needed, as it is an SQL keyword. The same goes for primary in
    // the SpiceItem table.
    return "CREATE TABLE \"ElectrodeDefinition\" (\"uuid\" TEXT PRIMARY KEY NOT NULL, \"id\" INTEGER NOT NULL, "
           "\"index\" INTEGER NOT NULL, \"electrodeName\" TEXT NOT NULL, \"shortName\" TEXT NOT NULL, \"symbol\" TEXT "
           "NOT NULL, \"unit\" TEXT NOT NULL, \"type\" INTEGER NOT NULL)";
}
template <> const char* Schema<GainStageDefinitionTable>::sql() {
    // waveformType stands between gain and scale here. Tables of older databases do not have it;
    // the upgrade test at the end starts from such a table.
    return "CREATE TABLE \"GainStageDefinition\" (\"uuid\" TEXT PRIMARY KEY NOT NULL, \"identifier\" TEXT NOT NULL, "
           "\"nr\" INTEGER NOT NULL, \"gain\" REAL NOT NULL, \"waveformType\" INTEGER NOT NULL, \"scale\" REAL NOT "
           "NULL, \"voltage\" REAL NOT NULL, \"offset\" REAL NOT NULL, \"clippingAmplitude\" REAL NOT NULL, "
           "\"isDynode\" INTEGER NOT NULL, \"isAnode\" INTEGER NOT NULL, \"isConverter\" INTEGER NOT NULL, "
           "\"useForMerging\" INTEGER NOT NULL)";
}
template <> const char* Schema<GridDefinitionTable>::sql() {
    // The SQL name of this table really ends in Table, unlike the others, and raw queries have to
    // use it so. timeConstant may be NULL, which stands for no time constant.
    return "CREATE TABLE \"GridDefinitionTable\" (\"uuid\" TEXT PRIMARY KEY NOT NULL, \"name\" TEXT NOT NULL, "
           "\"position\" REAL NOT NULL, \"orientation\" REAL NOT NULL, \"isOnGround\" INTEGER NOT NULL, "
           "\"transmission\" REAL NOT NULL, \"timeConstant\" REAL)";
}
template <> const char* Schema<GridSensorDefinitionTable>::sql() {
    // The grids column may be NULL and holds the UUID list, not the grids. No foreign key ties it
    // to the grid table, so SQLite does not object when a listed grid is deleted.
    return "CREATE TABLE \"GridSensorDefinition\" (\"uuid\" TEXT PRIMARY KEY NOT NULL, \"name\" TEXT NOT NULL, "
           "\"featureType\" INTEGER NOT NULL, \"grids\" BLOB)";
}
template <> const char* Schema<ParameterInfoTable>::sql() {
    // The nullable columns are the optional fields: the name, the tie and the four step sizes. The
    // pairs for limited and limits are split into a left and a right column.
    return "CREATE TABLE \"ParameterInfo\" (\"uuid\" TEXT PRIMARY KEY NOT NULL, \"parameterName\" TEXT, \"value\" "
           "REAL NOT NULL, \"fixed\" INTEGER NOT NULL, \"limitedLeft\" INTEGER NOT NULL, \"limitedRight\" INTEGER NOT "
           "NULL, \"limitsLeft\" REAL NOT NULL, \"limitsRight\" REAL NOT NULL, \"tiedToUUID\" TEXT, \"tieFactor\" "
           "REAL NOT NULL, \"maxStep\" REAL, \"minStep\" REAL, \"step\" REAL, \"relStep\" REAL, \"side\" INTEGER NOT "
           "NULL)";
}
template <> const char* Schema<SpiceItemTable>::sql() {
    // unit is a number and unitName its text, for example 1000.0 and km. The enums are stored as
    // integers.
    return "CREATE TABLE \"SpiceItem\" (\"uuid\" TEXT PRIMARY KEY NOT NULL, \"id\" INTEGER NOT NULL, \"itemName\" "
           "TEXT NOT NULL, \"symbol\" TEXT NOT NULL, \"observable\" INTEGER NOT NULL, \"target\" INTEGER NOT NULL, "
           "\"observer\" INTEGER NOT NULL, \"origin\" INTEGER NOT NULL, \"primary\" INTEGER NOT NULL, \"frame\" "
           "INTEGER NOT NULL, \"unit\" REAL NOT NULL, \"unitName\" TEXT NOT NULL, \"valueFormat\" TEXT NOT NULL, "
           "\"scPosition\" INTEGER NOT NULL, \"impactSpeed\" INTEGER NOT NULL)";
}

// The type parameter is the Schema pair and not the table itself, so a test reaches both the table
// class and the expected statement through one type.
template <typename S> class TableSchemaTest : public testing::TablesTest {};
using Tables = ::testing::Types<Schema<ArtefactDefinitionTable>, Schema<ElectrodeDefinitionTable>,
                                Schema<GainStageDefinitionTable>, Schema<GridDefinitionTable>,
                                Schema<GridSensorDefinitionTable>, Schema<ParameterInfoTable>, Schema<SpiceItemTable>>;
// The suite must be bound to its types before the first TYPED_TEST that uses it.
TYPED_TEST_SUITE(TableSchemaTest, Tables);

TYPED_TEST(TableSchemaTest, CreatesProbesAndDrops) {
    using Table = typename TypeParam::T;
    // this-> is required in typed tests: the fixture is a base class that depends on the type
    // parameter, and its members are not found by their bare names.
    EXPECT_FALSE(Table::tableExists(this->db()));
    Table::createTable(this->db());
    EXPECT_TRUE(Table::tableExists(this->db()));
    // SQLite keeps the text of the CREATE statement in sqlite_master, so even a changed blank or
    // quote makes this comparison fail.
    EXPECT_EQ(this->text("SELECT sql FROM sqlite_master WHERE name = '" + std::string(Table::tableName) + "'"),
              TypeParam::sql());
    // The column list of the class is held against the real table, so a column named in one and
    // not in the other is noticed.
    for (const auto& column : Table::columns) EXPECT_TRUE(Table::columnExists(std::string(column.name), this->db()));
    EXPECT_FALSE(Table::columnExists("name2", this->db()));
    // A second CREATE fails: the statement has no IF NOT EXISTS.
    EXPECT_EQ(errorKind([&] { Table::createTable(this->db()); }), ReferenceDatabaseError::Kind::sqliteError);
    Table::dropTable(this->db());
    EXPECT_FALSE(Table::tableExists(this->db()));
    // Dropping a table that is already gone must pass without an error, unlike creating one twice.
    Table::dropTable(this->db());
}

// An empty table is an ordinary state: reads answer with nothing, and deleting an unknown UUID
// does not throw. The next test sets this apart from a table that does not exist.
TYPED_TEST(TableSchemaTest, EmptyTableAnswersNothing) {
    using Table = typename TypeParam::T;
    Table::createTable(this->db());
    const platform::UUID uuid;
    EXPECT_TRUE(Table::allItems(this->db()).empty());
    EXPECT_FALSE(Table::item(uuid, this->db()).has_value());
    EXPECT_TRUE(Table::query(std::vector<platform::UUID>{uuid}, this->db()).empty());
    EXPECT_FALSE(Table::contains(uuid, this->db()));
    Table::delete_(uuid, this->db());
}

TYPED_TEST(TableSchemaTest, OperationsOnAMissingTableThrowTheSQLiteError) {
    using Table = typename TypeParam::T;
    try {
        Table::allItems(this->db());
        FAIL() << "no error";
    } catch (const ReferenceDatabaseError& error) {
        EXPECT_EQ(error.kind(), ReferenceDatabaseError::Kind::sqliteError);
        // Checked with ASSERT because the next line dereferences the statement.
        ASSERT_TRUE(error.statementSQL().has_value());
        // The error carries the SQL that failed, and the table name must be found in it, so that a
        // message can be traced to its table.
        EXPECT_NE(error.statementSQL()->find(Table::tableName), std::string::npos);
    }
    EXPECT_EQ(errorKind([&] { Table::contains(platform::UUID(), this->db()); }),
              ReferenceDatabaseError::Kind::sqliteError);
}

// The tables without a name column refuse the name queries: a programming error.
TEST(TableSchemaDeathTest, TablesWithoutANameColumnStopOnNameQueries) {
    // In this style the child process starts the test program anew and runs this test up to the
    // deadly call, instead of forking in the middle of a process that may have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    testsupport::TemporaryFolder folder;
    // A plain TEST has no fixture, so the connection is opened by hand. No table is created: the
    // refusal must come before any SQL runs, or a missing table would throw an SQLite error
    // instead.
    auto connection = referencedatabase::openConnection(folder.path / "reference.sqlite");
    EXPECT_DEATH(GainStageDefinitionTable::getNameDictionary(*connection),
                 "Method cannot be called on GainStageDefinitionTable");
    // The explicit std::string picks the query by name; the overload for a list of UUIDs works on
    // these tables too.
    EXPECT_DEATH(GainStageDefinitionTable::query(std::string("x"), *connection),
                 "Method cannot be called on GainStageDefinitionTable");
    EXPECT_DEATH(WaveformDefinitionTable::getNameDictionary(*connection),
                 "Method cannot be called on WaveformDefinitionTable");
    EXPECT_DEATH(WaveformDefinitionTable::query(std::string("x"), *connection),
                 "Method cannot be called on WaveformDefinitionTable");
}

class SchemaProbeTest : public testing::TablesTest {};

// The name unit' -- shows the danger best: inside a quoted literal it would end the text after
// unit, comment out the rest and so find the real column.
TEST_F(SchemaProbeTest, NamesWithQuotesAreValuesNotSQL) {
    ElectrodeDefinitionTable::createTable(db());
    // Spliced into the SQL text these would match every column or break the statement.
    for (const std::string name : {"x' OR '1'='1", "unit' --", "'", "unit\""})
        EXPECT_FALSE(ElectrodeDefinitionTable::columnExists(name, db())) << name;
    // The plain name is still found, so the refusals above are not due to a probe that answers
    // false to everything.
    EXPECT_TRUE(ElectrodeDefinitionTable::columnExists("unit", db()));
}

TEST_F(SchemaProbeTest, SetUpCreatesEveryTableOnceAndUpgradesOlderGainStageTables) {
    // An older table, built by hand with twelve columns and no waveformType. It must exist before
    // the set-up runs, so that the set-up meets a table to upgrade and not a gap to fill.
    exec("CREATE TABLE \"GainStageDefinition\" (\"uuid\" TEXT PRIMARY KEY NOT NULL, \"identifier\" TEXT NOT NULL, "
         "\"nr\" INTEGER NOT NULL, \"gain\" REAL NOT NULL, \"scale\" REAL NOT NULL, \"voltage\" REAL NOT NULL, "
         "\"offset\" REAL NOT NULL, \"clippingAmplitude\" REAL NOT NULL, \"isDynode\" INTEGER NOT NULL, \"isAnode\" "
         "INTEGER NOT NULL, \"isConverter\" INTEGER NOT NULL, \"useForMerging\" INTEGER NOT NULL)");
    // Twelve values for the twelve old columns; the row is there to show that the upgrade keeps
    // existing data.
    exec("INSERT INTO \"GainStageDefinition\" VALUES ('6F9619FF-8B86-D011-B42D-00C04FC964FF', 'old', 1, 2.0, 1.0, "
         "3.0, 0.5, 9.0, 1, 0, 0, 1)");
    setUpInstrumentTables(database());
    // createTable fails on an existing table, so the set-up has to look before it creates. The
    // same holds for the added column, which cannot be added twice.
    setUpInstrumentTables(database()); // a second run finds everything in place

    EXPECT_TRUE(ArtefactDefinitionTable::tableExists(db()));
    EXPECT_TRUE(ElectrodeDefinitionTable::tableExists(db()));
    EXPECT_TRUE(GridDefinitionTable::tableExists(db()));
    EXPECT_TRUE(GridSensorDefinitionTable::tableExists(db()));
    EXPECT_TRUE(ParameterInfoTable::tableExists(db()));
    EXPECT_TRUE(SpiceItemTable::tableExists(db()));
    // The old row reads with the added column's default, and new rows can be written.
    const auto old = GainStageDefinitionTable::allItems(db());
    ASSERT_EQ(old.size(), 1u);
    EXPECT_EQ(old[0].waveformType, waveforms::WaveformType::undefined);
    // The identifier shows that the old values still sit in their own columns after the upgrade.
    EXPECT_EQ(old[0].identifier, "old");
    GainStageDefinition stage;
    // A value other than the default undefined, so reading it back proves that the added column
    // was really written.
    stage.waveformType = waveforms::WaveformType::lowGainWaveform;
    GainStageDefinitionTable::insert(stage, db());
    EXPECT_EQ(GainStageDefinitionTable::item(stage.uuid, db())->waveformType, waveforms::WaveformType::lowGainWaveform);
}

} // namespace
} // namespace instruments
