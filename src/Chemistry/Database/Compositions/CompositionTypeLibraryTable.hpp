#pragma once

// The reference database's table "CompositionTypeLibraryTable": one row per composition type
// catalog, its composition types listed by UUID in "compositionTypes" and stored in "CompositionType".

#include "Chemistry/Database/Catalogs/CatalogTable.hpp"
#include "Chemistry/Database/Compositions/CompositionTypeTable.hpp"

namespace chemistry {

namespace detail {
struct CompositionCatalogTraits {
    using ItemTable = CompositionTypeTable;
    static constexpr std::string_view tableName = "CompositionTypeLibraryTable";
    static constexpr std::string_view itemsColumn = "compositionTypes";
    static constexpr store::TypeKind typeKind = store::TypeKind::compositionType;
    static constexpr const char* createSQL =
        "CREATE TABLE \"CompositionTypeLibraryTable\" (\"uuid\" TEXT PRIMARY KEY NOT NULL, \"createdOn\" TEXT NOT "
        "NULL, \"libraryName\" TEXT NOT NULL, \"libraryIDLName\" TEXT, \"libraryIdentifier\" TEXT NOT NULL, "
        "\"version\" REAL NOT NULL, \"revision\" INTEGER NOT NULL, \"build\" INTEGER NOT NULL, \"lastSaved\" TEXT NOT "
        "NULL, \"lastRevisedBy\" TEXT NOT NULL, \"compositionTypes\" BLOB, \"privateAccess\" INTEGER NOT NULL, "
        "\"isDefault\" INTEGER NOT NULL)";
    /// Catalogs found by name come with their composition types.
    static constexpr bool matchingReadsItems = true;
    /// Of rows with one name, the first in the sorted name list names the UUID.
    static constexpr bool nameDictionaryFirstSorted = true;
};
} // namespace detail

using CompositionTypeCatalogRecord = TypeCatalogRecord<CompositionType>;

class CompositionTypeLibraryTable : public detail::CatalogTable<detail::CompositionCatalogTraits> {
public:
    CompositionTypeLibraryTable() = delete;

    static void writeCompositionTypes(const std::vector<CompositionType>& types, const platform::UUID& uuid,
                                      Connection& connection) {
        writeItems(types, uuid, connection);
    }
    static bool updateCompositionTypes(const std::vector<CompositionType>& types, const platform::UUID& uuid,
                                       Connection& connection) {
        return updateItems(types, uuid, connection);
    }
    static bool setCompositionTypeUUIDs(const UUIDArray& uuids, const platform::UUID& uuid, Connection& connection) {
        return setItemUUIDs(uuids.uuids(), uuid, connection);
    }
    static std::map<platform::UUID, std::vector<platform::UUID>> compositionTypeUUIDs(Connection& connection) {
        return itemUUIDs(connection);
    }
};

} // namespace chemistry
