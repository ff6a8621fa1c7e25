#pragma once

// The process-wide storage state of one kind of chemistry item kept in the reference database:
// the database handle, the table functions that read and write the item's table, and the cache
// of items found or saved. Each value sits behind the chemistry model's global lock; the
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
    /// `tableName` names the table in the error of a database without table functions.
    explicit ReferenceItemStore(std::string tableName) : tableName_(std::move(tableName)) {}

    std::shared_ptr<referencedatabase::ReferenceDatabase> database() const { return connection_.get().database; }
    void setDatabase(std::shared_ptr<referencedatabase::ReferenceDatabase> database) {
        connection_.modify([&](Connection& c) { c.database = std::move(database); });
    }
    void setTable(std::optional<Table> table) {
        connection_.modify([&](Connection& c) { c.table = std::move(table); });
    }

    /// The database with its table functions; none without a database. A database whose table
    /// functions were never installed is a ReferenceDatabaseError.
    std::optional<std::pair<std::shared_ptr<referencedatabase::ReferenceDatabase>, Table>> open() const {
        auto c = connection_.get();
        if (!c.database) return std::nullopt;
        if (!c.table)
            throw referencedatabase::ReferenceDatabaseError::unknown("The reference database has no " + tableName_ +
                                                                     " table.");
        return std::pair{std::move(c.database), std::move(*c.table)};
    }

    std::optional<Item> cached(const platform::UUID& uuid) const {
        const auto items = cache_.get();
        if (const auto found = items.find(uuid); found != items.end()) return found->second;
        return std::nullopt;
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
        std::optional<Table> table;
    };

    std::string tableName_;
    GlobalLockBox<Connection> connection_;
    GlobalLockBox<std::map<platform::UUID, Item>> cache_;
};

} // namespace chemistry
