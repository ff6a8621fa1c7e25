#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include <sqlite3.h>

#include "Chemistry/Database/Clusters/ClusterTypeStore.hpp"
#include "Chemistry/Database/Clusters/ReferenceDatabaseClusterTypes.hpp"
#include "Chemistry/Database/Compositions/CompositionTypeStore.hpp"
#include "Chemistry/Database/Compositions/ReferenceDatabaseCompositionTypes.hpp"
#include "Chemistry/Database/LineTypes/LineTypeStore.hpp"
#include "Chemistry/Database/LineTypes/ReferenceDatabaseLineTypes.hpp"
#include "Chemistry/Database/ReferenceDatabaseSetUp.hpp"
#include "ReferenceDatabase/Statement.hpp"
#include "../DatabaseFixture.hpp"
#include "../../LineTypes/LineTypeFixtures.hpp"
#include "../../ProgramDatabaseFixture.hpp"

namespace chemistry::testing {
namespace {

using namespace std::chrono_literals;
using referencedatabase::ReferenceDatabaseError;

class TypeStoreTest : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        prepareReferenceDatabase(database());
        water = clusterType("WxK");
        saveClusterType(database(), water);
        ice = compositionType("Ice Type 1");
        saveCompositionType(database(), ice);
    }
    std::string refusal(const std::function<void()>& write) {
        try {
            write();
        } catch (const ReferenceDatabaseError& error) {
            return error.what();
        }
        return "not refused";
    }

    ClusterType water;
    CompositionType ice;
};

// Two windows read one type; each writes the field it changed. The second window's stale copy
// never writes back the first one's field, and the same field edited in both is refused by name.
TEST_F(TypeStoreTest, AClusterTypeWriteFromAnEarlierReadChangesOnlyItsFieldsOrIsRefused) {
    const auto first = *readClusterType(database(), water.uuid);
    const auto second = *readClusterType(database(), water.uuid);

    auto renamed = first.value;
    renamed.name = "WxK_one";
    ASSERT_TRUE(writeClusterTypeEdit(database(), first.value, renamed, first.revision));

    auto regrouped = second.value;
    regrouped.group = "K";
    ASSERT_TRUE(writeClusterTypeEdit(database(), second.value, regrouped, second.revision));
    auto stored = *chemistry::clusterType(database(), water.uuid);
    EXPECT_EQ(stored.name, "WxK_one");
    EXPECT_EQ(stored.group, "K");

    auto otherName = second.value;
    otherName.name = "WxK_two";
    const auto reason =
        refusal([&] { writeClusterTypeEdit(database(), second.value, otherName, second.revision); });
    EXPECT_NE(reason.find("cluster type WxK_one was changed since it was read (Name)"), std::string::npos) << reason;
    EXPECT_EQ(chemistry::clusterType(database(), water.uuid)->name, "WxK_one");

    // A read after the change may change it; the same value again refuses nothing.
    EXPECT_TRUE(writeClusterTypeEdit(database(), second.value, renamed, second.revision));
    const auto fresh = *readClusterType(database(), water.uuid);
    EXPECT_TRUE(writeClusterTypeEdit(database(), fresh.value, otherName, fresh.revision));
    EXPECT_EQ(chemistry::clusterType(database(), water.uuid)->name, "WxK_two");
}

TEST_F(TypeStoreTest, ACompositionTypeWriteFromAnEarlierReadChangesOnlyItsFieldsOrIsRefused) {
    const auto first = *readCompositionType(database(), ice.uuid);
    const auto second = *readCompositionType(database(), ice.uuid);
    auto denser = first.value;
    denser.density = 0.9f;
    ASSERT_TRUE(writeCompositionTypeEdit(database(), first.value, denser, first.revision));
    auto renamed = second.value;
    renamed.name = "Ice Type 1a";
    ASSERT_TRUE(writeCompositionTypeEdit(database(), second.value, renamed, second.revision));
    const auto stored = *chemistry::compositionType(database(), ice.uuid);
    EXPECT_EQ(stored.density, 0.9f);
    EXPECT_EQ(stored.name, "Ice Type 1a");

    auto lighter = second.value;
    lighter.density = 0.2f;
    const auto reason = refusal([&] { writeCompositionTypeEdit(database(), second.value, lighter, second.revision); });
    // Named as stored (not by the window's older name) and by the field's title in the editor.
    EXPECT_NE(reason.find("composition type Ice Type 1a was changed since it was read (Density)"), std::string::npos)
        << reason;
    EXPECT_EQ(chemistry::compositionType(database(), ice.uuid)->density, 0.9f);
}

