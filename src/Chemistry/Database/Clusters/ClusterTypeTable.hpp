#pragma once

// The reference database's table "ClusterType": one row per cluster type, with its three line
// type links, name, group, colour and provenance. All operations run on the connection they are
// given and fail only with ReferenceDatabaseError.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Chemistry/Clusters/ClusterType.hpp"
#include "Chemistry/LineTypes/LineType.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "ReferenceDatabase/Statement.hpp"

namespace chemistry {

class ClusterTypeTable {
public:
    ClusterTypeTable() = delete;
    using Item = ClusterType;
    using Connection = referencedatabase::Connection;
    static constexpr std::string_view tableName = "ClusterType";

    static void dropTable(Connection& connection);
    /// Fails when the table exists.
    static void createTable(Connection& connection);
    static bool tableExists(Connection& connection);
    static bool columnExists(const std::string& column, Connection& connection);
    /// True only when exactly one row has the UUID's text.
    static bool contains(const platform::UUID& uuid, Connection& connection);
    static bool containsItem(const ClusterType& item, Connection& connection);
    /// Adds a row, also for a UUID that is stored already (nothing in the table is unique).
    static void insert(const ClusterType& item, Connection& connection);
    /// update(item, item.uuid).
    static bool update(const ClusterType& item, Connection& connection);
    /// Rewrites the rows of `uuid` from the item, "isDefault" excepted; true when exactly one row changed.
    static bool update(const ClusterType& item, const platform::UUID& uuid, Connection& connection);
    static void delete_(const platform::UUID& uuid, Connection& connection);
    /// One DELETE per UUID, in list order, all or none.
    static void deleteUUIDs(const std::vector<platform::UUID>& uuids, Connection& connection);
    /// Every readable row, in table order; rows whose key texts are no UUIDs are left out (logged).
    static std::vector<ClusterType> allItems(Connection& connection);
    /// The first row with the UUID's text.
    static std::optional<ClusterType> item(const platform::UUID& uuid, Connection& connection);
    /// One lookup per UUID in list order: missing ones left out, repeats repeated.
    static std::vector<ClusterType> query(const std::vector<platform::UUID>& uuids, Connection& connection);
    /// The rows whose "clusterName" equals the name exactly.
    static std::vector<ClusterType> query(const std::string& name, Connection& connection);
    /// Not supported by this table: stops the program.
    [[noreturn]] static std::map<std::string, platform::UUID> getNameDictionary(Connection& connection);

    /// The rows of these links; an absent molecule matches the empty text.
    static std::vector<ClusterType> itemsMatching(const platform::UUID& ion, const platform::UUID& cluster,
                                                  const std::optional<platform::UUID>& molecule,
                                                  Connection& connection);
    static std::vector<ClusterType> itemsMatchingIon(const platform::UUID& ion, Connection& connection);
    static std::vector<ClusterType> itemsMatchingCluster(const platform::UUID& cluster, Connection& connection);
    static std::vector<ClusterType> itemsMatchingMolecule(const platform::UUID& molecule, Connection& connection);

    /// Link setters; each also stamps "build" and "updatedAt"; true when exactly one row changed.
    static bool setIon(const platform::UUID& ion, const platform::UUID& uuid, Connection& connection);
    static bool setCluster(const platform::UUID& cluster, const platform::UUID& uuid, Connection& connection);
    static bool setMolecule(const std::optional<platform::UUID>& molecule, const platform::UUID& uuid,
                            Connection& connection);
    static bool setMolecule(const std::optional<LineType>& lineType, const platform::UUID& uuid,
                            Connection& connection);

    /// Schema steps of older databases: add "cluster" (empty text), move the former backbone
    /// link from "molecule" into it (all rows or none), add "isDefault" (0).
    static void createClusterColumn(Connection& connection);
    static void addClusterColumn(Connection& connection);
    static void createIsDefaultColumn(Connection& connection);
};

} // namespace chemistry
