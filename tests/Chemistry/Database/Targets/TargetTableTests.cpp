/*
 * Exercises the storage of target records in a SQLite reference database, from schema creation and
 * upgrade to lookups and failed saves. A target's row lists the UUIDs of its contaminations, which
 * have rows of their own, so one save writes to two tables and a read has to put the parts
 * together again. Row-level calls go to TargetTable through db(), while the free functions take
 * database() and add logging and all-or-nothing behaviour. The last fixture adds line types, which
 * storeContamination needs to find an equal contamination that is already stored.
 */
#include <limits>

#include <gtest/gtest.h>

#include "../../../LogCapture.hpp"
#include "../../SpeciesFixtures.hpp"
#include "../DatabaseFixture.hpp"
#include "Chemistry/Database/Contaminations/ContaminationTable.hpp"
#include "Chemistry/Database/LineTypes/LineTypeTable.hpp"
#include "Chemistry/Database/ReferenceDatabaseSetUp.hpp"
#include "Chemistry/Database/Targets/ReferenceDatabaseTargets.hpp"
#include "Platform/Foundation/Collation.hpp"
#include "ReferenceDatabase/ReferenceDatabaseError.hpp"

using namespace chemistry;
using referencedatabase::ReferenceDatabaseError;

namespace {

// Gives each test a database whose target table has the serial and solvent columns as well as the
// basic ones. The helpers build records and look at stored values with plain SQL, so a check need
// not rely on the reading code it is testing.
class TargetTableTest : public chemistry::testing::DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        createTargetTables(database());
        // These columns are not part of what createTargetTables makes, so the two steps must
        // follow it; the records below fill in serial, solvent and solute values.
        TargetTable::addSerialColumn(db());
        TargetTable::addSolventColumns(db());
    }
    void TearDown() override {
        // The reference types are static state of LineType and would otherwise carry over into the
        // next test.
        LineType::clearReferenceTypes();
        DatabaseTest::TearDown();
    }
    // The mass also marks the parameters: contamination(2) carries {2, -2}, so a test can tell
    // which contamination it has read back.
    static Contamination contamination(double mass) {
        Contamination c;
        c.mass = mass;
        c.contaminationModelParameters = {mass, -mass};
        return c;
    }
    // The identifier follows from the name, "Cu" giving "id.Cu", and the revision starts at 3, the
    // base for the revision counts in the tests.
    static TargetRecord target(std::string name, std::vector<Contamination> contaminations = {}) {
        TargetRecord t;
        t.id = platform::UUID();
        t.name = std::move(name);
        t.identifier = "id." + t.name;
        t.version = 1.1f;
        t.revision = 3;
        t.createdOn = "0a:1b:2c:3d:4e:5f";
        t.contaminations = std::move(contaminations);
        return t;
    }
    // Reads the raw column as text, with an SQL NULL turned into the word "NULL".
    std::string column(const char* name, const TargetRecord& t) {
        return text(std::string("SELECT \"") + name + "\" FROM \"TargetTable\" WHERE \"uuid\" = '" +
                    t.id.uuidString() + "'")
            .value_or("NULL");
    }
    // The optional is dereferenced unchecked, so the target must have a row.
    std::int64_t revision(const TargetRecord& t) { return *TargetTable::storedRevision(t.id, db()); }
    // Goes past TargetTable::update, so the name changes while the revision stays as it was.
    void rename(const TargetRecord& t, const std::string& name) {
        exec("UPDATE \"TargetTable\" SET \"targetName\" = '" + name + "' WHERE \"uuid\" = '" + t.id.uuidString() + "'");
    }
};

