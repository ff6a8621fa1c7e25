#pragma once

// Operations of every reference database on bibliographic references and reference libraries.
// Each takes the database's connection for its whole run and fails only with
// ReferenceDatabaseError; saves take effect whole or not at all.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Chemistry/Database/References/ReferenceLibraryTable.hpp"
#include "Chemistry/Database/References/ReferenceTable.hpp"
#include "Chemistry/References/ReferenceLibrary.hpp"
#include "ReferenceDatabase/ReferenceDatabase.hpp"

namespace chemistry {

using referencedatabase::ReferenceDatabase;

// ---- References -------------------------------------------------------------------------------

bool referenceTableExists(const ReferenceDatabase& database);
bool referenceColumnExists(const ReferenceDatabase& database, const std::string& column);
bool containsReference(const ReferenceDatabase& database, const platform::UUID& uuid);
/// Fails on a stored UUID.
void insertReference(const ReferenceDatabase& database, const Reference& reference);
/// Updates a stored reference (true when exactly one row changed); writes nothing for a reference
/// that "Compatability" records (true, logged); else inserts it (true).
bool saveReference(const ReferenceDatabase& database, const Reference& reference);
void deleteReference(const ReferenceDatabase& database, const Reference& reference);
std::optional<Reference> reference(const ReferenceDatabase& database, const platform::UUID& uuid);
/// The stored ones in list order.
std::vector<Reference> references(const ReferenceDatabase& database, const std::vector<platform::UUID>& uuids);
std::vector<Reference> allReferences(const ReferenceDatabase& database);

// ---- Reference libraries ----------------------------------------------------------------------

bool referenceLibraryTableExists(const ReferenceDatabase& database);
bool referenceLibraryColumnExists(const ReferenceDatabase& database, const std::string& column);
/// "Reference", then "ReferenceLibraryTable"; fails on the first that exists.
void createReferenceLibraryTables(const ReferenceDatabase& database);
void dropReferenceLibraryTables(const ReferenceDatabase& database);
bool containsReferenceLibrary(const ReferenceDatabase& database, const ReferenceLibraryRecord& library);
bool containsReferenceLibrary(const ReferenceDatabase& database, const platform::UUID& uuid);
/// True only when exactly one library has the identifier.
bool containsReferenceLibraryIdentifier(const ReferenceDatabase& database, const std::string& identifier);
std::optional<ReferenceLibraryRecord> referenceLibrary(const ReferenceDatabase& database, const platform::UUID& uuid);
/// The first library whose name equals the name exactly.
std::optional<ReferenceLibraryRecord> firstReferenceLibrary(const ReferenceDatabase& database,
                                                            const std::string& name);
std::optional<ReferenceLibraryRecord> referenceLibraryNameIDL(const ReferenceDatabase& database,
                                                              const std::string& nameIDL);
std::optional<ReferenceLibraryRecord> referenceLibraryIdentifier(const ReferenceDatabase& database,
                                                                 const std::string& identifier);
std::map<std::string, platform::UUID> referenceLibraryNameDictionary(const ReferenceDatabase& database);
std::vector<std::pair<std::string, platform::UUID>> referenceLibraryCatalogList(const ReferenceDatabase& database);
std::vector<std::pair<std::string, platform::UUID>> referenceLibraryIdentifierList(const ReferenceDatabase& database);
/// Updates the stored library (revision + 1) or inserts it, with its references; then logs
/// " updated reference library " or " inserted new reference library " with its name.
void saveReferenceLibrary(const ReferenceDatabase& database, const ReferenceLibraryRecord& library);
/// The library's row goes; its references stay.
void deleteReferenceLibrary(const ReferenceDatabase& database, const ReferenceLibraryRecord& library);

/// What the library table stores of a library, and the library a stored record stands for.
ReferenceLibraryRecord referenceLibraryRecord(const ReferenceLibrary& library);
std::shared_ptr<ReferenceLibrary> referenceLibrary(const ReferenceLibraryRecord& record);

} // namespace chemistry
