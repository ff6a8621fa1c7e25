/*
 * Moves line type catalogs between the rows of the reference database and the LineTypeLibrary
 * objects the program works with, and merges line types into another one. The LineTypeLibraryRows
 * methods convert with recordOf and libraryOf around the free functions below, which do the table
 * work on a connection taken from the database. Saving and merging each run in one write
 * transaction, and what they tell the rest of the program is handed to afterCommit, so a change
 * that is rolled back is not announced. A merge changes the catalogs first, then the template
 * types.
 */
#include "Chemistry/Database/LineTypes/ReferenceDatabaseLineTypeLibrary.hpp"

#include <algorithm>
#include <set>

#include "Chemistry/Database/TableFunctions.hpp"
#include "ReferenceDatabase/WriteTransaction.hpp"
#include "Chemistry/Database/Catalogs/CatalogTableAccess.hpp"
#include "Chemistry/Database/Catalogs/TypeCatalogRecord.hpp"
#include "Chemistry/Database/LineTypes/LineTypeTemplateLinks.hpp"
#include "Chemistry/Database/LineTypes/ReferenceDatabaseLineTypes.hpp"
#include "Chemistry/Libraries/LineTypeLibrary.hpp"
#include "Chemistry/Database/Schema/TableSupport.hpp"
#include "Platform/Foundation/Logger.hpp"

