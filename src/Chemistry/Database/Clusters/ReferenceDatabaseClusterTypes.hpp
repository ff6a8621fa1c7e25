#pragma once

// Operations of every reference database on cluster types and cluster type catalogs. Each takes
// the database's connection for its whole run and fails only with ReferenceDatabaseError;
// those that write several statements take effect whole or not at all.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Chemistry/Database/Clusters/ClusterTypeLibraryTable.hpp"
#include "Chemistry/Libraries/ClusterTypeLibrary.hpp"
#include "ReferenceDatabase/ReferenceDatabase.hpp"

namespace chemistry {

using referencedatabase::ReferenceDatabase;

// ---- Cluster types ----------------------------------------------------------------------------

std::optional<ClusterType> clusterType(const ReferenceDatabase& database, const platform::UUID& uuid);
/// The types of these links; an absent molecule matches types without one.
std::vector<ClusterType> clusterTypesMatching(const ReferenceDatabase& database, const platform::UUID& ion,
                                              const platform::UUID& cluster,
                                              const std::optional<platform::UUID>& molecule);
/// Updates a stored type (true when exactly one row changed); writes nothing for a type the
/// compatibility table supersedes (true); else inserts it (true).
bool saveClusterType(const ReferenceDatabase& database, const ClusterType& type);
/// None instead of an empty list.
std::optional<std::vector<ClusterType>> allClusterTypes(const ReferenceDatabase& database);
void deleteClusterType(const ReferenceDatabase& database, const ClusterType& type);
void deleteClusterTypes(const ReferenceDatabase& database, const std::vector<ClusterType>& types);
/// Takes the UUIDs out of every catalog's list (order and repeats of the rest kept, each
/// catalog's revision raised) and the cluster ions built on them out of the line types, then
/// deletes their rows.
void deleteClusterTypesWith(const ReferenceDatabase& database, const std::vector<platform::UUID>& uuids);
/// Fails when the UUID is stored.
void insertClusterType(const ReferenceDatabase& database, const ClusterType& type);
/// The stored ones in list order; none instead of an empty list.
std::optional<std::vector<ClusterType>> clusterTypesWith(const ReferenceDatabase& database,
                                                         const std::vector<platform::UUID>& uuids);
std::vector<ClusterType> clusterTypesNamed(const ReferenceDatabase& database, const std::string& name);
bool containsClusterType(const ReferenceDatabase& database, const platform::UUID& uuid);
bool clusterTypeTableExists(const ReferenceDatabase& database);
bool clusterTypeColumnExists(const ReferenceDatabase& database, const std::string& column);

// ---- Cluster type catalogs --------------------------------------------------------------------

std::optional<ClusterTypeCatalogRecord> clusterTypeLibraryIdentifier(const ReferenceDatabase& database,
                                                                     const std::string& identifier);
std::optional<ClusterTypeCatalogRecord> clusterTypeLibraryNameIDL(const ReferenceDatabase& database,
                                                                  const std::string& nameIDL);
std::optional<ClusterTypeCatalogRecord> clusterTypeLibrary(const ReferenceDatabase& database,
                                                           const platform::UUID& uuid);
/// The first catalog of this name, without its cluster types.
std::optional<ClusterTypeCatalogRecord> clusterTypeLibraryMatching(const ReferenceDatabase& database,
                                                                   const std::string& name);
/// None instead of an empty list.
std::optional<std::vector<ClusterTypeCatalogRecord>> allClusterTypeLibraries(const ReferenceDatabase& database);
std::vector<std::pair<std::string, platform::UUID>> clusterTypeLibraryNames(const ReferenceDatabase& database);
/// The names of the catalogs that list the cluster type, in the order of `clusterTypeLibraryNames`.
std::vector<std::string> clusterTypeLibrariesListing(const ReferenceDatabase& database, const platform::UUID& uuid);
std::map<std::string, platform::UUID> clusterTypeLibraryNameDictionary(const ReferenceDatabase& database);
bool containsClusterTypeLibrary(const ReferenceDatabase& database, const ClusterTypeCatalogRecord& catalog);
bool containsClusterTypeLibrary(const ReferenceDatabase& database, const platform::UUID& uuid);
bool containsClusterTypeLibraryIdentifier(const ReferenceDatabase& database, const std::string& identifier);
/// Updates the stored catalog (revision + 1) or inserts a new one, with its cluster types.
/// Saves the catalog; with its read of its stored row, only what it changed against that read
/// (detail::saveCatalog). Tells which listed types were left out as deleted since the read.
SavedCatalog<ClusterType> saveClusterTypeLibrary(const ReferenceDatabase& database, const ClusterTypeCatalogRecord& catalog,
                                                 const std::optional<StoredCatalogRead>& read = std::nullopt);
/// Deletes the catalog's row; its cluster types stay.
void deleteClusterTypeLibrary(const ReferenceDatabase& database, const ClusterTypeCatalogRecord& catalog);
void createClusterTypeTables(const ReferenceDatabase& database);
void dropClusterTypeTables(const ReferenceDatabase& database);
bool clusterTypeLibraryTableExists(const ReferenceDatabase& database);
bool clusterTypeLibraryColumnExists(const ReferenceDatabase& database, const std::string& column);

/// The catalog a row stores (source dataBase).
std::shared_ptr<ClusterTypeLibrary> clusterTypeLibrary(const ClusterTypeCatalogRecord& record);

} // namespace chemistry
