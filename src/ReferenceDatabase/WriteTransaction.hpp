#pragma once

// A write of several statements as one transaction that waits its turn. SQLite gives no busy
// wait to a connection that already reads when it asks to write (it could deadlock with the
// writer it waits for), so a write that reads first and then writes fails at once while another
// connection (an update) writes. Taking the write lock first, with BEGIN IMMEDIATE, makes the
// connection's busy timeout apply; inside a caller's transaction the write is a savepoint of it.
//
// What follows a write (its stamps, its notices) must follow only what stays written: a write
// inside a caller's transaction is undone when that transaction rolls back. `afterCommit` keeps
// such an action until the outermost write transaction commits, and drops it when the
// transaction, or the savepoint it was added in, rolls back; `onRollback` undoes what a write did
// at once outside the database when its transaction rolls back.
//
//     inWriteTransaction(c, [&] {
//         MaterialTable::insert(material, c);
//         afterCommit(c, [uuid] { post(uuid); });   // only once the material is committed
//     });

#include <chrono>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <type_traits>

#include "ReferenceDatabase/Connection.hpp"
#include "ReferenceDatabase/ReferenceDatabase.hpp"
#include "ReferenceDatabase/ReferenceDatabaseError.hpp"

namespace referencedatabase {

/// Whether the connection is inside a transaction (its own or a savepoint's).
bool inTransaction(Connection& connection);

/// Runs `body()` as one immediate transaction (committed when it returns, rolled back when it
/// throws) or, inside a caller's transaction, a savepoint of it. Fails with the SQLite error
/// (busy past the timeout, a failed commit) after rolling back.
void inWriteTransaction(Connection& connection, const std::function<void()>& body);

/// Runs `action` once the outermost write transaction the connection is in has committed; at once
/// when the connection is in none of `inWriteTransaction`'s. Dropped when that transaction, or
/// the savepoint of it in which it was added, rolls back. Needs the connection's lock; `action`
/// runs with it held and must not throw.
void afterCommit(Connection& connection, std::function<void()> action);

/// Runs `undo` when the write transaction the connection is in, or the savepoint of it in which it
/// was added, rolls back: for what a write did outside the database (a revision it stamped). Dropped
/// once the outermost transaction commits, and outside one of `inWriteTransaction`'s. Needs the
/// connection's lock; must not throw.
void onRollback(Connection& connection, std::function<void()> undo);

/// Whether the connection is inside one of `inWriteTransaction`'s transactions, whose commit
/// runs what `afterCommit` was given.
bool inWriteTransactionLevel(Connection& connection);

/// How the calling thread's writes that find the database busy with another connection's write
/// go on while this lives (innermost first). A write asked on the main thread runs under one:
/// `handBack` throws `WriteMustWait` before anything is written, so that the one who asked waits
/// off the main thread and asks again; `refuse` fails at once with the busy error (the turn did not
/// come in time, or the user stopped waiting), which the write's refusal puts in words. Once a
/// transaction committed under it, a later busy write of the same request is refused.
class BusyWrites {
public:
    enum class Way { handBack, refuse };
    explicit BusyWrites(Way way, std::optional<std::chrono::steady_clock::time_point> deadline = std::nullopt);
    ~BusyWrites();
    BusyWrites(const BusyWrites&) = delete;
    BusyWrites& operator=(const BusyWrites&) = delete;

    Way way() const noexcept { return way_; }
    /// The deadline of the first turn, kept over the turns asked again (none: the busy timeout).
    const std::optional<std::chrono::steady_clock::time_point>& deadline() const noexcept { return deadline_; }
    /// Whether a write transaction committed under it.
    bool committed() const noexcept { return committed_; }

private:
    friend void inWriteTransaction(Connection&, const std::function<void()>&);
    Way way_;
    std::optional<std::chrono::steady_clock::time_point> deadline_;
    BusyWrites* outer_;
    bool committed_ = false;
};

/// How a wait for the database's write lock ended.
enum class WriteTurn { free, stopped, timedOut };

/// Waits, on a connection of its own, until the write lock of the database at `path` is free
/// (taken and let go at once), the stop is requested or the deadline passed. Blocks: run it on a
/// worker of the application's task group with the task's stop token.
WriteTurn waitForWriteTurn(const std::string& path, std::chrono::steady_clock::time_point deadline,
                           std::stop_token stop);

/// Whether the error is that of a database busy with another connection's write.
bool isBusy(const ReferenceDatabaseError& error);

/// The refusal of a write, in words and without SQL text: `what` (such as "the material
/// \"Olivine\"") was not written, and why.
ReferenceDatabaseError wordedWriteError(const ReferenceDatabaseError& error, const std::string& what);

/// Runs `body(Connection&)` on the database's connection, held and locked, as one write
/// transaction (above): it waits its turn while another connection writes, and a failure is
/// thrown as a ReferenceDatabaseError saying in words that `what` was not written. Every write
/// of the database goes so (or through the type store, which does the same).
template <typename F>
auto write(const ReferenceDatabase& database, const std::string& what, F&& body)
    -> std::invoke_result_t<F, Connection&> {
    using Result = std::invoke_result_t<F, Connection&>;
    try {
        return database.withConnection([&](Connection& c) -> Result {
            if constexpr (std::is_void_v<Result>) {
                inWriteTransaction(c, [&] { body(c); });
            } else {
                std::optional<Result> result;
                inWriteTransaction(c, [&] { result.emplace(body(c)); });
                return std::move(*result);
            }
        });
    } catch (const ReferenceDatabaseError& error) {
        throw wordedWriteError(error, what);
    } catch (WriteMustWait& waits) {
        if (waits.what.empty()) waits.what = what;
        throw;
    }
}

/// Deletes the table's row of the UUID as such a write.
template <ReferenceDatabaseTable T>
void deleteRow(const ReferenceDatabase& database, const platform::UUID& id, const std::string& what) {
    write(database, what, [&](Connection& c) { T::delete_(id, c); });
}

/// Updates the table's row of the item's UUID, or inserts the item, as such a write.
template <ReferenceDatabaseTable T>
void saveRow(const ReferenceDatabase& database, const typename T::Item& item, const std::string& what) {
    write(database, what, [&](Connection& c) {
        if (T::containsItem(item, c))
            T::update(item, c);
        else
            T::insert(item, c);
    });
}

} // namespace referencedatabase
