#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <functional>
#include <stdexcept>
#include <thread>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "Platform/Concurrency/AnsweringWait.hpp"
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

// A write on the main thread that finds the database busy waits on a worker: the main thread
// keeps answering meanwhile (it reads the database, it hears that the write waits), the write
// lands once the other connection commits, and a wait the user stops writes nothing.
TEST_F(WriteTransactionTest, AWriteOnTheMainThreadWaitsOnAWorkerWhileTheMainThreadAnswers) {
    const auto queue = std::make_shared<testsupport::ThreadMainQueue>();
    const auto worker = std::make_shared<testsupport::ThreadExecutor>(2);
    const auto previous = platform::installExecutors({queue, worker});
    sqlite3_busy_timeout(db().getHandle(), 10'000);
    auto other = referencedatabase::openConnection(*database().databaseURL(), false, false);

    struct Case {
        const char* name;
        bool userStops;
        std::int64_t rows;
    };
    for (const auto& c : {Case{"the other commits", false, 1}, Case{"the user stops waiting", true, 0}}) {
        exec("DELETE FROM \"Row\"");
        referencedatabase::execute(*other, "BEGIN IMMEDIATE");
        std::vector<std::string> said;
        std::int64_t readMeanwhile = -1;
        const auto loop = platform::installAnsweringLoop(
            [&](const std::string& text, const std::function<bool()>& finished, const std::function<void()>& stop) {
                said.push_back(text);
                const auto start = std::chrono::steady_clock::now();
                bool ended = false;
                while (!finished() && std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
                    queue->drain();
                    if (!ended && std::chrono::steady_clock::now() - start > std::chrono::milliseconds(100)) {
                        // The main thread answers: it reads, and then the other writer ends.
                        readMeanwhile = rows();
                        if (c.userStops)
                            stop();
                        else
                            referencedatabase::execute(*other, "COMMIT");
                        ended = true;
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
                queue->drain();
            });
        std::string reason = "not refused";
        try {
            referencedatabase::write(database(), "the row", [&](Connection&) { insert("written"); });
        } catch (const ReferenceDatabaseError& error) {
            reason = error.what();
        }
        platform::installAnsweringLoop(loop);
        if (c.userStops) referencedatabase::execute(*other, "ROLLBACK");
        ASSERT_EQ(said.size(), 1u) << c.name;
        EXPECT_NE(said[0].find("Waiting for the reference database"), std::string::npos) << c.name;
        EXPECT_EQ(readMeanwhile, 0) << c.name << ": the main thread read while the write waited";
        EXPECT_EQ(rows(), c.rows) << c.name;
        EXPECT_EQ(reason.find("was not written") == std::string::npos, !c.userStops) << c.name << ": " << reason;
    }
    platform::installExecutors(previous);
}

} // namespace

namespace {

// Another connection that only reads holds no write of the main thread off: in the write-ahead
// log the write commits at once beside the reader, which goes on reading what it read; in a
// database that keeps its rollback journal (the switch is refused while the reader reads) the
// commit is refused at once, in words that say a reader holds it, and nothing is written. No note
// says that the write waits: it never waits.
TEST_F(WriteTransactionTest, AReaderOfAnotherConnectionHoldsNoCommitOnTheMainThread) {
    const auto queue = std::make_shared<testsupport::ThreadMainQueue>();
    const auto worker = std::make_shared<testsupport::ThreadExecutor>(2);
    const auto previous = platform::installExecutors({queue, worker});
    std::vector<std::string> said;
    const auto loop = platform::installAnsweringLoop(
        [&](const std::string& text, const std::function<bool()>&, const std::function<void()>&) { said.push_back(text); });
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
    EXPECT_TRUE(said.empty());
    platform::installAnsweringLoop(loop);
    platform::installExecutors(previous);
}

} // namespace
