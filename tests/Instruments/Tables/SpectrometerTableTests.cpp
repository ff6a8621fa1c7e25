// Spectrometers stored with all their definition rows, read back, updated, listed and deleted.

#include <gtest/gtest.h>

#include "Instruments/Tables/ArtefactDefinitionTable.hpp"
#include "Instruments/Tables/ElectrodeDefinitionTable.hpp"
#include "Instruments/Tables/GainStageDefinitionTable.hpp"
#include "Instruments/Tables/InstrumentTablesSetUp.hpp"
#include "Instruments/Tables/ReferenceDatabaseInstruments.hpp"
#include "Instruments/Tables/SpectrometerTable.hpp"
#include "Instruments/Tables/SpiceItemTable.hpp"
#include "Instruments/Tables/UUIDArray.hpp"
#include "Instruments/Tables/WaveformDefinitionTable.hpp"
#include "LogCapture.hpp"
#include "Platform/Foundation/Collation.hpp"
#include "ReferenceDatabase/DatabaseDate.hpp"
#include "TablesFixture.hpp"

namespace instruments {
namespace {

using platform::UUID;
using referencedatabase::ReferenceDatabaseError;
using testing::errorKind;

// Checks how spectrometers and their definition rows are stored, by writing through the table
// class or the free functions and then looking at the result twice: as raw columns with SQL, and
// as objects read back. sample() builds a filled spectrometer out of stage() and waveform(), a
// test writes it, and expectSameStoredValues() compares what returns. Tests of failing writes take
// a dump before the attempt and expect the same dump after it. The first fixture sets up the
// instrument tables before a test starts, while the schema fixture leaves the database bare so
// that its tests can create, age and drop tables themselves.
GainStageDefinition stage(std::int64_t nr) {
    // The third argument and the value after it both follow nr, so stage(1) carries 1 and 10 while
    // stage(2) carries 2 and 20. The two stages of a sample can thus be told apart by content as
    // well as by UUID.
    return GainStageDefinition(UUID(), std::nullopt, nr, 10.0f * static_cast<float>(nr),
                               waveforms::WaveformType::highGainWaveform, 1.0f, 900.0f, 0.0, 1.5f, true, false, false,
                               true);
}

// Everything but the name keeps its default, including the UUID that a new definition gets, so two
// calls with the same name still make two separate rows.
WaveformDefinition waveform(std::string name) {
    WaveformDefinition definition;
    definition.name = std::move(name);
    return definition;
}

// Each call makes a new spectrometer with new definitions under their own UUIDs. Two samples
// therefore share no rows unless a test copies a list from one to the other, even when family and
// version are equal.
std::shared_ptr<Spectrometer> sample(std::string family = "CDA", std::int64_t version = 3) {
    auto s = std::make_shared<Spectrometer>();
    // The name has to be built before the next line moves family away. With the defaults it
    // becomes "CDA 3", the name that the lookups and log messages below expect.
    s->setName(family + " " + std::to_string(version));
    s->setFamily(std::move(family));
    s->setVersion(version);
    // 0.1 has no exact float value, which makes this a check of how a float is widened when it
    // goes into a REAL column.
    s->setCatalogVersion(0.1f);
    s->setRevision(2);
    s->setLastSaved(*referencedatabase::databaseDate("2024-03-05T14:07:09.250"));
    s->setLastRevisedBy("tester");
    s->setSpectrometerType(SpectrometerType::reflectron);
    s->setSensorType(SensorType::channeltron);
    s->setPolarity(customunits::Polarity::dual);
    s->setTimeRange({-1e-6, 5e-5});
    s->setTargetMaterial("Rh");
    s->setNotes("calibrated");
    s->setAdcNoise({0.5f, 0.25f, 0.1f});
    s->setDynodesDefinition({stage(1), stage(2)});
    auto grid = waveform("QP");
    // Only this auxiliary has a grid sensor, so a stored sample adds one GridSensorDefinition row,
    // and "Target" adds none.
    grid.gridSensorDefinition = GridSensorDefinition(UUID(), "QP", GridFeatureType::triangle, {});
    s->setAuxiliaryDefinitions({grid, waveform("Target")});
    s->setElectrodeDefinitions({ElectrodeDefinition(1, UUID(), 0, "Acc", "A", "U", "kV", ElectrodeType::accelerationV)});
    s->setArtefacts({std::make_shared<waveforms::ArtefactDefinition>(UUID(), "Ringing", 1e-6, 2e-6, 0.0f)});
    s->setOrbitObservables(std::vector<spice::SpiceItem>{spice::SpiceItem()});
    // The spectrum and gain-stage definitions are waveform definitions like the auxiliaries and
    // end up in the same table, which is why one sample accounts for 2 + 2 = 4 rows there.
    s->setSpectrumDefinition(waveform("Spectrum"));
    s->setGainStageWaveformDefinition(waveform("Gain stages"));
    s->setSpiceSC(spice::SpiceObject::cassini);
    s->setEventDataSource(EventDataSource::ccsdsPackets);
    return s;
}

// Keeps the order of the list, so comparing two results also catches definitions that came back in
// a different order.
template <typename List, typename UUIDOf> std::vector<UUID> uuidsOf(const List& list, UUIDOf uuidOf) {
    std::vector<UUID> uuids;
    for (const auto& item : list) uuids.push_back(uuidOf(item));
    return uuids;
}

// Compares values and the identity of the definitions, not every field. The revision is left out,
// because an update counts up the stored one without touching the object. Auxiliaries are compared
// by UUID alone, so their contents need checks of their own.
void expectSameStoredValues(const Spectrometer& read, const Spectrometer& written) {
    EXPECT_EQ(read.uuid(), written.uuid());
    EXPECT_EQ(read.name(), written.name());
    EXPECT_EQ(read.family(), written.family());
    EXPECT_EQ(read.version(), written.version());
    EXPECT_EQ(read.catalogVersion(), written.catalogVersion());
    // Dates are compared as database text, so a difference too fine for that text to show does not
    // count as a mismatch.
    EXPECT_EQ(referencedatabase::databaseDateText(read.lastSaved()),
              referencedatabase::databaseDateText(written.lastSaved()));
    EXPECT_EQ(read.spectrometerType(), written.spectrometerType());
    EXPECT_EQ(read.sensorType(), written.sensorType());
    EXPECT_EQ(read.polarity(), written.polarity());
    EXPECT_EQ(read.timeRange(), written.timeRange());
    EXPECT_EQ(read.massRange(), written.massRange());
    EXPECT_EQ(read.stretchParameterRange(), written.stretchParameterRange());
    EXPECT_EQ(read.targetMaterial(), written.targetMaterial());
    EXPECT_EQ(read.impactTarget(), written.impactTarget());
    EXPECT_EQ(read.notes(), written.notes());
    EXPECT_EQ(read.adcNoise(), written.adcNoise());
    EXPECT_EQ(read.spiceSC(), written.spiceSC());
    EXPECT_EQ(read.eventDataSource(), written.eventDataSource());
    EXPECT_EQ(read.dynodesDefinition(), written.dynodesDefinition());
    // The UUIDs are compared separately, so the check does not depend on whether equality of two
    // stages takes them into account.
    EXPECT_EQ(uuidsOf(read.dynodesDefinition(), [](const auto& d) { return d.uuid; }),
              uuidsOf(written.dynodesDefinition(), [](const auto& d) { return d.uuid; }));
    EXPECT_EQ(uuidsOf(read.auxiliaryDefinitions(), [](const auto& d) { return d.uuid; }),
              uuidsOf(written.auxiliaryDefinitions(), [](const auto& d) { return d.uuid; }));
    EXPECT_EQ(read.electrodeDefinitions(), written.electrodeDefinitions());
    // Artefacts are held by shared pointer, and comparing the lists directly would compare
    // addresses, which differ after a read. The UUIDs are therefore fetched through the pointers.
    EXPECT_EQ(uuidsOf(read.artefacts(), [](const auto& a) { return a->uuid(); }),
              uuidsOf(written.artefacts(), [](const auto& a) { return a->uuid(); }));
    // An absent list is treated like an empty one here, since a spectrometer written without a
    // list comes back with an empty list.
    EXPECT_EQ(uuidsOf(read.orbitObservables().value_or(std::vector<spice::SpiceItem>()), [](const auto& i) { return i.uuid; }),
              uuidsOf(written.orbitObservables().value_or(std::vector<spice::SpiceItem>()), [](const auto& i) { return i.uuid; }));
    EXPECT_EQ(read.spectrumDefinition().uuid, written.spectrumDefinition().uuid);
    EXPECT_EQ(read.spectrumDefinition().name, written.spectrumDefinition().name);
    EXPECT_EQ(read.gainStageWaveformDefinition().uuid, written.gainStageWaveformDefinition().uuid);
}

class SpectrometerTableTest : public testing::TablesTest {
protected:
    // The base class goes first because setUpInstrumentTables() already needs the database that
    // db() hands out.
    void SetUp() override {
        testing::TablesTest::SetUp();
        setUpInstrumentTables(db());
    }
    // Returns the query, not the value. The caller picks the reader that suits the column, such as
    // integer(), text(), real() or blob(), and that reader runs it.
    std::string column(const std::string& name, const UUID& uuid) {
        return "SELECT \"" + name + "\" FROM \"Spectrometer\" WHERE \"uuid\" = '" + uuid.uuidString() + "'";
    }
    // Counts the whole table, not the rows of one spectrometer, so an expected number has to add
    // up everything the test has written so far.
    std::int64_t rows(const std::string& table) { return integer("SELECT count(*) FROM \"" + table + "\""); }
};

TEST_F(SpectrometerTableTest, InsertsTheRowWithEveryDefinitionAndReadsItBackWhole) {
    const auto s = sample();
    SpectrometerTable::insert(s, db());
    EXPECT_EQ(rows("GainStageDefinition"), 2);
    EXPECT_EQ(rows("AuxiliaryDefinitionTable"), 4); // two auxiliaries, spectrum and gain-stage definitions
    EXPECT_EQ(rows("ElectrodeDefinition"), 1);
    EXPECT_EQ(rows("ArtefactDefinition"), 1);
    EXPECT_EQ(rows("SpiceItem"), 1);
    EXPECT_EQ(rows("GridSensorDefinition"), 1);
    // The id column holds -1 and does not identify a row; the UUID does.
    EXPECT_EQ(integer(column("id", s->uuid())), -1);
    EXPECT_EQ(text(column("lastSaved", s->uuid())), "2024-03-05T14:07:09.250");
    // This is the float 0.1f widened to double. Comparing with 0.1 would fail.
    EXPECT_EQ(real(column("catalogVersion", s->uuid())), 0.10000000149011612);
    EXPECT_EQ(integer(column("polarity", s->uuid())), 2);
    // The list column holds the UUIDs of the stages as a blob, in list order. The stages
    // themselves are rows of their own table.
    EXPECT_EQ(UUIDArray::fromColumnValue(*blob(column("dynodesDefinition", s->uuid())))->uuids,
              uuidsOf(s->dynodesDefinition(), [](const auto& d) { return d.uuid; }));

    // item() gives an optional that holds a shared pointer, hence the two dereferences below and
    // the assertion before them.
    const auto byUUID = SpectrometerTable::item(s->uuid(), db());
    ASSERT_TRUE(byUUID);
    expectSameStoredValues(**byUUID, *s);
    // The comparison above looks only at the UUIDs of auxiliaries, so this confirms that the
    // nested grid sensor was loaded as well.
    EXPECT_TRUE((*byUUID)->auxiliaryDefinitions()[0].gridSensorDefinition);
    expectSameStoredValues(*spectrometerNamed(database(), "CDA 3"), *s);
    const auto byFamily = spectrometers(database(), "CDA", 3);
    ASSERT_EQ(byFamily.size(), 1u);
    expectSameStoredValues(*byFamily[0], *s);
    EXPECT_TRUE(spectrometers(database(), "CDA", 4).empty());
    // Names are matched with regard to case: "cda 3" does not find "CDA 3".
    EXPECT_FALSE(spectrometerNamed(database(), "cda 3"));
    // Three keys give two results. The unknown UUID is dropped, and the repeated one is answered
    // twice with separate objects, so changing one does not change the other.
    const auto twice = SpectrometerTable::query(std::vector<UUID>{s->uuid(), UUID(), s->uuid()}, db());
    ASSERT_EQ(twice.size(), 2u);
    EXPECT_NE(twice[0], twice[1]);
}

TEST_F(SpectrometerTableTest, AbsentValuesAndEmptyLists) {
    auto s = std::make_shared<Spectrometer>();
    SpectrometerTable::insert(s, db());
    // The text reader gives an empty optional for NULL, so these lines tell a missing value from
    // an empty string.
    EXPECT_FALSE(text(column("targetMaterial", s->uuid())));
    EXPECT_FALSE(text(column("impactTarget", s->uuid())));
    EXPECT_FALSE(text(column("notes", s->uuid())));
    // An empty list is stored as a blob with zero UUIDs, not as NULL. Dereferencing the blob
    // relies on that.
    EXPECT_EQ(UUIDArray::fromColumnValue(*blob(column("orbitObservables", s->uuid())))->uuids.size(), 0u);
    // Even a default spectrometer writes its spectrum and gain-stage definitions, which makes two
    // rows without any auxiliary.
    EXPECT_EQ(rows("AuxiliaryDefinitionTable"), 2);
    EXPECT_EQ(rows("SpiceItem"), 0);
    const auto read = *SpectrometerTable::item(s->uuid(), db());
    EXPECT_FALSE(read->targetMaterial());
    EXPECT_FALSE(read->notes());
    ASSERT_TRUE(read->orbitObservables()); // present and empty
    EXPECT_TRUE(read->orbitObservables()->empty());

    // NULL lists and references of other software read as empty lists and kept defaults.
    exec("UPDATE \"Spectrometer\" SET \"dynodesDefinition\" = NULL, \"artefacts\" = NULL, \"polarity\" = 5, "
         "\"sensorType\" = -1, \"spectrometerType\" = 7, \"isGainStage\" = 2, \"gainStageWaveformDefinition\" = '', "
         "\"spectrumDefinition\" = '" + UUID().uuidString() + "'");
    // The row now holds codes that no enumerator stands for and a reference to a definition
    // without a row. Reading must still succeed, with a fallback for each: polarity 5 becomes
    // positive, while sensor type -1 and spectrometer type 7 become unknown.
    const auto odd = *SpectrometerTable::item(s->uuid(), db());
    EXPECT_TRUE(odd->dynodesDefinition().empty());
    EXPECT_EQ(odd->polarity(), customunits::Polarity::positive);
    EXPECT_EQ(odd->sensorType(), SensorType::unknown);
    EXPECT_EQ(odd->spectrometerType(), SpectrometerType::unknown);
    // The stored 2 counts as true, so the flag is not limited to the value 1.
    EXPECT_TRUE(odd->isGainStage());
    EXPECT_NE(odd->spectrumDefinition().uuid, s->spectrumDefinition().uuid); // a default definition
}

TEST_F(SpectrometerTableTest, InsertRewritesDefinitionsThatOtherSpectrometersShare) {
    const auto first = sample();
    SpectrometerTable::insert(first, db());
    auto second = sample("CDA", 4);
    // Replacing the lists before the insert leaves the second sample's own stages and electrode
    // unwritten. The counts therefore stay at 2 and 1, and the insert has to accept definition
    // rows that already exist.
    second->setDynodesDefinition(first->dynodesDefinition());
    second->setElectrodeDefinitions(first->electrodeDefinitions());
    SpectrometerTable::insert(second, db());
    EXPECT_EQ(rows("GainStageDefinition"), 2);
    EXPECT_EQ(rows("ElectrodeDefinition"), 1);
    EXPECT_EQ(rows("Spectrometer"), 2);
}

TEST_F(SpectrometerTableTest, UpdateRaisesTheStoredRevisionAndRemovesOnlyUnsharedStaleRows) {
    const auto first = sample();
    SpectrometerTable::insert(first, db());
    auto other = sample("Other", 1);
    // The other spectrometer refers to stage 1 only, so of the two stages just stage 2 becomes
    // unreferenced when the first one empties its list.
    other->setDynodesDefinition({first->dynodesDefinition()[0]});
    SpectrometerTable::insert(other, db());
    // Sets the stored revision apart from the object's, which is 2 here and 9 before the update.
    // The result then shows which of them is counted up.
    exec("UPDATE \"Spectrometer\" SET \"revision\" = 4 WHERE \"uuid\" = '" + first->uuid().uuidString() + "'");

    // The UUID must be kept now, because the list it comes from is emptied before the row is
    // looked for.
    const auto electrode = first->electrodeDefinitions()[0].uuid;
    first->setRevision(9);
    first->setDynodesDefinition({});                    // stage 1 is shared with `other`, stage 2 is not
    first->setElectrodeDefinitions({});                  // unshared
    first->setOrbitObservables(std::nullopt);            // an absent list counts as empty
    // A copy, since both definitions are still needed after the object's own list has been
    // replaced.
    auto aux = first->auxiliaryDefinitions();
    // The row leaves one role and takes another in the same update. Clean-up must look at every
    // role before it calls a row stale, or it would delete the new spectrum definition.
    first->setSpectrumDefinition(aux[1]);                // moved out of the auxiliary list
    first->setAuxiliaryDefinitions({aux[0]});
    EXPECT_TRUE(SpectrometerTable::update(first, db()));

    // 4 + 1 = 5: the count goes on from the stored revision, and the object's 9 is neither stored
    // nor changed.
    EXPECT_EQ(integer(column("revision", first->uuid())), 5);
    EXPECT_EQ(first->revision(), 9);
    EXPECT_EQ(integer(column("id", first->uuid())), -1);
    EXPECT_TRUE(GainStageDefinitionTable::contains(other->dynodesDefinition()[0].uuid, db()));
    EXPECT_EQ(rows("GainStageDefinition"), 1); // stage 2 is gone, the shared stage 1 stays
    EXPECT_FALSE(ElectrodeDefinitionTable::contains(electrode, db()));
    // Two electrodes were stored, one for each spectrometer, and removing the first one's leaves
    // one. The SpiceItem count below works the same way.
    EXPECT_EQ(rows("ElectrodeDefinition"), 1); // other's electrode
    EXPECT_TRUE(WaveformDefinitionTable::contains(aux[1].uuid, db()));
    EXPECT_EQ(rows("SpiceItem"), 1); // other's item
    const auto read = *SpectrometerTable::item(first->uuid(), db());
    EXPECT_TRUE(read->dynodesDefinition().empty());
    EXPECT_EQ(read->spectrumDefinition().uuid, aux[1].uuid);
    EXPECT_TRUE(read->orbitObservables()->empty());

    // Nothing has changed since the last update, yet the revision still rises from 5 to 6.
    EXPECT_TRUE(SpectrometerTable::update(first, db()));
    EXPECT_EQ(integer(column("revision", first->uuid())), 6);
}

TEST_F(SpectrometerTableTest, FailedOrEmptyWritesLeaveTheDatabaseAsItWas) {
    const auto stored = sample();
    SpectrometerTable::insert(stored, db());
    const auto before = dump();

    // No row: nothing is written, not even the definitions.
    EXPECT_FALSE(SpectrometerTable::update(sample("New", 1), db()));
    EXPECT_EQ(dump(), before);
    // The UUID is already taken, so the insert fails as a whole and must not leave rewritten
    // definition rows behind.
    EXPECT_EQ(errorKind([&] { SpectrometerTable::insert(stored, db()); }), ReferenceDatabaseError::Kind::sqliteError);
    EXPECT_EQ(dump(), before);

    // A definition row that cannot be written takes everything back.
    exec("CREATE TRIGGER \"refuse\" BEFORE INSERT ON \"ElectrodeDefinition\" WHEN NEW.\"electrodeName\" = 'Bad' "
         "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // A new baseline, taken once the trigger exists, so that the trigger itself cannot appear as a
    // difference.
    const auto withTrigger = dump();
    auto failing = sample("Failing", 1);
    failing->setElectrodeDefinitions({ElectrodeDefinition(2, UUID(), 0, "Bad", "B", "U", "V", ElectrodeType::other)});
    EXPECT_EQ(errorKind([&] { save(database(), *failing); }), ReferenceDatabaseError::Kind::sqliteError);
    // errorKind() reports only the kind, so the save is repeated to read the message. It has to
    // name the spectrometer and also carry the text raised by the trigger.
    try {
        save(database(), *failing);
    } catch (const ReferenceDatabaseError& error) {
        EXPECT_NE(error.message().find(failing->uuid().uuidString()), std::string::npos) << error.message();
        EXPECT_NE(error.message().find("refused"), std::string::npos) << error.message();
    }
    EXPECT_EQ(dump(), withTrigger);
    auto changed = sample();
    changed->copy(*stored);
    changed->setName("Changed");
    // The name, stages and electrodes all differ from the stored row, so a part that survived the
    // failed save would show up in the dump.
    changed->setDynodesDefinition({});
    changed->setElectrodeDefinitions({ElectrodeDefinition(2, UUID(), 0, "Bad", "B", "U", "V", ElectrodeType::other)});
    EXPECT_EQ(errorKind([&] { save(database(), *changed); }), ReferenceDatabaseError::Kind::sqliteError);
    EXPECT_EQ(dump(), withTrigger);
}

TEST_F(SpectrometerTableTest, SaveChoosesByUUIDAndLogsOnlyRealWrites) {
    testsupport::LogCapture log("Instruments", "ReferenceDatabase+Spectrometer", spdlog::level::debug);
    const auto s = sample("CDA", 3);
    save(database(), *s);
    // The UUID now has a row, so the same call becomes an update. The third save has equal family
    // and version but a new UUID, and so inserts again: three saves, two rows.
    save(database(), *s);
    save(database(), *sample("CDA", 3)); // same family and version, another UUID
    EXPECT_EQ(log.messages(), (std::vector<std::string>{" inserted new spectrometer CDA 3", " updated spectrometer CDA 3",
                                                       " inserted new spectrometer CDA 3"}));
    EXPECT_EQ(rows("Spectrometer"), 2);

    // An update that changes nothing is reported as a failure naming the spectrometer, not logged.
    exec("CREATE TRIGGER \"ignore\" BEFORE UPDATE ON \"Spectrometer\" BEGIN SELECT RAISE(IGNORE); END");
    // RAISE(IGNORE) makes SQLite skip the row without reporting an error, so save() has to notice
    // by itself that nothing was written.
    try {
        save(database(), *s);
        FAIL() << "no error";
    } catch (const ReferenceDatabaseError& error) {
        EXPECT_NE(std::string(error.what()).find(s->uuid().uuidString()), std::string::npos);
    }
    // Still the three earlier messages: the save that failed added none.
    EXPECT_EQ(log.messages().size(), 3u);

    remove(database(), *s);
    EXPECT_FALSE(spectrometer(database(), s->uuid()));
    // Two spectrometers with two stages each were stored, and removing one of them deletes just
    // its own row, so all 4 stages are still there.
    EXPECT_EQ(rows("GainStageDefinition"), 4); // definition rows stay
}

TEST_F(SpectrometerTableTest, ListsNamesFamiliesVersionsAndIds) {
    // Fixes the language rules for sorting, so the expected order does not depend on the settings
    // of the machine.
    platform::setCollationLocale("en_US");
    // The same word in two UTF-8 spellings: one with a single accented letter, the other with a
    // plain e followed by a combining accent. The bytes differ, but the two should count as one
    // family.
    const std::string composed = "Caf\xC3\xA9", decomposed = "Cafe\xCC\x81";
    const std::pair<std::string, std::int64_t> rowsToWrite[]{
        {"beta", 3}, {"alpha", 1}, {"Alpha", 3}, {"beta", 1}, {composed, 2}, {decomposed, 5}};
    for (const auto& [family, version] : rowsToWrite) {
        auto s = std::make_shared<Spectrometer>();
        s->setFamily(family);
        s->setVersion(version);
        // Both "beta" rows get the same name, so the six rows have only five distinct names.
        s->setName(family == "beta" ? "Twin" : family + std::to_string(version));
        SpectrometerTable::insert(s, db());
    }
    // Six rows give four families: repeats are merged, the two spellings become one, shown as it
    // was first written, and "alpha" and "Alpha" stay apart.
    EXPECT_EQ(spectrometerFamilies(database()), (std::vector<std::string>{"alpha", "Alpha", "beta", composed}));
    EXPECT_EQ(spectrometerVersions(database(), "beta"), (std::vector<std::int64_t>{1, 3}));
    // Searching with one spelling finds versions written under either: 2 belongs to the composed
    // form and 5 to the decomposed one.
    EXPECT_EQ(spectrometerVersions(database(), decomposed), (std::vector<std::int64_t>{2, 5}));
    EXPECT_TRUE(spectrometerVersions(database(), "gamma").empty());
    // "Twin" comes first, as its row did in the order of writing, although "alpha1" would sort
    // before it.
    EXPECT_EQ(spectrometerNames(database()).front(), "Twin");
    EXPECT_EQ(spectrometerNames(database()).size(), 5u);
    // One id for each row, repeats included, unlike the lists of names and families.
    EXPECT_EQ(spectrometerIDs(database()), std::vector<std::int64_t>(6, -1));
    EXPECT_TRUE(containsSpectrometer(database(), decomposed, 2));
    // Version 3 exists for "Alpha" only, so matching the spellings of an accent does not extend to
    // ignoring case.
    EXPECT_FALSE(containsSpectrometer(database(), "alpha", 3));
    EXPECT_FALSE(SpectrometerTable::revision(UUID(), db()));
    // The locale is not part of the fixture and would outlast this test, so it is reset for those
    // that follow.
    platform::setCollationLocale(std::nullopt);
}

TEST_F(SpectrometerTableTest, TheSpectrometerClassReachesTheTableOnTheProgramDatabase) {
    // Disconnects the program-wide database in a destructor, so it also happens when the test
    // leaves early or throws. Being declared first, it is destroyed last, after the spectrometers
    // below.
    struct Disconnect {
        ~Disconnect() { setUpReferenceDatabase(nullptr); }
    } disconnect;
    setUpReferenceDatabase(database_);
    auto s = sample();
    s->save(false);
    const auto loaded = Spectrometer::withUUID(s->uuid());
    expectSameStoredValues(*loaded, *s);
    // Constructing an electrode definition from a UUID alone loads its row through the program
    // database, so the result equals the stored one.
    EXPECT_EQ(ElectrodeDefinition(s->electrodeDefinitions()[0].uuid), s->electrodeDefinitions()[0]);
}

// Has no set-up of its own, so its tests start without instrument tables and decide themselves
// when these appear.
class SpectrometerSchemaTest : public testing::TablesTest {};

TEST_F(SpectrometerSchemaTest, CreatesFortyNineColumnsAndSetUpCompletesOlderTables) {
    SpectrometerTable::createTable(db());
    EXPECT_EQ(integer("SELECT count(*) FROM pragma_table_info('Spectrometer')"), 49);
    // A freshly created table has no "notes" column yet; setUpInstrumentTables() adds it together
    // with two others, giving 49 + 3 = 52.
    EXPECT_FALSE(SpectrometerTable::columnExists("notes", db()));
    EXPECT_EQ(errorKind([&] { SpectrometerTable::createTable(db()); }), ReferenceDatabaseError::Kind::sqliteError);
    SpectrometerTable::dropTable(db());

    // A table of an older program: no "eventDataSource", no "isGainStage".
    SpectrometerTable::createTable(db());
    exec("ALTER TABLE \"Spectrometer\" DROP COLUMN \"eventDataSource\"");
    exec("ALTER TABLE \"Spectrometer\" DROP COLUMN \"isGainStage\"");
    const UUID old;
    // The row must be in place before the set-up runs, since the point is what existing rows hold
    // in columns added later. Naming the columns leaves out the nullable ones, such as the
    // definition lists.
    exec("INSERT INTO \"Spectrometer\" (\"uuid\", \"instrumentName\", \"instrumentFamily\", \"version\", \"id\", "
         "\"catalogVersion\", \"revision\", \"lastSaved\", \"lastRevisedBy\", \"spectrometerType\", \"sensorType\", "
         "\"sensorIdentifier\", \"sensorResponseTime\", \"sensorGain\", \"dynodesNumber\", \"polarity\", "
         "\"referenceTime\", \"hasTimeRange\", \"timeRange0\", \"timeRange1\", \"hasMassRange\", \"massRange0\", "
         "\"massRange1\", \"stretchParameterType\", \"stretchParameter\", \"stretchParameterRange0\", "
         "\"stretchParameterRange1\", \"stretchParameterScript\", \"accelerationLength\", \"reflectronLength\", "
         "\"needsSpiceData\", \"spiceSC\", \"spiceOrigin\", \"isArticulatable\", \"sensitiveAreaTable\", "
         "\"sensitiveArea\", \"needsLabData\", \"spectrumDefinition\", \"hasPreprocessedData\", \"hasAdcNoise\") "
         "VALUES ('" + old.uuidString() + "', 'Old', 'OLD', 1, -1, 1.0, 0, '2020-01-01T00:00:00.000', '', 0, 0, '', "
         "0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, '', 0, 0, 0, -82, 699, 0, '', 0, 0, '', 0, 0)");
    setUpInstrumentTables(db());
    // Dropping two columns left 49 - 2 = 47, so the set-up has added five: the two dropped ones
    // and the three that a new table also lacks.
    EXPECT_EQ(integer("SELECT count(*) FROM pragma_table_info('Spectrometer')"), 52);
    const auto read = *SpectrometerTable::item(old, db());
    // The row was written before these columns existed, so the values here are what an older row
    // is taken to mean: scope data, a gain stage and no notes.
    EXPECT_EQ(read->eventDataSource(), EventDataSource::scopeData);
    EXPECT_TRUE(read->isGainStage());
    EXPECT_FALSE(read->notes());
    EXPECT_TRUE(read->adcNoise().empty());
    // The row stores the code -82, which reads back as cassini.
    EXPECT_EQ(read->spiceSC(), spice::SpiceObject::cassini);
    // The completed table takes writes.
    SpectrometerTable::insert(sample(), db());
}

TEST_F(SpectrometerSchemaTest, AllInstrumentTablesAreCreatedAndDroppedTogether) {
    const auto tables = "SELECT count(*) FROM sqlite_master WHERE type = 'table'";
    createInstrumentTables(database());
    EXPECT_EQ(integer(tables), 9);
    // A second creation fails at the first table and leaves everything as it was.
    exec("DROP TABLE \"ParameterInfo\"");
    // The baseline lacks "ParameterInfo". If the failed creation kept even that one table, the
    // dump would differ.
    const auto before = dump();
    EXPECT_EQ(errorKind([&] { createInstrumentTables(database()); }), ReferenceDatabaseError::Kind::sqliteError);
    EXPECT_EQ(dump(), before);
    // Dropping must cope with a table that is already missing, and the last call shows that it
    // even accepts a database with none left.
    dropInstrumentTables(database());
    EXPECT_EQ(integer(tables), 0);
    dropInstrumentTables(database());
}

} // namespace
} // namespace instruments