TEST_F(TargetTableTest, CreateMakesFourteenColumnsAndTheStepsAppendTheRest) {
    // SetUp has already made the extended table, so it is dropped to get back to the basic one.
    // The second drop shows that missing tables are no error.
    dropTargetTables(database());
    dropTargetTables(database());
    createTargetTables(database());
    EXPECT_EQ(integer("SELECT count(*) FROM pragma_table_info('TargetTable')"), 14);
    EXPECT_TRUE(TargetTable::columnExists("isDefault", db()));
    EXPECT_FALSE(TargetTable::columnExists("serial", db()));
    EXPECT_FALSE(TargetTable::columnExists("solventID", db()));
    // Unlike dropping, creating is not repeatable: an existing column or table makes these calls
    // throw.
    EXPECT_THROW(TargetTable::addIsDefaultColumn(db()), ReferenceDatabaseError);
    EXPECT_THROW(createTargetTables(database()), ReferenceDatabaseError);

    // A row from before the extra columns exist, naming eleven of the fourteen. Once the table is
    // upgraded it must still read, as a metal target with empty lists and no serial, solvent or
    // solute.
    exec("INSERT INTO \"TargetTable\" (\"uuid\", \"targetName\", \"targetIdentifier\", \"version\", \"revision\", "
         "\"lastSaved\", \"lastRevisedBy\", \"privateAccess\", \"isDefault\", \"createdOn\", \"build\") VALUES ('" +
         platform::UUID().uuidString() + "', 'old', 'old', 1, 1, '2020-01-01T00:00:00.000', '', 0, 0, '', 0)");
    // The database set-up brings an older table up to date; a second run changes nothing.
    setUpReferenceDatabase(database_);
    setUpReferenceDatabase(database_);
    // A null database is accepted without an exception.
    setUpReferenceDatabase(nullptr);
    EXPECT_EQ(integer("SELECT count(*) FROM pragma_table_info('TargetTable')"), 24);
    const auto old = allTargets(database()).at(0);
    EXPECT_EQ(old.type, TargetType::metal);
    EXPECT_FALSE(old.solventID || old.solute1ID || old.serial);
    EXPECT_TRUE(old.references.empty() && old.contaminations.empty());
    saveTarget(database(), target("new"));
    EXPECT_EQ(allTargets(database()).size(), 2u);
}

TEST_F(TargetTableTest, RowsRoundTripWithTheirContaminationsAndTheRevisionRule) {
    auto t = target("Cu", {contamination(1), contamination(2)});
    t.type = TargetType::ice;
    t.material = "copper";
    t.serial = "S-1";
    t.info = "info";
    t.solventID = platform::UUID();
    t.solute2ID = platform::UUID();
    // Only the second solute is filled in, so the read below has to keep the two apart and report
    // the first one as absent.
    t.solute2Molarity = TargetRecord::Molarity(0.25, customunits::UnitMolarConcentration::molar());
    t.references = {platform::UUID(), platform::UUID()};
    t.isDefault = true;
    TargetTable::insert(t, db());

    EXPECT_EQ(revision(t), 4); // the insert stores 3, completing it with the contaminations raises it
    // The column holds the float widened to a double, about 1.10000002, which is not equal to the
    // double 1.1.
    EXPECT_EQ(real("SELECT \"version\" FROM \"TargetTable\""), static_cast<double>(1.1f));
    const auto read = *TargetTable::item(t.id, db());
    EXPECT_EQ(read.name, "Cu");
    EXPECT_EQ(read.identifier, "id.Cu");
    EXPECT_EQ(read.version, 1.1f);
    EXPECT_EQ(read.revision, 4);
    EXPECT_EQ(read.type, TargetType::ice);
    EXPECT_EQ(read.material, "copper");
    EXPECT_EQ(read.serial, "S-1");
    EXPECT_EQ(read.info, "info");
    EXPECT_EQ(read.solventID, t.solventID);
    EXPECT_FALSE(read.solute1ID || read.solute1Molarity);
    EXPECT_EQ(read.solute2ID, t.solute2ID);
    EXPECT_EQ(read.solute2Molarity->value(), 0.25);
    EXPECT_EQ(read.solute2Molarity->unit()->symbol(), customunits::UnitMolarConcentration::molar()->symbol());
    EXPECT_EQ(read.references, t.references);
    EXPECT_TRUE(read.isDefault);
    EXPECT_EQ(read.createdOn, t.createdOn);
    ASSERT_EQ(read.contaminations.size(), 2u);
    EXPECT_EQ(read.contaminations[0].uuid, t.contaminations[0].uuid);
    EXPECT_EQ(read.contaminations[1].contaminationModelParameters, (std::vector<double>{2, -2}));

    // Updates raise the stored revision whatever the target holds and keep "createdOn".
    auto changed = t;
    // The 100 must be ignored: the count goes on from the stored 4, to 5 and then 6 after the two
    // updates.
    changed.revision = 100;
    changed.createdOn = "elsewhere";
    changed.contaminations = {t.contaminations[1]};
    EXPECT_TRUE(TargetTable::update(changed, db()));
    EXPECT_TRUE(TargetTable::update(changed, db()));
    EXPECT_EQ(revision(t), 6);
    EXPECT_EQ(column("createdOn", t), t.createdOn);
    EXPECT_EQ(TargetTable::item(t.id, db())->contaminations.size(), 1u);
    EXPECT_TRUE(ContaminationTable::contains(t.contaminations[0].uuid, db())); // a dropped one keeps its row
    // No row has this id, so update answers false. It must also not write contamination(9), which
    // the count of 2 confirms.
    EXPECT_FALSE(TargetTable::update(target("none", {contamination(9)}), db()));
    EXPECT_EQ(integer("SELECT count(*) FROM \"Contamination\""), 2);

    // Deleting a target that is already gone is no error. Its contaminations keep their rows, as
    // they did when the update dropped one from the list.
    TargetTable::delete_(t.id, db());
    TargetTable::delete_(t.id, db());
    EXPECT_FALSE(TargetTable::contains(t.id, db()));
    EXPECT_EQ(integer("SELECT count(*) FROM \"Contamination\""), 2);
}

