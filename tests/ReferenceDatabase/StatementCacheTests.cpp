// The compiled statements a connection keeps for reuse: handed to one user at a time, given back
// reset and unbound, bounded, safe across threads, and finalised before the connection closes.

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ReferenceDatabase/ReferenceDatabaseFixture.hpp"
#include "ReferenceDatabase/Statement.hpp"
#include "ReferenceDatabase/StatementCache.hpp"

using namespace referencedatabase;

namespace {

// Each test drives the cache through Statement: constructing one takes the compiled statement for
// its SQL text out of the connection's cache, and its destructor puts it back. The inner braces in
// the tests therefore matter, because they end a Statement's life before the cache is examined or
// the same text is used again. The tests share a file database holding one table with the rows 1,
// 2 and 3, and judge reuse by the cache's size and the rows returned. The capacity test also calls
// the cache directly.
class StatementCacheTest : public testsupport::DatabaseFileTest {
protected:
    void SetUp() override {
        DatabaseFileTest::SetUp();
        exec("CREATE TABLE t (x INTEGER NOT NULL)");
        exec("INSERT INTO t (x) VALUES (1), (2), (3)");
    }
    // The bound threshold tells runs of one text apart: 1 gives 1, 2, 3 and 3 gives just 3. The
    // ORDER BY lets whole vectors be compared.
    static constexpr const char* fromX = "SELECT x FROM t WHERE x >= ? ORDER BY x";

    /// The rows' first column until the statement runs out.
    static std::vector<std::int64_t> rest(Statement& statement) {
        // Reading goes on from the current position, so a row already stepped to is left out:
        // after one step at threshold 1, the result is {2, 3}.
        std::vector<std::int64_t> values;
        while (statement.step()) values.push_back(statement.int64(0));
        return values;
    }

    /// How many of this process's open files are the database file.
    std::size_t openFilesOf(const std::filesystem::path& file) const {
        std::size_t count = 0;
        // If the directory cannot be opened, the error overload yields an end iterator and the
        // count is 0 instead of an exception.
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
            // Descriptors such as sockets and pipes link to names that are no real path; the
            // comparison then fails into this code and the entry isn't counted.
            std::error_code ignored;
            if (std::filesystem::equivalent(std::filesystem::read_symlink(entry.path(), ignored), file, ignored))
                ++count;
        }
        return count;
    }
};

TEST_F(StatementCacheTest, AStatementIsKeptWhileUnusedAndTakenOutWhileInUse) {
    { Statement(db(), "SELECT 7").step(); }
    EXPECT_EQ(db().statements().size(), 1u);
    {
        Statement again(db(), "SELECT 7");
        // The cache held one statement, so a size of 0 shows that this use took that one out.
        EXPECT_EQ(db().statements().size(), 0u);
        ASSERT_TRUE(again.step());
        EXPECT_EQ(again.int64(0), 7);
    }
    EXPECT_EQ(db().statements().size(), 1u);
}

TEST_F(StatementCacheTest, NestedUsesOfOneSQLTextRunIndependently) {
    Statement outer(db(), fromX);
    outer.bind(1, 1);
    ASSERT_TRUE(outer.step());
    EXPECT_EQ(outer.int64(0), 1);
    {
        // The outer statement is still in the middle of its rows, so this one needs a compiled
        // statement of its own; sharing would disturb the outer's binding and position.
        Statement inner(db(), fromX);
        inner.bind(1, 3);
        EXPECT_EQ(rest(inner), std::vector<std::int64_t>{3});
    }
    EXPECT_EQ(rest(outer), (std::vector<std::int64_t>{2, 3}));
}

TEST_F(StatementCacheTest, AStatementComesBackResetAndUnbound) {
    {
        Statement first(db(), fromX);
        first.bind(1, 2);
        ASSERT_TRUE(first.step()); // left in the middle of its rows
    }
    Statement unbound(db(), fromX);
    // Had the binding of 2 survived, this would give {2, 3}. An unbound parameter is NULL, and a
    // comparison with NULL is never true.
    EXPECT_TRUE(rest(unbound).empty()) << "x >= NULL selects nothing";
    // SQLite refuses to bind a statement that has been stepped and not reset, even one that has
    // run out of rows.
    unbound.reset();
    unbound.bind(1, 1);
    EXPECT_EQ(rest(unbound), (std::vector<std::int64_t>{1, 2, 3}));
}

// A statement kept in the middle of its rows would hold the file's read lock, and another
// connection could not write.
TEST_F(StatementCacheTest, AKeptStatementHoldsNoLockOnTheFile) {
    {
        Statement reading(db(), fromX);
        reading.bind(1, 1);
        ASSERT_TRUE(reading.step());
    }
    const auto other = openConnection(folder_ / "reference.sqlite");
    EXPECT_NO_THROW(execute(*other, "INSERT INTO t (x) VALUES (4)"));
    Statement count(db(), "SELECT count(*) FROM t");
    EXPECT_EQ(count.scalarInt64(), 4);
}

