#pragma once

// The reference database's table "Reference": one row per bibliographic reference, keyed by
// "id". Reference libraries list their references by UUID. All operations run on the connection
// they are given and fail only with ReferenceDatabaseError.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Chemistry/Database/TableSchema.hpp"
#include "Chemistry/References/Reference.hpp"

namespace chemistry {

class ReferenceTable {
public:
    ReferenceTable() = delete;
    using Item = Reference;
    using Connection = referencedatabase::Connection;
    static constexpr std::string_view tableName = "Reference";
    static const detail::TableSchema& schema();

    static void dropTable(Connection& connection);
    /// Fails when the table exists.
    static void createTable(Connection& connection);
    static bool tableExists(Connection& connection);
    static bool columnExists(const std::string& column, Connection& connection);
    /// True only when exactly one row has the UUID.
    static bool contains(const platform::UUID& uuid, Connection& connection);
    static bool containsItem(const Reference& reference, Connection& connection);
    /// All nineteen columns; fails on a stored UUID.
    static void insert(const Reference& reference, Connection& connection);
    /// Rewrites the row of the reference's id; true when exactly one row changed.
    static bool update(const Reference& reference, Connection& connection);
    static void delete_(const platform::UUID& uuid, Connection& connection);
    /// One DELETE per UUID, all or none.
    static void deleteAll(const std::vector<platform::UUID>& uuids, Connection& connection);
    /// Every row in table order; rows whose "id" is no UUID are left out (logged).
    static std::vector<Reference> allItems(Connection& connection);
    static std::optional<Reference> item(const platform::UUID& uuid, Connection& connection);
    /// One lookup per UUID in list order; the first failure is passed on.
    static std::vector<Reference> query(const std::vector<platform::UUID>& uuids, Connection& connection);
    /// Not offered by this table: stops the program.
    [[noreturn]] static std::vector<Reference> query(const std::string& filter, Connection& connection);
    [[noreturn]] static std::map<std::string, platform::UUID> getNameDictionary(Connection& connection);
};

} // namespace chemistry
