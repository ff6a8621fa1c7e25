#pragma once

// Operations of every reference database on materials. Each takes the database's connection for
// its whole run and fails only with ReferenceDatabaseError; a save takes effect whole or not at all.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Chemistry/Database/Materials/MaterialTable.hpp"
#include "ReferenceDatabase/ReferenceDatabase.hpp"

namespace chemistry {

using referencedatabase::ReferenceDatabase;

/// Updates the row of the material's UUID or inserts one, then logs " updated material " or
/// " inserted new material " with its `material` text.
void saveMaterial(const ReferenceDatabase& database, const Material& material);
/// The same on a connection already held (inside another operation).
void insertOrUpdateMaterial(const ReferenceDatabase& database, const Material& material,
                            referencedatabase::Connection& connection);
std::vector<Material> allMaterials(const ReferenceDatabase& database);
std::optional<Material> material(const ReferenceDatabase& database, const platform::UUID& uuid);
/// The materials whose `material` text equals the text exactly.
std::vector<Material> materials(const ReferenceDatabase& database, const std::string& text);
std::vector<std::string> distinctMaterials(const ReferenceDatabase& database);
/// A material without a row is no failure.
void deleteMaterial(const ReferenceDatabase& database, const Material& material);
bool materialTableExists(const ReferenceDatabase& database);
bool materialColumnExists(const ReferenceDatabase& database, const std::string& column);
void createMaterialTable(const ReferenceDatabase& database);
void dropMaterialTable(const ReferenceDatabase& database);
bool containsMaterial(const ReferenceDatabase& database, const platform::UUID& uuid);
std::vector<std::pair<std::string, platform::UUID>> materialCatalogList(const ReferenceDatabase& database);

} // namespace chemistry
