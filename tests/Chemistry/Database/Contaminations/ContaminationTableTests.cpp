/*
 * Tests contaminations on two levels: ContaminationTable with its SQL rows, and the save, delete
 * and lookup functions that work on the whole database and write the log. The table tests follow a
 * record into its columns and back, then damage or move rows to fix what is read leniently and
 * what raises an error. The last test also needs the reference line types, which are shared static
 * state, so the fixture clears them after each test.
 */
#include <bit>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "../../../LogCapture.hpp"
#include "../../SpeciesFixtures.hpp"
#include "../DatabaseFixture.hpp"
#include "Chemistry/Database/Contaminations/ReferenceDatabaseContamination.hpp"
#include "Chemistry/Info/ChemistryInfo.hpp"
#include "ReferenceDatabase/ReferenceDatabaseError.hpp"

using namespace chemistry;
using referencedatabase::ReferenceDatabaseError;

namespace {

class ContaminationTableTest : public chemistry::testing::DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        ContaminationTable::createTable(db());
    }
    // The reference types belong to LineType and not to the test object, so without this they
    // would stay set for later tests.
    void TearDown() override {
        LineType::clearReferenceTypes();
        DatabaseTest::TearDown();
    }
    // Makes a record with its own new UUID, leaving thresholds, codes and parameter lists at their
    // defaults.
    static Contamination of(std::optional<platform::UUID> specie, std::optional<platform::UUID> reference,
                            double mass = 28.0) {
        Contamination c;
        c.mass = mass;
        c.specieUUID = specie;
        c.referenceSpecieUUID = reference;
        return c;
    }
    std::string where(const Contamination& c) { return " FROM \"Contamination\" WHERE \"uuid\" = '" + c.uuid.uuidString() + "'"; }
};

TEST_F(ContaminationTableTest, CreatesTheTableWithItsFixedStatement) {
    // Here uuid is the primary key, so a UUID can be stored once, and both species columns accept
    // NULL.
    EXPECT_EQ(text("SELECT sql FROM sqlite_master WHERE name = 'Contamination'"),
              "CREATE TABLE \"Contamination\" (\"uuid\" TEXT PRIMARY KEY NOT NULL, \"id\" INTEGER NOT NULL, \"mass\" "
              "REAL NOT NULL, \"specieUUID\" TEXT, \"referenceSpecieUUID\" TEXT, \"controlParameter\" INTEGER NOT "
              "NULL, \"contaminationModel\" INTEGER NOT NULL, \"contaminationModelParameters\" BLOB NOT NULL, "
              "\"contaminationModelParametersSigma\" BLOB NOT NULL, \"hasLowerThreshold\" INTEGER NOT NULL, "
              "\"lowerThreshold\" REAL NOT NULL, \"hasUpperThreshold\" INTEGER NOT NULL, \"upperThreshold\" REAL NOT "
              "NULL, \"build\" INTEGER NOT NULL, \"updatedAt\" TEXT NOT NULL)");
    EXPECT_TRUE(ContaminationTable::tableExists(db()));
    EXPECT_TRUE(ContaminationTable::columnExists("updatedAt", db()));
    // SQLite itself ignores case in column names, but the probe compares the name as a value, so
    // updatedat is not found.
    EXPECT_FALSE(ContaminationTable::columnExists("updatedat", db()));
    EXPECT_FALSE(ContaminationTable::columnExists("x') OR 1=1 --", db())); // bound, never part of the text
    EXPECT_THROW(ContaminationTable::createTable(db()), ReferenceDatabaseError);
    ContaminationTable::dropTable(db());
    ContaminationTable::dropTable(db());
    EXPECT_FALSE(ContaminationTable::tableExists(db()));
}

