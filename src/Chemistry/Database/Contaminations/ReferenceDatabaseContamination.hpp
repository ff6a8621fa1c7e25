#pragma once

// Operations of every reference database on single contaminations. Each takes the database's
// connection for its whole run and fails only with ReferenceDatabaseError; a save takes effect
// whole or not at all.

#include <optional>
#include <string>
#include <vector>

#include "Chemistry/Database/Contaminations/ContaminationTable.hpp"
#include "ReferenceDatabase/ReferenceDatabase.hpp"

namespace chemistry {

using referencedatabase::ReferenceDatabase;

bool contaminationTableExists(const ReferenceDatabase& database);
bool contaminationColumnExists(const ReferenceDatabase& database, const std::string& column);
bool containsContamination(const ReferenceDatabase& database, const platform::UUID& uuid);
/// Fails on a stored UUID.
void insertContamination(const ReferenceDatabase& database, const Contamination& contamination);
std::optional<Contamination> contamination(const ReferenceDatabase& database, const platform::UUID& uuid);
/// None instead of an empty list.
std::optional<std::vector<Contamination>> allContaminations(const ReferenceDatabase& database);
/// Updates the row of the contamination's UUID or inserts one, then logs " updated contamination "
/// or " inserted new contamination " with its species' formula ("?" without one).
void saveContamination(const ReferenceDatabase& database, const Contamination& contamination);
/// The same on a connection already held.
void insertOrUpdateContamination(const ReferenceDatabase& database, const Contamination& contamination,
                                 referencedatabase::Connection& connection);
/// A contamination without a row is no failure.
void deleteContamination(const ReferenceDatabase& database, const Contamination& contamination);

/// The formula of the contamination's species; "?" when it has none.
std::string specieFormula(const Contamination& contamination);

} // namespace chemistry
