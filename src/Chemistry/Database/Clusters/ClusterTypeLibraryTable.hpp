#pragma once

// The reference database's table "ClusterTypeLibrary": one row per cluster type catalog, its
// cluster types listed by UUID in "clusterTypes" and stored in "ClusterType".

#include "Chemistry/Database/Catalogs/CatalogTable.hpp"
#include "Chemistry/Database/Clusters/ClusterTypeTable.hpp"

namespace chemistry {

namespace detail {
struct ClusterCatalogTraits {
    using ItemTable = ClusterTypeTable;
    static constexpr std::string_view tableName = "ClusterTypeLibrary";
    static constexpr std::string_view itemsColumn = "clusterTypes";
    static constexpr store::TypeKind typeKind = store::TypeKind::clusterType;
    static constexpr const char* createSQL =
        "CREATE TABLE \"ClusterTypeLibrary\" (\"uuid\" TEXT PRIMARY KEY NOT NULL, \"createdOn\" TEXT NOT NULL, "
        "\"libraryName\" TEXT NOT NULL, \"libraryIDLName\" TEXT, \"libraryIdentifier\" TEXT NOT NULL, \"version\" "
        "REAL NOT NULL, \"revision\" INTEGER NOT NULL, \"privateAccess\" INTEGER NOT NULL, \"isDefault\" INTEGER NOT "
        "NULL, \"build\" INTEGER NOT NULL, \"lastSaved\" TEXT NOT NULL, \"lastRevisedBy\" TEXT NOT NULL, "
        "\"clusterTypes\" BLOB)";
    /// Catalogs found by name come without their cluster types.
    static constexpr bool matchingReadsItems = false;
    /// Of rows with one name, the last in table order names the UUID.
    static constexpr bool nameDictionaryFirstSorted = false;
};
} // namespace detail

using ClusterTypeCatalogRecord = TypeCatalogRecord<ClusterType>;

class ClusterTypeLibraryTable : public detail::CatalogTable<detail::ClusterCatalogTraits> {
public:
    ClusterTypeLibraryTable() = delete;

    static void writeClusterTypes(const std::vector<ClusterType>& types, const platform::UUID& uuid,
                                  Connection& connection) {
        writeItems(types, uuid, connection);
    }
    static bool updateClusterTypes(const std::vector<ClusterType>& types, const platform::UUID& uuid,
                                   Connection& connection) {
        return updateItems(types, uuid, connection);
    }
    static bool setClusterTypeUUIDs(const std::vector<platform::UUID>& uuids, const platform::UUID& uuid,
                                    Connection& connection) {
        return setItemUUIDs(uuids, uuid, connection);
    }
    static std::map<platform::UUID, std::vector<platform::UUID>> clusterTypeUUIDs(Connection& connection) {
        return itemUUIDs(connection);
    }
};

} // namespace chemistry