TEST_F(ContaminationTableTest, RowsRoundTripWithParameterListsBitForBit) {
    // Picks doubles that are easily lost: both zeros, the smallest subnormal, the largest finite
    // value and infinity. They survive only if the list is stored in binary or in an equally exact
    // form.
    const std::vector<double> values{-0.0, 0.0, -1.5, 5e-324, std::numeric_limits<double>::max(), 1e-300,
                                     std::numeric_limits<double>::infinity()};
    auto full = of(platform::UUID(), platform::UUID(), 56.5);
    full.controlParameter = ControlParameter::energyDensity;
    full.contaminationModel = ContaminationModel::powerLaw;
    full.contaminationModelParameters = values;
    full.contaminationModelParametersSigma = {0.25};
    full.hasLowerThreshold = true;
    full.lowerThreshold = 2.5;
    // A limit and its flag are separate columns; this sets the limit without touching the flag,
    // and both must come back unchanged.
    full.upperThreshold = -7;
    const auto bare = of(std::nullopt, std::nullopt);

    for (const auto& c : {full, bare}) {
        ContaminationTable::insert(c, db());
        const auto read = *ContaminationTable::item(c.uuid, db());
        EXPECT_EQ(read.uuid, c.uuid);
        EXPECT_EQ(read.mass, c.mass);
        EXPECT_EQ(read.specieUUID, c.specieUUID);
        EXPECT_EQ(read.referenceSpecieUUID, c.referenceSpecieUUID);
        EXPECT_EQ(read.controlParameter, c.controlParameter);
        EXPECT_EQ(read.contaminationModel, c.contaminationModel);
        // Stops the test on a different length, because the loop below indexes both lists. The
        // loop compares bits, since -0.0 == 0.0 is true and would hide a lost sign.
        ASSERT_EQ(read.contaminationModelParameters.size(), c.contaminationModelParameters.size());
        for (std::size_t i = 0; i < c.contaminationModelParameters.size(); ++i)
            EXPECT_EQ(std::bit_cast<std::uint64_t>(read.contaminationModelParameters[i]),
                      std::bit_cast<std::uint64_t>(c.contaminationModelParameters[i]));
        EXPECT_EQ(read.contaminationModelParametersSigma, c.contaminationModelParametersSigma);
        EXPECT_EQ(read.hasLowerThreshold, c.hasLowerThreshold);
        EXPECT_EQ(read.lowerThreshold, c.lowerThreshold);
        EXPECT_EQ(read.hasUpperThreshold, c.hasUpperThreshold);
        EXPECT_EQ(read.upperThreshold, c.upperThreshold);
        // The id column gets -1 for both records, so it cannot tell rows apart; lookups have to go
        // by uuid.
        EXPECT_EQ(integer("SELECT \"id\"" + where(c)), -1);
        EXPECT_EQ(integer("SELECT \"build\"" + where(c)), ChemistryInfo::buildNumber());
        EXPECT_TRUE(detail::databaseDate(*text("SELECT \"updatedAt\"" + where(c))));
    }
    // An absent species is stored as NULL, not as the empty text that ClusterType uses for an
    // absent molecule.
    EXPECT_FALSE(text("SELECT \"specieUUID\"" + where(bare)));
    EXPECT_EQ(*text("SELECT \"specieUUID\"" + where(full)), full.specieUUID->uuidString());
}

TEST_F(ContaminationTableTest, StoredValuesOutsideTheCodesReadLeniently) {
    const auto c = of(platform::UUID(), platform::UUID());
    ContaminationTable::insert(c, db());
    // There is no WHERE, but the table holds one row. Codes 9 and 3 both read as none and the text
    // that is no UUID reads as absent, while the untouched reference species is kept.
    exec("UPDATE \"Contamination\" SET \"controlParameter\" = 9, \"contaminationModel\" = 3, \"specieUUID\" = "
         "'carbon'");
    const auto read = *ContaminationTable::item(c.uuid, db());
    EXPECT_EQ(read.controlParameter, ControlParameter::none);
    EXPECT_EQ(read.contaminationModel, ContaminationModel::none);
    EXPECT_FALSE(read.specieUUID);
    EXPECT_EQ(read.referenceSpecieUUID, c.referenceSpecieUUID);

    // A key that is no UUID is left out, never read under a made-up identifier.
    exec("UPDATE \"Contamination\" SET \"uuid\" = 'not a uuid'");
    EXPECT_TRUE(ContaminationTable::allItems(db()).empty());
    // A parameter blob that is no list fails the read instead of stopping the program.
    exec("UPDATE \"Contamination\" SET \"uuid\" = '" + c.uuid.uuidString() + "', \"contaminationModelParameters\" = "
         "x'00'");
    // The update above also restores the key. With the bad key still in place the lookup would
    // find no row and never reach the damaged blob.
    EXPECT_THROW(ContaminationTable::item(c.uuid, db()), ReferenceDatabaseError);
}

