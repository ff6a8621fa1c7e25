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

#include "Chemistry/Database/TableSchema.hpp"
#include "Chemistry/Templates/TemplateType.hpp"

namespace chemistry {

class TemplateTypeTable {
public:
    TemplateTypeTable() = delete;
    using Item = TemplateType;
    using Connection = referencedatabase::Connection;
    static constexpr std::string_view tableName = "TemplateType";
    static const detail::TableSchema& schema();

    static void dropTable(Connection& connection);
    /// Fails when the table exists.
    static void createTable(Connection& connection);
    static bool tableExists(Connection& connection);
    static bool columnExists(const std::string& column, Connection& connection);
    /// True only when exactly one row has the UUID.
    static bool contains(const platform::UUID& uuid, Connection& connection);
    static bool containsItem(const TemplateType& type, Connection& connection);
    /// All sixteen columns ("id" -1); fails on a stored UUID.
    static void insert(const TemplateType& type, Connection& connection);
    static bool update(const TemplateType& type, Connection& connection);
    /// Rewrites the row of `uuid` ("id" kept); true when exactly one row changed.
    static bool update(const TemplateType& type, const platform::UUID& uuid, Connection& connection);
    static void delete_(const platform::UUID& uuid, Connection& connection);
    /// One DELETE per UUID, all or none.
    static void deleteAll(const std::vector<platform::UUID>& uuids, Connection& connection);
    /// Every row in table order; rows whose "uuid" or "lineTypeUUID" is no UUID are left out (logged).
    static std::vector<TemplateType> allItems(Connection& connection);
    static std::optional<TemplateType> item(const platform::UUID& uuid, Connection& connection);
    /// One lookup per UUID in list order; the first failure is passed on.
    static std::vector<TemplateType> query(const std::vector<platform::UUID>& uuids, Connection& connection);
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
