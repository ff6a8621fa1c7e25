/*
 * Reads, saves and deletes the cluster types of a reference database and the catalogs that list
 * them by UUID. Reads go straight to one of two tables through the database, while writes of
 * several steps run in one write transaction. Notices to windows are queued with afterCommit, so a
 * transaction that rolls back announces nothing. Catalogs and line types refer to a cluster type
 * by UUID, so a deletion clears those references before it removes the rows. The Rows classes
 * forward to the free functions and turn catalog rows into catalog objects.
 */
#include "Chemistry/Database/Clusters/ReferenceDatabaseClusterTypes.hpp"

#include <algorithm>
#include <set>

#include "Chemistry/Database/TableFunctions.hpp"
#include "ReferenceDatabase/WriteTransaction.hpp"
#include "Chemistry/Database/Catalogs/CatalogTableAccess.hpp"
#include "Chemistry/Database/Catalogs/CompatibilityTable.hpp"
#include "Chemistry/Database/Clusters/ClusterTypeStore.hpp"
#include "Chemistry/Database/LineTypes/LineTypeStore.hpp"
#include "Chemistry/Database/LineTypes/LineTypeTable.hpp"
#include "Chemistry/Database/Schema/TableSupport.hpp"
#include "Platform/Foundation/Logger.hpp"

