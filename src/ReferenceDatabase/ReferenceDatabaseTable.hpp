#pragma once

#include <concepts>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Foundation/UUID.hpp"
#include "ReferenceDatabase/Statement.hpp"

namespace referencedatabase {

class ReferenceDatabase;

/// A record stored in a reference-database table; `T::appDatabase()` names its database.
template <typename T>
concept ReferenceDatabaseItem = requires {
    { T::appDatabase() } -> std::convertible_to<std::shared_ptr<ReferenceDatabase>>;
};

/// The static operations of a table type. Each fails only with `ReferenceDatabaseError`.
/// A table type that cannot support an operation stops the program with a message naming it.
template <typename T>
concept ReferenceDatabaseTable =
    requires(Connection& connection, const platform::UUID& id, const typename T::Item& item,
             const std::string& text, const std::vector<platform::UUID>& ids) {
        typename T::Item;
        T::dropTable(connection);
        T::createTable(connection);
        { T::tableExists(connection) } -> std::same_as<bool>;
        { T::columnExists(text, connection) } -> std::same_as<bool>;
        { T::contains(id, connection) } -> std::same_as<bool>;
        { T::containsItem(item, connection) } -> std::same_as<bool>;
        T::insert(item, connection);
        { T::update(item, connection) } -> std::same_as<bool>;
        T::delete_(id, connection);
        { T::allItems(connection) } -> std::same_as<std::vector<typename T::Item>>;
        { T::item(id, connection) } -> std::same_as<std::optional<typename T::Item>>;
        { T::query(ids, connection) } -> std::same_as<std::vector<typename T::Item>>;
        { T::query(text, connection) } -> std::same_as<std::vector<typename T::Item>>;
        { T::getNameDictionary(connection) } -> std::same_as<std::map<std::string, platform::UUID>>;
    };

/// Building blocks for table types. Table and column names come from the table types' own
/// constants; every value goes in as a bound parameter. Failures throw `ReferenceDatabaseError`.
namespace table {

/// True only when exactly one table of this name exists.
bool tableExists(Connection& connection, std::string_view tableName);

/// True only when the table has exactly one column of this name.
bool columnExists(Connection& connection, std::string_view tableName, std::string_view columnName);

/// True when at least one row carries the UUID (its text form, in either case) in the column.
bool containsUUID(Connection& connection, std::string_view tableName, std::string_view uuidColumn,
                  const platform::UUID& id);

/// Deletes every row that carries the UUID (either case) in the column.
void deleteUUID(Connection& connection, std::string_view tableName, std::string_view uuidColumn,
                const platform::UUID& id);

/// "DROP TABLE IF EXISTS" of the table.
void dropTable(Connection& connection, std::string_view tableName);

/// Number of rows of the table.
std::int64_t count(Connection& connection, std::string_view tableName);

} // namespace table

} // namespace referencedatabase
