#pragma once

// The lookup cache of one kind of chemistry item kept in the reference database: the items found
// or saved, by UUID. Each database has a cache of its own, so that what one database holds is
// never found through another and a cache ends with its database; while no database is open the
// program keeps one cache of its own, so that what is saved then is still found, as the kinds ask.

#include <cstdint>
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
    /// The cache's generation now: a reader takes it before it reads the database.
    std::uint64_t generation() const {
        const std::lock_guard guard(lock_);
        return generation_;
    }
    /// Stores the entry read from the database after `readAt` (a `generation()`) unless the
    /// entry was forgotten, or the cache cleared, since: a write in between replaced what was
    /// read, and caching it would keep the old value until the next forget. True when stored.
    bool storeIfCurrent(const platform::UUID& uuid, const Item& item, std::uint64_t readAt) {
        const std::lock_guard guard(lock_);
        if (clearedAt_ > readAt) return false;
        if (const auto forgot = forgottenAt_.find(uuid); forgot != forgottenAt_.end() && forgot->second > readAt)
            return false;
        items_.insert_or_assign(uuid, item);
        return true;
    }
    std::map<platform::UUID, Item> cache() const {
        const std::lock_guard guard(lock_);
        return items_;
    }
    /// Drops these entries, so that the next lookup reads them anew.
    void forget(const std::vector<platform::UUID>& uuids) {
        std::vector<Item> released; // destroyed outside the lock
        const std::lock_guard guard(lock_);
        ++generation_;
        for (const auto& uuid : uuids) {
            forgottenAt_.insert_or_assign(uuid, generation_);
            if (auto found = items_.find(uuid); found != items_.end()) {
                released.push_back(std::move(found->second));
                items_.erase(found);
            }
        }
    }
    void clearCache() {
        std::map<platform::UUID, Item> released; // destroyed outside the lock
        const std::lock_guard guard(lock_);
        items_.swap(released);
        clearedAt_ = ++generation_;
        // A read from before the clearing is refused by `clearedAt_`: the keys' marks are older.
        forgottenAt_.clear();
    }

private:
    mutable std::mutex lock_;
    std::map<platform::UUID, Item> items_;
    /// Raised by every forget and clearing; the marks below say at which one each happened.
    std::uint64_t generation_ = 0;
    std::uint64_t clearedAt_ = 0;
    /// One entry per type forgotten since the last clearing (a handful, bounded by the types).
    std::map<platform::UUID, std::uint64_t> forgottenAt_;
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
/// uuid)` from that database, cached when found and not forgotten meanwhile. Nothing when neither
/// has it; a failed read leaves the cache as it was. Without a database only the disconnected program's cache is asked.
template <typename Item, typename Read>
std::optional<Item> cachedItem(const platform::UUID& uuid, Read&& read) {
    const auto [database, items] = programItemStore<Item>();
    if (auto cached = items->cached(uuid)) return cached;
    if (!database) return std::nullopt;
    // Taken before the read: a write (and its forget) between the read and the store leaves the
    // cache empty for that type rather than holding the value the write replaced.
    const auto readAt = items->generation();
    std::optional<Item> found = std::forward<Read>(read)(std::as_const(*database), uuid);
    if (found) items->storeIfCurrent(uuid, *found, readAt);
    return found;
}

} // namespace chemistry