namespace chemistry {

using referencedatabase::Connection;

namespace {

// Built on the first call and kept for the rest of the run; the language makes that first
// construction safe between threads.
const platform::Logger& logger() {
    static const platform::Logger instance("Chemistry", "ReferenceDatabase+LineTypeLibrary");
    return instance;
}

// The way from object to row, the counterpart of libraryOf. fillCatalogRecord works on the record
// first; the isotopes and the five fields naming the cluster catalog are set here. A new field of
// the record has to be added in both directions, or it is lost on a save or a read.
LineTypeLibraryRecord recordOf(const LineTypeLibrary& l) {
    LineTypeLibraryRecord r;
    detail::fillCatalogRecord(l, r);
    r.catalogIsotopes = l.catalogIsotopes();
    r.clusterCatalogUUID = l.clusterCatalogUUID();
    r.clusterCatalogName = l.clusterCatalogName();
    r.clusterCatalogNameIDL = l.clusterCatalogNameIDL();
    r.clusterCatalogIdentifier = l.clusterCatalogIdentifier();
    r.clusterCatalogRevision = l.clusterCatalogRevision();
    return r;
}

// No record gives a null pointer, so a failed lookup passes straight through to the caller. The
// values are positional: their order has to follow that of the aggregate memberwise takes, and two
// neighbouring texts swapped by mistake would still compile.
std::shared_ptr<LineTypeLibrary> libraryOf(std::optional<LineTypeLibraryRecord> r) {
    if (!r) return nullptr;
    auto library = LineTypeLibrary::memberwise({r->uuid, std::move(r->name), std::move(r->identifier),
                                                std::move(r->nameIDL), r->version, r->revision, r->lastSaved,
                                                std::move(r->lastRevisedBy), r->catalogIsotopes, r->clusterCatalogUUID,
                                                std::move(r->clusterCatalogName), std::move(r->clusterCatalogNameIDL),
                                                std::move(r->clusterCatalogIdentifier), r->clusterCatalogRevision,
                                                std::move(r->createdOn), r->privateAccess, r->isDefault,
                                                std::move(r->catalogItems)});
    library->setSource(CatalogSource::dataBase);
    // Taken from the new library and not from the record, whose name has been moved out by now.
    // This pair is what save later compares with the library's UUID to learn whether the object
    // came from a row.
    library->setStoredRow(std::pair{library->uuid(), library->name()});
    return library;
}

} // namespace

std::shared_ptr<LineTypeLibrary> LineTypeLibraryRows::item(const Database& database, const platform::UUID& uuid) {
    return libraryOf(lineTypeLibrary(database, uuid));
}
std::shared_ptr<LineTypeLibrary> LineTypeLibraryRows::firstItem(const Database& database, const std::string& name) {
    return libraryOf(lineTypeLibraryNamed(database, name));
}
bool LineTypeLibraryRows::contains(const Database& database, const platform::UUID& uuid) {
    return containsLineTypeLibrary(database, uuid);
}
CatalogList LineTypeLibraryRows::catalogList(const Database& database) { return lineTypeLibraryNames(database); }
// The name read with the row is passed on only while the library still has the UUID of that row. A
// library read as A and now carrying UUID B counts as new: it is saved without readAs, so a
// missing row for B leads to an insert and not to a refusal.
void LineTypeLibraryRows::save(const Database& database, const LineTypeLibrary& library) {
    const auto read = library.storedRow();
    saveLineTypeLibrary(database, recordOf(library),
                        read && read->first == library.uuid() ? std::optional(read->second) : std::nullopt);
}
void LineTypeLibraryRows::remove(const Database& database, const LineTypeLibrary& library) {
    referencedatabase::deleteRow<LineTypeLibraryTable>(database, library.uuid(),
                                                       "the deletion of the catalog \"" + library.name() + "\"");
}
std::shared_ptr<LineTypeLibrary> LineTypeLibraryRows::withIdentifier(const Database& database,
                                                                     const std::string& identifier) {
    return libraryOf(lineTypeLibraryWithIdentifier(database, identifier));
}
IdentifierList LineTypeLibraryRows::identifiers(const Database& database) {
    return lineTypeLibraryIdentifiers(database);
}
// Looks for stored line types by content and not by UUID: lineTypesLike goes by the descriptive
// string for an unknown structure and by molecule, ion type and degree of ionisation otherwise.
std::optional<std::vector<LineType>> LineTypeLibraryRows::matchingLineTypes(const Database& database,
                                                                            const LineType& lineType) {
    return lineTypesLike(database, lineType);
}


namespace {

// Takes the replacing type out of the list, so that it is neither redirected to itself nor deleted
// with the others: replaced {A, B, C} with replacing B gives {A, C}. The order, and a UUID given
// twice, stay as they are.
std::vector<platform::UUID> uuidsBesides(const std::vector<LineType>& replaced, const platform::UUID& replacing) {
    std::vector<platform::UUID> uuids;
    for (const auto& lineType : replaced)
        if (lineType.uuid != replacing) uuids.push_back(lineType.uuid);
    return uuids;
}

/// The catalogs' part of a replacement, without deleting rows.
void redirectInLibraries(const std::vector<platform::UUID>& replaced, const platform::UUID& replacing, Connection& c) {
    // A set, since each entry of each catalog is looked up in it.
    const std::set<platform::UUID> replacedSet(replaced.begin(), replaced.end());
    for (const auto& [library, list] : LineTypeLibraryTable::lineTypeUUIDsByLibrary(c)) {
        // Holds each replaced type found in this catalog once, however often the catalog lists it.
        // The erase below therefore finds an entry for each of them and is not handed the end
        // iterator.
        std::set<platform::UUID> listed;
        for (const auto& uuid : list)
            if (replacedSet.contains(uuid)) listed.insert(uuid);
        // A catalog that lists none of the replaced types is not written at all.
        if (listed.empty()) continue;
        // With A and B replaced by R, the list {A, X, B} becomes {X} and then {X, R}; the list {A,
        // R, B} becomes {R}, without a second R.
        auto changed = list;
        for (const auto& uuid : listed) changed.erase(std::find(changed.begin(), changed.end(), uuid));
        // A catalog that lists the replacing type already keeps it once.
        if (std::find(changed.begin(), changed.end(), replacing) == changed.end()) changed.push_back(replacing);
        logger().debug(" update library {}", library.uuidString());
        LineTypeLibraryTable::updateLineTypeUUIDs(changed, library, c);
    }
}

} // namespace

namespace {

/// Catalogs, then template types, in one savepoint; the replaced rows deleted when asked.
void redirect(const ReferenceDatabase& database, const std::vector<LineType>& replaced, const platform::UUID& replacing,
              bool deleteReplaced) {
    const auto uuids = uuidsBesides(replaced, replacing);
    // One write transaction: it waits its turn while another connection writes.
    referencedatabase::write(database, "the catalogs and template types naming the merged types", [&](Connection& c) {
        // Both branches redirect the catalogs; only the first also deletes the replaced rows.
        // uuids no longer holds the replacing type here, which the deletion depends on.
        if (deleteReplaced)
            replaceLineTypesInLibraries(uuids, replacing, c);
        else
            redirectInLibraries(uuids, replacing, c);
        replaceLineTypesInTemplateTypes(uuids, replacing, c);
        // Stamped and noticed once the outermost write transaction (a merge's) commits.
        if (deleteReplaced)
            referencedatabase::afterCommit(
                c, [&database, uuids] { postLineTypeChanges(database, uuids, LineTypeWriter::user, true); });
    });
}

} // namespace

void replaceLineTypes(const ReferenceDatabase& database, const std::vector<LineType>& replaced,
                      const platform::UUID& replacing) {
    redirect(database, replaced, replacing, true);
}

void redirectLineTypes(const ReferenceDatabase& database, const std::vector<LineType>& replaced,
                       const platform::UUID& replacing) {
    redirect(database, replaced, replacing, false);
}

// Deletes the row of each UUID in `replaced`, so the caller has to keep `replacing` out of that
// list, as redirect does with uuidsBesides. The catalogs are changed before the rows go, so at no
// step does a redirected entry name a deleted row.
void replaceLineTypesInLibraries(const std::vector<platform::UUID>& replaced, const platform::UUID& replacing,
                                 Connection& c) {
    redirectInLibraries(replaced, replacing, c);
    LineTypeTable::deleteUUIDs(replaced, c);
}

void replaceLineTypesInTemplateTypes(const std::vector<platform::UUID>& replaced, const platform::UUID& replacing,
                                     Connection& c) {
    using Links = LineTypeTemplateLinks;
    // A database without the template tables has no template type to redirect, which is no
    // failure.
    if (!Links::templateTablesExist(c)) return;
    for (const auto& lineType : replaced)
        for (const auto& templateType : Links::templateTypesReferringTo(lineType, c)) {
            logger().debug(" replace referenced line type in template type {}", templateType.uuidString());
            Links::setLineType(replacing, templateType, c);
        }
}

void saveLineTypeLibrary(const ReferenceDatabase& database, const LineTypeLibraryRecord& library,
                         const std::optional<std::string>& readAs) {
    // Set inside the transaction and read after it, to log whether the row was updated or
    // inserted.
    bool stored = false;
    std::vector<platform::UUID> added;
    // One write transaction: it waits its turn while another connection writes.
    referencedatabase::write(database, "the catalog \"" + library.name + "\"", [&](Connection& c) {
        // Looked up inside the write transaction, so that the choice between update and insert
        // rests on the same state of the table the write then meets.
        stored = LineTypeLibraryTable::contains(library.uuid, c);
        // A catalog read from its row and deleted since is not stored again under its UUID.
        if (!stored && readAs) catalogs::refuseDeletedSinceRead("the catalog \"" + *readAs + "\"");
        // Has to come before the update or insert, which store the line types too: afterwards each
        // of them would be found and none would count as new.
        for (const auto& lineType : library.catalogItems)
            if (!LineTypeTable::contains(lineType.uuid, c)) added.push_back(lineType.uuid);
        if (stored)
            LineTypeLibraryTable::update(library, library.uuid, c);
        else
            LineTypeLibraryTable::insert(library, c);
        // The catalog's new types are rows that windows listing the database show, once committed.
        referencedatabase::afterCommit(
            c, [&database, added] { postLineTypeChanges(database, added, LineTypeWriter::user); });
    });
    // Reached only when the write has returned without an exception, so a refused or failed save
    // logs neither line.
    if (stored)
        logger().debug(" updated library {}", library.name);
    else
        logger().debug(" inserted new library {}", library.name);
}

void deleteLineTypeLibrary(const ReferenceDatabase& database, const LineTypeLibraryRecord& library) {
    referencedatabase::deleteRow<LineTypeLibraryTable>(database, library.uuid,
                                                       "the deletion of the catalog \"" + library.name + "\"");
}

std::optional<LineTypeLibraryRecord> lineTypeLibrary(const ReferenceDatabase& database, const platform::UUID& uuid) {
    return database.item<LineTypeLibraryTable>(uuid);
}

// Gives none when no catalog has the identifier; libraryOf turns that into a null pointer for
// LineTypeLibraryRows::withIdentifier.
std::optional<LineTypeLibraryRecord> lineTypeLibraryWithIdentifier(const ReferenceDatabase& database,
                                                                   const std::string& identifier) {
    return database.withConnection(
        [&](Connection& c) { return LineTypeLibraryTable::itemWithIdentifier(identifier, c); });
}

std::optional<LineTypeLibraryRecord> lineTypeLibraryNamed(const ReferenceDatabase& database, const std::string& name) {
    return database.firstItemMatching<LineTypeLibraryTable>(name);
}

std::optional<LineTypeLibraryRecord> lineTypeLibraryWithIDLName(const ReferenceDatabase& database,
                                                                const std::string& idlName) {
    return database.withConnection([&](Connection& c) { return LineTypeLibraryTable::itemWithIDLName(idlName, c); });
}

std::optional<std::vector<LineTypeLibraryRecord>> allLineTypeLibraries(const ReferenceDatabase& database) {
    auto all = database.allItems<LineTypeLibraryTable>();
    // Turns the empty list into none, so callers test the optional and need not look for an empty
    // vector inside it.
    if (all.empty()) return std::nullopt;
    return all;
}

LineTypeLibraryTable::Pairs lineTypeLibraryIdentifiers(const ReferenceDatabase& database) {
    return database.fetch([](Connection& c) { return LineTypeLibraryTable::libraryIdentifiers(c); });
}

LineTypeLibraryTable::Pairs lineTypeLibraryNames(const ReferenceDatabase& database) {
    return database.fetch([](Connection& c) { return LineTypeLibraryTable::libraryNames(c); });
}

std::map<std::string, platform::UUID> lineTypeLibraryNameDictionary(const ReferenceDatabase& database) {
    return database.nameDictionary<LineTypeLibraryTable>();
}

bool lineTypeLibraryTableExists(const ReferenceDatabase& database) {
    return database.tableExists<LineTypeLibraryTable>();
}

bool lineTypeLibraryColumnExists(const ReferenceDatabase& database, const std::string& column) {
    return database.columnExists<LineTypeLibraryTable>(column);
}

// Goes by the UUID alone; a stored catalog with other contents under the same UUID also counts as
// contained.
bool containsLineTypeLibrary(const ReferenceDatabase& database, const LineTypeLibraryRecord& library) {
    return containsLineTypeLibrary(database, library.uuid);
}

bool containsLineTypeLibrary(const ReferenceDatabase& database, const platform::UUID& uuid) {
    return database.contains<LineTypeLibraryTable>(uuid);
}

bool isInDefaultLineTypeLibrary(const ReferenceDatabase& database, const platform::UUID& lineType) {
    return database.check([&](Connection& c) { return LineTypeLibraryTable::isInDefaultLibrary(lineType, c); });
}

// The savepoint ties the two tables together: when the second cannot be created, the first is
// undone as well, and the database is not left with one of them.
void createLineTypeTables(const ReferenceDatabase& database) {
    database.perform([](Connection& c) {
        detail::inSavepoint(c, [&] {
            LineTypeTable::createTable(c);
            LineTypeLibraryTable::createTable(c);
        });
    });
}

// One savepoint again, so a failure on the second table also brings back the first.
void dropLineTypeTables(const ReferenceDatabase& database) {
    database.perform([](Connection& c) {
        detail::inSavepoint(c, [&] {
            LineTypeTable::dropTable(c);
            LineTypeLibraryTable::dropTable(c);
        });
    });
}

} // namespace chemistry
