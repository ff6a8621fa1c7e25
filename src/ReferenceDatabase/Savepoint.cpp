/*
 * Ties a SQLite savepoint to a scope: the constructor opens it, release() keeps the work, and the
 * destructor undoes it if release() did not succeed.
 */
#include "ReferenceDatabase/Savepoint.hpp"

#include "Platform/Foundation/Logger.hpp"

namespace referencedatabase {

namespace {

// Nested savepoints share this name; SQLite resolves it to the innermost one, so they must end in
// reverse order of opening.
constexpr const char* name = "\"reference_tables\"";

// Through the statement cache: every write and many reads open and end a savepoint.
void run(Connection& connection, const char* command) {
    Statement(connection, std::string(command) + name).run();
}

} // namespace

Savepoint::Savepoint(Connection& connection) : connection_(connection) {
    run(connection_, "SAVEPOINT ");
}

void Savepoint::release() {
    run(connection_, "RELEASE ");
    // Cleared only after RELEASE succeeded; if that throws, the destructor still rolls back.
    open_ = false;
}

Savepoint::~Savepoint() {
    if (!open_) return;
    try {
        run(connection_, "ROLLBACK TO ");
        // ROLLBACK TO undoes the changes but leaves the savepoint open, so it must be released as
        // well.
        run(connection_, "RELEASE ");
    } catch (const std::exception& error) {
        static const platform::Logger logger("ReferenceDatabase", "Savepoint");
        logger.error("A savepoint could not be rolled back: {}", error.what());
    }
}

} // namespace referencedatabase
