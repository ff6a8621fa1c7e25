#pragma once

// The reference database's table "TemplateType": one row per template type, keyed by "uuid".
// Spectrum templates list their template types by UUID; the line-type code finds template types
// by line type and re-points them. All operations run on the connection they are given and fail
// only with ReferenceDatabaseError.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Chemistry/Database/Schema/SchemaTable.hpp"
#include "Chemistry/Templates/TemplateType.hpp"

namespace chemistry {

class TemplateTypeTable : public detail::SchemaTable<TemplateTypeTable, TemplateType> {
public:
    TemplateTypeTable() = delete;
    static constexpr std::string_view tableName = "TemplateType";
    static const detail::TableSchema& schema();

    /// The row of a template type (an unreadable colour read as the label colour, logged); none,
    /// logged, for a key or line-type UUID that is no UUID.
    static std::optional<TemplateType> fromRow(const detail::RowReader& row);
    /// All sixteen columns ("id" -1); fails on a stored UUID.
    static void insert(const TemplateType& type, Connection& connection);
    static bool update(const TemplateType& type, Connection& connection);
    /// Rewrites the row of `uuid` ("id" kept); true when exactly one row changed.
    static bool update(const TemplateType& type, const platform::UUID& uuid, Connection& connection);
    using SchemaTable::query;
    /// Not offered by this table: stops the program.
    [[noreturn]] static std::vector<TemplateType> query(const std::string& filter, Connection& connection);
    [[noreturn]] static std::map<std::string, platform::UUID> getNameDictionary(Connection& connection);

    /// The template types of the line type, in row order.
    static std::vector<TemplateType> templateTypesForLineType(const platform::UUID& lineType, Connection& connection);
    /// The same for each line type of the list in order, concatenated (repeats repeated).
    static std::vector<TemplateType> templateTypesForLineTypes(const std::vector<platform::UUID>& lineTypes,
                                                               Connection& connection);
    /// Re-points one template type (with "build" and "updatedAt"); true when exactly one row changed.
    static bool setLineType(const platform::UUID& lineType, const platform::UUID& uuid, Connection& connection);

    /// Add-column steps of older layouts; each fails on a present column.
    static void addIsDefaultColumn(Connection& connection);
    static void addPrivateAccessColumn(Connection& connection);
};

} // namespace chemistry