// The table's update keeps a cluster type's stored default flag, so the flag is no field a store
// write changes: an edit of it alone writes nothing and stamps nothing, and with another field
// only that one is written.
TEST_F(TypeStoreTest, TheClusterDefaultFlagIsNoFieldOfAStoreWrite) {
    const auto read = *readClusterType(database(), water.uuid);
    auto flagged = read.value;
    flagged.isDefault = !read.value.isDefault;
    const auto revision = clusterTypeRevision(database());
    EXPECT_TRUE(ClusterType::differingFields(read.value, flagged).none());
    EXPECT_TRUE(writeClusterTypeEdit(database(), read.value, flagged, read.revision));
    EXPECT_EQ(clusterTypeRevision(database()), revision) << "nothing written, nothing stamped";
    flagged.name = "WxK_flagged";
    EXPECT_TRUE(writeClusterTypeEdit(database(), read.value, flagged, read.revision));
    const auto stored = *chemistry::clusterType(database(), water.uuid);
    EXPECT_EQ(stored.name, "WxK_flagged");
    EXPECT_EQ(stored.isDefault, read.value.isDefault);
}

TEST_F(TypeStoreTest, ADeletedTypeStaysGoneAndANewOneIsInsertedWhole) {
    const auto read = *readClusterType(database(), water.uuid);
    deleteClusterType(database(), water);
    auto back = read.value;
    back.name = "from a window that still showed it";
    EXPECT_THROW(writeClusterTypeEdit(database(), read.value, back, read.revision), ReferenceDatabaseError);
    EXPECT_FALSE(containsClusterType(database(), water.uuid));

    auto made = clusterType("WxNa");
    EXPECT_TRUE(writeClusterTypeEdit(database(), made, made, clusterTypeRevision(database())));
    expectSame(*chemistry::clusterType(database(), made.uuid), made);
}

// A write of a type deleted since it was read is refused naming the type as it was stored, not
// by the name the window's editor holds now; for each kind of type.
TEST_F(TypeStoreTest, ARefusedWriteOfADeletedTypeNamesItAsStored) {
    auto lineType = testing::lineTypeWithEveryField();
    lineType.clusterIon.reset();
    insertLineType(database(), lineType);
    const auto storedFormula = chemistry::lineType(database(), lineType.uuid)->formula();
    const auto cluster = *readClusterType(database(), water.uuid);
    const auto composition = *readCompositionType(database(), ice.uuid);
    const auto line = *readLineType(database(), lineType.uuid);
    deleteClusterType(database(), water);
    deleteCompositionType(database(), ice);
    deleteLineType(database(), lineType);

    auto typedCluster = cluster.value;
    typedCluster.name = "WxK_typed";
    auto typedComposition = composition.value;
    typedComposition.name = "Ice typed";
    auto typedLine = line.value;
    typedLine.molecule = Molecule::fromDescriptiveString("!U2!NH!L2!N!U16!NO", 0.0);
    ASSERT_NE(typedLine.formula(), storedFormula);
    const struct {
        std::string reason, stored, typed;
    } cases[] = {
        {refusal([&] { writeClusterTypeEdit(database(), cluster.value, typedCluster, cluster.revision); }),
         "The cluster type WxK was deleted", "WxK_typed"},
        {refusal([&] {
             writeCompositionTypeEdit(database(), composition.value, typedComposition, composition.revision);
         }),
         "The composition type Ice Type 1 was deleted", "Ice typed"},
        {refusal([&] { writeLineTypeEdit(database(), line.value, typedLine, line.revision); }),
         "The line type " + storedFormula + " was deleted", typedLine.formula()},
    };
    for (const auto& c : cases) {
        EXPECT_NE(c.reason.find(c.stored), std::string::npos) << c.reason;
        EXPECT_EQ(c.reason.find(c.typed), std::string::npos) << c.reason;
    }
    EXPECT_FALSE(containsClusterType(database(), water.uuid));
    EXPECT_FALSE(containsLineType(database(), lineType.uuid));
}

