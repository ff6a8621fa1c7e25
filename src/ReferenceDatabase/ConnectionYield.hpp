#pragma once

// Letting go of a connection's lock for a wait. A write that waits for another connection's write
// (an update) waits at its outermost level, before its transaction begins; meanwhile other threads
// may use the shared connection between their own operations (each holds the lock for its whole
// body and ends its transactions within it), so that none of them waits behind this one.

#include "ReferenceDatabase/Connection.hpp"

struct sqlite3_mutex;

namespace referencedatabase {

/// Lets go of the connection's lock, however often the calling thread holds it through
/// `ConnectionLock`, and takes it back as often when it ends.
class ConnectionYield {
public:
    explicit ConnectionYield(Connection& connection);
    ~ConnectionYield();
    ConnectionYield(const ConnectionYield&) = delete;
    ConnectionYield& operator=(const ConnectionYield&) = delete;

private:
    ::sqlite3_mutex* mutex_;
    int depth_ = 0;
};

} // namespace referencedatabase