TEST_F(TargetTableTest, StoredValuesReadLenientlyAndMissingChildrenAreLeftOut) {
    const auto t = target("Fe", {contamination(1), contamination(2), contamination(3)});
    TargetTable::insert(t, db());
    EXPECT_EQ(integer("SELECT \"references\" IS NOT NULL FROM \"TargetTable\""), 1); // an empty list is a blob
    // The target's list still names this contamination, so the list now points at a row that does
    // not exist.
    ContaminationTable::delete_(t.contaminations[1].uuid, db());
    // Values that the reader cannot use: the type falls back to metal, the text that is no UUID
    // reads as absent, and the NULL list reads as empty. None of them makes the row unreadable.
    exec("UPDATE \"TargetTable\" SET \"type\" = 2, \"solventID\" = 'water', \"references\" = NULL");
    auto read = *TargetTable::item(t.id, db());
    EXPECT_EQ(read.type, TargetType::metal);
    EXPECT_FALSE(read.solventID);
    EXPECT_TRUE(read.references.empty());
    ASSERT_EQ(read.contaminations.size(), 2u);
    // The gap closes up and the order holds: the third contamination moves from index 2 to index
    // 1.
    EXPECT_EQ(read.contaminations[1].uuid, t.contaminations[2].uuid);

    // Without a list the column becomes NULL, which reads the same as an empty list. The result
    // tells whether a row was found, hence the false for an unknown id below.
    EXPECT_TRUE(TargetTable::setContaminationUUIDs(std::nullopt, t.id, db()));
    EXPECT_EQ(column("contaminations", t), "NULL");
    EXPECT_TRUE(TargetTable::item(t.id, db())->contaminations.empty());
    EXPECT_FALSE(TargetTable::setContaminationUUIDs(UUIDArray(), platform::UUID(), db()));
}

