#pragma once

// The reference database's table "MaterialTable": one row per target material, keyed by the
// material's UUID in "id". All operations run on the connection they are given and fail only
// with ReferenceDatabaseError.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Chemistry/Database/TableSchema.hpp"
#include "Chemistry/Materials/Material.hpp"

namespace chemistry {

class MaterialTable {
public:
    MaterialTable() = delete;
    using Item = Material;
    using Connection = referencedatabase::Connection;
    static constexpr std::string_view tableName = "MaterialTable";
    static const detail::TableSchema& schema();

    static void dropTable(Connection& connection);
    /// Twelve columns, without "name" (addNameColumn adds it); fails when the table exists.
    static void createTable(Connection& connection);
    static bool tableExists(Connection& connection);
    static bool columnExists(const std::string& column, Connection& connection);
    /// True only when exactly one row has the UUID.
    static bool contains(const platform::UUID& uuid, Connection& connection);
    static bool containsItem(const Material& material, Connection& connection);
    /// Fails on a stored UUID.
    static void insert(const Material& material, Connection& connection);
    static bool update(const Material& material, Connection& connection);
    /// Rewrites the row of `uuid` (its key included); true when exactly one row changed.
    static bool update(const Material& material, const platform::UUID& uuid, Connection& connection);
    static void delete_(const platform::UUID& uuid, Connection& connection);
    /// One DELETE per UUID, all or none.
    static void deleteAll(const std::vector<platform::UUID>& uuids, Connection& connection);
    /// Every row in table order; rows whose "id" is no UUID are left out (logged).
    static std::vector<Material> allItems(Connection& connection);
    static std::optional<Material> item(const platform::UUID& uuid, Connection& connection);
    /// One lookup per UUID in list order; the first failure is passed on unchanged.
    static std::vector<Material> query(const std::vector<platform::UUID>& uuids, Connection& connection);
    /// The rows whose "material" equals the text exactly.
    static std::vector<Material> query(const std::string& material, Connection& connection);
    /// Not offered by this table: stops the program.
    [[noreturn]] static std::map<std::string, platform::UUID> getNameDictionary(Connection& connection);

    /// Older layouts: adds "name" (the empty text in every row) unless the stored CREATE text
    /// already mentions it.
    static void addNameColumn(Connection& connection);
    /// The "material" texts, each once, in the order of first appearance.
    static std::vector<std::string> distinctMaterials(Connection& connection);
    /// (material, UUID) of the rows whose "id" reads, sorted by the localized order.
    static std::vector<std::pair<std::string, platform::UUID>> catalogList(Connection& connection);
};

} // namespace chemistry
