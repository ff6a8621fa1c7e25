#pragma once

// The reference database's table "Reference": one row per bibliographic reference, keyed by
// "id". Reference libraries list their references by UUID. All operations run on the connection
// they are given and fail only with ReferenceDatabaseError.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Chemistry/Database/Schema/SchemaTable.hpp"
#include "Chemistry/References/Reference.hpp"

namespace chemistry {

class ReferenceTable : public detail::SchemaTable<ReferenceTable, Reference> {
public:
    ReferenceTable() = delete;
    static constexpr std::string_view tableName = "Reference";
    static const detail::TableSchema& schema();

    /// The row of a reference; none, logged, for a key that is no UUID.
    static std::optional<Reference> fromRow(const detail::RowReader& row);
    /// All nineteen columns; fails on a stored UUID.
    static void insert(const Reference& reference, Connection& connection);
    /// Rewrites the row of the reference's id; true when exactly one row changed.
    static bool update(const Reference& reference, Connection& connection);
    using SchemaTable::query;
    /// Not offered by this table: stops the program.
    [[noreturn]] static std::vector<Reference> query(const std::string& filter, Connection& connection);
    [[noreturn]] static std::map<std::string, platform::UUID> getNameDictionary(Connection& connection);
};

} // namespace chemistry
