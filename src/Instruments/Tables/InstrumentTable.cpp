/*
 * Builds the SQL text of the instrument tables from their column lists and holds the parts of
 * InstrumentTable that do not depend on the item type. Row finds values by column name in the
 * results of the generated SELECT, while the free functions run small statements of their own.
 * Those functions wrap their work in convertingErrors, so that callers meet a single error type.
 */
#include "Instruments/Tables/InstrumentTable.hpp"

#include <algorithm>

#include <fmt/format.h>

namespace instruments::detail {

using referencedatabase::convertingErrors;
using referencedatabase::quoteIdentifier;
using referencedatabase::ReferenceDatabaseError;

// For the columns "uuid", "artefactName", "start" and "end" with updateSetsKey false, the update
// sets the last three and takes the key as fourth parameter. With true, "uuid" = ? leads the list
// and the WHERE key becomes the fifth, the order in which InstrumentTable::update binds.
TableStatements makeStatements(std::string_view table, std::span<const Column> columns, bool updateSetsKey) {
    const std::string name = quoteIdentifier(table);
    std::string definitions, names, placeholders, assignments;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const auto& column = columns[i];
        const std::string separator = i == 0 ? "" : ", ";
        const std::string quoted = quoteIdentifier(column.name);
        definitions += separator + quoted + " " + std::string(column.declaredType);
        // The first column is taken as the key whatever its name. NOT NULL is stated because
        // SQLite otherwise admits NULL in a primary key that is not an INTEGER one.
        if (i == 0)
            definitions += " PRIMARY KEY NOT NULL";
        else if (!column.nullable)
            definitions += " NOT NULL";
        if (!column.defaultValue.empty()) definitions += " DEFAULT " + std::string(column.defaultValue);
        names += separator + quoted;
        placeholders += separator + "?";
        // The comma depends on `assignments` being empty, not on `i`: when the key is skipped, the
        // first assignment comes at i = 1 and must have no comma before it.
        if (i > 0 || updateSetsKey) assignments += (assignments.empty() ? "" : ", ") + quoted + " = ?";
    }
    return {"CREATE TABLE " + name + " (" + definitions + ")", "SELECT " + names + " FROM " + name,
            "INSERT INTO " + name + " (" + names + ") VALUES (" + placeholders + ")",
            "UPDATE " + name + " SET " + assignments + " WHERE (\"uuid\" = ?)"};
}

// The position in the column list is also the result index, because the SELECT names the columns
// in that same order. An unknown name is a programming error and stops the program.
int Row::index(std::string_view column) const {
    const auto found = std::find_if(columns_.begin(), columns_.end(),
                                    [&](const Column& candidate) { return candidate.name == column; });
    if (found == columns_.end())
        platform::fatalError(fmt::format("\"{}\" has no column \"{}\"", table_, column));
    return static_cast<int>(found - columns_.begin());
}

// All non-optional readers pass through here, including single, boolean and enumeration by way of
// real and integer.
int Row::present(std::string_view column) const {
    const int at = index(column);
    if (statement_.isNull(at))
        throw ReferenceDatabaseError::unknown(
            fmt::format("A row of \"{}\" cannot be read: its column \"{}\" holds no value.", table_, column));
    return at;
}

platform::UUID Row::key() const {
    // Only a text that does not parse gets the substitute; a NULL key still throws, inside `text`.
    return platform::UUID::fromString(text("uuid")).value_or(platform::UUID());
}

std::string Row::text(std::string_view column) const { return statement_.text(present(column)); }

std::optional<std::string> Row::optionalText(std::string_view column) const {
    const int at = index(column);
    if (statement_.isNull(at)) return std::nullopt;
    return statement_.text(at);
}

std::int64_t Row::integer(std::string_view column) const { return statement_.int64(present(column)); }

std::optional<std::int64_t> Row::optionalInteger(std::string_view column) const {
    const int at = index(column);
    if (statement_.isNull(at)) return std::nullopt;
    return statement_.int64(at);
}

double Row::real(std::string_view column) const { return statement_.real(present(column)); }

std::optional<double> Row::optionalReal(std::string_view column) const {
    const int at = index(column);
    if (statement_.isNull(at)) return std::nullopt;
    return statement_.real(at);
}

std::optional<platform::Data> Row::optionalBlob(std::string_view column) const {
    const int at = index(column);
    if (statement_.isNull(at)) return std::nullopt;
    return statement_.blob(at);
}

std::map<std::string, platform::UUID> firstOfEachName(
    const std::vector<std::pair<std::string, platform::UUID>>& pairs) {
    std::map<std::string, platform::UUID> result;
    for (const auto& [name, uuid] : pairs) result.emplace(name, uuid); // emplace keeps the first
    return result;
}

std::int64_t keyCount(Connection& connection, std::string_view table, const platform::UUID& uuid) {
    return convertingErrors([&] {
        // SQL cannot bind a table name as a parameter, so it is quoted into the text while the
        // UUID is bound.
        Statement statement(connection, "SELECT count(\"uuid\") FROM " + quoteIdentifier(table) +
                                            " WHERE (\"uuid\" = ?)");
        statement.bind(1, uuid);
        return statement.scalarInt64().value_or(0);
    });
}

void deleteKey(Connection& connection, std::string_view table, const platform::UUID& uuid) {
    convertingErrors([&] {
        Statement statement(connection, "DELETE FROM " + quoteIdentifier(table) + " WHERE (\"uuid\" = ?)");
        statement.bind(1, uuid);
        statement.run();
    });
}

std::vector<std::pair<std::string, platform::UUID>> namePairs(Connection& connection, std::string_view table,
                                                              std::string_view nameColumn) {
    return convertingErrors([&] {
        Statement statement(connection, "SELECT \"uuid\", " + quoteIdentifier(nameColumn) + " FROM " +
                                            quoteIdentifier(table));
        std::vector<std::pair<std::string, platform::UUID>> pairs;
        while (statement.step()) {
            if (statement.isNull(0) || statement.isNull(1)) continue;
            // Unlike Row::key, no random UUID stands in for an unreadable one, as it would lead to
            // no row.
            if (auto uuid = platform::UUID::fromString(statement.text(0)))
                pairs.emplace_back(statement.text(1), *uuid);
        }
        return pairs;
    });
}

void addColumn(Connection& connection, std::string_view table, std::string_view column, std::string_view definition) {
    convertingErrors([&] {
        referencedatabase::execute(connection, "ALTER TABLE " + quoteIdentifier(table) + " ADD COLUMN " +
                                                   quoteIdentifier(column) + " " + std::string(definition));
    });
}

} // namespace instruments::detail