TEST_F(ContaminationTableTest, QueriesBySpeciesAndByLists) {
    const platform::UUID co, c, o;
    const auto a = of(co, c), b = of(co, o), d = of(o, c);
    for (const auto& x : {a, b, d}) ContaminationTable::insert(x, db());

    // An absent reference is no wildcard: a and b both have co as their species, yet nothing is
    // found.
    EXPECT_TRUE(ContaminationTable::items(co, std::nullopt, db()).empty());
    const auto pair = ContaminationTable::items(co, c, db());
    ASSERT_EQ(pair.size(), 1u);
    EXPECT_EQ(pair[0].uuid, a.uuid);
    // Each list entry is looked up by itself, so a repeated species repeats its rows: a and b for
    // each of the two entries makes 4.
    EXPECT_EQ(ContaminationTable::itemsSpecies({co, co}, db()).size(), 4u);
    // The species c is the reference of a and of d, which gives 2.
    EXPECT_EQ(ContaminationTable::itemsReferenceSpecies({c}, db()).size(), 2u);

    const auto listed = ContaminationTable::query(std::vector{b.uuid, platform::UUID(), a.uuid}, db());
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].uuid, b.uuid);
    EXPECT_EQ(listed[1].uuid, a.uuid);

    // The setters report whether a row was changed: true for the stored a, false for the unknown
    // UUID in the next call.
    EXPECT_TRUE(ContaminationTable::setReferenceSpecieUUID(o, a.uuid, db()));
    EXPECT_FALSE(ContaminationTable::setSpecieUUID(o, platform::UUID(), db()));
    EXPECT_EQ(ContaminationTable::item(a.uuid, db())->referenceSpecieUUID, o);

    ContaminationTable::dropTable(db());
    try {
        // A missing table must raise an error and not look like an empty result, which a caller
        // could take for no matches.
        ContaminationTable::query(std::vector{a.uuid}, db());
        FAIL() << "a lookup on a missing table must fail";
    } catch (const ReferenceDatabaseError& error) {
        EXPECT_EQ(error.kind(), ReferenceDatabaseError::Kind::execute);
    }
}

TEST_F(ContaminationTableTest, UpdateRewritesTheGivenRowAndRefusesATakenKey) {
    const auto a = of(platform::UUID(), std::nullopt), b = of(platform::UUID(), std::nullopt);
    ContaminationTable::insert(a, db());
    ContaminationTable::insert(b, db());
    auto moved = of(std::nullopt, std::nullopt, 99);
    // The second argument picks the row to rewrite, and the record brings the new key. The row of
    // a thus becomes the row of moved, and a can no longer be found.
    EXPECT_TRUE(ContaminationTable::update(moved, a.uuid, db()));
    EXPECT_FALSE(ContaminationTable::contains(a.uuid, db()));
    EXPECT_EQ(ContaminationTable::item(moved.uuid, db())->mass, 99);

    const auto before = dump();
    // The key of moved is now taken, so giving it to the row of b breaks the primary key. The
    // equal dumps show that the failed update leaves b as it was.
    EXPECT_THROW(ContaminationTable::update(moved, b.uuid, db()), ReferenceDatabaseError);
    EXPECT_EQ(dump(), before);
    // Without a separate key the record's own UUID picks the row; none is stored under it, so the
    // result is false.
    EXPECT_FALSE(ContaminationTable::update(of(std::nullopt, std::nullopt), db()));
}

TEST_F(ContaminationTableTest, SaveLogsTheSpeciesFormulaOrAQuestionMark) {
    const auto carbon = chemistry::testing::speciesLineType("C", 12.0);
    // Registers carbon alone, so its UUID can be turned into a formula for the log, while the
    // random UUID of the other record cannot and is logged as a question mark.
    LineType::setReferenceTypes({{carbon.uuid, carbon}});
    testsupport::LogCapture log("Chemistry", "ReferenceDatabase+Contamination");
    const auto known = of(carbon.uuid, std::nullopt), unknown = of(platform::UUID(), std::nullopt);

    // The table exists but is empty, and the result is then an absent value instead of an empty
    // list.
    EXPECT_FALSE(allContaminations(database()));
    saveContamination(database(), known);
    // Saving the same UUID again updates the row, so three saves leave two rows and the second
    // message says updated.
    saveContamination(database(), known);
    saveContamination(database(), unknown);
    EXPECT_EQ(log.messages(), (std::vector<std::string>{" inserted new contamination " + carbon.formula(),
                                                        " updated contamination " + carbon.formula(),
                                                        " inserted new contamination ?"}));
    EXPECT_EQ(allContaminations(database())->size(), 2u);
    EXPECT_FALSE(contamination(database(), platform::UUID()));
    deleteContamination(database(), known);
    // Deleting a contamination that is already gone passes without an error.
    deleteContamination(database(), known);
    EXPECT_FALSE(containsContamination(database(), known.uuid));
}

} // namespace
