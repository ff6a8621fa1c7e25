#pragma once

// Operations of every reference database on targets and on the contaminations they store. Each
// takes the database's connection for its whole run and fails only with ReferenceDatabaseError;
// saves and stores take effect whole or not at all.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Chemistry/Database/Targets/TargetTable.hpp"
#include "Chemistry/Targets/Target.hpp"
#include "ReferenceDatabase/ReferenceDatabase.hpp"

namespace chemistry {

using referencedatabase::ReferenceDatabase;

bool targetTableExists(const ReferenceDatabase& database);
bool targetColumnExists(const ReferenceDatabase& database, const std::string& column);
/// "Contamination", then "TargetTable"; fails on the first that exists.
void createTargetTables(const ReferenceDatabase& database);
void dropTargetTables(const ReferenceDatabase& database);
bool containsTarget(const ReferenceDatabase& database, const TargetRecord& target);
bool containsTarget(const ReferenceDatabase& database, const platform::UUID& uuid);
/// True only when exactly one target has the identifier.
bool containsTargetIdentifier(const ReferenceDatabase& database, const std::string& identifier);
std::optional<TargetRecord> target(const ReferenceDatabase& database, const platform::UUID& uuid);
std::optional<TargetRecord> targetIdentifier(const ReferenceDatabase& database, const std::string& identifier);
/// The first target whose name equals the name exactly.
std::optional<TargetRecord> firstTarget(const ReferenceDatabase& database, const std::string& name);
std::vector<TargetRecord> allTargets(const ReferenceDatabase& database);
std::map<std::string, platform::UUID> targetNameDictionary(const ReferenceDatabase& database);
std::vector<std::pair<std::string, platform::UUID>> targetCatalogList(const ReferenceDatabase& database);
/// Updates the stored target (revision + 1) or inserts it, with its contaminations; then logs
/// " updated target " or " inserted new target " with its name.
/// With `read` (the row as the target's window read it), only the fields and contaminations the
/// window changed against it are put onto the row as stored now; without, the target is written whole.
void saveTarget(const ReferenceDatabase& database, const TargetRecord& target,
                const std::optional<TargetRecord>& read = std::nullopt);
/// The stored target with what the window changed against its read.
TargetRecord mergedTarget(TargetRecord stored, const TargetRecord& read, const TargetRecord& window);
/// The target's row goes; its contaminations stay.
void deleteTarget(const ReferenceDatabase& database, const TargetRecord& target);

/// The contamination standing for the given one in the database, on a connection already held:
/// the given one when its UUID is stored; else, with its species stored (or matched) as line
/// types, an equal stored contamination of the same two species; else the copy, inserted. None,
/// and no contamination written, when a species has no single stored counterpart.
std::optional<Contamination> storeContamination(const ReferenceDatabase& database, const Contamination& contamination,
                                                referencedatabase::Connection& connection);

/// What the target table stores of a target, and the target a stored record stands for (source
/// dataBase, no IDL name).
TargetRecord targetRecord(const Target& target);
std::shared_ptr<Target> target(const TargetRecord& record);

} // namespace chemistry
