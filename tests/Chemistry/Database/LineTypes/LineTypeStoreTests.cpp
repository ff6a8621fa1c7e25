/*
 * Checks how edits of stored line types from several readers are kept apart. A write carries a
 * whole value, the set of fields it means to change and the revision at which the value was read;
 * it is refused if one of those fields has since been changed to something else. Notices are
 * queued on the main queue, which the installed test executor runs only when a test calls
 * runUntilIdle, so each test decides when they arrive. Further tests cover writes inside a larger
 * transaction, deletions that cluster types depend on, and rows changed without the store.
 */
#include <gtest/gtest.h>

#include <any>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "Chemistry/Database/Clusters/ClusterTypeStore.hpp"
#include "Chemistry/Database/Clusters/ReferenceDatabaseClusterTypes.hpp"
#include "Chemistry/Database/LineTypes/LineTypeStore.hpp"
#include "Chemistry/Database/LineTypes/LineTypeTable.hpp"
#include "Chemistry/Database/LineTypes/ReferenceDatabaseLineTypes.hpp"
#include "Chemistry/Database/ReferenceDatabaseSetUp.hpp"
#include "Platform/Concurrency/TestExecutor.hpp"
#include "Platform/Observation/NotificationCenter.hpp"
#include "ReferenceDatabase/WriteTransaction.hpp"
#include "../DatabaseFixture.hpp"

namespace chemistry::testing {
namespace {

using customunits::IonType;

class LineTypeStoreTest : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        prepareReferenceDatabase(database());
        sodium = LineType::fromDescriptiveString("Na", std::nullopt, IonType::cation);
        sodium.shortName = "Sodium";
        // This save queues a notice too. Tests that count notices run the executor until idle
        // before they start listening.
        saveLineType(database(), sodium);
    }
    LineType read() { return *lineType(database(), sodium.uuid); }
    // The value is passed whole, but only the named fields are written and checked against the
    // revision.
    LineTypeWrite write(LineType value, std::initializer_list<LineTypeField> fields, std::uint64_t revision) {
        return {std::move(value), lineTypeFieldSet(fields), revision};
    }

    // A member initialiser, so the executor is already installed when SetUp makes its first write.
    platform::TestExecutor::Installation executor = platform::TestExecutor::install();
    LineType sodium;
};

TEST_F(LineTypeStoreTest, AWriteFromAnEarlierReadChangesOnlyItsFieldsOrIsRefused) {
    const auto first = *readLineType(database(), sodium.uuid);
    // Both reads happen before any write, so they stand for two windows showing the same state.
    const auto second = *readLineType(database(), sodium.uuid);

    auto renamed = first.value;
    renamed.shortName = "Na";
    renamed.iuapacName = "ignored: not named";
    // Only shortName is named, so the changed iuapacName in the same value must not reach the row.
    ASSERT_TRUE(writeLineType(database(), write(renamed, {LineTypeField::shortName}, first.revision)));
    EXPECT_EQ(read().shortName, "Na");
    EXPECT_EQ(read().iuapacName, first.value.iuapacName);

    // The second reader still holds the old short name: its write of another field keeps "Na".
    auto flagged = second.value;
    flagged.isDefault = true;
    ASSERT_TRUE(writeLineType(database(), write(flagged, {LineTypeField::isDefault}, second.revision)));
    EXPECT_EQ(read().shortName, "Na");
    EXPECT_TRUE(read().isDefault);

    // Its write of the same field to another value is refused with the reason, and writes nothing.
    auto other = second.value;
    other.shortName = "Natrium";
    try {
        writeLineType(database(), write(other, {LineTypeField::shortName}, second.revision));
        FAIL() << "the write must be refused";
    } catch (const referencedatabase::ReferenceDatabaseError& error) {
        // The message names the field in conflict, so the user can be told what was changed
        // elsewhere.
        EXPECT_NE(std::string(error.what()).find("changed since it was read (Short Name)"), std::string::npos)
            << error.what();
    }
    EXPECT_EQ(read().shortName, "Na");
    // The same value again refuses nothing; a read after the change may change it.
    EXPECT_TRUE(writeLineType(database(), write(renamed, {LineTypeField::shortName}, second.revision)));
    // The value refused above is accepted now, because this revision already includes the change
    // to "Na".
    const auto fresh = *readLineType(database(), sodium.uuid);
    EXPECT_TRUE(writeLineType(database(), write(other, {LineTypeField::shortName}, fresh.revision)));
    EXPECT_EQ(read().shortName, "Natrium");
}

