#pragma once

#include <cstddef>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace referencedatabase {

/// The compiled statements of one connection kept for reuse, keyed by their SQL text, so that a
/// lookup or a row write run again does not parse and plan its SQL again.
///
/// A statement is taken out of the cache while it is in use and comes back when its user is
/// done with it, reset and with its bindings cleared: one compiled statement never serves two
/// users at once (the nested use of one SQL text compiles a second statement), and a statement
/// in the cache holds no read or write lock on the database. At most `capacity` statements are
/// kept; beyond that the least recently returned one is finalised.
///
/// Thread safety: every operation holds the connection's own (recursive) lock, the lock that
/// serialises the connection's other calls, so threads sharing the connection may take and
/// return statements at any time. The owner empties the cache before it closes the connection.
class StatementCache {
public:
    static constexpr std::size_t defaultCapacity = 128;

    explicit StatementCache(::sqlite3* connection, std::size_t capacity = defaultCapacity);
    /// Finalises every kept statement.
    ~StatementCache();
    StatementCache(const StatementCache&) = delete;
    StatementCache& operator=(const StatementCache&) = delete;

    /// A kept statement compiled from exactly this SQL text, now owned by the caller; null when
    /// none is free.
    ::sqlite3_stmt* take(std::string_view sql);
    /// Resets the statement, clears its bindings and keeps it for the next user of its SQL text.
    void giveBack(std::string sql, ::sqlite3_stmt* statement) noexcept;
    /// Finalises every kept statement.
    void clear() noexcept;

    /// Number of statements kept (not those in use).
    std::size_t size() const;
    std::size_t capacity() const noexcept { return capacity_; }

private:
    struct Entry {
        std::string sql;
        ::sqlite3_stmt* statement;
    };
    using Entries = std::list<Entry>;

    void evictOldest() noexcept;

    ::sqlite3* connection_;
    std::size_t capacity_;
    Entries entries_; // most recently returned first
    // Keys view the SQL texts of `entries_`, whose nodes never move.
    std::unordered_multimap<std::string_view, Entries::iterator> index_;
};

} // namespace referencedatabase
