// Waveform definitions with their grid sensors and fit parameters, and the upgrade of older tables.

#include <functional>

#include <gtest/gtest.h>

#include "Instruments/Tables/GridDefinitionTable.hpp"
#include "Instruments/Tables/GridSensorDefinitionTable.hpp"
#include "Instruments/Tables/InstrumentTablesSetUp.hpp"
#include "Instruments/Tables/ParameterInfoTable.hpp"
#include "Instruments/Tables/UUIDArray.hpp"
#include "Instruments/Tables/WaveformDefinitionTable.hpp"
#include "TablesFixture.hpp"

namespace instruments {
namespace {

using numericalmethods::ParameterInfo;
using platform::UUID;
using referencedatabase::ReferenceDatabaseError;
using testing::errorKind;

// Checks how waveform definitions are stored together with the rows they own, a grid sensor with
// its grids and a list of fit parameters, and how a table of an older layout is brought up to
// date. fullDefinition() supplies a definition with most fields set, which tests write, read back
// and compare with expectSameStoredFields(), while column() looks at the stored values directly.
// Failing writes are judged by equal dumps before and after. The older-table fixture creates the
// earlier layout by hand and fills it before the upgrade runs, because the conversion of existing
// rows is what its tests look at.
std::shared_ptr<ParameterInfo> parameter(std::string name, double value) {
    auto p = std::make_shared<ParameterInfo>();
    p->setName(std::move(name));
    p->setValue(value);
    return p;
}

// Each call makes new UUIDs for the definition, its sensor, its grid and its parameters, so two
// results never collide on a key. Tests that want shared rows copy a definition instead.
WaveformDefinition fullDefinition() {
    WaveformDefinition d;
    d.waveformType = waveforms::WaveformType::velocityGridWaveform;
    d.channel = AuxiliaryChannel::wf3;
    d.name = "Entrance grid";
    d.shortName = "QP";
    d.symbol = "Q";
    d.unit = "fC";
    d.electrodeType = AuxiliaryElectrodeType::grid;
    d.signalType = SignalType::influence;
    d.transmission = 0.9f;
    d.rawDataSource = waveforms::RawDataSource::dnSignal;
    d.rawDataConversionMethod = waveforms::RawDataConversionMethod::table;
    // The column defaults to 1, so false is the value that would expose a write that skipped it.
    // The same holds for isReferenceForAlternateTarget below, which is true against a default of
    // 0.
    d.fixedGainRecording = false;
    d.conversion = 0.3f;
    d.conversionTable = "table.csv";
    // Zero rather than no value, to show that a stored 0.0 is kept apart from NULL.
    d.minimumNoise = 0.0;
    d.hasImpactChargeFeature = true;
    d.auxiliaryHasDustChargeFeature = true;
    // One sensor that owns one grid, so storing the definition reaches down two levels and adds a
    // row to each of the two grid tables.
    d.gridSensorDefinition = GridSensorDefinition(
        UUID(), "QP sensor", GridFeatureType::qpTolvo,
        {GridDefinition(UUID(), "G1", Length(0.1, platform::UnitLength::meters()),
                        Angle(8.9, platform::UnitAngle::degrees()), false, 0.95, std::nullopt)});
    d.dustChargeIsGridFeatureAmplitude = true;
    d.gridToTargetDistance = 0.0125;
    d.isReferenceForAlternateTarget = true;
    d.scalingFactor = 1.0f;
    d.processingScript = "script";
    d.waveformModel = waveforms::WaveformModel(waveforms::WaveformModel::Kind::shielding);
    // Three parameters in a fixed order, which the stored list of UUIDs has to preserve. Their
    // names let a test see which one is left after a deletion.
    d.waveformModelParameterInfo = {parameter("Amplitude", 2.0), parameter("Rise", 1e-6), parameter("Offset", -3)};
    d.baselineTrendModel = waveforms::TrendingModel::sineLinear;
    return d;
}

/// Field by field; parameters by value, since a read makes new objects.
void expectSameStoredFields(const WaveformDefinition& read, const WaveformDefinition& written) {
    // The parameters are held by pointer, and those of a read are new objects. The copy borrows
    // the pointers of the written definition, so that the equality check covers the other fields
    // and the loop below handles the parameters.
    auto comparable = read;
    comparable.waveformModelParameterInfo = written.waveformModelParameterInfo;
    EXPECT_EQ(comparable, written);
    // Guards the indexing in the loop. A failure here ends this helper only, and the calling test
    // goes on.
    ASSERT_EQ(read.waveformModelParameterInfo.size(), written.waveformModelParameterInfo.size());
    for (std::size_t i = 0; i < read.waveformModelParameterInfo.size(); ++i) {
        EXPECT_EQ(read.waveformModelParameterInfo[i]->uuid(), written.waveformModelParameterInfo[i]->uuid());
        EXPECT_EQ(read.waveformModelParameterInfo[i]->value(), written.waveformModelParameterInfo[i]->value());
    }
}

class WaveformDefinitionTableTest : public testing::TablesTest {
protected:
    // The tables are created after the base set-up, which provides the database they go into.
    void SetUp() override {
        testing::TablesTest::SetUp();
        setUpInstrumentTables(db());
    }
    // Builds the query for one stored value and leaves it to the caller to run it with a reader of
    // the right type. Waveform definitions are kept in "AuxiliaryDefinitionTable", whatever role
    // they play.
    std::string column(const std::string& name, const UUID& uuid) {
        return "SELECT \"" + name + "\" FROM \"AuxiliaryDefinitionTable\" WHERE \"uuid\" = '" + uuid.uuidString() + "'";
    }
};

TEST_F(WaveformDefinitionTableTest, CreatesTheFullLayout) {
    // SQLite keeps the text of the CREATE statement, so this pins column order, types and defaults
    // down to the last character. A changed or added column has to be changed here too.
    EXPECT_EQ(text("SELECT sql FROM sqlite_master WHERE name = 'AuxiliaryDefinitionTable'"),
              "CREATE TABLE \"AuxiliaryDefinitionTable\" (\"uuid\" TEXT PRIMARY KEY NOT NULL, \"channel\" INTEGER NOT "
              "NULL, \"waveformType\" INTEGER NOT NULL, \"channelName\" TEXT NOT NULL, \"shortName\" TEXT NOT NULL, "
              "\"symbol\" TEXT NOT NULL, \"unit\" TEXT NOT NULL, \"electrodeType\" INTEGER NOT NULL, \"signalType\" "
              "INTEGER NOT NULL, \"transmission\" REAL NOT NULL, \"rawDataSource\" INTEGER NOT NULL, "
              "\"rawDataConversionMethod\" INTEGER NOT NULL, \"fixedGainRecording\" INTEGER NOT NULL DEFAULT 1, "
              "\"conversion\" REAL NOT NULL, \"conversionTable\" TEXT NOT NULL, \"minimumNoise\" REAL, "
              "\"hasImpactChargeFeature\" INTEGER NOT NULL, \"impactChargeFeatureIsMaximumAmplitude\" INTEGER NOT "
              "NULL, \"auxiliaryHasDustChargeFeature\" INTEGER NOT NULL, \"auxiliaryHasGridFeature\" INTEGER NOT "
              "NULL, \"dustChargeIsGridFeatureAmplitude\" INTEGER NOT NULL, \"gridToTargetDistance\" REAL NOT NULL, "
              "\"gridSensorDefinition\" TEXT DEFAULT '', \"hasBulge\" INTEGER NOT NULL, \"isReference\" INTEGER NOT "
              "NULL, \"isReferenceForAlternateTarget\" INTEGER NOT NULL DEFAULT 0, \"scalingFactor\" REAL NOT NULL, "
              "\"processingScript\" TEXT NOT NULL, \"waveformModel\" INTEGER NOT NULL, \"waveformModelParameterInfo\" "
              "BLOB, \"baselineTrendModel\" INTEGER NOT NULL DEFAULT 0)");
    EXPECT_FALSE(WaveformDefinitionTable::columnExists("auxiliaryDefinitions", db()));
}

TEST_F(WaveformDefinitionTableTest, WritesAndReadsADefinitionWithItsOwnedRows) {
    const auto d = fullDefinition();
    WaveformDefinitionTable::insert(d, db());
    // This is 0.9f widened to double, not 0.9 itself.
    EXPECT_EQ(real(column("transmission", d.uuid)), 0.8999999761581421);
    // fullDefinition() sets no field for this flag. It goes with the grid sensor: 1 here, and 0
    // for the plain definition in the next test.
    EXPECT_EQ(integer(column("auxiliaryHasGridFeature", d.uuid)), 1);
    // The column holds only the sensor's UUID as text, and the sensor itself is a row of another
    // table.
    EXPECT_EQ(text(column("gridSensorDefinition", d.uuid)), d.gridSensorDefinition->uuid.uuidString());
    EXPECT_EQ(integer("SELECT count(*) FROM \"ParameterInfo\""), 3);
    EXPECT_EQ(integer("SELECT count(*) FROM \"GridDefinitionTable\""), 1);

    const auto read = WaveformDefinitionTable::item(d.uuid, db());
    ASSERT_TRUE(read);
    expectSameStoredFields(*read, d);
    ASSERT_TRUE(read->gridSensorDefinition);
    EXPECT_EQ(read->gridSensorDefinition->featureType, GridFeatureType::qpTolvo);
    EXPECT_EQ(read->gridSensorDefinition->grids.size(), 1u);
    // The presence check comes first, because the next line dereferences the value and a zero must
    // not be mistaken for a missing one.
    ASSERT_TRUE(read->minimumNoise);
    EXPECT_EQ(*read->minimumNoise, 0.0);

    // A parameter whose row is gone drops out; the others keep their order.
    ParameterInfoTable::delete_(d.waveformModelParameterInfo[1]->uuid(), db());
    const auto thinned = *WaveformDefinitionTable::item(d.uuid, db());
    // The stored list still names three UUIDs, but one has no row any more, so two are returned
    // and "Offset" moves from index 2 to index 1.
    ASSERT_EQ(thinned.waveformModelParameterInfo.size(), 2u);
    EXPECT_EQ(*thinned.waveformModelParameterInfo[1]->name(), "Offset");

    // Deleting the definition leaves its owned rows.
    WaveformDefinitionTable::delete_(d.uuid, db());
    EXPECT_FALSE(WaveformDefinitionTable::contains(d.uuid, db()));
    // Other definitions may refer to the same sensor, as the test of shared rows shows, so
    // deleting one definition does not take it along.
    EXPECT_TRUE(GridSensorDefinitionTable::contains(d.gridSensorDefinition->uuid, db()));
}

TEST_F(WaveformDefinitionTableTest, APlainDefinitionWritesOneRow) {
    WaveformDefinition d;
    // A user model is set on purpose, to show that it does not survive storage: the read at the
    // end gives the kind none.
    d.waveformModel = waveforms::WaveformModel::userModel(UUID());
    WaveformDefinitionTable::insert(d, db());
    // Without a sensor the column is NULL, not an empty string, so the text reader gives no value.
    EXPECT_FALSE(text(column("gridSensorDefinition", d.uuid)));
    EXPECT_EQ(integer(column("auxiliaryHasGridFeature", d.uuid)), 0);
    // An empty parameter list is a blob with zero UUIDs, so the blob can be dereferenced here.
    EXPECT_EQ(UUIDArray::fromColumnValue(*blob(column("waveformModelParameterInfo", d.uuid)))->uuids.size(), 0u);
    EXPECT_FALSE(text(column("minimumNoise", d.uuid)));
    EXPECT_EQ(integer("SELECT count(*) FROM \"GridSensorDefinition\""), 0);
    const auto read = *WaveformDefinitionTable::item(d.uuid, db());
    EXPECT_FALSE(read.gridSensorDefinition);
    EXPECT_FALSE(read.minimumNoise);
    EXPECT_EQ(read.waveformModel.kind(), waveforms::WaveformModel::Kind::none); // user models are not kept
}

TEST_F(WaveformDefinitionTableTest, StoredCodesOfOtherSoftware) {
    WaveformDefinition d;
    WaveformDefinitionTable::insert(d, db());
    // A case pairs one SET clause with a check of the field it affects, so another stored code can
    // be covered by adding one entry.
    struct Case {
        const char* assignment;
        std::function<bool(const WaveformDefinition&)> expectation;
    };
    // Codes without an enumerator do not make a read fail; each field has its own fallback.
    // Waveform type 11 becomes undefined, while 100 is a known code and becomes other.
    const Case cases[]{
        {"\"channel\" = 0", [](const auto& r) { return r.channel == AuxiliaryChannel::undefined; }},
        {"\"waveformType\" = 11", [](const auto& r) { return r.waveformType == waveforms::WaveformType::undefined; }},
        {"\"waveformType\" = 100", [](const auto& r) { return r.waveformType == waveforms::WaveformType::other; }},
        {"\"waveformModel\" = 5", [](const auto& r) { return r.waveformModel.kind() == waveforms::WaveformModel::Kind::none; }},
        {"\"rawDataSource\" = 7", [](const auto& r) { return r.rawDataSource == waveforms::RawDataSource::waveform; }},
        {"\"electrodeType\" = 9", [](const auto& r) { return r.electrodeType == AuxiliaryElectrodeType::electrode; }},
        {"\"gridSensorDefinition\" = 'no uuid'", [](const auto& r) { return !r.gridSensorDefinition; }},
        {"\"gridSensorDefinition\" = '6F9619FF-8B86-D011-B42D-00C04FC964FF'",
         [](const auto& r) {
             // A well-formed UUID without a row gives a default sensor with a UUID of its own, no
             // name and no grids. Text that is no UUID, as in the case before, gives no sensor at
             // all.
             return r.gridSensorDefinition && r.gridSensorDefinition->name.empty() &&
                    r.gridSensorDefinition->uuid != *UUID::fromString("6F9619FF-8B86-D011-B42D-00C04FC964FF") &&
                    r.gridSensorDefinition->grids.empty();
         }},
    };
    // The one row is changed again and again without being restored, so earlier odd codes are
    // still in place in later cases. That works because each check looks only at the field its own
    // case has set.
    for (const auto& c : cases) {
        exec(std::string("UPDATE \"AuxiliaryDefinitionTable\" SET ") + c.assignment);
        EXPECT_TRUE(c.expectation(*WaveformDefinitionTable::item(d.uuid, db()))) << c.assignment;
    }
    exec("UPDATE \"AuxiliaryDefinitionTable\" SET \"uuid\" = 'no uuid'");
    // A key that cannot be parsed is replaced by a new UUID on each read, so two reads of the same
    // row differ. This has to come last, since the row can no longer be found by d.uuid.
    EXPECT_NE(WaveformDefinitionTable::allItems(db())[0].uuid, WaveformDefinitionTable::allItems(db())[0].uuid);
}

TEST_F(WaveformDefinitionTableTest, SharedOwnedRowsAreUpdatedNotDuplicated) {
    auto first = fullDefinition();
    WaveformDefinitionTable::insert(first, db());
    // The copy has a UUID of its own but keeps those of the sensor and the parameters, so both
    // definitions point to the same owned rows.
    WaveformDefinition second(first, false);
    second.gridSensorDefinition->name = "Renamed";
    WaveformDefinitionTable::insert(second, db());
    // Inserting the second definition meets owned rows that already exist. They are updated in
    // place, so the counts stay at 1 and 3.
    EXPECT_EQ(integer("SELECT count(*) FROM \"GridSensorDefinition\""), 1);
    EXPECT_EQ(integer("SELECT count(*) FROM \"ParameterInfo\""), 3);
    // The first definition was not written again, yet it reads the new sensor name, because both
    // refer to the same sensor row. A change made through one definition shows in the others that
    // share it.
    EXPECT_EQ(WaveformDefinitionTable::item(first.uuid, db())->gridSensorDefinition->name, "Renamed");

    second.name = "Updated";
    EXPECT_TRUE(WaveformDefinitionTable::update(second, db()));
    EXPECT_EQ(WaveformDefinitionTable::item(second.uuid, db())->name, "Updated");
}

TEST_F(WaveformDefinitionTableTest, FailedOrEmptyWritesLeaveTheDatabaseAsItWas) {
    const auto stored = fullDefinition();
    WaveformDefinitionTable::insert(stored, db());
    const auto before = dump();

    // A second insert of the UUID fails at the key; its new children are not written.
    auto again = stored;
    // This parameter has no row yet, so a child written before the key failure, or kept after it,
    // would show in the dump.
    again.waveformModelParameterInfo.push_back(parameter("New", 1));
    EXPECT_EQ(errorKind([&] { WaveformDefinitionTable::insert(again, db()); }),
              ReferenceDatabaseError::Kind::sqliteError);
    EXPECT_EQ(dump(), before);

    // Updating a definition without a row answers false and writes none of its children.
    auto absent = fullDefinition();
    // Its UUIDs are all new, so the sensor, grid and parameters would be additional rows if the
    // update wrote children without checking for the definition first.
    EXPECT_FALSE(WaveformDefinitionTable::update(absent, db()));
    EXPECT_EQ(dump(), before);

    // A child that fails halfway takes the whole insert back.
    exec("CREATE TRIGGER \"refuse\" BEFORE INSERT ON \"ParameterInfo\" WHEN NEW.\"parameterName\" = 'Bad' "
         "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // Taken after the trigger was created, so that only the failing writes can cause a difference.
    const auto withTrigger = dump();
    auto failing = fullDefinition();
    // The bad parameter comes last in the list, behind three that the trigger lets through, so
    // there is earlier work to be taken back.
    failing.waveformModelParameterInfo.push_back(parameter("Bad", 0));
    EXPECT_EQ(errorKind([&] { WaveformDefinitionTable::insert(failing, db()); }),
              ReferenceDatabaseError::Kind::sqliteError);
    EXPECT_EQ(dump(), withTrigger);
    // A copy with the same UUID, so the update does find its row. Both the new name and the
    // parameter list must be undone when the last parameter is refused.
    auto changed = stored;
    changed.name = "Changed";
    changed.waveformModelParameterInfo.push_back(parameter("Bad", 0));
    EXPECT_EQ(errorKind([&] { WaveformDefinitionTable::update(changed, db()); }),
              ReferenceDatabaseError::Kind::sqliteError);
    EXPECT_EQ(dump(), withTrigger);
}

// Provides a database with just the waveform table in its earlier layout and two rows. The grid
// and parameter tables are missing until a test sets them up.
class OlderWaveformTableTest : public testing::TablesTest {
protected:
    // The layout before the eight add-column steps.
    void SetUp() override {
        // The table is created by hand and not by setUpInstrumentTables(), which would already
        // give it the current columns and leave nothing to upgrade.
        testing::TablesTest::SetUp();
        exec("CREATE TABLE \"AuxiliaryDefinitionTable\" (\"uuid\" TEXT PRIMARY KEY NOT NULL, \"channel\" INTEGER NOT "
             "NULL, \"channelName\" TEXT NOT NULL, \"shortName\" TEXT NOT NULL, \"symbol\" TEXT NOT NULL, \"unit\" "
             "TEXT NOT NULL, \"electrodeType\" INTEGER NOT NULL, \"signalType\" INTEGER NOT NULL, \"transmission\" "
             "REAL NOT NULL, \"rawDataSource\" INTEGER NOT NULL, \"conversion\" REAL NOT NULL, \"conversionTable\" "
             "TEXT NOT NULL, \"hasImpactChargeFeature\" INTEGER NOT NULL, \"impactChargeFeatureIsMaximumAmplitude\" "
             "INTEGER NOT NULL, \"auxiliaryHasDustChargeFeature\" INTEGER NOT NULL, \"auxiliaryHasGridFeature\" "
             "INTEGER NOT NULL, \"dustChargeIsGridFeatureAmplitude\" INTEGER NOT NULL, \"gridToTargetDistance\" REAL "
             "NOT NULL, \"hasBulge\" INTEGER NOT NULL, \"isReference\" INTEGER NOT NULL, \"scalingFactor\" REAL NOT "
             "NULL, \"processingScript\" TEXT NOT NULL, \"waveformModel\" INTEGER NOT NULL)");
        // The values are given by position and must follow the column order above. The sixteenth,
        // auxiliaryHasGridFeature, is 1 here, and the eighteenth is the grid distance 0.0125.
        exec("INSERT INTO \"AuxiliaryDefinitionTable\" VALUES ('" + flagged.uuidString() +
             "', 1, 'Grid', 'G', 'g', 'fC', 1, 0, 1.0, 1, 1.0, '', 0, 0, 0, 1, 0, 0.0125, 0, 0, 1.0, '', 0)");
        // This row has the grid flag at 0 but still a distance of 0.5, which shows that the flag
        // decides about the conversion and not the distance.
        exec("INSERT INTO \"AuxiliaryDefinitionTable\" VALUES ('" + plain.uuidString() +
             "', 2, 'Target', 'T', 't', 'fC', 0, 0, 1.0, 1, 1.0, '', 0, 0, 0, 0, 0, 0.5, 0, 0, 1.0, '', 0)");
    }
    // Created with the fixture object and so ready before SetUp() writes them into the rows. Tests
    // use them to find the two rows again.
    const UUID flagged, plain;
};

TEST_F(OlderWaveformTableTest, SetUpAddsTheColumnsAndConvertsGridFeatures) {
    setUpInstrumentTables(database());
    const auto converted = *WaveformDefinitionTable::item(flagged, db());
    // The old row had none of these columns. It takes fixed gain recording from the column default
    // of 1, the reference flag from the default of 0, and has no minimum noise.
    EXPECT_TRUE(converted.fixedGainRecording);
    EXPECT_FALSE(converted.isReferenceForAlternateTarget);
    EXPECT_FALSE(converted.minimumNoise);
    EXPECT_EQ(converted.rawDataConversionMethod, waveforms::RawDataConversionMethod::factor);
    EXPECT_EQ(converted.gridToTargetDistance, 0.0125);
    // An old row only had a flag and a distance. The conversion turns them into a triangle sensor
    // with a single grid, stored in the grid tables and referred to by the new column.
    ASSERT_TRUE(converted.gridSensorDefinition);
    EXPECT_EQ(converted.gridSensorDefinition->featureType, GridFeatureType::triangle);
    ASSERT_EQ(converted.gridSensorDefinition->grids.size(), 1u);
    const auto& grid = converted.gridSensorDefinition->grids[0];
    // The grid's position is the old gridToTargetDistance, which the definition itself also keeps.
    // The values after it are the ones given to a grid about which the old row says nothing more.
    EXPECT_EQ(grid.position.value(), 0.0125);
    EXPECT_EQ(grid.orientation.value(), 0.0);
    EXPECT_FALSE(grid.isOnGround);
    EXPECT_EQ(grid.transmission, 1.0);
    EXPECT_FALSE(grid.timeConstant);
    EXPECT_FALSE(WaveformDefinitionTable::item(plain, db())->gridSensorDefinition); // '' is no key

    // Every column is in place: the converted table takes writes.
    auto written = converted;
    // The copy needs a new key, as the converted row still holds the old one. Its sensor stays
    // shared with that row.
    written.uuid = UUID();
    WaveformDefinitionTable::insert(written, db());
    EXPECT_TRUE(WaveformDefinitionTable::contains(written.uuid, db()));
}

TEST_F(OlderWaveformTableTest, AFailedConversionLeavesNoColumnBehind) {
    // Without the grid tables the conversion fails; the column must not stay, or the step
    // would never run again.
    const auto before = dump();
    // This step is called alone, so the tables it would write sensors and grids to do not exist,
    // and the flagged row makes it need them.
    EXPECT_EQ(errorKind([&] { WaveformDefinitionTable::addGridSensorDefinitionColumn(db()); }),
              ReferenceDatabaseError::Kind::sqliteError);
    EXPECT_EQ(dump(), before);
    // The set-up finds out by the column whether the conversion is still to be done, so its
    // absence is checked by name in addition to the dump.
    EXPECT_FALSE(WaveformDefinitionTable::columnExists("gridSensorDefinition", db()));
}

} // namespace
} // namespace instruments