TEST_F(LineTypeStoreTest, TheNoticeComesOnTheMainQueueWithTheWriter) {
    executor->runUntilIdle(); // the set-up's own write
    std::vector<std::pair<platform::UUID, LineTypeWriter>> heard;
    const auto token = platform::NotificationCenter::defaultCenter().addObserver(
        lineTypeDidChangeNotification, [&](const platform::Notification& n) {
            heard.emplace_back(std::any_cast<platform::UUID>(n.userInfo.at("uuid")),
                               std::any_cast<LineTypeWriter>(n.userInfo.at("writer")));
        });
    auto assigned = read();
    assigned.note = "a program's note";
    // The write comes from another thread while the observer is to run on the main queue. Joining
    // before the checks ensures the write is finished, and leaves the list of heard notices to the
    // test's own thread.
    std::thread worker([&] {
        writeLineType(database(), {assigned, lineTypeFieldSet({LineTypeField::note}), lineTypeRevision(database()),
                                   LineTypeWriter::program});
    });
    worker.join();
    auto unchanged = read();
    // Before and after are equal, so there is no field to write. The call succeeds and queues
    // nothing, which leaves one notice for the two calls.
    EXPECT_TRUE(writeLineTypeEdit(database(), unchanged, unchanged, lineTypeRevision(database())));
    EXPECT_TRUE(heard.empty()) << "nothing on the writer's thread";
    executor->runUntilIdle();
    ASSERT_EQ(heard.size(), 1u) << "a write that changes nothing tells nobody";
    EXPECT_EQ(heard[0], std::pair(sodium.uuid, LineTypeWriter::program));
}

// A store write inside a caller's write transaction (a merge) is stamped and noticed only once
// that transaction commits: one that rolls back leaves the rows, their revisions and the windows
// as they were, so an honest edit from the earlier read still lands.
TEST_F(LineTypeStoreTest, AWriteInACallersTransactionIsStampedAndNoticedOnlyAtItsCommit) {
    auto water = clusterType("WxK");
    saveClusterType(database(), water);
    executor->runUntilIdle();
    std::vector<std::string> heard;
    const auto heardLine = platform::NotificationCenter::defaultCenter().addObserver(
        lineTypeDidChangeNotification, [&](const platform::Notification&) { heard.push_back("line"); });
    const auto heardCluster = platform::NotificationCenter::defaultCenter().addObserver(
        clusterTypeDidChangeNotification, [&](const platform::Notification&) { heard.push_back("cluster"); });
    // Both rows are read before the failing merge. The edits made after its rollback start from
    // these same revisions, and they succeed only if the merge left no trace in them.
    const auto line = *readLineType(database(), sodium.uuid);
    const auto cluster = *readClusterType(database(), water.uuid);
    const auto inCallersTransaction = [&](const StoredLineType& line, const StoredClusterType& cluster, bool fails) {
        try {
            referencedatabase::write(database(), "the merge", [&](referencedatabase::Connection&) {
                auto renamed = line.value;
                renamed.iuapacName = "natrium";
                EXPECT_TRUE(writeLineTypeEdit(database(), line.value, renamed, line.revision));
                auto regrouped = cluster.value;
                regrouped.group = "Merged";
                EXPECT_TRUE(writeClusterTypeEdit(database(), cluster.value, regrouped, cluster.revision));
                // Running the queue inside the transaction would deliver a notice posted too
                // early, so the empty list proves that none was queued.
                executor->runUntilIdle();
                EXPECT_TRUE(heard.empty()) << "nothing noticed before the commit";
                // Stamped already: a later write of the same transaction from the earlier read is
                // checked against it.
                auto stale = line.value;
                stale.iuapacName = "a stale edit within the merge";
                // The refusal is caught here and does not end the transaction: the second run
                // still commits "natrium" after it.
                EXPECT_THROW(writeLineTypeEdit(database(), line.value, stale, line.revision),
                             referencedatabase::ReferenceDatabaseError);
                // Thrown as a runtime_error but expected outside as a ReferenceDatabaseError, the
                // only type caught below.
                if (fails) throw std::runtime_error("a later step of the merge failed");
            });
        } catch (const referencedatabase::ReferenceDatabaseError&) {
            EXPECT_TRUE(fails) << "only the failing step fails";
        }
        executor->runUntilIdle();
    };

    inCallersTransaction(line, cluster, true);
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(read().iuapacName, line.value.iuapacName);
    // Qualified with the namespace because the fixture's own clusterType, which builds a record,
    // hides the function that reads one.
    EXPECT_EQ(chemistry::clusterType(database(), water.uuid)->group, water.group);
    // The edits from the earlier reads are no stale ones: nothing of the merge was written.
    auto regrouped = cluster.value;
    regrouped.group = "K";
    EXPECT_TRUE(writeClusterTypeEdit(database(), cluster.value, regrouped, cluster.revision));
    auto honest = line.value;
    honest.iuapacName = "sodium, as the editor typed it";
    EXPECT_TRUE(writeLineTypeEdit(database(), line.value, honest, line.revision));
    executor->runUntilIdle();
    EXPECT_EQ(read().iuapacName, "sodium, as the editor typed it");
    // Exactly the two edits after the rollback, in the order they were made; the failed merge adds
    // nothing to the list.
    EXPECT_EQ(heard, (std::vector<std::string>{"cluster", "line"}));

    heard.clear();
    const auto before = lineTypeRevision(database());
    // Needs fresh reads. The two edits just made changed iuapacName and group, so the earlier
    // revisions would be refused for those fields.
    inCallersTransaction(*readLineType(database(), sodium.uuid), *readClusterType(database(), water.uuid), false);
    // The order of the two notices at the commit is left open, but their number is not: a multiset
    // would show a repeated one.
    EXPECT_EQ(std::multiset<std::string>(heard.begin(), heard.end()), (std::multiset<std::string>{"cluster", "line"}));
    EXPECT_GT(lineTypeRevision(database()), before);
    EXPECT_EQ(read().iuapacName, "natrium");
    EXPECT_EQ(chemistry::clusterType(database(), water.uuid)->group, "Merged");
}

