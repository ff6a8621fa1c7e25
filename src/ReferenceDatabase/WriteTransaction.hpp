#pragma once

// A write of several statements as one transaction that waits its turn. SQLite gives no busy
// wait to a connection that already reads when it asks to write (it could deadlock with the
// writer it waits for), so a write that reads first and then writes fails at once while another
// connection (an update) writes. Taking the write lock first, with BEGIN IMMEDIATE, makes the
// connection's busy timeout apply; inside a caller's transaction the write is a savepoint of it.

#include <functional>

#include "ReferenceDatabase/Connection.hpp"

namespace referencedatabase {

/// Whether the connection is inside a transaction (its own or a savepoint's).
bool inTransaction(Connection& connection);

/// Runs `body()` as one immediate transaction (committed when it returns, rolled back when it
/// throws) or, inside a caller's transaction, a savepoint of it. Fails with the SQLite error
/// (busy past the timeout, a failed commit) after rolling back.
void inWriteTransaction(Connection& connection, const std::function<void()>& body);

} // namespace referencedatabase
