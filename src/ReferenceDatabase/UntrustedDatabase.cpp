#include "ReferenceDatabase/UntrustedDatabase.hpp"

#include <string>

#include <sqlite3.h>

#include <SQLiteCpp/Statement.h>

namespace referencedatabase {

ConnectionPointer openUntrustedConnection(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        throw SQLiteResultError("unable to open database file: " + path.filename().string(), SQLITE_CANTOPEN,
                                std::nullopt);
    auto connection = openConnection(path, true, false);
    try {
        int on = 0;
        if (sqlite3_db_config(connection->getHandle(), SQLITE_DBCONFIG_DEFENSIVE, 1, &on) != SQLITE_OK || on != 1)
            throw SQLiteResultError("the defensive configuration could not be set", SQLITE_ERROR, std::nullopt);
        connection->exec("PRAGMA trusted_schema = OFF");
        SQLite::Statement check(*connection, "PRAGMA quick_check");
        std::string report;
        while (check.executeStep()) {
            const std::string line = check.getColumn(0).getString();
            if (line != "ok") report += (report.empty() ? "" : "; ") + line;
        }
        if (!report.empty()) throw SQLiteResultError("database disk image is malformed: " + report, SQLITE_CORRUPT, "PRAGMA quick_check");
    } catch (const SQLite::Exception& e) {
        throw SQLiteResultError::from(e, std::nullopt);
    }
    return connection;
}

} // namespace referencedatabase
