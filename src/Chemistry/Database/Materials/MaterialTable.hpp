#pragma once

// The reference database's table "MaterialTable": one row per target material, keyed by the
// material's UUID in "id". A table made by createTable lacks "name": addNameColumn adds it. All operations run on the connection they are given and fail only
// with ReferenceDatabaseError.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Chemistry/Database/Schema/SchemaTable.hpp"
#include "Chemistry/Materials/Material.hpp"

namespace chemistry {

class MaterialTable : public detail::SchemaTable<MaterialTable, Material> {
public:
    MaterialTable() = delete;
    static constexpr std::string_view tableName = "MaterialTable";
    static const detail::TableSchema& schema();

    /// The row of a material; none, logged, for a key that is no UUID.
    static std::optional<Material> fromRow(const detail::RowReader& row);
    static bool containsItem(const Material& material, Connection& connection);
    /// Fails on a stored UUID.
    static void insert(const Material& material, Connection& connection);
    static bool update(const Material& material, Connection& connection);
    /// Rewrites the row of `uuid` (its key included); true when exactly one row changed.
    static bool update(const Material& material, const platform::UUID& uuid, Connection& connection);
    using SchemaTable::query;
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
