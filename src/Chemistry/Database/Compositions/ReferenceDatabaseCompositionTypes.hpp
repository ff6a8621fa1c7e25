#pragma once

// Operations of every reference database on composition types and composition type catalogs.
// Each takes the database's connection for its whole run and fails only with
// ReferenceDatabaseError; those that write several statements take effect whole or not at all.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Chemistry/Database/Compositions/CompositionTypeLibraryTable.hpp"
#include "Chemistry/Libraries/CompositionTypeLibrary.hpp"
#include "ReferenceDatabase/ReferenceDatabase.hpp"

namespace chemistry {

using referencedatabase::Connection;
using referencedatabase::ReferenceDatabase;

// ---- Composition types ------------------------------------------------------------------------

std::optional<CompositionType> compositionType(const ReferenceDatabase& database, const platform::UUID& uuid);
/// The types whose name equals the text exactly.
std::vector<CompositionType> compositionTypesMatching(const ReferenceDatabase& database, const std::string& name);
/// Fails when the UUID is stored.
void insertCompositionType(const ReferenceDatabase& database, const CompositionType& type);
/// Updates a stored type (true when exactly one row changed); writes nothing for a type the
/// compatibility table supersedes (true); else inserts it (true).
bool saveCompositionType(const ReferenceDatabase& database, const CompositionType& type);
void deleteCompositionType(const ReferenceDatabase& database, const CompositionType& type);
std::vector<CompositionType> allCompositionTypes(const ReferenceDatabase& database);
std::vector<CompositionType> compositionTypesWith(const ReferenceDatabase& database,
                                                  const std::vector<platform::UUID>& uuids);
bool containsCompositionType(const ReferenceDatabase& database, const platform::UUID& uuid);
bool compositionTypeTableExists(const ReferenceDatabase& database);
bool compositionTypeColumnExists(const ReferenceDatabase& database, const std::string& column);

// ---- Composition type catalogs ----------------------------------------------------------------

std::optional<CompositionTypeCatalogRecord> compositionTypeLibraryIdentifier(const ReferenceDatabase& database,
                                                                             const std::string& identifier);
/// (identifier, UUID) of every catalog, in table order.
std::vector<std::pair<std::string, platform::UUID>>
compositionTypeLibraryIdentifiers(const ReferenceDatabase& database);
/// (name, UUID) of every catalog, sorted by name.
std::vector<std::pair<std::string, platform::UUID>> compositionTypeLibraryNames(const ReferenceDatabase& database);
/// The names of the catalogs that list the composition type, in the order of `compositionTypeLibraryNames`.
std::vector<std::string> compositionTypeLibrariesListing(const ReferenceDatabase& database, const platform::UUID& uuid);
std::optional<CompositionTypeCatalogRecord> compositionTypeLibraryNameIDL(const ReferenceDatabase& database,
                                                                          const std::optional<std::string>& nameIDL);
std::optional<CompositionTypeCatalogRecord> compositionTypeLibrary(const ReferenceDatabase& database,
                                                                   const platform::UUID& uuid);
std::optional<CompositionTypeCatalogRecord> compositionTypeLibraryMatching(const ReferenceDatabase& database,
                                                                           const std::string& name);
bool containsCompositionTypeLibrary(const ReferenceDatabase& database, const CompositionTypeCatalogRecord& catalog);
bool containsCompositionTypeLibrary(const ReferenceDatabase& database, const platform::UUID& uuid);
bool containsCompositionTypeLibraryIdentifier(const ReferenceDatabase& database, const std::string& identifier);
std::map<std::string, platform::UUID> compositionTypeLibraryNameDictionary(const ReferenceDatabase& database);
/// Updates the stored catalog (revision + 1) or inserts a new one, with its composition types.
/// Saves the catalog; with its read of its stored row, only what it changed against that read
/// (detail::saveCatalog). Tells which listed types were left out as deleted since the read.
SavedCatalog<CompositionType> saveCompositionTypeLibrary(const ReferenceDatabase& database, const CompositionTypeCatalogRecord& catalog,
                                                         const std::optional<StoredCatalogRead>& read = std::nullopt);
/// Deletes the catalog's row; its composition types stay.
void deleteCompositionTypeLibrary(const ReferenceDatabase& database, const CompositionTypeCatalogRecord& catalog);
void createCompositionTypeTables(const ReferenceDatabase& database);
void dropCompositionTypeTables(const ReferenceDatabase& database);
bool compositionTypeLibraryTableExists(const ReferenceDatabase& database);
bool compositionTypeLibraryColumnExists(const ReferenceDatabase& database, const std::string& column);
/// The type itself when its UUID is stored; else the first stored type of its name with equal
/// dbID and density; else the type, inserted.
CompositionType referenceCompositionType(const ReferenceDatabase& database, const CompositionType& type);

/// The catalog a row stores (source dataBase).
std::shared_ptr<CompositionTypeLibrary> compositionTypeLibrary(const CompositionTypeCatalogRecord& record);

/// Earlier builds stored the Default composition catalog under a random UUID, while the windows
/// ask for `CompositionTypeLibrary::defaultLibraryUUID()`: when no catalog has that UUID, the
/// catalog named "Default" (a default-flagged one first, else the first stored) takes it. True
/// when a row was changed. Runs on the caller's connection.
bool adoptDefaultCompositionCatalogUUID(Connection& connection);

} // namespace chemistry
