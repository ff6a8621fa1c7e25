#pragma once

// Many single writes of the maintenance window in one savepoint: thousands of separate commits
// take tens of seconds. The writes that succeed stay, also when others fail (each failing write
// rolls back only its own inner savepoint), so a batch is released at its end in every case.
// It is opened and released under the connection's lock, so no other operation is inside a
// savepoint of its own then; between the two, the main queue may turn (the lock is not held).

#include "ReferenceDatabase/ReferenceDatabase.hpp"

namespace chemistryui {

class WriteBatch {
public:
    /// Opens a batch; false when there is no connection (each write then fails on its own).
    static bool open(const referencedatabase::ReferenceDatabase& database);
    /// Releases the batch opened last; when that fails, rolls it back so that no transaction
    /// stays open, and throws the release's error (ReferenceDatabaseError).
    static void release(const referencedatabase::ReferenceDatabase& database);
};

} // namespace chemistryui
