#pragma once

// Many single writes of the maintenance window in one write transaction: thousands of separate
// commits take tens of seconds. The writes that succeed stay, also when others fail (each failing write
// rolls back only its own inner savepoint), so a batch is released at its end in every case.
// A batch begins and ends within one call, with the connection held and locked throughout: the
// writes of other windows and threads (which wait for the lock) never join it and are never
// rolled back with it.

#include <functional>
#include <string>

#include "ReferenceDatabase/ReferenceDatabase.hpp"

namespace chemistryui {

class WriteBatch {
public:
    /// Runs `writes` (which write through `database`) in one batch, which waits its turn while
    /// another connection writes. Without a connection the writes run on their own (each then
    /// fails or commits by itself). What `writes` throws is passed on after the batch is
    /// committed. When the batch cannot be opened or committed, it is rolled back so that no
    /// transaction stays open, and a ReferenceDatabaseError is thrown that says in words that
    /// `what` (such as "the choice of main isotopologues") was not written, and why. A batch that
    /// finds the database busy on a window's road is handed back before anything is written
    /// (`WriteMustWait`).
    static void perform(const referencedatabase::ReferenceDatabase& database, const std::string& what,
                        const std::function<void()>& writes);
};

} // namespace chemistryui
