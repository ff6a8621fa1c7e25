/*
 * Offers the rows of MaterialTable as free functions on a database, each of which obtains the
 * connection through the database and hands the work to the table class. Saving is the one
 * operation with logic of its own: it looks for the row, then updates or inserts within one
 * savepoint. MaterialRows at the end forwards to these same functions.
 */
#include "Chemistry/Database/Materials/ReferenceDatabaseMaterials.hpp"

#include "Chemistry/Database/TableFunctions.hpp"
#include "Chemistry/Database/Schema/TableSupport.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "ReferenceDatabase/WriteTransaction.hpp"

namespace chemistry {

using referencedatabase::Connection;

namespace {

const platform::Logger& logger() {
    static const platform::Logger logger("Chemistry", "ReferenceDatabase+Materials");
    return logger;
}

} // namespace

// Obtains the connection and leaves the choice between update and insert to
// insertOrUpdateMaterial. The quoted text only describes the write; the row is found by UUID.
void saveMaterial(const ReferenceDatabase& database, const Material& material) {
    referencedatabase::write(database, "the material \"" + material.material + "\"",
                   [&](Connection& c) { insertOrUpdateMaterial(database, material, c); });
}

void insertOrUpdateMaterial(const ReferenceDatabase&, const Material& material, Connection& connection) {
    // Lookup and write share one savepoint, so the answer of the lookup still holds when the write
    // runs. Inside a larger operation the savepoint nests, and a rollback further out undoes this
    // save too.
    const bool stored = detail::inSavepoint(connection, [&] {
        const bool found = MaterialTable::contains(material.id(), connection);
        if (found)
            MaterialTable::update(material, connection);
        else
            MaterialTable::insert(material, connection);
        return found;
    });
    // Reached only when the savepoint ended without an error, so a failed save logs no success.
    logger().info("{}{}", stored ? " updated material " : " inserted new material ", material.material);
}

std::vector<Material> allMaterials(const ReferenceDatabase& database) {
    return database.allItems<MaterialTable>();
}

std::optional<Material> material(const ReferenceDatabase& database, const platform::UUID& uuid) {
    return database.item<MaterialTable>(uuid);
}

std::vector<Material> materials(const ReferenceDatabase& database, const std::string& text) {
    return database.itemsMatching<MaterialTable>(text);
}

std::vector<std::string> distinctMaterials(const ReferenceDatabase& database) {
    return database.fetch([](Connection& c) { return MaterialTable::distinctMaterials(c); });
}

// Only the id decides which row goes; a material whose other fields differ from the stored ones
// deletes the row all the same.
void deleteMaterial(const ReferenceDatabase& database, const Material& material) {
    referencedatabase::deleteRow<MaterialTable>(database, material.id(),
                                                "the deletion of the material \"" + material.material + "\"");
}

bool materialTableExists(const ReferenceDatabase& database) { return database.tableExists<MaterialTable>(); }

bool materialColumnExists(const ReferenceDatabase& database, const std::string& column) {
    return database.columnExists<MaterialTable>(column);
}

// The new table has no "name" column yet, and saving a material names it.
// MaterialTable::addNameColumn must follow before the first save, as it does in the set-up of the
// reference database.
void createMaterialTable(const ReferenceDatabase& database) {
    database.perform([](Connection& c) { MaterialTable::createTable(c); });
}

void dropMaterialTable(const ReferenceDatabase& database) {
    database.perform([](Connection& c) { MaterialTable::dropTable(c); });
}

bool containsMaterial(const ReferenceDatabase& database, const platform::UUID& uuid) {
    return database.contains<MaterialTable>(uuid);
}

std::vector<std::pair<std::string, platform::UUID>> materialCatalogList(const ReferenceDatabase& database) {
    return database.fetch([](Connection& c) { return MaterialTable::catalogList(c); });
}

// A kind is the `material` text: kinds lists each text once, and ofKind takes one of them to get
// its materials.
std::optional<Material> MaterialRows::item(const Database& d, const platform::UUID& uuid) { return material(d, uuid); }
std::vector<Material> MaterialRows::ofKind(const Database& d, const std::string& text) { return materials(d, text); }
std::vector<Material> MaterialRows::all(const Database& d) { return allMaterials(d); }
std::vector<std::string> MaterialRows::kinds(const Database& d) { return distinctMaterials(d); }
void MaterialRows::save(const Database& d, const Material& m) { saveMaterial(d, m); }


} // namespace chemistry