namespace chemistry {

using referencedatabase::Connection;

namespace {

const platform::Logger& librariesLogger() {
    static const platform::Logger logger("Chemistry", "ReferenceDatabase+ClusterTypeLibrary");
    return logger;
}

// Turns an empty result into none: no rows give none, three rows give a vector of three. The
// vector comes in by value and is moved into the optional, so the rows are not copied on the way
// out.
template <typename T> std::optional<std::vector<T>> noneWhenEmpty(std::vector<T> items) {
    if (items.empty()) return std::nullopt;
    return items;
}

} // namespace

std::optional<ClusterType> clusterType(const ReferenceDatabase& database, const platform::UUID& uuid) {
    return database.item<ClusterTypeTable>(uuid);
}

std::vector<ClusterType> clusterTypesMatching(const ReferenceDatabase& database, const platform::UUID& ion,
                                              const platform::UUID& cluster,
                                              const std::optional<platform::UUID>& molecule) {
    return database.fetch(
        [&](Connection& c) { return ClusterTypeTable::itemsMatching(ion, cluster, molecule, c); });
}

bool saveClusterType(const ReferenceDatabase& database, const ClusterType& type) {
    // Through the store: windows that show the type follow the write.
    return store::save<store::ClusterTypeKind>(database, type, TypeWriter::user);
}

std::optional<std::vector<ClusterType>> allClusterTypes(const ReferenceDatabase& database) {
    return noneWhenEmpty(database.allItems<ClusterTypeTable>());
}

void deleteClusterType(const ReferenceDatabase& database, const ClusterType& type) {
    deleteClusterTypes(database, {type});
}

// The UUIDs are all that counts: a type with an outdated name still deletes the row stored under
// its UUID. One call for the whole batch means one transaction, with each affected catalog
// rewritten once.
void deleteClusterTypes(const ReferenceDatabase& database, const std::vector<ClusterType>& types) {
    std::vector<platform::UUID> uuids;
    for (const auto& type : types) uuids.push_back(type.uuid);
    deleteClusterTypesWith(database, uuids);
}

// Works through the catalog lists, then the line types, then the rows themselves. If a step
// throws, the transaction is undone as a whole, so no catalog loses a type that still exists. An
// empty list of UUIDs changes no catalog, since nothing is filtered out.
void deleteClusterTypesWith(const ReferenceDatabase& database, const std::vector<platform::UUID>& uuids) {
    // Filled inside the transaction and read after it, so the log names no catalog when the write
    // throws.
    std::vector<platform::UUID> rewritten;
    // One write transaction: it waits its turn while another connection writes.
    referencedatabase::write(database, "the deletion of the cluster types", [&](Connection& c) {
        for (const auto& [catalog, list] : ClusterTypeLibraryTable::clusterTypeUUIDs(c)) {
            // Filters without reordering, and drops each repeat of a deleted UUID. With A to
            // delete, the list A, B, A, C becomes B, C: 2 entries against 4, so it is written
            // back. The list B, C keeps its 2 entries and is skipped. Comparing sizes is enough
            // because filtering removes entries but never alters them.
            std::vector<platform::UUID> remaining;
            std::copy_if(list.begin(), list.end(), std::back_inserter(remaining), [&](const platform::UUID& u) {
                return std::find(uuids.begin(), uuids.end(), u) == uuids.end();
            });
            // A catalog that listed none of them keeps its list and its revision: an update
            // tells by the revision whether the shipped catalog is newer than the user's.
            if (remaining.size() == list.size()) continue;
            ClusterTypeLibraryTable::setClusterTypeUUIDs(remaining, catalog, c);
            rewritten.push_back(catalog);
        }
        // No stored line type is left naming a cluster type that is gone: its cluster ion goes
        // with the type, as the lines built on it then show no cluster.
        LineTypeChanges unclustered;
        const std::set<platform::UUID> gone(uuids.begin(), uuids.end());
        // A database without a line type table has nothing to unlink: the query is skipped and the
        // loop runs zero times instead of failing on the missing table.
        const auto builtOn = LineTypeTable::tableExists(c) ? LineTypeTable::lineTypesBuiltOn(gone, c)
                                                           : std::vector<LineType>{};
        // Taken by copy because the cluster ion is cleared before the row is written back. The
        // change is noted with clusterIon as its single field, so the record claims no change to
        // the others.
        for (auto lineType : builtOn) {
            lineType.clusterIon.reset();
            LineTypeTable::update(lineType, c);
            unclustered.changed.emplace(lineType.uuid, lineTypeFieldSet({LineTypeField::clusterIon}));
            librariesLogger().info(" line type {} no longer a cluster ion of a deleted cluster type", lineType.formula());
        }
        // Has to come before the delete: the deletion notice is given the types as they were, and
        // after deleteUUIDs there are no rows left to read them from.
        auto stored = ClusterTypeTable::query(uuids, c);
        ClusterTypeTable::deleteUUIDs(uuids, c);
        // Stamped and noticed once the outermost write transaction commits.
        referencedatabase::afterCommit(c, [&database, uuids, unclustered, stored = std::move(stored)] {
            // LineTypeTable::update wrote these rows directly, so the line type store is told of
            // them here. Recording comes before posting, so that whoever answers the notice by
            // reading finds the change already recorded.
            recordLineTypeChanges(database, unclustered);
            postLineTypeChanges(database, unclustered, TypeWriter::user);
            store::postDeleted<store::ClusterTypeKind>(database, uuids, TypeWriter::user, stored);
        });
    });
    for (const auto& catalog : rewritten) librariesLogger().info(" update library {}", catalog.uuidString());
}

// Inserts without looking for a stored row, unlike saveClusterType, which also updates. The table
// is written directly, so the notice is posted here by hand, with a copy of the UUID because the
// type may be gone by the time of the commit.
void insertClusterType(const ReferenceDatabase& database, const ClusterType& type) {
    referencedatabase::write(database, "the cluster type " + type.name, [&](Connection& c) {
        ClusterTypeTable::insert(type, c);
        referencedatabase::afterCommit(
            c, [uuid = type.uuid] { store::post(clusterTypeDidChangeNotification, {uuid}, TypeWriter::user); });
    });
}

std::optional<std::vector<ClusterType>> clusterTypesWith(const ReferenceDatabase& database,
                                                         const std::vector<platform::UUID>& uuids) {
    return noneWhenEmpty(database.items<ClusterTypeTable>(uuids));
}

std::vector<ClusterType> clusterTypesNamed(const ReferenceDatabase& database, const std::string& name) {
    return database.itemsMatching<ClusterTypeTable>(name);
}

bool containsClusterType(const ReferenceDatabase& database, const platform::UUID& uuid) {
    return database.contains<ClusterTypeTable>(uuid);
}

bool clusterTypeTableExists(const ReferenceDatabase& database) { return database.tableExists<ClusterTypeTable>(); }

bool clusterTypeColumnExists(const ReferenceDatabase& database, const std::string& column) {
    return database.columnExists<ClusterTypeTable>(column);
}

std::optional<ClusterType> ClusterTypeRows::item(const Database& database, const platform::UUID& uuid) {
    return clusterType(database, uuid);
}
std::vector<ClusterType> ClusterTypeRows::matching(const Database& database, const platform::UUID& ion,
                                                   const platform::UUID& cluster,
                                                   const std::optional<platform::UUID>& molecule) {
    return clusterTypesMatching(database, ion, cluster, molecule);
}
bool ClusterTypeRows::save(const Database& database, const ClusterType& type) { return saveClusterType(database, type); }


std::optional<ClusterTypeCatalogRecord> clusterTypeLibraryIdentifier(const ReferenceDatabase& database,
                                                                     const std::string& identifier) {
    return database.withConnection(
        [&](Connection& c) { return ClusterTypeLibraryTable::itemIdentifier(identifier, c); });
}

std::optional<ClusterTypeCatalogRecord> clusterTypeLibraryNameIDL(const ReferenceDatabase& database,
                                                                  const std::string& nameIDL) {
    return database.withConnection([&](Connection& c) { return ClusterTypeLibraryTable::itemNameIDL(nameIDL, c); });
}

std::optional<ClusterTypeCatalogRecord> clusterTypeLibrary(const ReferenceDatabase& database,
                                                           const platform::UUID& uuid) {
    return database.item<ClusterTypeLibraryTable>(uuid);
}

std::optional<ClusterTypeCatalogRecord> clusterTypeLibraryMatching(const ReferenceDatabase& database,
                                                                   const std::string& name) {
    return database.firstItemMatching<ClusterTypeLibraryTable>(name);
}

std::optional<std::vector<ClusterTypeCatalogRecord>> allClusterTypeLibraries(const ReferenceDatabase& database) {
    return noneWhenEmpty(database.allItems<ClusterTypeLibraryTable>());
}

std::vector<std::string> clusterTypeLibrariesListing(const ReferenceDatabase& database, const platform::UUID& uuid) {
    return database.fetch([&](Connection& c) { return ClusterTypeLibraryTable::namesListing(uuid, c); });
}

std::vector<std::pair<std::string, platform::UUID>> clusterTypeLibraryNames(const ReferenceDatabase& database) {
    return database.fetch([](Connection& c) { return ClusterTypeLibraryTable::nameList(c); });
}

// A map holds one UUID for a name, so catalogs that share a name collapse into one entry here,
// while the pairs of clusterTypeLibraryNames have room for both.
std::map<std::string, platform::UUID> clusterTypeLibraryNameDictionary(const ReferenceDatabase& database) {
    return database.nameDictionary<ClusterTypeLibraryTable>();
}

bool containsClusterTypeLibrary(const ReferenceDatabase& database, const ClusterTypeCatalogRecord& catalog) {
    return database.contains<ClusterTypeLibraryTable>(catalog.uuid);
}

bool containsClusterTypeLibrary(const ReferenceDatabase& database, const platform::UUID& uuid) {
    return database.contains<ClusterTypeLibraryTable>(uuid);
}

bool containsClusterTypeLibraryIdentifier(const ReferenceDatabase& database, const std::string& identifier) {
    return database.check([&](Connection& c) { return ClusterTypeLibraryTable::containsIdentifier(identifier, c); });
}

SavedCatalog<ClusterType> saveClusterTypeLibrary(const ReferenceDatabase& database, const ClusterTypeCatalogRecord& catalog,
                                                 const std::optional<StoredCatalogRead>& read) {
    std::vector<platform::UUID> added;
    SavedCatalog<ClusterType> saved;
    // One write transaction: it waits its turn while another connection writes.
    referencedatabase::write(database, "the catalog \"" + catalog.name + "\"", [&](Connection& c) {
        // The result leaves the lambda through saved. The callback hands over the UUIDs of the
        // inserted types, and added has to be filled before afterCommit copies it: queued earlier,
        // the notice would carry an empty list.
        saved = detail::saveCatalog<ClusterTypeLibraryTable>(
            database, catalog, read, librariesLogger(), " updated cluster type library ", " inserted new cluster type library ",
            [&added](std::vector<platform::UUID> inserted) { added = std::move(inserted); });
        // The catalog's new types are rows that windows listing the database show, once committed.
        referencedatabase::afterCommit(
            c, [added] { store::post(clusterTypeDidChangeNotification, added, TypeWriter::user); });
    });
    return saved;
}

// The UUID picks the row; the name just describes the transaction, so a record with an outdated
// name deletes the same row.
void deleteClusterTypeLibrary(const ReferenceDatabase& database, const ClusterTypeCatalogRecord& catalog) {
    referencedatabase::deleteRow<ClusterTypeLibraryTable>(database, catalog.uuid,
                                                          "the deletion of the catalog \"" + catalog.name + "\"");
}

// The flag chooses the action for both tables: false creates them, true in dropClusterTypeTables
// drops them.
void createClusterTypeTables(const ReferenceDatabase& database) {
    detail::createOrDropTables<ClusterTypeTable, ClusterTypeLibraryTable>(database, false);
}

void dropClusterTypeTables(const ReferenceDatabase& database) {
    detail::createOrDropTables<ClusterTypeTable, ClusterTypeLibraryTable>(database, true);
}

bool clusterTypeLibraryTableExists(const ReferenceDatabase& database) {
    return database.tableExists<ClusterTypeLibraryTable>();
}

bool clusterTypeLibraryColumnExists(const ReferenceDatabase& database, const std::string& column) {
    return database.columnExists<ClusterTypeLibraryTable>(column);
}

// Builds a new object on each call, so two readings of one row give two separate catalogs. The
// arguments go by position and must follow the constructor's parameter order.
std::shared_ptr<ClusterTypeLibrary> clusterTypeLibrary(const ClusterTypeCatalogRecord& record) {
    return std::make_shared<ClusterTypeLibrary>(record.uuid, record.name, record.identifier, record.version,
                                                record.revision, record.lastSaved, record.lastRevisedBy,
                                                record.nameIDL, record.createdOn, record.privateAccess,
                                                record.isDefault, record.catalogItems);
}

using ClusterCatalogRows = detail::CatalogRows<ClusterTypeLibraryTable, ClusterTypeLibrary>;

// The name clusterTypeLibrary is overloaded; the parameter type of ClusterCatalogRows::item picks
// the version that takes a record, not the one that looks up a UUID.
std::shared_ptr<ClusterTypeLibrary> ClusterTypeLibraryRows::item(const Database& d, const platform::UUID& uuid) {
    return ClusterCatalogRows::item(d, uuid, &clusterTypeLibrary);
}
std::shared_ptr<ClusterTypeLibrary> ClusterTypeLibraryRows::firstItem(const Database& d, const std::string& name) {
    return ClusterCatalogRows::firstItem(d, name, &clusterTypeLibrary);
}
bool ClusterTypeLibraryRows::contains(const Database& d, const platform::UUID& uuid) {
    return d.contains<ClusterTypeLibraryTable>(uuid);
}
CatalogList ClusterTypeLibraryRows::catalogList(const Database& d) { return ClusterCatalogRows::catalogList(d); }
// The catalog's own storedRead goes along with its record, so that the save can tell what was
// changed in this object from what others stored since it was read.
SavedCatalog<ClusterType> ClusterTypeLibraryRows::save(const Database& d, const ClusterTypeLibrary& catalog) {
    return saveClusterTypeLibrary(d, detail::catalogRecord(catalog), catalog.storedRead());
}
void ClusterTypeLibraryRows::remove(const Database& d, const ClusterTypeLibrary& catalog) {
    deleteClusterTypeLibrary(d, detail::catalogRecord(catalog));
}
std::shared_ptr<ClusterTypeLibrary> ClusterTypeLibraryRows::withIdentifier(const Database& d,
                                                                           const std::string& identifier) {
    return ClusterCatalogRows::withIdentifier(d, identifier, &clusterTypeLibrary);
}


} // namespace chemistry
