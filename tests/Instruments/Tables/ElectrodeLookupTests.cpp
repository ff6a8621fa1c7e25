// Electrode definitions looked up in the type's reference database.

#include <gtest/gtest.h>

#include "Instruments/ElectrodeDefinition.hpp"
#include "Instruments/GainStageDefinition.hpp"
#include "Instruments/GridDefinition.hpp"
#include "Instruments/Spectrometer/Spectrometer.hpp"
#include "Instruments/Tables/ElectrodeDefinitionTable.hpp"
#include "Instruments/Tables/InstrumentTablesSetUp.hpp"
#include "Instruments/WaveformDefinition.hpp"
#include "TablesFixture.hpp"

namespace instruments {
namespace {

using platform::UUID;
using referencedatabase::ReferenceDatabaseError;

// Electrode definitions are fetched by UUID from one program-wide database, which the tests set,
// swap and clear. The tests tell three outcomes apart: no database, a database without the row,
// and a database that fails. The constructor taking a UUID and loadFromDatabase differ in the
// first case, as a constructor cannot answer with nothing.
class ElectrodeLookupTest : public testing::TablesTest {
protected:
    // The program database is global state that outlives a test. It is cleared before the base
    // class takes its own database down, so no later test finds this one's.
    void TearDown() override {
        setProgramDatabase(nullptr);
        testing::TablesTest::TearDown();
    }
};

TEST_F(ElectrodeLookupTest, WithoutADatabaseNothingIsMadeUp) {
    setProgramDatabase(nullptr);
    const UUID uuid;
    // Without a database the function answers with an empty result, while the constructor below
    // has to throw.
    EXPECT_FALSE(ElectrodeDefinition::loadFromDatabase(uuid));
    try {
        ElectrodeDefinition definition(uuid);
        FAIL() << "a definition without a database";
    } catch (const ReferenceDatabaseError& error) {
        EXPECT_EQ(error.kind(), ReferenceDatabaseError::Kind::noDefaultReferenceDatabase);
    }
}

TEST_F(ElectrodeLookupTest, ReadsTheStoredDefinitionOrReportsItMissing) {
    ElectrodeDefinitionTable::createTable(db());
    const ElectrodeDefinition stored(4, UUID(), 7, "Acceleration", "Acc", "U", "kV", ElectrodeType::accelerationV);
    ElectrodeDefinitionTable::insert(stored, db());
    // The row is written directly through the connection. The lookup finds it only once the same
    // database is set as the program database.
    setProgramDatabase(database_);

    const ElectrodeDefinition loaded(stored.uuid);
    EXPECT_EQ(loaded, stored);
    EXPECT_EQ(loaded.uuid, stored.uuid);
    EXPECT_EQ(loaded.index, 7);

    // A fixed UUID instead of a random one, because the message is compared word for word and
    // contains it.
    const auto missing = *UUID::fromString("6F9619FF-8B86-D011-B42D-00C04FC964FF");
    try {
        ElectrodeDefinition::loadFromDatabase(missing);
        FAIL() << "no error";
    } catch (const ReferenceDatabaseError& error) {
        EXPECT_EQ(error.kind(), ReferenceDatabaseError::Kind::notFound);
        EXPECT_STREQ(error.what(), "Electrode with UUID 6F9619FF-8B86-D011-B42D-00C04FC964FF is not in data base");
    }
    // The database's own failures pass unchanged.
    ElectrodeDefinitionTable::dropTable(db());
    try {
        // The same UUID was found a moment ago. With the table gone the kind is sqliteError and
        // not notFound, so a broken database is not mistaken for an unknown electrode.
        ElectrodeDefinition::loadFromDatabase(stored.uuid);
        FAIL() << "no error";
    } catch (const ReferenceDatabaseError& error) {
        EXPECT_EQ(error.kind(), ReferenceDatabaseError::Kind::sqliteError);
    }
}

TEST_F(ElectrodeLookupTest, EveryItemTypeReadsTheOneProgramDatabase) {
    setUpReferenceDatabase(database_);
    // Both accessors must return the very object passed in, so a change of database reaches all of
    // them at once.
    EXPECT_EQ(programDatabase(), database_);
    EXPECT_EQ(Spectrometer::appDatabase(), database_);
    setUpReferenceDatabase(nullptr);
    EXPECT_EQ(programDatabase(), nullptr);
    EXPECT_FALSE(ElectrodeDefinition::loadFromDatabase(UUID())) << "disconnected: nothing is found";
}

} // namespace
} // namespace instruments
