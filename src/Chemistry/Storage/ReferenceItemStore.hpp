#pragma once

// The process-wide cache of one kind of chemistry item kept in the reference database: the
// items found or saved, by UUID. The cache sits behind the chemistry model's global lock.

#include <map>
#include <optional>

#include "Chemistry/Concurrency/Synchronized.hpp"
#include "Platform/Foundation/UUID.hpp"

namespace chemistry {

template <typename Item>
class ReferenceItemStore {
public:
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
    mutable GlobalLockBox<std::map<platform::UUID, Item>> cache_; // mutable for the locked reads of cached()
};

} // namespace chemistry