TEST_F(LineTypeStoreTest, ADeletionRepointsClusterTypesToAnEqualTypeOrIsRefusedNamingThem) {
    auto carbon = LineType::fromDescriptiveString("C", std::nullopt, IonType::cation);
    saveLineType(database(), carbon);
    // Carbon serves as both the ion and the cluster of this type, so a deletion has two references
    // to take care of.
    ClusterType cc(platform::UUID::random(), 1, carbon.uuid, std::nullopt, carbon.uuid, "G", "C/C", systemBlueColor(),
                   "0a:1b", false, false);
    saveClusterType(database(), cc);

    EXPECT_THROW(deleteLineTypesWith(database(), {carbon.uuid}), referencedatabase::ReferenceDatabaseError);
    // Repeats the refused call to look at its text, which has to name the cluster type that stands
    // in the way.
    try {
        deleteLineTypesWith(database(), {carbon.uuid});
    } catch (const referencedatabase::ReferenceDatabaseError& error) {
        EXPECT_NE(std::string(error.what()).find("the cluster type C/C is built on it"), std::string::npos)
            << error.what();
    }
    EXPECT_TRUE(containsLineType(database(), carbon.uuid)) << "nothing deleted";

    // Differs from carbon only in UUID and createdOn. That still counts as equal, so the cluster
    // type can be moved to it and the deletion that was refused before goes through.
    auto twin = carbon;
    twin.uuid = platform::UUID::random();
    twin.createdOn = "elsewhere";
    saveLineType(database(), twin);
    deleteLineTypesWith(database(), {carbon.uuid});
    EXPECT_FALSE(containsLineType(database(), carbon.uuid));
    const auto repointed = chemistry::clusterType(database(), cc.uuid);
    ASSERT_TRUE(repointed);
    EXPECT_EQ(repointed->ionUUID, twin.uuid);
    EXPECT_EQ(repointed->clusterUUID, twin.uuid);

    // A window still showing the deleted type cannot bring it back.
    auto stale = carbon;
    stale.shortName = "from a window that read it before";
    // The row is gone, so the edit must be refused; writing it as a new row would undo the
    // deletion.
    EXPECT_THROW(writeLineTypeEdit(database(), carbon, stale, 0), referencedatabase::ReferenceDatabaseError);
    EXPECT_FALSE(containsLineType(database(), carbon.uuid));
}

