/*
 * Runs spectrometers through save, load, query, remove and archive upgrade against a real SQL
 * table, and then repeats the calls with no database at all. The fixture registers its database
 * for the whole program, so the static queries and the `Spectrometer` methods under test take no
 * database argument. Rows are written through `stored` or `save` and checked either through the
 * class's own lookups or through `rows`, which reads the table with the fixture's handle. Failures
 * are captured as error objects, so their kind, message and wrapped cause can be compared.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Instruments/Spectrometer/Spectrometer.hpp"
#include "Instruments/Spectrometer/SpectrometerTestSupport.hpp"
#include "Instruments/Tables/InstrumentTablesSetUp.hpp"
#include "Instruments/Tables/ReferenceDatabaseInstruments.hpp"
#include "ReferenceDatabase/ReferenceDatabaseFixture.hpp"
#include "TemporaryFolder.hpp"

using namespace instruments;
using referencedatabase::ReferenceDatabaseError;

namespace {

// The spectrometer's own road to a real spectrometer table: the program's database.
struct DatabaseTest : testsupport::DatabaseFileTest {
    // As a member it is destroyed after `TearDown` has run, so the directory, the known
    // spectrometers and the program database are cleared even if a test changed them.
    testsupport::ClassLevelReset reset;
    void SetUp() override {
        testsupport::DatabaseFileTest::SetUp();
        // The base `SetUp` has to run first, because the database being registered belongs to the
        // base fixture.
        setUpReferenceDatabase(database_);
    }
    void TearDown() override {
        // Unregistered before the base class tears down, the reverse of the order in `SetUp`, so
        // the program is not left pointing at a database whose test has ended.
        setUpReferenceDatabase(nullptr);
        testsupport::DatabaseFileTest::TearDown();
    }
    // Saves a spectrometer with otherwise initial values through the registered database. The
    // returned object is the one that was saved, so it carries the stamped revision and can be
    // saved again or removed.
    std::shared_ptr<Spectrometer> stored(const std::string& family, std::int64_t version, const std::string& name) {
        auto s = std::make_shared<Spectrometer>();
        s->setFamily(family);
        s->setVersion(version);
        s->setName(name);
        s->save(false);
        return s;
    }
    std::vector<std::shared_ptr<Spectrometer>> rows() { return allSpectrometers(database()); }
};

// Returns a copy of the error so that several of its properties can be checked after the call. If
// `body` throws nothing, the test is marked failed and a placeholder error is returned to let the
// caller go on; exceptions of other types pass through.
template <typename F> SpectrometerError spectrometerError(F&& body) {
    try {
        body();
    } catch (const SpectrometerError& error) {
        return error;
    }
    ADD_FAILURE() << "no SpectrometerError";
    return SpectrometerError::noReferenceDatabase();
}

} // namespace

TEST_F(DatabaseTest, SaveStampsAndLoadsBack) {
    auto s = stored("CDA", 2, "Cosmic");
    EXPECT_EQ(s->revision(), 1);
    EXPECT_EQ(s->catalogVersion(), 2.0f);
    ASSERT_EQ(rows().size(), 1u);
    EXPECT_EQ(rows()[0]->revision(), 1);

    const auto byUUID = Spectrometer::withUUID(s->uuid());
    EXPECT_EQ(byUUID->name(), "Cosmic");
    const auto byFamily = Spectrometer::withFamily("CDA", 2);
    EXPECT_EQ(byFamily->uuid(), s->uuid());
    Spectrometer byName;
    EXPECT_TRUE(byName.load("Cosmic", false));
    EXPECT_EQ(byName.uuid(), s->uuid());
    // The new name exists in memory only, so `reload` has to bring back the stored "Cosmic".
    byName.setName("changed");
    byName.reload();
    EXPECT_EQ(byName.name(), "Cosmic");

    EXPECT_EQ(Spectrometer::names(false), std::vector<std::string>{"Cosmic"});
    s->remove(false);
    EXPECT_TRUE(rows().empty());
}

TEST_F(DatabaseTest, MissingAndAmbiguousRows) {
    Spectrometer s;
    // A lookup by UUID lets the database layer's own error through, whereas the lookups by family
    // and by name below report a `SpectrometerError`.
    try {
        s.load(platform::UUID());
        FAIL();
    } catch (const ReferenceDatabaseError& error) {
        EXPECT_EQ(error.kind(), ReferenceDatabaseError::Kind::notFound);
        EXPECT_EQ(error.message().rfind("Spectrometer ", 0), 0u);
    }
    auto e = spectrometerError([&] { s.load("CDA", 2, false); });
    EXPECT_EQ(e.kind(), SpectrometerError::Kind::archiveIsUndefined);
    EXPECT_EQ(e.message(), "Spectrometer CDA.2 is not in data base");
    // The message is built from the object's own family and version, not from the name that was
    // sought. It reads "Unknown.1", which also shows that the failed load of CDA 2 just before
    // left the object's initial values alone.
    e = spectrometerError([&] { s.load("nothing", false); });
    EXPECT_EQ(e.message(), "Spectrometer Unknown.1 is not in data base");

    // Saving accepts two rows with the same family and version; the clash only comes to light when
    // that pair is loaded.
    stored("CDA", 2, "a");
    stored("CDA", 2, "b");
    e = spectrometerError([&] { s.load("CDA", 2, false); });
    EXPECT_EQ(e.kind(), SpectrometerError::Kind::notUnique);
    EXPECT_EQ(e.message(), "CDA");
    EXPECT_EQ(e.version(), 2);

    // Without the table the query itself fails, which must be told apart from a row that is merely
    // absent: the cause is kept in `databaseError` and its text becomes `what`.
    exec("DROP TABLE \"Spectrometer\"");
    e = spectrometerError([&] { s.load("CDA", 2, false); });
    EXPECT_EQ(e.kind(), SpectrometerError::Kind::referenceDatabaseError);
    ASSERT_TRUE(e.databaseError());
    EXPECT_STREQ(e.what(), e.databaseError()->what());
    const auto before = s.revision();
    EXPECT_THROW(s.save(false), SpectrometerError);
    EXPECT_EQ(s.revision(), before); // nothing written, nothing stamped
}

TEST_F(DatabaseTest, VersionsAndFamilies) {
    // Stored from highest to lowest, so the ascending result cannot come from insertion order. The
    // versions are returned as text but sorted as numbers: text order would give "1", "10", "2".
    for (auto version : {10, 2, 1}) stored("CDA", version, "CDA" + std::to_string(version));
    stored("LAB", 3, "LAB");
    EXPECT_EQ(Spectrometer::versions("CDA", false), (std::vector<std::string>{"1", "2", "10"}));
    EXPECT_EQ(Spectrometer::latestVersion("CDA", false), 10);
    EXPECT_EQ(Spectrometer::earliestVersion("CDA", false), 1);
    EXPECT_FALSE(Spectrometer::latestVersion("XYZ", false));
    EXPECT_EQ(Spectrometer::families(false), (std::vector<std::string>{"CDA", "LAB"}));
    Spectrometer lab;
    lab.load("LAB", 3, false);
    EXPECT_EQ(lab.familyAndVersion(), "LAB 3");
}

TEST_F(DatabaseTest, QueriesByFamilyAndVersion) {
    auto s = std::make_shared<Spectrometer>();
    s->setFamily("LAB");
    s->setVersion(3);
    s->setName("Lab");
    s->setPolarity(customunits::Polarity::dual);
    s->setSpectrometerType(SpectrometerType::reflectron);
    s->setEventDataSource(EventDataSource::ccsdsPackets);
    // Two stages are needed for `hasDynodeChannels`, since a single one does not count as
    // channels. `isGainStage` and the spacecraft are not set here, so their answers below are the
    // initial values read back from the row.
    s->setDynodesDefinition(std::vector<GainStageDefinition>(2));
    s->save(false);
    EXPECT_EQ(Spectrometer::name(std::string("LAB"), 3), "Lab");
    EXPECT_TRUE(Spectrometer::isDualPolarity(std::string("LAB"), 3));
    EXPECT_TRUE(Spectrometer::isReflectron(std::string("LAB"), 3));
    EXPECT_TRUE(Spectrometer::hasPacketData(std::string("LAB"), 3));
    EXPECT_TRUE(Spectrometer::hasDynodeChannels(std::string("LAB"), 3));
    EXPECT_TRUE(Spectrometer::isGainStage(std::string("LAB"), 3));
    EXPECT_EQ(Spectrometer::spiceSC(std::string("LAB"), 3), spice::SpiceObject::cassini);
    EXPECT_FALSE(Spectrometer::hasOrbitObservables(std::string("LAB"), 3));
    // No family, or no stored definition: the "no" answers.
    EXPECT_FALSE(Spectrometer::name(std::nullopt, 3));
    EXPECT_FALSE(Spectrometer::isGainStage(std::string("LAB"), 4));
    EXPECT_FALSE(Spectrometer::spiceSC(std::string("LAB"), 4));

    // Saving the same object again replaces its row. A second row would make family LAB, version 3
    // ambiguous, and the query would no longer see one definite polarity.
    s->setPolarity(customunits::Polarity::negative);
    s->save(false);
    EXPECT_FALSE(Spectrometer::isDualPolarity(std::string("LAB"), 3));
}

TEST_F(DatabaseTest, OlderArchivesAreUpgradedIntoTheDatabase) {
    testsupport::TemporaryFolder folder;
    auto values = testsupport::sampleValues();
    values.catalogVersion = 1.0f;
    values.revision = 4;
    // After the upgrade the indices are 1, 2, 0: the positions in this list of ids 1, 3 and 5,
    // taken in ascending order of id. They are not the ranks of the ids in the given order, which
    // would be 2, 0, 1.
    values.electrodeDefinitions = std::vector<ElectrodeDefinition>(3);
    values.electrodeDefinitions[0].id = 5;
    values.electrodeDefinitions[1].id = 1;
    values.electrodeDefinitions[2].id = 3;
    const auto file = folder.path / "old.instrument";
    Spectrometer(values).writeArchive(file);
    const auto archiveBytes = std::filesystem::file_size(file);

    Spectrometer s;
    s.load(file);
    EXPECT_EQ(s.catalogVersion(), 2.0f);
    // The archive held revision 4, and the one save made by the upgrade raises it to 5.
    EXPECT_EQ(s.revision(), 5);
    const auto electrodes = s.electrodeDefinitions();
    EXPECT_EQ(electrodes[0].index, 1);
    EXPECT_EQ(electrodes[1].index, 2);
    EXPECT_EQ(electrodes[2].index, 0);
    ASSERT_EQ(rows().size(), 1u);
    EXPECT_EQ(rows()[0]->catalogVersion(), 2.0f);
    EXPECT_EQ(std::filesystem::file_size(file), archiveBytes); // the archive itself is left as it was

    // At the current version the upgrade saves nothing.
    s.upgrade();
    EXPECT_EQ(s.revision(), 5);
    EXPECT_EQ(rows()[0]->revision(), 5);
}

TEST(SpectrometerWithoutDatabase, StoresAreRequired) {
    // The test needs a program without a registered database, which is the state that the
    // fixture's `TearDown` and this guard leave behind.
    testsupport::ClassLevelReset reset;
    Spectrometer s;
    EXPECT_EQ(spectrometerError([&] { s.load(platform::UUID()); }).kind(), SpectrometerError::Kind::noReferenceDatabase);
    EXPECT_EQ(spectrometerError([&] { s.save(false); }).kind(), SpectrometerError::Kind::noReferenceDatabase);
    // The failed save must not have stamped the object, so revision and catalog version keep their
    // initial zeros.
    EXPECT_EQ(s.revision(), 0);
    EXPECT_EQ(s.catalogVersion(), 0.0f);
    // Removing is silently accepted without a database; an exception here would fail the test. The
    // lookups that follow answer with false or no value, except the load by family and version,
    // which throws as if the row were absent.
    s.remove(false);
    EXPECT_FALSE(s.load("name", false));
    EXPECT_FALSE(Spectrometer::names(false));
    EXPECT_FALSE(Spectrometer::families(false));
    EXPECT_FALSE(Spectrometer::versions("CDA", false));
    EXPECT_FALSE(Spectrometer::latestVersion("CDA", false));
    EXPECT_EQ(spectrometerError([&] { s.load("CDA", 1, false); }).message(), "Spectrometer CDA.1 is not in data base");
    EXPECT_FALSE(Spectrometer::isGainStage(std::string("CDA"), 1));

    // An older archive still loads: the upgrade stays in memory.
    testsupport::TemporaryFolder folder;
    auto values = testsupport::sampleValues();
    values.catalogVersion = 1.0f;
    Spectrometer(values).writeArchive(folder.path / "old.instrument");
    s.load(folder.path / "old.instrument");
    EXPECT_EQ(s.catalogVersion(), 2.0f);
    // The revision stays at the archive's value because only a save raises it, and there is
    // nowhere to save to.
    EXPECT_EQ(s.revision(), values.revision);
}