// "Delete in DB" of a cluster type leaves no stored line type naming it as its cluster ion's
// type: their cluster ion goes with it (their lines show no cluster), the store counts the field
// as changed, and types built on another cluster type keep theirs.
TEST_F(TypeStoreTest, DeletingAClusterTypeTakesItsClusterIonsOutOfTheLineTypes) {
    const auto sodium = clusterType("WxNa");
    saveClusterType(database(), sodium);
    std::vector<LineType> built;
    for (const auto& [type, length] : {std::pair{water.uuid, 1}, {water.uuid, 2}, {sodium.uuid, 1}}) {
        auto lineType = testing::lineTypeWithEveryField();
        lineType.uuid = platform::UUID::random();
        lineType.clusterIon = ClusterIon(platform::UUID::random(), type, length);
        insertLineType(database(), lineType);
        built.push_back(lineType);
    }
    const auto read = *readLineType(database(), built[0].uuid);
    deleteClusterType(database(), water);

    for (const auto& lineType : {built[0], built[1]}) {
        const auto stored = chemistry::lineType(database(), lineType.uuid);
        ASSERT_TRUE(stored);
        EXPECT_FALSE(stored->clusterIon) << "no cluster ion of a type that is gone";
        EXPECT_EQ(stored->shortName, lineType.shortName) << "the rest of the row stays";
    }
    EXPECT_EQ(chemistry::lineType(database(), built[2].uuid)->clusterTypeUUID(), sodium.uuid);
    const auto naming = database().fetch([&](referencedatabase::Connection& c) {
        referencedatabase::Statement count(c, "SELECT count(*) FROM \"LineType\" WHERE \"clusterIonTypeUUID\" = ?");
        count.bindAll(water.uuid.uuidString());
        count.step();
        return count.int64(0);
    });
    EXPECT_EQ(naming, 0);
    // A window that read the type before writes back its own edit, not the deleted cluster type.
    auto stale = read.value;
    stale.shortName = "stale";
    ASSERT_TRUE(writeLineTypeEdit(database(), read.value, stale, read.revision));
    EXPECT_EQ(chemistry::lineType(database(), built[0].uuid)->shortName, "stale");
    EXPECT_FALSE(chemistry::lineType(database(), built[0].uuid)->clusterIon);
}

// A catalog saved from a window's copy lists its types; it never rewrites a stored type's row
// with that copy, so an edit another window made meanwhile stays. A type not stored yet is added.
TEST_F(TypeStoreTest, SavingACatalogWritesItsListAndNewTypesButNoStoredTypeRow) {
    const auto stale = water;
    auto renamed = water;
    renamed.name = "WxK_one";
    saveClusterType(database(), renamed);
    auto added = clusterType("WxH");
    ClusterTypeCatalogRecord catalog;
    catalog.uuid = platform::UUID();
    catalog.name = "Default Copy";
    catalog.identifier = "copy";
    catalog.catalogItems = {stale, added};
    saveClusterTypeLibrary(database(), catalog);
    saveClusterTypeLibrary(database(), catalog); // saved again, as Copy and Save do
    EXPECT_EQ(chemistry::clusterType(database(), water.uuid)->name, "WxK_one");
    expectSame(*chemistry::clusterType(database(), added.uuid), added);
    EXPECT_EQ(clusterTypeLibrary(database(), catalog.uuid)->catalogItems.size(), 2u);

    const auto staleIce = ice;
    auto denser = ice;
    denser.density = 0.9f;
    saveCompositionType(database(), denser);
    CompositionTypeCatalogRecord compositions;
    compositions.uuid = platform::UUID();
    compositions.name = "Compositions";
    compositions.identifier = "compositions";
    compositions.catalogItems = {staleIce};
    saveCompositionTypeLibrary(database(), compositions);
    EXPECT_EQ(chemistry::compositionType(database(), ice.uuid)->density, 0.9f);
}

