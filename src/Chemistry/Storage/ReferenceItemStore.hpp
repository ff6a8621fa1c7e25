#pragma once

// The lookup cache of one kind of chemistry item kept in the reference database: the items found
// or saved, by UUID. Each database has a cache of its own, so that what one database holds is
// never found through another and a cache ends with its database; while no database is open the
// program keeps one cache of its own, so that what is saved then is still found, as the kinds ask.

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "Chemistry/Storage/ProgramDatabase.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "ReferenceDatabase/ReferenceDatabase.hpp"

namespace chemistry {

template <typename Item>
class ReferenceItemStore {
public:
    /// Copies only the entry asked for, under the lock: lists look items up one by one, often.
    std::optional<Item> cached(const platform::UUID& uuid) const {
        const std::lock_guard guard(lock_);
        if (const auto found = items_.find(uuid); found != items_.end()) return found->second;
        return std::nullopt;
    }
    /// Stores or replaces one entry in one hold of the lock.
    void store(const platform::UUID& uuid, const Item& item) {
        const std::lock_guard guard(lock_);
        items_.insert_or_assign(uuid, item);
    }
    std::map<platform::UUID, Item> cache() const {
        const std::lock_guard guard(lock_);
        return items_;
    }
    /// Drops these entries, so that the next lookup reads them anew.
    void forget(const std::vector<platform::UUID>& uuids) {
        std::vector<Item> released; // destroyed outside the lock
        const std::lock_guard guard(lock_);
        for (const auto& uuid : uuids)
            if (auto found = items_.find(uuid); found != items_.end()) {
                released.push_back(std::move(found->second));
                items_.erase(found);
            }
    }
    void clearCache() {
        std::map<platform::UUID, Item> released; // destroyed outside the lock
        const std::lock_guard guard(lock_);
        items_.swap(released);
    }

private:
    mutable std::mutex lock_;
    std::map<platform::UUID, Item> items_;
};

/// The cache of `Item`s of this database; without one, the disconnected program's. A database's
/// cache is made on its first use and released once the database is gone (a database is known by
/// its object, so a new database at the address of a released one starts empty).
template <typename Item>
std::shared_ptr<ReferenceItemStore<Item>> itemStore(
    const std::shared_ptr<const referencedatabase::ReferenceDatabase>& database) {
    using Store = ReferenceItemStore<Item>;
    static const auto disconnected = std::make_shared<Store>();
    if (!database) return disconnected;
    struct Entry {
        std::weak_ptr<const referencedatabase::ReferenceDatabase> database;
        std::shared_ptr<Store> items;
    };
    static std::mutex lock;
    static std::vector<Entry> stores; // one per live database: a handful
    std::vector<Entry> released;      // destroyed outside the lock
    const std::lock_guard guard(lock);
    for (auto entry = stores.begin(); entry != stores.end();) {
        if (entry->database.expired()) {
            released.push_back(std::move(*entry));
            entry = stores.erase(entry);
        } else {
            const auto& known = entry->database;
            if (!known.owner_before(database) && !database.owner_before(known)) return entry->items;
            ++entry;
        }
    }
    stores.push_back({database, std::make_shared<Store>()});
    return stores.back().items;
}

/// The program's database and its cache of `Item`s, read together once, so that a lookup asks
/// the database whose cache it fills even when another thread replaces the program's database.
template <typename Item>
struct ProgramItemStore {
    std::shared_ptr<referencedatabase::ReferenceDatabase> database;
    std::shared_ptr<ReferenceItemStore<Item>> items;
};

template <typename Item>
ProgramItemStore<Item> programItemStore() {
    auto database = programDatabase();
    auto items = itemStore<Item>(database);
    return {std::move(database), std::move(items)};
}

/// The item under this UUID: from the cache of the program's database, else `read(database,
/// uuid)` from that database, cached when found. Nothing when neither has it; a failed read
/// leaves the cache as it was. Without a database only the disconnected program's cache is asked.
template <typename Item, typename Read>
std::optional<Item> cachedItem(const platform::UUID& uuid, Read&& read) {
    const auto [database, items] = programItemStore<Item>();
    if (auto cached = items->cached(uuid)) return cached;
    if (!database) return std::nullopt;
    std::optional<Item> found = std::forward<Read>(read)(std::as_const(*database), uuid);
    if (found) items->store(uuid, *found);
    return found;
}

} // namespace chemistry
