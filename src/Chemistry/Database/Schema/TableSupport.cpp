/*
 * Holds the small building blocks that table code is made of: schema statements, an
 * exactly-one-row check, deletion by a list of keys, the revision step, key reading and name
 * order. SQL text is composed with table and column names quoted as identifiers, while values are
 * bound to the "?" placeholder. The database functions work on the connection passed in, and the
 * only state kept here is one logger, which keyUUID warns through.
 */
#include "Chemistry/Database/Schema/TableSupport.hpp"

#include <limits>

#include <fmt/format.h>

#include "Platform/Foundation/Collation.hpp"
#include "ReferenceDatabase/ReferenceDatabaseError.hpp"

namespace chemistry::detail {

using referencedatabase::ReferenceDatabaseError;

const platform::Logger& tablesLogger() {
    static const platform::Logger logger("Chemistry", "ReferenceDatabaseTables");
    return logger;
}

void executeSchema(referencedatabase::Connection& connection, const std::string& sql) {
    referencedatabase::convertingErrors([&] { referencedatabase::execute(connection, sql); });
}

// count(keyColumn) skips rows whose key is NULL. No match gives 0 and two matches give 2, so both
// answer false.
bool countIs1(referencedatabase::Connection& connection, std::string_view table, std::string_view column,
              const std::string& value, std::string_view keyColumn) {
    return referencedatabase::convertingErrors([&] {
        referencedatabase::Statement statement(connection, "SELECT count(" +
                                                               referencedatabase::quoteIdentifier(keyColumn) +
                                                               ") FROM " +
                                                               referencedatabase::quoteIdentifier(table) + " WHERE " +
                                                               referencedatabase::quoteIdentifier(column) + " = ?");
        statement.bind(1, value);
        return statement.scalarInt64() == std::int64_t{1};
    });
}

void deleteRows(referencedatabase::Connection& connection, std::string_view table,
                const std::vector<platform::UUID>& uuids, std::string_view keyColumn) {
    if (uuids.empty()) return;
    referencedatabase::convertingErrors([&] {
        // The savepoint spans the whole loop, so a failure at the third UUID also takes back the
        // first two deletions.
        inSavepoint(connection, [&] {
            referencedatabase::Statement statement(
                connection, "DELETE FROM " + referencedatabase::quoteIdentifier(table) + " WHERE " +
                                referencedatabase::quoteIdentifier(keyColumn) + " = ?");
            for (const auto& uuid : uuids) {
                statement.reset();
                statement.bind(1, uuid);
                statement.run();
            }
        });
    });
}

std::int64_t nextRevision(std::int64_t revision) {
    // Tested before the addition, because signed overflow is undefined behavior in C++.
    if (revision == std::numeric_limits<std::int64_t>::max())
        throw ReferenceDatabaseError::unknown("The stored revision cannot be raised beyond " +
                                              std::to_string(revision) + ".");
    return revision + 1;
}

std::optional<platform::UUID> keyUUID(const std::string& text, std::string_view table, std::string_view column) {
    auto uuid = platform::UUID::fromString(text);
    if (!uuid)
        tablesLogger().warning("A row of \"{}\" is left out: its \"{}\" text \"{}\" is no UUID.", table, column, text);
    return uuid;
}

// Names that compare equal give false both ways, as std::sort requires of its comparison.
bool localizedCaseInsensitiveLess(std::string_view a, std::string_view b) {
    return platform::localizedCaseInsensitiveCompare(a, b) < 0;
}

} // namespace chemistry::detail