TEST_F(StatementCacheTest, AKeptStatementSeesColumnsAddedSinceItWasCompiled) {
    {
        Statement all(db(), "SELECT * FROM t");
        ASSERT_TRUE(all.step());
        EXPECT_EQ(all.columnCount(), 1);
    }
    exec("ALTER TABLE t ADD COLUMN y INTEGER NOT NULL DEFAULT 7");
    Statement all(db(), "SELECT * FROM t");
    ASSERT_TRUE(all.step());
    // Asked after the step, because SQLite recompiles an outdated statement when it is stepped;
    // before that, the count could still be the old one.
    EXPECT_EQ(all.columnCount(), 2);
    EXPECT_EQ(all.int64(1), 7);
}

TEST_F(StatementCacheTest, KeepsTheMostRecentlyUsedUpToItsCapacity) {
    auto& cache = db().statements();
    // Ten more distinct texts than fit, so "SELECT 0" to "SELECT 9" should have been dropped by
    // the end.
    const std::size_t count = cache.capacity() + 10;
    for (std::size_t i = 0; i < count; ++i) Statement(db(), "SELECT " + std::to_string(i)).step();
    EXPECT_EQ(cache.size(), cache.capacity());
    EXPECT_EQ(cache.take("SELECT 0"), nullptr);
    const std::string newest = "SELECT " + std::to_string(count - 1);
    auto* kept = cache.take(newest);
    ASSERT_NE(kept, nullptr);
    // Taken by hand, so no Statement destructor returns it; it goes back under the same text it
    // was taken with.
    cache.giveBack(newest, kept);
}

TEST_F(StatementCacheTest, ClosingAConnectionFinalisesItsStatementsAndClosesTheFile) {
    const auto file = folder_ / "reference.sqlite";
    // A baseline rather than 0, since the fixture's own connection may have the file open too.
    const auto before = openFilesOf(file);
    {
        const auto other = openConnection(file);
        Statement(*other, fromX).bind(1, 1).step();
        Statement(*other, "SELECT count(*) FROM t").step();
        EXPECT_EQ(other->statements().size(), 2u);
        EXPECT_GT(openFilesOf(file), before);
    }
    // SQLite keeps a connection's file open while any of its statements is unfinalised, so one
    // forgotten in the cache would show here as an extra descriptor.
    EXPECT_EQ(openFilesOf(file), before);
}

// Threads on one connection without holding its lock across their statements: none may be
// handed a statement another thread is binding or stepping.
TEST_F(StatementCacheTest, ThreadsSharingAConnectionNeverShareAStatement) {
    constexpr int threadCount = 8;
    constexpr int runs = 400;
    // One slot per thread, so the counts need no lock.
    std::vector<int> mismatches(threadCount, 0);
    {
        // The jthreads join when this block ends, before the counts are read below.
        std::vector<std::jthread> threads;
        for (int t = 0; t < threadCount; ++t)
            threads.emplace_back([&, t] {
                for (int i = 0; i < runs; ++i) {
                    // Unique across threads and runs, as runs stay below 100000: thread 3, run 5
                    // binds 300005. A value from another thread's binding cannot pass for this
                    // one's.
                    const std::int64_t value = t * 100000 + i;
                    Statement statement(db(), "SELECT ?");
                    statement.bind(1, value);
                    if (!statement.step() || statement.int64(0) != value) ++mismatches[t];
                }
            });
    }
    for (int t = 0; t < threadCount; ++t) EXPECT_EQ(mismatches[t], 0) << "thread " << t;
    // Each thread has at most one statement in use at a time, so eight are enough for this text
    // however the threads interleave.
    EXPECT_LE(db().statements().size(), static_cast<std::size_t>(threadCount));
}

TEST_F(StatementCacheTest, AFailedCompilationKeepsNothingAndNamesTheSQL) {
    try {
        Statement(db(), "SELECT x FROM missing");
        FAIL() << "compiled";
    } catch (const SQLiteResultError& error) {
        EXPECT_EQ(error.statementSQL(), std::optional<std::string>("SELECT x FROM missing"));
        EXPECT_NE(error.message().find("no such table: missing"), std::string::npos) << error.message();
        // 1 is SQLITE_ERROR, SQLite's general code for SQL it cannot compile.
        EXPECT_EQ(error.code(), 1);
    }
    EXPECT_EQ(db().statements().size(), 0u);
}

} // namespace
