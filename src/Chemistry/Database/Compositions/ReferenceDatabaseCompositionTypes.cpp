/*
 * Connects the reference database to two tables, the composition types and the catalogs that list
 * them by UUID. Lookups go through the database's own helpers to a table, while inserting or
 * deleting a type and saving a catalog run in a write transaction that queues its notification for
 * after the commit. Deleting a type also edits the catalogs that list it, so the two tables must
 * change together. The Rows classes wrap these operations, and the catalog one turns plain records
 * into CompositionTypeLibrary objects. The last function works on a bare connection supplied by
 * its caller and moves the Default catalog to its fixed UUID.
 */
#include "Chemistry/Database/Compositions/ReferenceDatabaseCompositionTypes.hpp"

#include <algorithm>

#include "Chemistry/Database/TableFunctions.hpp"
#include "ReferenceDatabase/WriteTransaction.hpp"
#include "Chemistry/Database/Catalogs/CatalogTableAccess.hpp"
#include "Chemistry/Database/Catalogs/CompatibilityTable.hpp"
#include "Chemistry/Database/Compositions/CompositionTypeLibraryTable.hpp"
#include "Chemistry/Database/Compositions/CompositionTypeStore.hpp"
#include "Chemistry/Database/Schema/TableSupport.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "ReferenceDatabase/ReferenceDatabaseTable.hpp"
#include "ReferenceDatabase/Statement.hpp"

