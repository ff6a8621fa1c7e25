#include "ReferenceDatabase/WriteTransaction.hpp"

#include <sqlite3.h>

#include <cctype>
#include <chrono>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "Platform/Concurrency/Executor.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "ReferenceDatabase/ConnectionYield.hpp"
#include "ReferenceDatabase/Savepoint.hpp"
#include "ReferenceDatabase/Statement.hpp"

namespace referencedatabase {

namespace {

const platform::Logger& logger() {
    static const platform::Logger instance("ReferenceDatabase", "WriteTransaction");
    return instance;
}

using Actions = std::vector<std::function<void()>>;

/// What one level of a write transaction (the transaction, or a savepoint of it) collected: what
/// follows the outermost commit, and what undoes its effects outside the database on a rollback.
struct LevelActions {
    Actions committed;
    Actions undo;
};

/// The open levels of each connection's write transaction, outermost first. A connection is used
/// by one thread at a time (its lock); the map itself is shared by every connection.
class Levels {
    template <typename F> auto with(F&& body) {
        const std::lock_guard lock(mutex_);
        return body(levels_);
    }

public:
    void push(const Connection& connection) { with([&](auto& all) { all[&connection].emplace_back(); }); }
    /// The innermost level's actions, the level taken off.
    LevelActions pop(const Connection& connection) {
        return with([&](auto& all) {
            const auto found = all.find(&connection);
            auto actions = std::move(found->second.back());
            found->second.pop_back();
            if (found->second.empty()) all.erase(found);
            return actions;
        });
    }
    /// Adds the action to the innermost level; false without one.
    bool add(const Connection& connection, std::function<void()>& action, bool undo) {
        return with([&](auto& all) {
            const auto found = all.find(&connection);
            if (found == all.end()) return false;
            (undo ? found->second.back().undo : found->second.back().committed).push_back(std::move(action));
            return true;
        });
    }
    bool open(const Connection& connection) {
        return with([&](auto& all) { return all.contains(&connection); });
    }

private:
    std::mutex mutex_;
    std::map<const Connection*, std::vector<LevelActions>> levels_;
};

Levels& levels() {
    static Levels instance;
    return instance;
}

/// Undoes, latest first.
void undo(Actions& actions) {
    for (auto action = actions.rbegin(); action != actions.rend(); ++action) (*action)();
}

/// One level for the time of a write transaction or its savepoint: rolled back (its undo run, what
/// it collected dropped) unless ended.
class CommitLevel {
public:
    explicit CommitLevel(Connection& connection) : connection_(connection) { levels().push(connection_); }
    ~CommitLevel() {
        if (ended_) return;
        auto actions = levels().pop(connection_);
        undo(actions.undo);
    }
    CommitLevel(const CommitLevel&) = delete;
    CommitLevel& operator=(const CommitLevel&) = delete;

    /// The level's actions, taken off it.
    LevelActions end() {
        ended_ = true;
        return levels().pop(connection_);
    }

private:
    Connection& connection_;
    bool ended_ = false;
};

bool busy(const std::exception& error) {
    const auto* failure = dynamic_cast<const SQLiteResultError*>(&error);
    return failure && ((failure->code() & 0xff) == SQLITE_BUSY || (failure->code() & 0xff) == SQLITE_LOCKED);
}

/// The connection's busy timeout, in milliseconds.
int busyTimeout(Connection& connection) {
    Statement statement(connection, "PRAGMA busy_timeout");
    return static_cast<int>(statement.scalarInt64().value_or(0));
}

/// The statement without the busy wait; the connection keeps its timeout for everything else
/// (the reads of the windows meanwhile).
void executeAtOnce(Connection& connection, const char* sql, int timeout) {
    sqlite3_busy_timeout(connection.getHandle(), 0);
    try {
        execute(connection, sql);
    } catch (...) {
        sqlite3_busy_timeout(connection.getHandle(), timeout);
        throw;
    }
    sqlite3_busy_timeout(connection.getHandle(), timeout);
}

/// The innermost way of the calling thread's busy writes (`BusyWrites`), if any.
thread_local BusyWrites* currentWay = nullptr;

bool onMainThread() {
    const auto queue = platform::installedMainQueue();
    return queue && queue->isMainThread();
}

void beginAtOnce(Connection& connection, int timeout) { executeAtOnce(connection, "BEGIN IMMEDIATE", timeout); }

/// COMMIT. The reference database logs ahead, and no reader holds a commit off; one that keeps a
/// rollback journal (it could not be switched) makes the commit wait until every other connection's
/// read has ended. The main thread does not wait for that: the write is refused at once.
void commit(Connection& connection) {
    if (onMainThread())
        executeAtOnce(connection, "COMMIT", busyTimeout(connection));
    else
        execute(connection, "COMMIT");
}

/// BEGIN IMMEDIATE, waiting up to the connection's busy timeout while another connection writes.
/// The wait runs with the connection's lock let go, so that no other thread waits behind it. The
/// main thread never waits here: under a `BusyWrites` it hands the write back (or refuses it), and
/// without one it refuses it at once. The write begins once the lock was found free.
void beginImmediate(Connection& connection) {
    const int timeout = busyTimeout(connection);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout);
    const char* file = sqlite3_db_filename(connection.getHandle(), "main");
    const std::string path = file ? file : "";
    for (;;) {
        try {
            beginAtOnce(connection, timeout);
            return;
        } catch (const std::exception& error) {
            if (!busy(error) || path.empty()) throw;
            if (auto* way = currentWay) {
                // Once a part of the asked-for change is written, the rest is refused in words
                // rather than asked again, which would write that part twice.
                if (way->way() == BusyWrites::Way::refuse || way->committed()) throw;
                throw WriteMustWait{path, way->deadline().value_or(deadline), {}};
            }
            if (onMainThread()) {
                logger().warning("The reference database is busy with another write: a write on the main thread "
                                 "that nothing waits for is refused");
                throw;
            }
            if (std::chrono::steady_clock::now() >= deadline) throw;
            bool free = false;
            {
                // A worker's (or a tool's) write waits where it is, up to the busy timeout; a quit
                // (the task group's stop) ends the wait.
                const ConnectionYield yield(connection);
                const auto workers = platform::installedWorkerExecutor();
                free = waitForWriteTurn(path, deadline, workers ? workers->stopToken() : std::stop_token{}) ==
                       WriteTurn::free;
            }
            if (!free) throw;
        }
    }
}

} // namespace

