#pragma once

// Operations of every reference database on line types: lookups, saves that respect recorded
// compatibilities, deletion and the matching of a line type against the stored ones. Each takes
// the database's connection for its whole run, fails only with ReferenceDatabaseError and takes
// effect whole or not at all.

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Chemistry/Database/LineTypes/LineTypeStore.hpp"
#include "Chemistry/Database/LineTypes/LineTypeTable.hpp"
#include "ReferenceDatabase/ReferenceDatabase.hpp"

namespace chemistry {

using referencedatabase::ReferenceDatabase;

// Lookups: none (never an empty list) when nothing is found.
std::optional<std::vector<LineType>> allLineTypes(const ReferenceDatabase& database);
std::optional<LineType> lineType(const ReferenceDatabase& database, const platform::UUID& uuid);
std::optional<std::vector<LineType>> lineTypes(const ReferenceDatabase& database,
                                               const std::vector<platform::UUID>& uuids);
/// By condensed formula; when that finds nothing, by whole alternative.
std::optional<std::vector<LineType>> lineTypes(const ReferenceDatabase& database, const Molecule& molecule,
                                               customunits::IonType ionType, std::int64_t degreeOfIonisation);
std::optional<std::vector<LineType>> lineTypesDescriptiveString(const ReferenceDatabase& database,
                                                                const std::string& descriptiveString,
                                                                customunits::IonType ionType);
std::optional<std::vector<LineType>> lineTypesMass(const ReferenceDatabase& database, double mass,
                                                   customunits::IonType ionType);
std::optional<std::vector<LineType>> lineTypesCluster(const ReferenceDatabase& database,
                                                      const platform::UUID& clusterTypeUUID,
                                                      std::int64_t clusterLength, customunits::IonType ionType);
std::optional<std::vector<LineType>> lineTypesIonType(const ReferenceDatabase& database,
                                                      customunits::IonType ionType);
/// The stored line types whose cluster ion is built on one of the cluster types.
std::vector<LineType> lineTypesBuiltOn(const ReferenceDatabase& database, const std::set<platform::UUID>& clusterTypes);
/// The stored candidates of a line type: by descriptive string for an unknown structure, else
/// by molecule. Without a connection it fails even for no line type.
std::optional<std::vector<LineType>> lineTypesLike(const ReferenceDatabase& database,
                                                   const std::optional<LineType>& lineType);
/// The line types whose catalog names hold the name as one whole piece.
std::vector<LineType> lineTypesInLibrary(const ReferenceDatabase& database, const std::string& name);
bool lineTypeTableExists(const ReferenceDatabase& database);
bool lineTypeColumnExists(const ReferenceDatabase& database, const std::string& column);
bool containsLineType(const ReferenceDatabase& database, const platform::UUID& uuid);

/// Wraps a write of the program's own to the row of a line type: it runs the write it is given
/// and keeps the record that tells the program's rows from the user's (set up by the
/// application; without it a write runs as it is).
using ProgramWriteRecording =
    std::function<void(const platform::UUID&, referencedatabase::Connection&, const std::function<void()>& write)>;
void setProgramWriteRecording(ProgramWriteRecording recording);

/// A whole value written through the store (LineTypeStore.hpp) with every field named and no
/// revision check: for a value just made from the stored one, or a type not stored yet (then
/// inserted with its provenance lists). False when no row holds it afterwards; nothing for a
/// UUID that "Compatability" records (logged).
bool saveLineType(const ReferenceDatabase& database, const LineType& lineType,
                  LineTypeWriter writer = LineTypeWriter::user);
/// A new row with its provenance lists; fails on a stored UUID.
void insertLineType(const ReferenceDatabase& database, const LineType& lineType);
/// Saves every stored line type again.
void saveAllLineTypes(const ReferenceDatabase& database);
void deleteLineType(const ReferenceDatabase& database, const LineType& lineType);
void deleteLineTypes(const ReferenceDatabase& database, const std::vector<LineType>& lineTypes);
/// Takes the line types out of every template and catalog, then deletes their rows, all or none.
void deleteLineTypesWith(const ReferenceDatabase& database, const std::vector<platform::UUID>& uuids);
/// First deletion pass: the template types referring to the line types leave every template
/// (each template's list filtered in order, every template rewritten with its revision raised),
/// then their rows are deleted. Nothing in a database without the template tables.
void removeTemplateTypes(const std::vector<platform::UUID>& lineTypes, referencedatabase::Connection& connection);
/// Second deletion pass: the line types leave every catalog's list (filtered in order, every
/// catalog rewritten with its revision raised), then their "LineType" rows are deleted.
void removeLineTypesFromLibraries(const std::vector<platform::UUID>& lineTypes,
                                  referencedatabase::Connection& connection);
/// Runs the action with the connection and the UUIDs inside one savepoint.
void performOnLineTypes(const ReferenceDatabase& database, const std::vector<platform::UUID>& uuids,
                        const std::function<void(referencedatabase::Connection&,
                                                 const std::vector<platform::UUID>&)>& action);

/// The stored line type standing for the given one: itself when its UUID is stored; else the one
/// match of the molecule, alternative or descriptive string queries (none when ambiguous);
/// else the line type, added with the given catalog and template as its provenance.
std::optional<LineType> matchLineType(const ReferenceDatabase& database, const LineType& lineType,
                                      const std::optional<CatalogReference>& library,
                                      const std::optional<CatalogReference>& spectrumTemplate);

} // namespace chemistry
