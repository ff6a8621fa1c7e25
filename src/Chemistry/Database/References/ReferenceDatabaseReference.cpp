/*
 * Reads and writes bibliographic references and the libraries that list them. Lookups go straight
 * through the ReferenceDatabase, while inserts, saves and deletions go through the write helpers,
 * which also receive a phrase describing what is written. Libraries travel as
 * ReferenceLibraryRecord values; two conversion functions turn them into ReferenceLibrary objects
 * and back. ReferenceLibraryRows offers the library operations in terms of those objects by
 * converting and then calling the free functions.
 */
#include "Chemistry/Database/References/ReferenceDatabaseReference.hpp"

#include "Chemistry/Database/TableFunctions.hpp"
#include "Chemistry/Database/Catalogs/CompatibilityTable.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "ReferenceDatabase/WriteTransaction.hpp"

namespace chemistry {

using referencedatabase::Connection;

namespace {

const platform::Logger& referenceLogger() {
    static const platform::Logger logger("Chemistry", "ReferenceDatabase+Reference");
    return logger;
}

// Libraries log under a category of their own, apart from that of single references.
const platform::Logger& libraryLogger() {
    static const platform::Logger logger("Chemistry", "ReferenceDatabase+ReferenceLibrary");
    return logger;
}

} // namespace

bool referenceTableExists(const ReferenceDatabase& database) { return database.tableExists<ReferenceTable>(); }

bool referenceColumnExists(const ReferenceDatabase& database, const std::string& column) {
    return database.columnExists<ReferenceTable>(column);
}

bool containsReference(const ReferenceDatabase& database, const platform::UUID& uuid) {
    return database.contains<ReferenceTable>(uuid);
}

void insertReference(const ReferenceDatabase& database, const Reference& reference) {
    referencedatabase::write(database, "the reference", [&](Connection& c) { ReferenceTable::insert(reference, c); });
}

// A result of true does not prove that a row was written: it is also returned when the
// compatibility table holds the id. Only the update branch can return false, namely when the
// number of changed rows is not one.
bool saveReference(const ReferenceDatabase& database, const Reference& reference) {
    bool superseded = false;
    const bool result = referencedatabase::write(database, "the reference", [&](Connection& c) {
        return detail::inSavepoint(c, [&] {
            // This test comes first, so a stored reference is updated even if the compatibility
            // table lists its id as well; superseded then stays false.
            if (ReferenceTable::contains(reference.id, c)) return ReferenceTable::update(reference, c);
            // Reached only for an id without a row. If the compatibility table has it, superseded
            // becomes true, the insert is skipped and the message below is logged; if not, the
            // reference is inserted silently.
            superseded = CompatibilityTable::contains(reference.id, c);
            if (!superseded) ReferenceTable::insert(reference, c);
            return true;
        });
    });
    // Logged after the write has returned, so a write that throws leaves no message.
    if (superseded) referenceLogger().info("Compatible type exist for {}", reference.id.uuidString());
    return result;
}

void deleteReference(const ReferenceDatabase& database, const Reference& reference) {
    referencedatabase::deleteRow<ReferenceTable>(database, reference.id, "the deletion of the reference");
}

std::optional<Reference> reference(const ReferenceDatabase& database, const platform::UUID& uuid) {
    return database.item<ReferenceTable>(uuid);
}

std::vector<Reference> references(const ReferenceDatabase& database, const std::vector<platform::UUID>& uuids) {
    return database.items<ReferenceTable>(uuids);
}

std::vector<Reference> allReferences(const ReferenceDatabase& database) { return database.allItems<ReferenceTable>(); }

bool referenceLibraryTableExists(const ReferenceDatabase& database) {
    return database.tableExists<ReferenceLibraryTable>();
}

bool referenceLibraryColumnExists(const ReferenceDatabase& database, const std::string& column) {
    return database.columnExists<ReferenceLibraryTable>(column);
}

// Both tables are handled in one perform call because a library row refers to rows of the
// reference table by UUID.
void createReferenceLibraryTables(const ReferenceDatabase& database) {
    database.perform([](Connection& c) {
        ReferenceTable::createTable(c);
        ReferenceLibraryTable::createTable(c);
    });
}

void dropReferenceLibraryTables(const ReferenceDatabase& database) {
    database.perform([](Connection& c) {
        ReferenceTable::dropTable(c);
        ReferenceLibraryTable::dropTable(c);
    });
}

// Compares nothing but the id; the name, revision and references of the record play no part.
bool containsReferenceLibrary(const ReferenceDatabase& database, const ReferenceLibraryRecord& library) {
    return containsReferenceLibrary(database, library.id);
}

bool containsReferenceLibrary(const ReferenceDatabase& database, const platform::UUID& uuid) {
    return database.contains<ReferenceLibraryTable>(uuid);
}

bool containsReferenceLibraryIdentifier(const ReferenceDatabase& database, const std::string& identifier) {
    return database.check([&](Connection& c) { return ReferenceLibraryTable::containsIdentifier(identifier, c); });
}

// Shares its name with the overload that converts a record: this one reads a record from the
// database, the other builds an object without touching it.
std::optional<ReferenceLibraryRecord> referenceLibrary(const ReferenceDatabase& database, const platform::UUID& uuid) {
    return database.item<ReferenceLibraryTable>(uuid);
}

std::optional<ReferenceLibraryRecord> firstReferenceLibrary(const ReferenceDatabase& database,
                                                            const std::string& name) {
    return database.firstItemMatching<ReferenceLibraryTable>(name);
}

std::optional<ReferenceLibraryRecord> referenceLibraryNameIDL(const ReferenceDatabase& database,
                                                              const std::string& nameIDL) {
    return database.withConnection([&](Connection& c) { return ReferenceLibraryTable::libraryWithIDLName(nameIDL, c); });
}

std::optional<ReferenceLibraryRecord> referenceLibraryIdentifier(const ReferenceDatabase& database,
                                                                 const std::string& identifier) {
    return database.withConnection(
        [&](Connection& c) { return ReferenceLibraryTable::libraryWithIdentifier(identifier, c); });
}

// Names are the keys, so libraries with equal names cannot all be present; use
// referenceLibraryCatalogList where each row matters.
std::map<std::string, platform::UUID> referenceLibraryNameDictionary(const ReferenceDatabase& database) {
    return database.nameDictionary<ReferenceLibraryTable>();
}

std::vector<std::pair<std::string, platform::UUID>> referenceLibraryCatalogList(const ReferenceDatabase& database) {
    return database.fetch([](Connection& c) { return ReferenceLibraryTable::catalogList(c); });
}

std::vector<std::pair<std::string, platform::UUID>> referenceLibraryIdentifierList(const ReferenceDatabase& database) {
    return database.fetch([](Connection& c) { return ReferenceLibraryTable::identifierList(c); });
}

void saveReferenceLibrary(const ReferenceDatabase& database, const ReferenceLibraryRecord& library) {
    bool stored = false;
    referencedatabase::write(database, "the reference library", [&](Connection& c) {
        // The existence test, the row and its references belong to one savepoint, so a failure
        // among the references does not leave a half-saved library.
        detail::inSavepoint(c, [&] {
            stored = ReferenceLibraryTable::contains(library.id, c);
            if (stored)
                ReferenceLibraryTable::update(library, library.id, c);
            else
                ReferenceLibraryTable::insert(library, c);
        });
    });
    // The flag was set within the write and tells which branch ran; an exception from the write
    // skips this line.
    libraryLogger().info("{}{}", stored ? " updated reference library " : " inserted new reference library ",
                         library.name);
}

// Only the id of the record is used, so a record with outdated contents still deletes the row.
void deleteReferenceLibrary(const ReferenceDatabase& database, const ReferenceLibraryRecord& library) {
    referencedatabase::deleteRow<ReferenceLibraryTable>(database, library.id, "the deletion of the reference library");
}

// Copies the object's state field by field. A property added to the library has to be added here,
// in the record and in the reverse conversion, or it is lost on the way to the table or back. The
// lastSaved copied here does not reach the row, because the table stamps the current time on
// writing.
ReferenceLibraryRecord referenceLibraryRecord(const ReferenceLibrary& library) {
    ReferenceLibraryRecord record;
    record.id = library.uuid();
    record.name = library.name();
    record.version = library.version();
    record.revision = library.revision();
    record.lastSaved = library.lastSaved();
    record.lastRevisedBy = library.lastRevisedBy();
    record.privateAccess = library.privateAccess();
    record.isDefault = library.isDefault();
    record.createdOn = library.createdOn();
    record.references = library.references();
    return record;
}

// The arguments are positional. privateAccess and isDefault are neighbouring bools, so exchanging
// them would still compile and silently swap the two settings.
std::shared_ptr<ReferenceLibrary> referenceLibrary(const ReferenceLibraryRecord& r) {
    return std::make_shared<ReferenceLibrary>(r.id, r.name, r.version, r.revision, r.lastSaved, r.lastRevisedBy,
                                              r.privateAccess, r.isDefault, r.createdOn, r.references);
}

namespace {
// Turns a missing record into a null pointer, so callers of ReferenceLibraryRows::item must test
// the result before using it.
std::shared_ptr<ReferenceLibrary> made(const std::optional<ReferenceLibraryRecord>& r) {
    return r ? referenceLibrary(*r) : nullptr;
}
} // namespace

// The call with a database and a UUID picks the overload that reads a record; made then picks the
// converting one.
std::shared_ptr<ReferenceLibrary> ReferenceLibraryRows::item(const Database& d, const platform::UUID& uuid) {
    return made(referenceLibrary(d, uuid));
}
bool ReferenceLibraryRows::contains(const Database& d, const platform::UUID& uuid) {
    return containsReferenceLibrary(d, uuid);
}
CatalogList ReferenceLibraryRows::catalogList(const Database& d) {
    return d.fetch([](Connection& c) { return ReferenceLibraryTable::catalogList(c); });
}
// The object itself is not changed: after an update its revision and lastSaved can lag behind the
// row until it is read again.
void ReferenceLibraryRows::save(const Database& d, const ReferenceLibrary& l) {
    saveReferenceLibrary(d, referenceLibraryRecord(l));
}
// Builds the full record, references included, although the deletion needs only its id.
void ReferenceLibraryRows::remove(const Database& d, const ReferenceLibrary& l) {
    deleteReferenceLibrary(d, referenceLibraryRecord(l));
}


} // namespace chemistry