// Rows written past the store (an update writes through a connection of its own, the catalogs'
// lists are no field): the store learns what changed from two readings of the rows, refuses an
// earlier read's write of those fields, keeps a deleted type gone and tells every window.
TEST_F(LineTypeStoreTest, ChangesMadePastTheStoreRefuseAnEarlierReadsWriteOfThemAndAreHeard) {
    auto carbon = LineType::fromDescriptiveString("C", std::nullopt, IonType::cation);
    saveLineType(database(), carbon);
    executor->runUntilIdle();
    // Taken before the direct writes, so that comparing it with a later reading yields what
    // changed in between.
    const auto before = LineTypeTable::allItems(db());
    const auto earlier = *readLineType(database(), sodium.uuid);

    auto fixed = earlier.value;
    fixed.note = "fixed by the update";
    fixed.isDefault = true;
    // Goes straight to the table, so the store knows nothing of this change until it is recorded
    // below.
    LineTypeTable::update(fixed, db());
    LineTypeTable::setLibraryLists("Default", "default.id", carbon.uuid, db());
    auto added = LineType::fromDescriptiveString("O", std::nullopt, IonType::cation);
    LineTypeTable::insert(added, db());
    auto gone = LineType::fromDescriptiveString("N", std::nullopt, IonType::cation);
    // The nitrogen type never had a row. It is added to the earlier reading only, so the
    // comparison sees it as deleted.
    const auto changes = LineTypeChanges::between(
        [&] {
            auto rows = before;
            rows.push_back(gone);
            return rows;
        }(),
        LineTypeTable::allItems(db()));
    EXPECT_EQ(changes.changed.at(sodium.uuid), lineTypeFieldSet({LineTypeField::note, LineTypeField::isDefault}));
    // Carbon is listed with an empty field set: no edit of it is refused for that, yet its windows
    // are still told.
    EXPECT_TRUE(changes.changed.at(carbon.uuid).none()) << "the lists changed, no field";
    EXPECT_TRUE(changes.changed.at(added.uuid).none()) << "a new row, which nobody read before";
    EXPECT_EQ(changes.deleted, std::vector<platform::UUID>{gone.uuid});

    std::vector<platform::UUID> heard;
    const auto token = platform::NotificationCenter::defaultCenter().addObserver(
        lineTypeDidChangeNotification, [&](const platform::Notification& n) {
            heard.push_back(std::any_cast<platform::UUID>(n.userInfo.at("uuid")));
        });
    // Recording and posting are separate steps. Recording makes the store check edits against the
    // changes and sends nothing; posting sends the notices and belongs after the commit.
    recordLineTypeChanges(database(), changes);
    executor->runUntilIdle();
    EXPECT_TRUE(heard.empty()) << "recorded before the commit: nothing to show yet";
    postLineTypeChanges(database(), changes, LineTypeWriter::program);
    executor->runUntilIdle();
    // Four rows are announced: the changed one, the one with new lists, the added one and the
    // deleted one.
    EXPECT_EQ(std::set<platform::UUID>(heard.begin(), heard.end()),
              (std::set<platform::UUID>{sodium.uuid, carbon.uuid, added.uuid, gone.uuid}));

    // The window that read before: its edit of a changed field is refused, of another one kept.
    auto stale = earlier.value;
    stale.note = "the window's own note";
    stale.shortName = "Na";
    // The edit changes note and shortName, and only note is in conflict. It is refused as a whole;
    // the rename passes when it is sent alone below.
    EXPECT_THROW(writeLineTypeEdit(database(), earlier.value, stale, earlier.revision),
                 referencedatabase::ReferenceDatabaseError);
    EXPECT_EQ(read().note, "fixed by the update");
    auto renamed = earlier.value;
    renamed.shortName = "Na";
    EXPECT_TRUE(writeLineTypeEdit(database(), earlier.value, renamed, earlier.revision));
    EXPECT_EQ(read().shortName, "Na");
    EXPECT_EQ(read().note, "fixed by the update");
    EXPECT_TRUE(read().isDefault);
    auto back = gone;
    back.shortName = "from a window that showed it";
    // The recorded deletion is what refuses this edit, although the UUID was never in the table.
    EXPECT_THROW(writeLineTypeEdit(database(), gone, back, earlier.revision), referencedatabase::ReferenceDatabaseError)
        << "a deleted type stays gone";
    EXPECT_FALSE(containsLineType(database(), gone.uuid));
}

} // namespace
} // namespace chemistry::testing