TEST_F(TargetTableTest, ListsLookupsAndNameMatching) {
    // The order of names depends on this locale, which is set for the whole process and is given
    // back at the end of the test.
    platform::setCollationLocale("en_US");
    // Inserted out of order, with two names that differ only in case. In the sorted list alpha
    // stands before Alpha, as it was stored first.
    const auto gamma = target("gamma"), beta = target("Beta"), alpha = target("alpha"), alpha2 = target("Alpha");
    for (const auto& t : {gamma, beta, alpha, alpha2}) TargetTable::insert(t, db());
    // The uuid of this row cannot be parsed, so the lists leave it out: they have 4 entries, and
    // "aaa" does not appear at the front. It still counts as a second holder of "id.gamma".
    exec("INSERT INTO \"TargetTable\" (\"uuid\", \"targetName\", \"targetIdentifier\", \"version\", \"revision\", "
         "\"lastSaved\", \"lastRevisedBy\", \"privateAccess\", \"isDefault\", \"createdOn\", \"build\") VALUES "
         "('broken', 'aaa', 'id.gamma', 1, 1, '2020-01-01T00:00:00.000', '', 0, 0, '', 0)");

    const auto list = targetCatalogList(database());
    std::vector<std::string> names;
    for (const auto& [name, uuid] : list) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"alpha", "Alpha", "Beta", "gamma"}));
    EXPECT_EQ(targetNameDictionary(database()).size(), 4u);
    EXPECT_EQ(TargetTable::identifierList(db()).size(), 4u);
    // This list is not sorted by name: gamma, the first one inserted, leads it.
    EXPECT_EQ(TargetTable::identifierList(db())[0].first, "id.gamma");

    // True means that exactly one row holds the identifier. A false therefore does not mean that
    // it is free, since "id.gamma" gives false here and is still found by targetIdentifier.
    EXPECT_TRUE(containsTargetIdentifier(database(), "id.Beta"));
    EXPECT_FALSE(containsTargetIdentifier(database(), "id.gamma")); // held by two rows
    EXPECT_EQ(targetIdentifier(database(), "id.gamma")->id, gamma.id);
    EXPECT_FALSE(targetIdentifier(database(), "unknown"));
    // Lookup by name respects case, although sorting places Beta among the lower-case names.
    EXPECT_FALSE(firstTarget(database(), "beta"));
    EXPECT_EQ(firstTarget(database(), "Beta")->id, beta.id);
    // Results follow the order of the ids asked for, and the unknown one is skipped without
    // leaving a gap.
    const auto found = TargetTable::query(std::vector{alpha.id, platform::UUID(), gamma.id}, db());
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[1].id, gamma.id);

    rename(alpha2, "alpha"); // equal names: the first in sorted order wins the dictionary
    EXPECT_EQ(targetNameDictionary(database()).at("alpha"), alpha.id);
    platform::setCollationLocale(std::nullopt);
}

TEST_F(TargetTableTest, SaveInsertsThenUpdatesAndLogs) {
    testsupport::LogCapture log("Chemistry", "ReferenceDataBase+Targets");
    const auto t = target("Ag");
    saveTarget(database(), t);
    saveTarget(database(), t);
    EXPECT_EQ(log.messages(), (std::vector<std::string>{" inserted new target Ag", " updated target Ag"}));
    EXPECT_EQ(allTargets(database()).size(), 1u);
    // The insert stores 3 and raises it to 4, even with no contaminations to complete, and the
    // update makes it 5.
    EXPECT_EQ(revision(t), 5);
    EXPECT_TRUE(containsTarget(database(), t));
    deleteTarget(database(), t);
    EXPECT_FALSE(containsTarget(database(), t.id));
}

TEST_F(TargetTableTest, AFailureHalfwayLeavesTheDatabaseAsItWas) {
    // The second contamination cannot be written: the whole save must leave no trace.
    exec("CREATE TRIGGER refuse BEFORE INSERT ON \"Contamination\" WHEN NEW.\"mass\" = 13 BEGIN SELECT "
         "RAISE(ABORT, 'refused'); END");
    // Taken after the trigger is created, so that the trigger itself does not show up as a
    // difference.
    const auto before = dump();
    // The trigger lets mass 1 through and refuses 13, so the failure comes after a contamination
    // that could be written on its own.
    EXPECT_THROW(saveTarget(database(), target("Au", {contamination(1), contamination(13)})), ReferenceDatabaseError);
    EXPECT_EQ(dump(), before);

    auto stored = target("Pt", {contamination(1)});
    saveTarget(database(), stored);
    const auto saved = dump();
    stored.name = "renamed";
    // The same failure on the update path, where neither the new name nor the added contamination
    // may remain.
    stored.contaminations.push_back(contamination(13));
    EXPECT_THROW(saveTarget(database(), stored), ReferenceDatabaseError);
    EXPECT_EQ(dump(), saved);

    // A revision that cannot be raised fails the update and changes nothing either.
    exec("UPDATE \"TargetTable\" SET \"revision\" = " + std::to_string(std::numeric_limits<std::int64_t>::max()));
    const auto full = dump();
    // With the refused contamination gone, the revision is the only thing left that can fail: it
    // is at the largest 64-bit value and has no successor.
    stored.contaminations.pop_back();
    EXPECT_THROW(saveTarget(database(), stored), ReferenceDatabaseError);
    EXPECT_EQ(dump(), full);
}

