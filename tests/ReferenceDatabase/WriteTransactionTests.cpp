#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <functional>
#include <optional>
#include <stdexcept>
#include <thread>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "Platform/Concurrency/Executor.hpp"
#include "ReferenceDatabase/Savepoint.hpp"
#include "ReferenceDatabase/WriteAheadLog.hpp"
#include "ReferenceDatabase/WriteTransaction.hpp"
#include "ReferenceDatabaseFixture.hpp"
#include "ThreadExecutor.hpp"

namespace {

using referencedatabase::Connection;
using referencedatabase::ReferenceDatabaseError;

class WriteTransactionTest : public testsupport::DatabaseFileTest {
protected:
    void SetUp() override {
        DatabaseFileTest::SetUp();
        exec("CREATE TABLE \"Row\" (\"name\" TEXT NOT NULL)");
    }
    void insert(const std::string& name) {
        referencedatabase::Statement statement(db(), "INSERT INTO \"Row\" (\"name\") VALUES (?)");
        statement.bindAll(name);
        statement.run();
    }
    std::int64_t rows() { return integer("SELECT count(*) FROM \"Row\""); }
};

// What follows a write (a stamp, a notice) runs once the outermost write transaction commits,
// and never for a write that the transaction, or its own savepoint, took back.
TEST_F(WriteTransactionTest, ActionsFollowTheOutermostCommitOnly) {
    struct Case {
        const char* name;
        bool innerFails;
        bool outerFails;
        std::vector<std::string> ran;
        std::int64_t rows;
    };
    const std::vector<Case> cases{
        {"both commit", false, false, {"inner", "outer"}, 2},
        {"the caller's transaction rolls back", false, true, {}, 0},
        {"the inner savepoint rolls back, the caller goes on", true, false, {"outer"}, 1},
    };
    for (const auto& c : cases) {
        exec("DELETE FROM \"Row\"");
        std::vector<std::string> ran;
        std::vector<std::string> seenBeforeCommit;
        try {
            referencedatabase::inWriteTransaction(db(), [&] {
                try {
                    referencedatabase::inWriteTransaction(db(), [&] {
                        insert("inner");
                        referencedatabase::afterCommit(db(), [&] { ran.push_back("inner"); });
                        if (c.innerFails) throw std::runtime_error("inner");
                    });
                } catch (const std::runtime_error&) {
                }
                insert("outer");
                referencedatabase::afterCommit(db(), [&] { ran.push_back("outer"); });
                seenBeforeCommit = ran;
                if (c.outerFails) throw std::runtime_error("outer");
            });
        } catch (const std::runtime_error&) {
        }
        EXPECT_TRUE(seenBeforeCommit.empty()) << c.name << ": nothing runs before the commit";
        EXPECT_EQ(ran, c.ran) << c.name;
        EXPECT_EQ(rows(), c.rows) << c.name;
        EXPECT_FALSE(referencedatabase::inTransaction(db())) << c.name;
    }
    // Outside a transaction an action runs at once.
    bool now = false;
    referencedatabase::afterCommit(db(), [&] { now = true; });
    EXPECT_TRUE(now);
}

// A write of a database busy with another connection's write waits its turn (the busy timeout),
// and one that waited too long is refused in words that name what was not written, without SQL.
TEST_F(WriteTransactionTest, ABusyWriteIsRefusedInWordsAndWritesNothing) {
    sqlite3_busy_timeout(db().getHandle(), 50);
    auto other = referencedatabase::openConnection(*database().databaseURL(), false, false);
    referencedatabase::execute(*other, "BEGIN IMMEDIATE");
    std::string reason;
    try {
        referencedatabase::write(database(), "the material \"Olivine\"", [&](Connection&) { insert("Olivine"); });
    } catch (const ReferenceDatabaseError& error) {
        reason = error.what();
    }
    EXPECT_NE(reason.find("so the material \"Olivine\" was not written"), std::string::npos) << reason;
    EXPECT_EQ(reason.find("INSERT"), std::string::npos) << reason;
    referencedatabase::execute(*other, "ROLLBACK");
    EXPECT_EQ(rows(), 0);

    // Any other SQLite failure says what was not written and why, again without SQL.
    try {
        referencedatabase::write(database(), "the material \"Olivine\"", [&](Connection& c) {
            referencedatabase::execute(c, "INSERT INTO \"Row\" (\"name\") VALUES (NULL)");
        });
        FAIL() << "the write must fail";
    } catch (const ReferenceDatabaseError& error) {
        reason = error.what();
    }
    EXPECT_NE(reason.find("The material \"Olivine\" was not written to the reference database (NOT NULL"),
              std::string::npos)
        << reason;
    EXPECT_EQ(reason.find("INSERT"), std::string::npos) << reason;
    EXPECT_EQ(rows(), 0);
}

// A write that waits for another connection's write lets go of the shared connection meanwhile:
// the other threads' reads (the windows') go on, and the write lands once the other commits.
TEST_F(WriteTransactionTest, AWaitingWriteHoldsNoOtherThreadBehindIt) {
    sqlite3_busy_timeout(db().getHandle(), 10'000);
    auto other = referencedatabase::openConnection(*database().databaseURL(), false, false);
    // Its commit waits, as an update's does, for the instant the waiting write looks for its turn.
    sqlite3_busy_timeout(other->getHandle(), 30'000);
    referencedatabase::execute(*other, "BEGIN IMMEDIATE");
    auto waiting = std::async(std::launch::async, [&] {
        referencedatabase::write(database(), "the row", [&](Connection&) { insert("waited"); });
    });
    ASSERT_EQ(waiting.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    const auto read = database().withConnection([&](Connection&) { return rows(); });
    EXPECT_EQ(read, 0);
    EXPECT_EQ(waiting.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout) << "still waiting";
    referencedatabase::execute(*other, "COMMIT");
    waiting.get();
    EXPECT_EQ(rows(), 1);
}

// The main thread never waits for another connection's write: under a hand-back its write is
// handed back before anything is written, naming what it was to write; refused in words once the
// turn did not come (or the user stopped waiting), and without a hand-back at once. A request
// that has committed a part is refused rather than handed back, which would write that part twice.
TEST_F(WriteTransactionTest, AWriteOnTheMainThreadIsHandedBackOrRefusedButNeverWaits) {
    const auto queue = std::make_shared<testsupport::ThreadMainQueue>();
    const auto previous = platform::installExecutors({queue, nullptr});
    sqlite3_busy_timeout(db().getHandle(), 10'000);
    auto other = referencedatabase::openConnection(*database().databaseURL(), false, false);
    using Way = referencedatabase::BusyWrites::Way;
    struct Case {
        const char* name;
        std::optional<Way> way;
        bool committedFirst;
        const char* outcome;
    };
    for (const auto& c : {Case{"handed back", Way::handBack, false, "handed back"},
                          Case{"refused", Way::refuse, false, "busy"},
                          Case{"no hand-back on the main thread", std::nullopt, false, "busy"},
                          Case{"a part committed first", Way::handBack, true, "busy"}}) {
        exec("DELETE FROM \"Row\"");
        std::optional<referencedatabase::BusyWrites> way;
        if (c.way) way.emplace(*c.way);
        if (c.committedFirst) referencedatabase::write(database(), "the first row", [&](Connection&) { insert("first"); });
        referencedatabase::execute(*other, "BEGIN IMMEDIATE");
        std::string outcome = "written";
        std::string named;
        const auto start = std::chrono::steady_clock::now();
        try {
            referencedatabase::write(database(), "the row", [&](Connection&) { insert("written"); });
        } catch (const referencedatabase::WriteMustWait& waits) {
            outcome = "handed back";
            named = waits.what;
            EXPECT_EQ(waits.path, *database().databaseURL()) << c.name;
        } catch (const ReferenceDatabaseError& error) {
            outcome = std::string(error.what()).find("busy with another write") != std::string::npos ? "busy" : error.what();
        }
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << c.name << ": it waited";
        referencedatabase::execute(*other, "ROLLBACK");
        EXPECT_EQ(outcome, c.outcome) << c.name;
        if (outcome == "handed back") EXPECT_EQ(named, "the row");
        EXPECT_EQ(rows(), c.committedFirst ? 1 : 0) << c.name;
    }
    platform::installExecutors(previous);
}

// The wait for the write lock answers free once the other connection commits, and stops at once
// when asked to or when its deadline passes.
TEST_F(WriteTransactionTest, TheWaitForTheWriteLockEndsFreeStoppedOrTimedOut) {
    auto other = referencedatabase::openConnection(*database().databaseURL(), false, false);
    // Its commit waits, as an update's does, for the instant the wait looks for its turn.
    sqlite3_busy_timeout(other->getHandle(), 30'000);
    using referencedatabase::WriteTurn;
    const auto path = *database().databaseURL();
    struct Case {
        const char* name;
        WriteTurn expected;
    };
    for (const auto& c : {Case{"the other commits", WriteTurn::free}, Case{"stopped", WriteTurn::stopped},
                          Case{"past the deadline", WriteTurn::timedOut}}) {
        referencedatabase::execute(*other, "BEGIN IMMEDIATE");
        std::stop_source stop;
        const auto deadline = std::chrono::steady_clock::now() +
                              (c.expected == WriteTurn::timedOut ? std::chrono::milliseconds(150) : std::chrono::seconds(10));
        auto waiting = std::async(std::launch::async, [&] { return referencedatabase::waitForWriteTurn(path, deadline, stop.get_token()); });
        EXPECT_EQ(waiting.wait_for(std::chrono::milliseconds(60)), std::future_status::timeout) << c.name;
        if (c.expected == WriteTurn::free) referencedatabase::execute(*other, "COMMIT");
        if (c.expected == WriteTurn::stopped) stop.request_stop();
        ASSERT_EQ(waiting.wait_for(std::chrono::seconds(3)), std::future_status::ready) << c.name;
        EXPECT_EQ(waiting.get(), c.expected) << c.name;
        if (c.expected != WriteTurn::free) referencedatabase::execute(*other, "ROLLBACK");
    }
}

} // namespace

namespace {

// Another connection that only reads holds no write of the main thread off: in the write-ahead
// log the write commits at once beside the reader, which goes on reading what it read; in a
// database that keeps its rollback journal (the switch is refused while the reader reads) the
// commit is refused at once, in words that say a reader holds it, and nothing is written.
TEST_F(WriteTransactionTest, AReaderOfAnotherConnectionHoldsNoCommitOnTheMainThread) {
    const auto queue = std::make_shared<testsupport::ThreadMainQueue>();
    const auto worker = std::make_shared<testsupport::ThreadExecutor>(2);
    const auto previous = platform::installExecutors({queue, worker});
    sqlite3_busy_timeout(db().getHandle(), 10'000);
    struct Case {
        const char* name;
        bool writeAheadLog;
        std::int64_t rows;
        const char* refusal;
    };
    for (const auto& c : {Case{"write-ahead log", true, 1, nullptr},
                          Case{"rollback journal", false, 0, "The reference database is being read by another "
                                                              "program, so the row was not written."}}) {
        exec("DELETE FROM \"Row\"");
        if (c.writeAheadLog)
            ASSERT_EQ(referencedatabase::useWriteAheadLog(db()), std::nullopt) << c.name;
        else
            exec("PRAGMA journal_mode = DELETE");
        auto reader = referencedatabase::openConnection(*database().databaseURL(), true, false);
        referencedatabase::execute(*reader, "BEGIN");
        const auto readerRows = [&] {
            referencedatabase::Statement count(*reader, "SELECT count(*) FROM \"Row\"");
            return count.scalarInt64().value_or(-1);
        };
        ASSERT_EQ(readerRows(), 0);
        if (!c.writeAheadLog)
            EXPECT_EQ(referencedatabase::useWriteAheadLog(db()), "the database is in use elsewhere") << c.name;

        std::string reason;
        try {
            referencedatabase::write(database(), "the row", [&](Connection&) { insert("written"); });
        } catch (const ReferenceDatabaseError& error) {
            reason = error.what();
        }
        EXPECT_EQ(readerRows(), 0) << c.name << ": the reader reads on as it began";
        referencedatabase::execute(*reader, "COMMIT");
        EXPECT_EQ(rows(), c.rows) << c.name;
        if (c.refusal)
            EXPECT_NE(reason.find(c.refusal), std::string::npos) << c.name << ": " << reason;
        else
            EXPECT_EQ(reason, "") << c.name;
        EXPECT_FALSE(referencedatabase::inTransaction(db())) << c.name;
    }
    platform::installExecutors(previous);
}

} // namespace
