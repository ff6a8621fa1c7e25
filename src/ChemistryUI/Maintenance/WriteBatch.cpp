#include "ChemistryUI/Maintenance/WriteBatch.hpp"

#include <exception>
#include <string>

#include "ReferenceDatabase/Statement.hpp"

namespace chemistryui {

namespace {
const std::string name = "\"maintenance_batch\"";
}

bool WriteBatch::open(const referencedatabase::ReferenceDatabase& database) {
    try {
        database.perform([](referencedatabase::Connection& c) { referencedatabase::execute(c, "SAVEPOINT " + name); });
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void WriteBatch::release(const referencedatabase::ReferenceDatabase& database) {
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

} // namespace chemistryui
