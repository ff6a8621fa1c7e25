#pragma once

// The type-level reference database of the item types kept in the instrument tables: one
// global lock box per type, none until set, safe to read and replace from any thread.

#include <memory>
#include <utility>

#include "Primitives/Locking/Locked.hpp"

namespace referencedatabase {
class ReferenceDatabase;
}

namespace instruments {

/// Base of an item type `Item`: gives it `appDatabase()` and `setAppDatabase(_)`.
template <typename Item> class AppDatabaseItem {
public:
    static std::shared_ptr<referencedatabase::ReferenceDatabase> appDatabase() { return box().wrappedValue(); }
    static void setAppDatabase(std::shared_ptr<referencedatabase::ReferenceDatabase> database) {
        box().setWrappedValue(std::move(database));
    }

private:
    static primitives::Locked<std::shared_ptr<referencedatabase::ReferenceDatabase>>& box() {
        static primitives::Locked<std::shared_ptr<referencedatabase::ReferenceDatabase>> database;
        return database;
    }
};

} // namespace instruments