// Another connection holds a write transaction, as an update does: a store write waits for it
// (the connection's busy wait applies, since the write takes its lock before it reads), lands
// once the other commits, and its revision is taken only then.
TEST_F(TypeStoreTest, AStoreWriteWaitsForAnotherConnectionsTransactionAndLandsAfterIt) {
    sqlite3_busy_timeout(db().getHandle(), 10'000);
    auto other = referencedatabase::openConnection(*database().databaseURL(), false, false);
    // Its commit waits, as an update's does, for the instant the waiting write looks for its turn.
    sqlite3_busy_timeout(other->getHandle(), 30'000);
    referencedatabase::execute(*other, "BEGIN IMMEDIATE");
    referencedatabase::execute(*other, "UPDATE \"ClusterType\" SET \"group\" = 'U'");

    const auto sodium = LineType::fromDescriptiveString("Na", std::nullopt, customunits::IonType::cation);
    const auto read = *readClusterType(database(), water.uuid);
    auto write = std::async(std::launch::async, [&] {
        saveLineType(database(), sodium);
        auto renamed = read.value;
        renamed.name = "WxK_one";
        return writeClusterTypeEdit(database(), read.value, renamed, read.revision);
    });
    EXPECT_EQ(write.wait_for(300ms), std::future_status::timeout) << "the write waits its turn";
    EXPECT_EQ(clusterTypeRevision(database()), read.revision) << "nothing stamped before it is written";
    referencedatabase::execute(*other, "COMMIT");
    EXPECT_TRUE(write.get());
    EXPECT_TRUE(containsLineType(database(), sodium.uuid));
    const auto stored = *chemistry::clusterType(database(), water.uuid);
    EXPECT_EQ(stored.name, "WxK_one");
    EXPECT_EQ(stored.group, "U") << "the other connection's change stays";
    EXPECT_GT(clusterTypeRevision(database()), read.revision);
}

// A write that cannot have its turn says so in words and writes nothing.
TEST_F(TypeStoreTest, AWriteThatFindsTheDatabaseBusyIsRefusedInWords) {
    sqlite3_busy_timeout(db().getHandle(), 50);
    auto other = referencedatabase::openConnection(*database().databaseURL(), false, false);
    referencedatabase::execute(*other, "BEGIN IMMEDIATE");
    const auto read = *readCompositionType(database(), ice.uuid);
    auto renamed = read.value;
    renamed.name = "Ice Type 1a";
    const auto reason = refusal([&] { writeCompositionTypeEdit(database(), read.value, renamed, read.revision); });
    EXPECT_NE(reason.find("busy with another write"), std::string::npos) << reason;
    EXPECT_EQ(reason.find("UPDATE"), std::string::npos) << "no SQL: " << reason;
    EXPECT_EQ(compositionTypeRevision(database()), read.revision);
    referencedatabase::execute(*other, "ROLLBACK");
    EXPECT_EQ(chemistry::compositionType(database(), ice.uuid)->name, "Ice Type 1");
}

// The writer on another connection holds the store's commit gate from before its COMMIT until it
// recorded its changes: a write that got its turn meanwhile is checked against them.
TEST_F(TypeStoreTest, AWriteAfterAnotherConnectionsCommitIsCheckedAgainstWhatItRecorded) {
    const auto read = *readClusterType(database(), water.uuid);
    // The other connection's write, committed; its writer then holds the gate until it recorded it.
    auto other = referencedatabase::openConnection(*database().databaseURL(), false, false);
    referencedatabase::execute(*other, "UPDATE \"ClusterType\" SET \"clusterName\" = 'WxK-2027'");
    auto gate = std::make_optional(storeCommitGate(database()));
    auto edit = std::async(std::launch::async, [&] {
        auto renamed = read.value;
        renamed.name = "WxK_one";
        return refusal([&] { writeClusterTypeEdit(database(), read.value, renamed, read.revision); });
    });
    EXPECT_EQ(edit.wait_for(200ms), std::future_status::timeout) << "the write waits for the gate";
    ClusterTypeChanges changes;
    changes.changed.emplace(water.uuid, clusterTypeFieldSet({ClusterTypeField::name}));
    recordClusterTypeChanges(database(), changes);
    gate.reset();
    const auto reason = edit.get();
    EXPECT_NE(reason.find("cluster type WxK-2027 was changed since it was read (Name)"), std::string::npos) << reason;
    EXPECT_EQ(chemistry::clusterType(database(), water.uuid)->name, "WxK-2027");
}

// The document's lines and the statistics windows find their cluster and composition types
// through the program's lookup cache: a write or a deletion through the store leaves none of
// those lookups with the value it replaced.
TEST(TypeStoreLookups, AWrittenOrDeletedTypeIsLookedUpAnew) {
    ProgramDatabase program;
    program.connect();
    const auto& database = *program.database();
    auto cluster = DatabaseTest::clusterType("WxK");
    saveClusterType(database, cluster);
    auto composition = DatabaseTest::compositionType("Ice Type 1");
    saveCompositionType(database, composition);
    ASSERT_EQ(ClusterType::withUUID(cluster.uuid)->name, "WxK");
    ASSERT_EQ(CompositionType::getType(composition.uuid)->name, "Ice Type 1");

    const auto readCluster = *readClusterType(database, cluster.uuid);
    auto renamed = readCluster.value;
    renamed.name = "WxK_one";
    ASSERT_TRUE(writeClusterTypeEdit(database, readCluster.value, renamed, readCluster.revision));
    const auto readComposition = *readCompositionType(database, composition.uuid);
    auto renamedComposition = readComposition.value;
    renamedComposition.name = "Ice Type 2";
    ASSERT_TRUE(writeCompositionTypeEdit(database, readComposition.value, renamedComposition, readComposition.revision));

    EXPECT_EQ(ClusterType::withUUID(cluster.uuid)->name, "WxK_one");
    EXPECT_EQ(CompositionType::getType(composition.uuid)->name, "Ice Type 2");

    deleteClusterTypesWith(database, {cluster.uuid});
    EXPECT_FALSE(ClusterType::withUUID(cluster.uuid));
    ClusterType::reset();
    CompositionType::reset();
}

} // namespace
} // namespace chemistry::testing