BusyWrites::BusyWrites(Way way, std::optional<std::chrono::steady_clock::time_point> deadline)
    : way_(way), deadline_(deadline), outer_(currentWay) {
    currentWay = this;
}

BusyWrites::~BusyWrites() { currentWay = outer_; }

WriteTurn waitForWriteTurn(const std::string& path, std::chrono::steady_clock::time_point deadline,
                           std::stop_token stop) {
    ConnectionPointer probe;
    try {
        probe = openConnection(path, false, false);
    } catch (const std::exception&) {
        return WriteTurn::free; // the write itself says what fails
    }
    const ConnectionLock lock(*probe);
    // Short busy waits, so that a stop is seen within a few milliseconds.
    sqlite3_busy_timeout(probe->getHandle(), 20);
    while (!stop.stop_requested() && std::chrono::steady_clock::now() < deadline) {
        try {
            execute(*probe, "BEGIN IMMEDIATE");
            execute(*probe, "ROLLBACK");
            return WriteTurn::free;
        } catch (const std::exception& error) {
            if (!busy(error)) return WriteTurn::free;
        }
    }
    return stop.stop_requested() ? WriteTurn::stopped : WriteTurn::timedOut;
}

bool inTransaction(Connection& connection) { return sqlite3_get_autocommit(connection.getHandle()) == 0; }

void inWriteTransaction(Connection& connection, const std::function<void()>& body) {
    if (inTransaction(connection)) {
        CommitLevel level(connection);
        inSavepoint(connection, body);
        auto actions = level.end();
        // Into the enclosing level; in a caller's transaction of its own making, whose commit and
        // rollback are not seen here, the actions follow the savepoint.
        for (auto& action : actions.committed)
            if (!levels().add(connection, action, false)) action();
        for (auto& action : actions.undo) levels().add(connection, action, true);
        return;
    }
    Actions actions;
    beginImmediate(connection);
    try {
        // Undone (before the ROLLBACK below) when the body or the COMMIT fails.
        CommitLevel level(connection);
        body();
        commit(connection);
        for (auto* way = currentWay; way; way = way->outer_) way->committed_ = true;
        actions = level.end().committed;
    } catch (...) {
        try {
            if (inTransaction(connection)) execute(connection, "ROLLBACK");
        } catch (const std::exception&) {
            // A failed COMMIT may have ended the transaction already.
        }
        throw;
    }
    for (auto& action : actions) action();
}

void afterCommit(Connection& connection, std::function<void()> action) {
    if (!inTransaction(connection) || !levels().add(connection, action, false)) action();
}

void onRollback(Connection& connection, std::function<void()> undo) {
    if (inTransaction(connection)) levels().add(connection, undo, true);
}

bool inWriteTransactionLevel(Connection& connection) { return levels().open(connection); }

bool isBusy(const ReferenceDatabaseError& error) {
    const auto primary = error.code() & 0xff;
    return error.kind() == ReferenceDatabaseError::Kind::sqliteError && (primary == SQLITE_BUSY || primary == SQLITE_LOCKED);
}

ReferenceDatabaseError wordedWriteError(const ReferenceDatabaseError& error, const std::string& what) {
    // Only a commit is held off by a reader; a write that cannot begin meets another write.
    if (isBusy(error) && error.statementSQL() == "COMMIT")
        return ReferenceDatabaseError::unknown("The reference database is being read by another program, so " + what +
                                               " was not written. Nothing was changed; try again once it has "
                                               "finished reading.");
    if (isBusy(error))
        return ReferenceDatabaseError::unknown("The reference database is busy with another write (such as an update "
                                               "of the database), so " +
                                               what + " was not written. Nothing was changed; try again in a moment.");
    if (error.kind() == ReferenceDatabaseError::Kind::sqliteError && (error.code() & 0xff) == SQLITE_READONLY)
        return ReferenceDatabaseError::unknown("The reference database may only be read (it lies where the program "
                                               "cannot write, such as a folder without write permission), so " +
                                               what + " was not written. Nothing was changed.");
    if (error.kind() != ReferenceDatabaseError::Kind::sqliteError) return error;
    logger().error("A write of {} failed: {} (SQLite error {}{}{})", what, error.message(), error.code(),
                   error.statementSQL() ? ", in " : "", error.statementSQL().value_or(""));
    auto text = what + " was not written to the reference database (" + error.message() + "). Nothing was changed.";
    text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return ReferenceDatabaseError::unknown(std::move(text));
}

} // namespace referencedatabase
