#pragma once

// The handle through which a module's item types reach the program's reference database: one
// shared pointer behind a lock, none until the program has opened its database. Each module that
// keeps item types in the database owns one handle (its `programDatabase()`), set by that
// module's set-up; the item types then call their table's rows on the database it gives.

#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>

#include "ReferenceDatabase/ReferenceDatabase.hpp"

namespace referencedatabase {

class ProgramDatabaseHandle {
public:
    /// The database, or none. Any thread.
    std::shared_ptr<ReferenceDatabase> get() const {
        const std::lock_guard guard(lock_);
        return database_;
    }

    /// Replaces the database. The old one is released outside the lock: its destructor may close
    /// a connection. Any thread.
    void set(std::shared_ptr<ReferenceDatabase> database) {
        {
            const std::lock_guard guard(lock_);
            database_.swap(database);
        }
    }

    /// What `call(database)` answers on the database; with none set, `fallback` (the kind's empty
    /// answer: nothing found, nothing listed). The handle is read once, so the call keeps the
    /// database alive even if another thread replaces it meanwhile.
    template <typename Fallback, typename Call>
    auto with(Fallback&& fallback, Call&& call) const -> std::invoke_result_t<Call, const ReferenceDatabase&> {
        if (const auto database = get()) return std::forward<Call>(call)(std::as_const(*database));
        return std::forward<Fallback>(fallback);
    }

private:
    mutable std::mutex lock_;
    std::shared_ptr<ReferenceDatabase> database_;
};

} // namespace referencedatabase
