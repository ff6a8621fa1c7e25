#include "ChemistryUI/Maintenance/WriteBatch.hpp"

#include <exception>
#include <string>

#include "ReferenceDatabase/Statement.hpp"

namespace chemistryui {

namespace {

const std::string name = "\"maintenance_batch\"";

bool open(const referencedatabase::ReferenceDatabase& database) {
    try {
        database.perform([](referencedatabase::Connection& c) { referencedatabase::execute(c, "SAVEPOINT " + name); });
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void release(const referencedatabase::ReferenceDatabase& database) {
    try {
        database.perform([](referencedatabase::Connection& c) { referencedatabase::execute(c, "RELEASE " + name); });
    } catch (const std::exception&) {
        try {
            database.perform([](referencedatabase::Connection& c) {
                referencedatabase::execute(c, "ROLLBACK TO " + name);
                referencedatabase::execute(c, "RELEASE " + name);
            });
        } catch (const std::exception&) {
        }
        throw;
    }
}

} // namespace

void WriteBatch::perform(const referencedatabase::ReferenceDatabase& database, const std::function<void()>& writes) {
    referencedatabase::ConnectionPointer connection;
    try {
        connection = database.connection();
    } catch (const std::exception&) {
        writes();
        return;
    }
    // The connection's lock is recursive: the writes take it again on this thread, other threads
    // wait until the batch has ended.
    const referencedatabase::ConnectionLock lock(*connection);
    if (!open(database)) {
        writes();
        return;
    }
    try {
        writes();
    } catch (...) {
        try {
            release(database);
        } catch (const std::exception&) {
            // The writes' own failure is the one to report.
        }
        throw;
    }
    release(database);
}

} // namespace chemistryui
