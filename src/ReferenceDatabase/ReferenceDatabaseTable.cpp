/*
 * Answers whether tables, columns and UUIDs exist, counts rows, and deletes rows or whole tables,
 * composing the SQL anew for each call. SQLite cannot bind an identifier, so names used as
 * identifiers go through quoteIdentifier, while compared values are bound. Each body runs within
 * convertingErrors, including the building of its Statement, so a failed prepare is handled like a
 * failed step.
 */
#include "ReferenceDatabase/ReferenceDatabaseTable.hpp"

#include "ReferenceDatabase/ReferenceDatabaseError.hpp"

namespace referencedatabase::table {

bool tableExists(Connection& connection, std::string_view tableName) {
    return convertingErrors([&] {
        // The table name is a plain value here, so it is bound unquoted. The comparison is
        // case-sensitive: "Items" does not find a table created as "items".
        Statement statement(connection, "SELECT count(*) FROM sqlite_master WHERE type='table' AND name=?");
        statement.bind(1, tableName);
        return statement.scalarInt64() == std::int64_t{1};
    });
}

bool columnExists(Connection& connection, std::string_view tableName, std::string_view columnName) {
    return convertingErrors([&] {
        Statement statement(connection, "SELECT COUNT(*) AS CNTREC FROM pragma_table_info(?) WHERE name=?");
        statement.bindAll(tableName, columnName);
        return statement.scalarInt64() == std::int64_t{1};
    });
}

bool containsUUID(Connection& connection, std::string_view tableName, std::string_view uuidColumn,
                  const platform::UUID& id) {
    return convertingErrors([&] {
        // The id is bound as upper-case text; NOCASE lets it match rows that store it in lower
        // case.
        Statement statement(connection, "SELECT count(*) FROM " + quoteIdentifier(tableName) + " WHERE " +
                                            quoteIdentifier(uuidColumn) + " = ? COLLATE NOCASE");
        statement.bind(1, id);
        const auto rows = statement.scalarInt64();
        return rows && *rows >= 1;
    });
}

void deleteUUID(Connection& connection, std::string_view tableName, std::string_view uuidColumn,
                const platform::UUID& id) {
    convertingErrors([&] {
        Statement statement(connection, "DELETE FROM " + quoteIdentifier(tableName) + " WHERE " +
                                            quoteIdentifier(uuidColumn) + " = ? COLLATE NOCASE");
        statement.bind(1, id);
        statement.run();
    });
}

void dropTable(Connection& connection, std::string_view tableName) {
    convertingErrors([&] { execute(connection, "DROP TABLE IF EXISTS " + quoteIdentifier(tableName)); });
}

std::int64_t count(Connection& connection, std::string_view tableName) {
    return convertingErrors([&] {
        Statement statement(connection, "SELECT count(*) FROM " + quoteIdentifier(tableName));
        return statement.scalarInt64().value_or(0);
    });
}

} // namespace referencedatabase::table
