#pragma once

// Operations of every reference database on line type catalogs: lookups, listings, saving and
// deleting a catalog, creating and dropping the two line type tables, and the merge of line types
// into another one. Each takes the database's connection for its whole run, fails only with
// ReferenceDatabaseError and takes effect whole or not at all.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Chemistry/Database/LineTypes/LineTypeLibraryTable.hpp"
#include "ReferenceDatabase/ReferenceDatabase.hpp"

namespace chemistry {

using referencedatabase::ReferenceDatabase;

/// Every catalog listing a replaced line type lists the replacing one instead (each replaced
/// one's first occurrence removed, the replacing one appended once), the replaced "LineType" rows
/// are deleted, and every template type referring to a replaced line type refers to the
/// replacing one. The replacing line type is never among the replaced ones: listed there, it is
/// left out of the replacement, so its row stays.
void replaceLineTypes(const ReferenceDatabase& database, const std::vector<LineType>& replaced,
                      const platform::UUID& replacing);
/// The same redirection of catalogs and template types, but the replaced "LineType" rows stay
/// (a merge keeps them and records them as compatible with the replacing one).
void redirectLineTypes(const ReferenceDatabase& database, const std::vector<LineType>& replaced,
                       const platform::UUID& replacing);
void replaceLineTypesInLibraries(const std::vector<platform::UUID>& replaced, const platform::UUID& replacing,
                                 referencedatabase::Connection& connection);
void replaceLineTypesInTemplateTypes(const std::vector<platform::UUID>& replaced, const platform::UUID& replacing,
                                     referencedatabase::Connection& connection);

/// Updates the stored catalog (revision raised by one) or inserts it, with its line types. With
/// `readAs` (its name then), the catalog was read from its row: one deleted since is refused.
void saveLineTypeLibrary(const ReferenceDatabase& database, const LineTypeLibraryRecord& library,
                         const std::optional<std::string>& readAs = std::nullopt);
void deleteLineTypeLibrary(const ReferenceDatabase& database, const LineTypeLibraryRecord& library);

std::optional<LineTypeLibraryRecord> lineTypeLibrary(const ReferenceDatabase& database, const platform::UUID& uuid);
std::optional<LineTypeLibraryRecord> lineTypeLibraryWithIdentifier(const ReferenceDatabase& database,
                                                                   const std::string& identifier);
/// The first catalog whose "libraryName" equals the name.
std::optional<LineTypeLibraryRecord> lineTypeLibraryNamed(const ReferenceDatabase& database, const std::string& name);
std::optional<LineTypeLibraryRecord> lineTypeLibraryWithIDLName(const ReferenceDatabase& database,
                                                                const std::string& idlName);
/// None for an empty table.
std::optional<std::vector<LineTypeLibraryRecord>> allLineTypeLibraries(const ReferenceDatabase& database);
LineTypeLibraryTable::Pairs lineTypeLibraryIdentifiers(const ReferenceDatabase& database);
/// Sorted by name in the localized order without regard to case.
LineTypeLibraryTable::Pairs lineTypeLibraryNames(const ReferenceDatabase& database);
std::map<std::string, platform::UUID> lineTypeLibraryNameDictionary(const ReferenceDatabase& database);

bool lineTypeLibraryTableExists(const ReferenceDatabase& database);
bool lineTypeLibraryColumnExists(const ReferenceDatabase& database, const std::string& column);
bool containsLineTypeLibrary(const ReferenceDatabase& database, const LineTypeLibraryRecord& library);
bool containsLineTypeLibrary(const ReferenceDatabase& database, const platform::UUID& uuid);
/// Whether a line catalog marked default lists the line type.
bool isInDefaultLineTypeLibrary(const ReferenceDatabase& database, const platform::UUID& lineType);

/// "LineType", then "LineTypeLibrary"; fails when either exists.
void createLineTypeTables(const ReferenceDatabase& database);
void dropLineTypeTables(const ReferenceDatabase& database);

} // namespace chemistry
