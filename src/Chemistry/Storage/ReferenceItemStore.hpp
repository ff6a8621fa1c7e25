#pragma once

// The process-wide storage state of one kind of chemistry item kept in the reference database:
// the database handle, the table functions that read and write the item's table (from the
// start the reference database's own, so no set-up order changes what a failure says), and the
// cache of items found or saved. Each value sits behind the chemistry model's global lock; the
// database itself is used outside it.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "Chemistry/Concurrency/Synchronized.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "ReferenceDatabase/ReferenceDatabase.hpp"
#include "ReferenceDatabase/ReferenceDatabaseError.hpp"

namespace chemistry {

template <typename Item, typename Table>
class ReferenceItemStore {
public:
    /// `table` holds the functions of the reference database's table behind the kind.
    explicit ReferenceItemStore(Table table) : defaultTable_(table) {
        connection_.modify([&](Connection& c) { c.table = std::move(table); });
    }

    std::shared_ptr<referencedatabase::ReferenceDatabase> database() const { return connection_.get().database; }
    void setDatabase(std::shared_ptr<referencedatabase::ReferenceDatabase> database) {
        connection_.modify([&](Connection& c) { c.database = std::move(database); });
    }
    /// Replaces the table functions (tests stand in for the table with functions of their own);
    /// none restores the reference database's.
    void setTable(std::optional<Table> table) {
        connection_.modify([&](Connection& c) { c.table = table ? std::move(*table) : defaultTable_; });
    }

    /// The table functions in use.
    Table table() const { return connection_.get().table; }

    /// The database with its table functions; none without a database.
    std::optional<std::pair<std::shared_ptr<referencedatabase::ReferenceDatabase>, Table>> open() const {
        auto c = connection_.get();
        if (!c.database) return std::nullopt;
        return std::pair{std::move(c.database), std::move(c.table)};
    }

    /// Copies only the entry asked for, under the lock: lists look items up one by one, often.
    std::optional<Item> cached(const platform::UUID& uuid) const {
        return cache_.modify([&](const std::map<platform::UUID, Item>& items) -> std::optional<Item> {
            if (const auto found = items.find(uuid); found != items.end()) return found->second;
            return std::nullopt;
        });
    }
    /// Stores or replaces one entry in one hold of the lock.
    void store(const platform::UUID& uuid, const Item& item) {
        cache_.modify([&](auto& items) { items.insert_or_assign(uuid, item); });
    }
    std::map<platform::UUID, Item> cache() const { return cache_.get(); }
    void clearCache() { cache_.set({}); }

private:
    struct Connection {
        std::shared_ptr<referencedatabase::ReferenceDatabase> database;
        Table table;
    };

    const Table defaultTable_;
    GlobalLockBox<Connection> connection_;
    mutable GlobalLockBox<std::map<platform::UUID, Item>> cache_; // mutable for the locked reads of cached()
};

} // namespace chemistry