namespace chemistry {

using referencedatabase::Connection;

namespace {

// Built on the first call and kept until the program ends, so logging does not depend on the order
// in which static objects elsewhere are initialised.
const platform::Logger& typesLogger() {
    static const platform::Logger logger("Chemistry", "ReferenceDatabase+CompositionType");
    return logger;
}

const platform::Logger& librariesLogger() {
    static const platform::Logger logger("Chemistry", "ReferenceDatabase+CompositionTypesLibrary");
    return logger;
}

// Decides whether a stored type can be used in place of the given one. An equal UUID is enough;
// otherwise name, dbID and density must all be equal, with no tolerance on the density. Two types
// that share name and dbID but have densities 1000 and 1050 are therefore different types.
bool standsFor(const CompositionType& candidate, const CompositionType& type) {
    if (candidate.uuid == type.uuid) return true;
    return candidate.name == type.name && candidate.dbID == type.dbID && candidate.density == type.density;
}

} // namespace

std::optional<CompositionType> compositionType(const ReferenceDatabase& database, const platform::UUID& uuid) {
    return database.item<CompositionTypeTable>(uuid);
}

std::vector<CompositionType> compositionTypesMatching(const ReferenceDatabase& database, const std::string& name) {
    return database.itemsMatching<CompositionTypeTable>(name);
}

// Inserts without looking for an existing row first, so a UUID that is already stored makes the
// call fail; saveCompositionType is the one that accepts both new and stored types.
void insertCompositionType(const ReferenceDatabase& database, const CompositionType& type) {
    referencedatabase::write(database, "the composition type " + type.name, [&](Connection& c) {
        CompositionTypeTable::insert(type, c);
        // Reached only when the insert succeeded, since a refused insert throws past it and
        // nothing is announced. The UUID is copied into the callback because, inside an enclosing
        // transaction, it can run after this call has returned.
        referencedatabase::afterCommit(
            c, [uuid = type.uuid] { store::post(compositionTypeDidChangeNotification, {uuid}, TypeWriter::user); });
    });
}

bool saveCompositionType(const ReferenceDatabase& database, const CompositionType& type) {
    // Through the store: windows that show the type follow the write.
    return store::save<store::CompositionTypeKind>(database, type, TypeWriter::user);
}

// Removes the type from the catalogs' lists and then deletes its row, all in one write
// transaction, so a failure on the way leaves neither a shortened list nor a missing row behind.
void deleteCompositionType(const ReferenceDatabase& database, const CompositionType& type) {
    referencedatabase::write(database, "the deletion of the composition type " + type.name, [&](Connection& c) {
        // No catalog is left listing a type that is gone; one that did not list it keeps its
        // list and its revision.
        for (const auto& [catalog, list] : CompositionTypeLibraryTable::compositionTypeUUIDs(c)) {
            // Works on a copy because the loop's entries are const. Deleting A from the list A, B,
            // A leaves B: every occurrence goes and the order of the rest is kept.
            auto remaining = list;
            // std::erase returns how many entries it removed, so 0 means that this catalog never
            // listed the type and needs no write.
            if (std::erase(remaining, type.uuid) == 0) continue;
            CompositionTypeLibraryTable::setCompositionTypeUUIDs(UUIDArray(remaining), catalog, c);
        }
        // Must be read before the delete, as the row is gone afterwards. It holds the type as the
        // database had it, which can differ from the caller's copy, and is empty when the UUID was
        // not stored.
        auto stored = CompositionTypeTable::item(type.uuid, c);
        CompositionTypeTable::delete_(type.uuid, c);
        // Stamped and noticed once the outermost write transaction commits.
        referencedatabase::afterCommit(c, [&database, uuid = type.uuid, stored = std::move(stored)] {
            // Holds one type or none: when no row was found, the deletion is still posted, with
            // the UUID alone. The database is captured by reference and so has to outlive the
            // commit.
            std::vector<CompositionType> named;
            if (stored) named.push_back(*stored);
            store::postDeleted<store::CompositionTypeKind>(database, {uuid}, TypeWriter::user, named);
        });
    });
}

std::vector<CompositionType> allCompositionTypes(const ReferenceDatabase& database) {
    return database.allItems<CompositionTypeTable>();
}

std::vector<CompositionType> compositionTypesWith(const ReferenceDatabase& database,
                                                  const std::vector<platform::UUID>& uuids) {
    return database.items<CompositionTypeTable>(uuids);
}

bool containsCompositionType(const ReferenceDatabase& database, const platform::UUID& uuid) {
    return database.contains<CompositionTypeTable>(uuid);
}

bool compositionTypeTableExists(const ReferenceDatabase& database) {
    return database.tableExists<CompositionTypeTable>();
}

bool compositionTypeColumnExists(const ReferenceDatabase& database, const std::string& column) {
    return database.columnExists<CompositionTypeTable>(column);
}

std::optional<CompositionType> CompositionTypeRows::item(const Database& database, const platform::UUID& uuid) {
    return compositionType(database, uuid);
}
std::vector<CompositionType> CompositionTypeRows::query(const Database& database, const std::string& filter) {
    return compositionTypesMatching(database, filter);
}
// Goes through saveRow directly, whereas saveCompositionType takes the store's path and marks the
// write as the user's.
void CompositionTypeRows::save(const Database& database, const CompositionType& type) {
    referencedatabase::saveRow<CompositionTypeTable>(database, type, "the composition type " + type.name);
}


std::optional<CompositionTypeCatalogRecord> compositionTypeLibraryIdentifier(const ReferenceDatabase& database,
                                                                             const std::string& identifier) {
    return database.withConnection(
        [&](Connection& c) { return CompositionTypeLibraryTable::itemIdentifier(identifier, c); });
}

std::vector<std::pair<std::string, platform::UUID>>
compositionTypeLibraryIdentifiers(const ReferenceDatabase& database) {
    return database.fetch([](Connection& c) { return CompositionTypeLibraryTable::identifierList(c); });
}

std::vector<std::string> compositionTypeLibrariesListing(const ReferenceDatabase& database, const platform::UUID& uuid) {
    return database.fetch([&](Connection& c) { return CompositionTypeLibraryTable::namesListing(uuid, c); });
}

std::vector<std::pair<std::string, platform::UUID>> compositionTypeLibraryNames(const ReferenceDatabase& database) {
    return database.fetch([](Connection& c) { return CompositionTypeLibraryTable::nameList(c); });
}

std::optional<CompositionTypeCatalogRecord> compositionTypeLibraryNameIDL(const ReferenceDatabase& database,
                                                                          const std::optional<std::string>& nameIDL) {
    return database.withConnection(
        [&](Connection& c) { return CompositionTypeLibraryTable::itemNameIDL(nameIDL, c); });
}

std::optional<CompositionTypeCatalogRecord> compositionTypeLibrary(const ReferenceDatabase& database,
                                                                   const platform::UUID& uuid) {
    return database.item<CompositionTypeLibraryTable>(uuid);
}

std::optional<CompositionTypeCatalogRecord> compositionTypeLibraryMatching(const ReferenceDatabase& database,
                                                                           const std::string& name) {
    return database.firstItemMatching<CompositionTypeLibraryTable>(name);
}

// Only the UUID is compared, so a record whose name or contents differ from the stored row still
// counts as contained.
bool containsCompositionTypeLibrary(const ReferenceDatabase& database, const CompositionTypeCatalogRecord& catalog) {
    return database.contains<CompositionTypeLibraryTable>(catalog.uuid);
}

bool containsCompositionTypeLibrary(const ReferenceDatabase& database, const platform::UUID& uuid) {
    return database.contains<CompositionTypeLibraryTable>(uuid);
}

bool containsCompositionTypeLibraryIdentifier(const ReferenceDatabase& database, const std::string& identifier) {
    return database.check(
        [&](Connection& c) { return CompositionTypeLibraryTable::containsIdentifier(identifier, c); });
}

std::map<std::string, platform::UUID> compositionTypeLibraryNameDictionary(const ReferenceDatabase& database) {
    return database.nameDictionary<CompositionTypeLibraryTable>();
}

// Saves the catalog together with its composition types and returns what saveCatalog reports. The
// read decides how: without one there is no earlier state to compare the catalog with.
SavedCatalog<CompositionType> saveCompositionTypeLibrary(const ReferenceDatabase& database, const CompositionTypeCatalogRecord& catalog,
                                                         const std::optional<StoredCatalogRead>& read) {
    // Both variables live outside the lambda because they are filled inside the transaction, and
    // `saved` is returned after it.
    std::vector<platform::UUID> added;
    SavedCatalog<CompositionType> saved;
    // One write transaction: it waits its turn while another connection writes.
    referencedatabase::write(database, "the catalog \"" + catalog.name + "\"", [&](Connection& c) {
        // Has to come before the notification is queued: the callback at the end fills `added`,
        // and the later lambda copies that list at the moment it is created. Queued earlier, it
        // would announce an empty list.
        saved = detail::saveCatalog<CompositionTypeLibraryTable>(
            database, catalog, read, librariesLogger(), " updated composition types library ",
            " inserted new composition types library ",
            [&added](std::vector<platform::UUID> inserted) { added = std::move(inserted); });
        // The catalog's new types are rows that windows listing the database show, once committed.
        referencedatabase::afterCommit(
            c, [added] { store::post(compositionTypeDidChangeNotification, added, TypeWriter::user); });
    });
    return saved;
}

// The UUID alone selects the row; the name serves only the description of the operation. Unlike
// the deletion of a type, no other table needs adjusting.
void deleteCompositionTypeLibrary(const ReferenceDatabase& database, const CompositionTypeCatalogRecord& catalog) {
    referencedatabase::deleteRow<CompositionTypeLibraryTable>(database, catalog.uuid,
                                                              "the deletion of the catalog \"" + catalog.name + "\"");
}

// Creating and dropping share one helper, and its last argument selects the direction: false
// creates both tables, true drops them.
void createCompositionTypeTables(const ReferenceDatabase& database) {
    detail::createOrDropTables<CompositionTypeTable, CompositionTypeLibraryTable>(database, false);
}

void dropCompositionTypeTables(const ReferenceDatabase& database) {
    detail::createOrDropTables<CompositionTypeTable, CompositionTypeLibraryTable>(database, true);
}

bool compositionTypeLibraryTableExists(const ReferenceDatabase& database) {
    return database.tableExists<CompositionTypeLibraryTable>();
}

bool compositionTypeLibraryColumnExists(const ReferenceDatabase& database, const std::string& column) {
    return database.columnExists<CompositionTypeLibraryTable>(column);
}

// Finds or adds the stored counterpart of a type. Callers should go on with the returned value,
// because a match carries the UUID of the stored row and not that of the argument. The lookup and
// the insert share one write transaction, so no other connection can add the same type between
// them.
CompositionType referenceCompositionType(const ReferenceDatabase& database, const CompositionType& type) {
    enum class Outcome { stored, matched, added };
    // Set inside the transaction and read after it, so that the log lines are written only once
    // the write has returned without an error.
    Outcome outcome = Outcome::stored;
    // A write transaction: the lookup may add the type, and waits its turn for that.
    const auto result = referencedatabase::write(database, "the composition type " + type.name, [&](Connection& c) {
        return detail::inSavepoint(c, [&] {
            // A stored UUID settles the matter at once. The argument is returned as it was passed,
            // without being compared with or replaced by the stored row.
            if (CompositionTypeTable::contains(type.uuid, c)) return type;
            for (auto& candidate : CompositionTypeTable::query(type.name, c))
                if (standsFor(candidate, type)) {
                    // The first match wins, so with several equal rows the order of the name query
                    // decides which one is returned.
                    outcome = Outcome::matched;
                    return candidate;
                }
            // Reached when no stored type of this name matches. A type that differs only in
            // density is thus added as a further row under the same name.
            CompositionTypeTable::insert(type, c);
            outcome = Outcome::added;
            return type;
        });
    });
    // A type found by its UUID changes nothing and is not logged.
    if (outcome == Outcome::matched)
        typesLogger().info("matched existing composition type {} in reference database", result.description());
    else if (outcome == Outcome::added)
        typesLogger().notice("added composition type {} to reference database", result.description());
    return result;
}

// The arguments are positional, so their order must follow the constructor's when a field is added
// to the record.
std::shared_ptr<CompositionTypeLibrary> compositionTypeLibrary(const CompositionTypeCatalogRecord& record) {
    return std::make_shared<CompositionTypeLibrary>(record.uuid, record.name, record.identifier, record.nameIDL,
                                                    record.version, record.revision, record.lastSaved,
                                                    record.lastRevisedBy, record.createdOn, record.privateAccess,
                                                    record.isDefault, record.catalogItems);
}

using CompositionCatalogRows = detail::CatalogRows<CompositionTypeLibraryTable, CompositionTypeLibrary>;

std::shared_ptr<CompositionTypeLibrary> CompositionTypeLibraryRows::item(const Database& d, const platform::UUID& uuid) {
    // The name compositionTypeLibrary is overloaded; the parameter type of the called helper
    // selects the overload that takes a record.
    return CompositionCatalogRows::item(d, uuid, &compositionTypeLibrary);
}
std::shared_ptr<CompositionTypeLibrary> CompositionTypeLibraryRows::firstItem(const Database& d,
                                                                             const std::string& name) {
    return CompositionCatalogRows::firstItem(d, name, &compositionTypeLibrary);
}
bool CompositionTypeLibraryRows::contains(const Database& d, const platform::UUID& uuid) {
    return d.contains<CompositionTypeLibraryTable>(uuid);
}
CatalogList CompositionTypeLibraryRows::catalogList(const Database& d) { return CompositionCatalogRows::catalogList(d); }
// Passes on the read that the catalog object remembers, so the save can be limited to what changed
// since then. Calling saveCompositionTypeLibrary without that argument loses this comparison.
SavedCatalog<CompositionType> CompositionTypeLibraryRows::save(const Database& d, const CompositionTypeLibrary& catalog) {
    return saveCompositionTypeLibrary(d, detail::catalogRecord(catalog), catalog.storedRead());
}
void CompositionTypeLibraryRows::remove(const Database& d, const CompositionTypeLibrary& catalog) {
    deleteCompositionTypeLibrary(d, detail::catalogRecord(catalog));
}
std::shared_ptr<CompositionTypeLibrary> CompositionTypeLibraryRows::withIdentifier(const Database& d,
                                                                                   const std::string& identifier) {
    return CompositionCatalogRows::withIdentifier(d, identifier, &compositionTypeLibrary);
}
IdentifierList CompositionTypeLibraryRows::identifiers(const Database& d) {
    return compositionTypeLibraryIdentifiers(d);
}


// Repeating the call is harmless: once the catalog has the fixed UUID, the first count finds it
// and the result is false. Only the catalog's own "uuid" column is rewritten.
bool adoptDefaultCompositionCatalogUUID(Connection& connection) {
    using Table = CompositionTypeLibraryTable;
    // Without this check, a database that has no catalog table yet would fail on the first SELECT
    // instead of reporting that nothing changed.
    if (!referencedatabase::table::tableExists(connection, Table::tableName)) return false;
    const auto fixed = CompositionTypeLibrary::defaultLibraryUUID().uuidString();
    // The returns inside the lambda leave only the lambda; their value becomes the result of the
    // function.
    return referencedatabase::convertingErrors([&] {
        // The stored text is upper-cased for the comparison, so a row that holds the fixed UUID in
        // lower case also counts as taken. Going on in that case would leave two catalogs with the
        // same UUID.
        referencedatabase::Statement taken(connection,
                                           "SELECT count(*) FROM \"CompositionTypeLibraryTable\" WHERE upper(\"uuid\") = ?");
        taken.bind(1, fixed);
        if (taken.scalarInt64().value_or(0) > 0) return false;
        // Older tables may lack "isDefault", and naming a missing column in ORDER BY would make
        // the statement fail. The flag then drops out and the lowest rowid decides. With the
        // column, a flagged row with rowid 7 comes before an unflagged one with rowid 2.
        const bool flagged = referencedatabase::table::columnExists(connection, Table::tableName, "isDefault");
        referencedatabase::Statement found(connection,
                                           std::string("SELECT \"uuid\" FROM \"CompositionTypeLibraryTable\" "
                                                       "WHERE \"libraryName\" = ? ORDER BY ") +
                                               (flagged ? "\"isDefault\" DESC, " : "") + "rowid LIMIT 1");
        found.bind(1, std::string(CompositionTypeLibrary::defaultCatalogName));
        if (!found.step()) return false;
        // Kept exactly as stored, without conversion to a UUID, because the UPDATE compares the
        // text literally and a change of letter case would make it miss the row.
        const std::string earlier = found.text(0);
        referencedatabase::Statement update(connection,
                                            "UPDATE \"CompositionTypeLibraryTable\" SET \"uuid\" = ? WHERE \"uuid\" = ?");
        update.bindAll(fixed, earlier);
        update.run();
        librariesLogger().notice("The Default composition catalog {} takes the UUID {}", earlier, fixed);
        return true;
    });
}

} // namespace chemistry
