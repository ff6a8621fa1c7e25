#pragma once

// The reference database's table "CompositionType": one row per composition type, keyed by its
// UUID. All operations run on the connection they are given and fail only with ReferenceDatabaseError.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Chemistry/Compositions/CompositionType.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "ReferenceDatabase/Statement.hpp"

namespace chemistry {

class CompositionTypeTable {
public:
    CompositionTypeTable() = delete;
    using Item = CompositionType;
    using Connection = referencedatabase::Connection;
    static constexpr std::string_view tableName = "CompositionType";

    static void dropTable(Connection& connection);
    /// Fails when the table exists.
    static void createTable(Connection& connection);
    static bool tableExists(Connection& connection);
    static bool columnExists(const std::string& column, Connection& connection);
    static bool contains(const platform::UUID& uuid, Connection& connection);
    static bool containsItem(const CompositionType& item, Connection& connection);
    /// Fails on a stored UUID (primary key).
    static void insert(const CompositionType& item, Connection& connection);
    static bool update(const CompositionType& item, Connection& connection);
    /// Writes all fourteen columns of the item, its UUID included, into the row of `uuid`;
    /// true when exactly one row changed.
    static bool update(const CompositionType& item, const platform::UUID& uuid, Connection& connection);
    static void delete_(const platform::UUID& uuid, Connection& connection);
    /// One DELETE per UUID, in list order, all or none.
    static void deleteUUIDs(const std::vector<platform::UUID>& uuids, Connection& connection);
    /// Every readable row, in table order; a row whose "uuid" is no UUID is left out (logged).
    static std::vector<CompositionType> allItems(Connection& connection);
    static std::optional<CompositionType> item(const platform::UUID& uuid, Connection& connection);
    /// One lookup per UUID in list order: missing ones left out, repeats repeated.
    static std::vector<CompositionType> query(const std::vector<platform::UUID>& uuids, Connection& connection);
    /// The rows whose "name" equals the name exactly.
    static std::vector<CompositionType> query(const std::string& name, Connection& connection);
    /// Not supported by this table: stops the program.
    [[noreturn]] static std::map<std::string, platform::UUID> getNameDictionary(Connection& connection);

    /// Schema step of older databases: adds "isDefault" (0 in every row).
    static void addIsDefaultColumn(Connection& connection);
};

} // namespace chemistry
