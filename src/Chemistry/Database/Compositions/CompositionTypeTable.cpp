/*
 * Maps composition types to rows of the table "CompositionType" and back, on a connection that the
 * caller provides. The reading methods by UUID or name and the one for the whole table share one
 * SELECT and one row decoder, while insert and update share one binder. Column order is therefore
 * a contract between the SQL texts and these helpers: a new column has to be added to each of
 * them. Errors from the statements pass through convertingErrors.
 */
#include "Chemistry/Database/Compositions/CompositionTypeTable.hpp"

#include <utility>

#include "Chemistry/Colours/Color.hpp"
#include "Chemistry/Database/Schema/TableSchema.hpp"
#include "Chemistry/Database/Schema/TableSupport.hpp"
#include "Platform/Foundation/Error.hpp"
#include "ReferenceDatabase/ReferenceDatabaseError.hpp"
#include "ReferenceDatabase/ReferenceDatabaseTable.hpp"

namespace chemistry {

using referencedatabase::convertingErrors;
using referencedatabase::Connection;
using referencedatabase::Statement;

namespace {

// Keeps a missing number apart from a stored zero: null gives none, 0 gives 0.
std::optional<std::int64_t> optionalInteger(const Statement& row, int column) {
    if (row.isNull(column)) return std::nullopt;
    return row.int64(column);
}

// Reads by position in the SELECT of rows, counted from 0, whereas bound parameters count from 1:
// the colour is column 10 here and parameter 11 in bindColumns. A row whose UUID cannot be read
// gives none, as without its key it could not be addressed again.
std::optional<CompositionType> compositionType(const Statement& row) {
    const auto uuid = detail::keyUUID(row.text(0), CompositionTypeTable::tableName, "uuid");
    if (!uuid) return std::nullopt;
    // An unreadable colour must not cost the row: the label colour stands in.
    auto color = row.isNull(10) ? std::nullopt : ColorColumn::color(row.blob(10));
    // The density is a float in memory and a REAL in the table. Widening it to double and
    // narrowing it back gives the same float, so a read followed by a write does not drift. For
    // the flags, a stored number other than 0 counts as true.
    return CompositionType(*uuid, row.text(1), row.int64(2), optionalInteger(row, 3), row.int64(4), row.int64(5),
                           row.text(6), static_cast<float>(row.real(7)), optionalInteger(row, 8),
                           optionalInteger(row, 9), color ? std::move(*color) : labelColor(), row.int64(11) != 0,
                           row.int64(12) != 0);
}

/// Binds the fourteen column values of the item, in column order, to parameters 1 to 14.
void bindColumns(Statement& statement, const CompositionType& item) {
    // The last value is the time of writing, not a field of the item, so each insert and update
    // stamps "updatedAt" anew, even when nothing else differs. The optional numbers are passed as
    // they are, to columns that allow null.
    statement.bindAll(item.uuid, item.name, item.typeId, item.dbID, item.mainTypeID, item.subTypeID,
                      item.typeDescription, static_cast<double>(item.density), item.idlColorTable, item.idlColor,
                      ColorColumn::value(item.color), item.privateAccess, item.isDefault,
                      detail::databaseDateText(platform::Date::now()));
}

// The condition is appended to the SQL as text, so callers pass fixed fragments, and the searched
// value is bound to parameter 1. A name with a quote in it is thus matched literally. Without a
// value the condition must hold no placeholder.
std::vector<CompositionType> rows(Connection& connection, const std::string& where,
                                  const std::optional<std::string>& value) {
    return convertingErrors([&] {
        Statement statement(connection, "SELECT \"uuid\", \"name\", \"id\", \"dbID\", \"mainTypeID\", "
                                        "\"subTypeID\", \"typeDescription\", \"density\", \"idlColorTable\", "
                                        "\"idlColor\", \"color\", \"privateAccess\", \"isDefault\" FROM "
                                        "\"CompositionType\"" +
                                            where);
        if (value) statement.bind(1, *value);
        std::vector<CompositionType> result;
        // An undecodable row is left out and the reading goes on, so the result can be shorter
        // than the number of rows matched.
        while (statement.step())
            if (auto type = compositionType(statement)) result.push_back(std::move(*type));
        return result;
    });
}

} // namespace

void CompositionTypeTable::dropTable(Connection& connection) {
    referencedatabase::table::dropTable(connection, tableName);
}

void CompositionTypeTable::createTable(Connection& connection) {
    detail::executeSchema(
        connection,
        "CREATE TABLE \"CompositionType\" (\"uuid\" TEXT PRIMARY KEY NOT NULL, \"name\" TEXT NOT NULL, \"id\" "
        "INTEGER NOT NULL, \"dbID\" INTEGER, \"mainTypeID\" INTEGER NOT NULL, \"subTypeID\" INTEGER NOT NULL, "
        "\"typeDescription\" TEXT NOT NULL, \"density\" REAL NOT NULL, \"idlColorTable\" INTEGER, \"idlColor\" "
        "INTEGER, \"color\" BLOB NOT NULL, \"privateAccess\" INTEGER NOT NULL, \"isDefault\" INTEGER NOT NULL, "
        "\"updatedAt\" TEXT NOT NULL)");
}

bool CompositionTypeTable::tableExists(Connection& connection) {
    return referencedatabase::table::tableExists(connection, tableName);
}

bool CompositionTypeTable::columnExists(const std::string& column, Connection& connection) {
    return referencedatabase::table::columnExists(connection, tableName, column);
}

// The UUID is the primary key, so the count is 0 or 1. The other fields play no part, in
// containsItem either.
bool CompositionTypeTable::contains(const platform::UUID& uuid, Connection& connection) {
    return detail::countIs1(connection, tableName, "uuid", uuid.uuidString());
}

bool CompositionTypeTable::containsItem(const CompositionType& item, Connection& connection) {
    return contains(item.uuid, connection);
}

// A UUID that is already stored violates the primary key, so the insert fails rather than
// replacing the row.
void CompositionTypeTable::insert(const CompositionType& item, Connection& connection) {
    convertingErrors([&] {
        Statement statement(connection,
                            "INSERT INTO \"CompositionType\" (\"uuid\", \"name\", \"id\", \"dbID\", \"mainTypeID\", "
                            "\"subTypeID\", \"typeDescription\", \"density\", \"idlColorTable\", \"idlColor\", "
                            "\"color\", \"privateAccess\", \"isDefault\", \"updatedAt\") VALUES (?, ?, ?, ?, ?, ?, "
                            "?, ?, ?, ?, ?, ?, ?, ?)");
        bindColumns(statement, item);
        statement.run();
    });
}

bool CompositionTypeTable::update(const CompositionType& item, Connection& connection) {
    return update(item, item.uuid, connection);
}

// The UUID given selects the row and the item's own UUID is written into it, so the two may
// differ: item B with UUID A turns row A into row B. The result is false when no row has the UUID
// given.
bool CompositionTypeTable::update(const CompositionType& item, const platform::UUID& uuid, Connection& connection) {
    return convertingErrors([&] {
        Statement statement(connection,
                            "UPDATE \"CompositionType\" SET \"uuid\" = ?, \"name\" = ?, \"id\" = ?, \"dbID\" = ?, "
                            "\"mainTypeID\" = ?, \"subTypeID\" = ?, \"typeDescription\" = ?, \"density\" = ?, "
                            "\"idlColorTable\" = ?, \"idlColor\" = ?, \"color\" = ?, \"privateAccess\" = ?, "
                            "\"isDefault\" = ?, \"updatedAt\" = ? WHERE \"uuid\" = ?");
        bindColumns(statement, item);
        // bindColumns fills parameters 1 to 14, which leaves 15 for the WHERE clause. A further
        // column would move this number too.
        statement.bind(15, uuid);
        return statement.run() == 1;
    });
}

void CompositionTypeTable::delete_(const platform::UUID& uuid, Connection& connection) {
    deleteUUIDs({uuid}, connection);
}

void CompositionTypeTable::deleteUUIDs(const std::vector<platform::UUID>& uuids, Connection& connection) {
    detail::deleteRows(connection, tableName, uuids);
}

std::vector<CompositionType> CompositionTypeTable::allItems(Connection& connection) {
    return rows(connection, "", std::nullopt);
}

std::optional<CompositionType> CompositionTypeTable::item(const platform::UUID& uuid, Connection& connection) {
    auto found = rows(connection, " WHERE \"uuid\" = ?", uuid.uuidString());
    if (found.empty()) return std::nullopt;
    return std::move(found.front());
}

std::vector<CompositionType> CompositionTypeTable::query(const std::vector<platform::UUID>& uuids,
                                                         Connection& connection) {
    return detail::itemsInOrder<CompositionTypeTable>(uuids, connection);
}

// Names carry no unique constraint, so several types can come back, or an empty vector.
std::vector<CompositionType> CompositionTypeTable::query(const std::string& name, Connection& connection) {
    return rows(connection, " WHERE \"name\" = ?", name);
}

// Ends the program instead of returning a map. As names may repeat, a name does not settle on one
// UUID; query by name returns every match.
std::map<std::string, platform::UUID> CompositionTypeTable::getNameDictionary(Connection&) {
    platform::fatalError("getNameDictionary(from:) -> [String : UUID] must not be called on CompositionType");
}

// The default fills the rows already stored, which a NOT NULL column needs when it is added to a
// table with data. The column lands after "updatedAt" here but before it in createTable; this
// makes no difference, because the statements name their columns instead of relying on table
// order.
void CompositionTypeTable::addIsDefaultColumn(Connection& connection) {
    detail::executeSchema(connection,
                          "ALTER TABLE \"CompositionType\" ADD COLUMN \"isDefault\" INTEGER NOT NULL DEFAULT 0");
}

} // namespace chemistry
