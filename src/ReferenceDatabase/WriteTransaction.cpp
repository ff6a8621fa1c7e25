#include "ReferenceDatabase/WriteTransaction.hpp"

#include <sqlite3.h>

#include "ReferenceDatabase/Savepoint.hpp"
#include "ReferenceDatabase/Statement.hpp"

namespace referencedatabase {

bool inTransaction(Connection& connection) { return sqlite3_get_autocommit(connection.getHandle()) == 0; }

void inWriteTransaction(Connection& connection, const std::function<void()>& body) {
    if (inTransaction(connection)) {
        inSavepoint(connection, body);
        return;
    }
    execute(connection, "BEGIN IMMEDIATE");
    try {
        body();
        execute(connection, "COMMIT");
    } catch (...) {
        try {
            execute(connection, "ROLLBACK");
        } catch (const std::exception&) {
            // A failed COMMIT may have ended the transaction already.
        }
        throw;
    }
}

} // namespace referencedatabase