// Adds the line type tables and two species, CO and carbon. Both are registered with LineType as
// reference types but have no row in the table until a test or the code under test stores them.
class StoreContaminationTest : public TargetTableTest {
protected:
    void SetUp() override {
        TargetTableTest::SetUp();
        setUpLineTypeTables(database());
        co = chemistry::testing::speciesLineType("CO", 28.0);
        carbon = chemistry::testing::speciesLineType("C", 12.0);
        LineType::setReferenceTypes({{co.uuid, co}, {carbon.uuid, carbon}});
    }
    // Runs storeContamination on a connection borrowed from the database and passes its answer on.
    // An empty result means that nothing was stored.
    std::optional<Contamination> store(const Contamination& c) {
        return database().withConnection([&](referencedatabase::Connection& connection) {
            return storeContamination(database(), c, connection);
        });
    }
    // Two calls give contaminations with the same species and mass but different UUIDs, which is
    // the case that matching has to recognise.
    Contamination pair() {
        auto c = contamination(28);
        c.specieUUID = co.uuid;
        c.referenceSpecieUUID = carbon.uuid;
        return c;
    }
    LineType co, carbon;
};

TEST_F(StoreContaminationTest, ReusesAnEqualStoredOneAndAddsOthers) {
    testsupport::LogCapture log("Chemistry", "ReferenceDataBase+Targets");
    const auto first = pair();
    const auto added = store(first);
    ASSERT_TRUE(added);
    EXPECT_EQ(added->uuid, first.uuid);
    EXPECT_TRUE(ContaminationTable::contains(first.uuid, db()));

    auto again = store(first); // a stored UUID is answered unchanged
    EXPECT_EQ(again->uuid, first.uuid);

    // Equal to the first in everything but its UUID, so the stored one is returned and this UUID
    // never gets a row.
    const auto equal = pair();
    const auto matched = store(equal);
    EXPECT_EQ(matched->uuid, first.uuid);
    EXPECT_FALSE(ContaminationTable::contains(equal.uuid, db()));

    auto different = pair();
    // 30 instead of 28 is enough to rule out a match, so the contamination is stored under its own
    // UUID.
    different.mass = 30;
    EXPECT_EQ(store(different)->uuid, different.uuid);

    auto alone = first; // without a reference species there are no candidates
    alone.uuid = platform::UUID();
    alone.referenceSpecieUUID.reset();
    EXPECT_EQ(store(alone)->uuid, alone.uuid);
    // The three rows are first, different and alone. Of the five calls only the one with equal
    // logs a match; finding first again by its UUID does not count as one.
    EXPECT_EQ(integer("SELECT count(*) FROM \"Contamination\""), 3);
    EXPECT_EQ(log.count("info|matched existing contamination " + co.formula() + " in reference database"), 1u);
}

TEST_F(StoreContaminationTest, ASpeciesWithoutOneStoredCounterpartStoresNothing) {
    // Two stored line types of the molecule CO: a third one of it has no single counterpart.
    auto twin = co;
    twin.uuid = platform::UUID();
    LineTypeTable::insert(co, {}, db());
    LineTypeTable::insert(twin, {}, db());
    const auto third = chemistry::testing::speciesLineType("CO", 28.0);
    // The third line type can be looked up as a reference type but has no row, so its counterpart
    // has to be searched for among the stored ones, where both co and twin fit.
    LineType::setReferenceTypes({{third.uuid, third}, {carbon.uuid, carbon}});
    auto ambiguous = pair();
    ambiguous.specieUUID = third.uuid;
    const auto before = dump();
    // Ambiguity is answered with an empty optional, not an exception, and the unchanged dump shows
    // that no carbon line type was left behind either.
    EXPECT_FALSE(store(ambiguous));
    EXPECT_EQ(dump(), before);
}

} // namespace
