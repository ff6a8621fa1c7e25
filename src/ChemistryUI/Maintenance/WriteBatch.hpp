#pragma once

// Many single writes of the maintenance window in one savepoint: thousands of separate commits
// take tens of seconds. The writes that succeed stay, also when others fail (each failing write
// rolls back only its own inner savepoint), so a batch is released at its end in every case.
// A batch begins and ends within one call, with the connection held and locked throughout: the
// writes of other windows and threads (which wait for the lock) never join it and are never
// rolled back with it.

#include <functional>

#include "ReferenceDatabase/ReferenceDatabase.hpp"

namespace chemistryui {

class WriteBatch {
public:
    /// Runs `writes` (which write through `database`) in one batch. Without a connection, or when
    /// the batch cannot be opened, the writes run on their own (each then fails or commits by
    /// itself). What `writes` throws is passed on after the batch is released. When releasing
    /// fails, the batch is rolled back so that no transaction stays open, and the release's error
    /// (ReferenceDatabaseError) is thrown.
    static void perform(const referencedatabase::ReferenceDatabase& database, const std::function<void()>& writes);
};

} // namespace chemistryui
