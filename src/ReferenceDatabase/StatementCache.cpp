#include "ReferenceDatabase/StatementCache.hpp"

#include <sqlite3.h>

namespace referencedatabase {

namespace {

/// Holds the connection's recursive lock (none for a connection opened without one).
class Held {
public:
    explicit Held(::sqlite3* connection) : mutex_(sqlite3_db_mutex(connection)) { sqlite3_mutex_enter(mutex_); }
    ~Held() { sqlite3_mutex_leave(mutex_); }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;

private:
    ::sqlite3_mutex* mutex_;
};

} // namespace

StatementCache::StatementCache(::sqlite3* connection, std::size_t capacity)
    : connection_(connection), capacity_(capacity) {}

StatementCache::~StatementCache() { clear(); }

::sqlite3_stmt* StatementCache::take(std::string_view sql) {
    const Held held(connection_);
    const auto found = index_.find(sql);
    if (found == index_.end()) return nullptr;
    const auto entry = found->second;
    ::sqlite3_stmt* statement = entry->statement;
    index_.erase(found);
    entries_.erase(entry);
    return statement;
}

void StatementCache::giveBack(std::string sql, ::sqlite3_stmt* statement) noexcept {
    if (!statement) return;
    const Held held(connection_);
    // A statement left in the middle of its rows would keep the database's read lock (and a
    // write statement its transaction) until its next use; its failure was reported by its step.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (capacity_ == 0) {
        sqlite3_finalize(statement);
        return;
    }
    try {
        entries_.push_front({std::move(sql), statement});
        index_.emplace(entries_.front().sql, entries_.begin());
    } catch (...) {
        // Out of memory: the statement is simply not kept.
        if (!entries_.empty() && entries_.front().statement == statement) entries_.pop_front();
        sqlite3_finalize(statement);
        return;
    }
    while (entries_.size() > capacity_) evictOldest();
}

void StatementCache::evictOldest() noexcept {
    const auto oldest = std::prev(entries_.end());
    const auto [first, last] = index_.equal_range(oldest->sql);
    for (auto it = first; it != last; ++it)
        if (it->second == oldest) {
            index_.erase(it);
            break;
        }
    sqlite3_finalize(oldest->statement);
    entries_.erase(oldest);
}

void StatementCache::clear() noexcept {
    const Held held(connection_);
    index_.clear();
    for (const auto& entry : entries_) sqlite3_finalize(entry.statement);
    entries_.clear();
}

std::size_t StatementCache::size() const {
    const Held held(connection_);
    return entries_.size();
}

} // namespace referencedatabase
