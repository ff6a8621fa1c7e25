// Loading, saving and deleting cluster type catalogs, their lists and their database access.

#include "Chemistry/Libraries/ClusterTypeLibrary.hpp"

#include <algorithm>

#include "Chemistry/Database/Catalogs/CatalogMerge.hpp"
#include "Chemistry/Database/TableFunctions.hpp"
#include "Chemistry/Storage/ProgramDatabase.hpp"
#include "Platform/Foundation/Logger.hpp"

namespace chemistry {

namespace {

// The logger is a function-local static, built on the first call, so it can be used whatever order
// the program's other statics are initialised in.
const platform::Logger& log() {
    static const platform::Logger logger("Chemistry", "ClusterTypeLibrary+TypeCatalog");
    return logger;
}

// The line number goes into the message as a plain argument. The callers below pass fixed
// literals, so moving code in this file leaves the message texts unchanged.
std::string prefix(std::string_view signature, int line) {
    return catalogs::errorPrefix(ClusterTypeLibrary::typeName, signature, line);
}

using catalogs::throughDatabase;

} // namespace

// ---- Reference database ---------------------------------------------------------------------

std::shared_ptr<referencedatabase::ReferenceDatabase> ClusterTypeLibrary::appDatabase() { return programDatabase(); }

// A missing UUID is settled before the database is asked, which is what lets the lambda
// dereference uuid without a test. The same order holds in databaseContains, where the && stops
// the query.
std::shared_ptr<ClusterTypeLibrary> ClusterTypeLibrary::databaseItem(const std::optional<platform::UUID>& uuid) {
    if (!uuid) return nullptr;
    return withProgramDatabase(nullptr,
                               [&](const auto& database) { return ClusterTypeLibraryRows::item(database, *uuid); });
}
std::shared_ptr<ClusterTypeLibrary> ClusterTypeLibrary::databaseItemMatching(const std::string& name) {
    return withProgramDatabase(nullptr,
                               [&](const auto& database) { return ClusterTypeLibraryRows::firstItem(database, name); });
}
bool ClusterTypeLibrary::databaseContains(const std::optional<platform::UUID>& uuid) {
    return uuid && withProgramDatabase(
                       false, [&](const auto& database) { return ClusterTypeLibraryRows::contains(database, *uuid); });
}
// Unlike databaseItem, this gives a non-null catalog for any UUID that is present: when no row is
// found, the result stays as its constructor left it. The pointer alone therefore doesn't tell
// whether the row exists; databaseContains does.
std::shared_ptr<ClusterTypeLibrary> ClusterTypeLibrary::databaseLibrary(const std::optional<platform::UUID>& uuid) {
    if (!uuid) return nullptr;
    auto result = std::make_shared<ClusterTypeLibrary>();
    if (const auto found = databaseItem(uuid)) result->copy(*found);
    return result;
}

namespace {

std::shared_ptr<ClusterTypeLibrary> databaseItemWithIdentifier(const std::string& identifier) {
    return withProgramDatabase(
        nullptr, [&](const auto& database) { return ClusterTypeLibraryRows::withIdentifier(database, identifier); });
}

CatalogList databaseCatalogList() {
    return withProgramDatabase(CatalogList{},
                               [](const auto& database) { return ClusterTypeLibraryRows::catalogList(database); });
}

} // namespace

// ---- Loading --------------------------------------------------------------------------------

void ClusterTypeLibrary::loadDefault() {
    // The default catalog lists its members as the reference database stores them: an update
    // brings new ones to that list. Only a database without it gives the built-in types.
    std::optional<std::vector<ClusterType>> items;
    // A ReferenceDatabaseError ends here in the log. items then stays unset and the block below
    // supplies the types, so a failing database doesn't make loading the default catalog fail.
    // Exceptions of other types pass through to the caller.
    try {
        if (const auto stored = databaseItem(defaultLibraryUUID())) items = stored->catalogItems();
    } catch (const referencedatabase::ReferenceDatabaseError& error) {
        log().error("ClusterTypeLibrary.loadDefault().216 Failed to load default types from data base: {}",
                    error.what());
    }
    // The test is on the optional, not on the list: a stored default catalog with no items gives
    // an empty catalog, and the built-in types are not added to it.
    if (!items) {
        items.emplace();
        for (const auto* builtIn : {&ClusterType::wxH(), &ClusterType::wxNa(), &ClusterType::wxK()}) {
            // The try stands inside the loop so that one failing type costs only itself: if wxNa
            // throws, the list still gets wxH and wxK. A type that getClusterType doesn't find is
            // skipped without a log entry.
            try {
                if (auto type = ClusterType::getClusterType(*builtIn)) items->push_back(std::move(*type));
            } catch (const referencedatabase::ReferenceDatabaseError& error) {
                log().error("ClusterTypeLibrary.loadDefault().216 Failed to load default types from data base: {}",
                            error.what());
            }
        }
    }
    // Only the items come from the stored row. UUID, name, version and the default flag are set
    // from constants here, and the identifier is made anew on each load, so it must not be used to
    // recognise the default catalog; the UUID serves for that.
    setCatalogItems(std::move(*items));
    setUUID(defaultLibraryUUID());
    // Marked as the default so that the windows offer it read-only: only an update writes it.
    setIsDefault(true);
    setName(std::string(defaultCatalogName));
    setIdentifier(newCatalogIdentifier());
    setVersion(currentFormatVersion);
}

// Replaces this catalog's content. A missing UUID and the default UUID both lead to loadDefault
// before the archive flag is looked at, so the default catalog is the same for either source. For
// other UUIDs, one that is not found throws.
void ClusterTypeLibrary::load(const std::optional<platform::UUID>& uuid, bool archive) {
    if (!uuid || *uuid == defaultLibraryUUID()) {
        loadDefault();
        log().info("Loaded default cluster type library");
        return;
    }
    if (!archive) {
        // The lookup finishes before copy runs, so a missing row or a failing database leaves this
        // catalog's content as it was.
        const auto found = throughDatabase([&] { return databaseItem(uuid); });
        if (!found)
            throw TypeCatalogError::archiveIsUndefined("Cluster types library " + uuid->uuidString() +
                                                       " is not in data base");
        copy(*found);
    } else {
        // The archive is first asked for the name it holds under this UUID, because the name
        // decides how to load.
        const auto archived = archivedName(*uuid);
        if (!archived)
            throw TypeCatalogError::archiveIsUndefined("Cluster types library " + uuid->uuidString() +
                                                       " is not archived");
        // An archive named "Default" is not read. loadDefault also sets its own UUID, so after
        // this branch the catalog bears defaultLibraryUUID() even if another one was asked for.
        if (*archived == "Default")
            loadDefault();
        else
            loadArchiveUUID(*uuid, std::nullopt);
    }
    log().info("Cluster types library {} ({}) from data base", name(), uuid->uuidString());
}

// "Default" is a reserved name: it is compared exactly, case included, and wins over both sources,
// so a stored catalog of that name can't be reached this way. The producer matters only for
// archives; the database is searched by name alone.
void ClusterTypeLibrary::load(const std::string& name, const std::optional<std::string>& producer, bool archive) {
    if (name == "Default") {
        loadDefault();
        return;
    }
    if (archive) {
        loadArchive(name, producer);
        return;
    }
    // The match is a single row, the first one found. Where several catalogs could share a name,
    // load by UUID instead.
    const auto found = throughDatabase([&] { return databaseItemMatching(name); });
    if (!found) throw TypeCatalogError::archiveIsUndefined("Cluster types library " + name + " is not in data base");
    copy(*found);
    log().info("Loaded Cluster types library {} ({}) from data base", name, uuid().uuidString());
}

// Translates the source into the flag of the overload below: CatalogSource::archive becomes true,
// and any other source means the database.
std::shared_ptr<ClusterTypeLibrary> ClusterTypeLibrary::withUUID(const platform::UUID& uuid, CatalogSource source) {
    return withUUID(std::optional(uuid), source == CatalogSource::archive);
}

// A failed load throws out of here, so a caller never receives a catalog that is only partly
// loaded.
std::shared_ptr<ClusterTypeLibrary> ClusterTypeLibrary::withUUID(const std::optional<platform::UUID>& uuid,
                                                                 bool archive) {
    auto library = std::make_shared<ClusterTypeLibrary>();
    library->load(uuid, archive);
    return library;
}

// The parameter hides the method of the same name inside this function; the method is reached
// through library. With false, the catalog is returned as its constructor made it.
std::shared_ptr<ClusterTypeLibrary> ClusterTypeLibrary::withDefault(bool loadDefault) {
    auto library = std::make_shared<ClusterTypeLibrary>();
    if (loadDefault) library->loadDefault();
    return library;
}

std::shared_ptr<ClusterTypeLibrary> ClusterTypeLibrary::withName(const std::string& name,
                                                                 const std::optional<std::string>& producer,
                                                                 bool archive) {
    auto library = std::make_shared<ClusterTypeLibrary>();
    library->load(name, producer, archive);
    return library;
}

// There is no shortcut for the default catalog here: the identifier goes straight to the chosen
// source. The identifier that loadDefault hands out is new each time, so it is no key for finding
// that catalog again.
std::shared_ptr<ClusterTypeLibrary> ClusterTypeLibrary::withIdentifier(const std::string& identifier, bool archive) {
    auto library = std::make_shared<ClusterTypeLibrary>();
    if (archive) {
        library->loadArchiveIdentifier(identifier);
        return library;
    }
    const auto found = throughDatabase([&] { return databaseItemWithIdentifier(identifier); });
    if (!found)
        throw TypeCatalogError::archiveIsUndefined("Cluster types library ID " + identifier + " is not in data base");
    library->copy(*found);
    log().info("Loaded cluster types library {} ({}) from data base", library->name(), library->uuid().uuidString());
    return library;
}

// ---- Saving and deleting --------------------------------------------------------------------

bool ClusterTypeLibrary::save(const std::optional<std::string>& producer, bool archive) {
    // The default catalog is read-only: only an update of the reference database writes its list.
    if (uuid() == defaultLibraryUUID()) return false;
    // Stamping comes before either branch writes, so the row or the archive is made from the
    // stamped catalog. The return for a missing database also lies after it.
    stampSave(currentFormatVersion, producer, archive);
    if (!archive) {
        log().info("Update cluster type library {} ({}) in data base", name(), uuid().uuidString());
        const auto database = appDatabase();
        if (!database) {
            log().warning("No reference database: cluster type library {} was not written", name());
            return false;
        }
        // The first lambda writes the row and then adjusts the lists in memory; the second one
        // undoes those adjustments. Its copies of the items, the left-out types and the stored
        // read are captured while the arguments are built, before the first lambda can run, so
        // they hold the state from before the save.
        catalogs::inMemoryFollowingCommit(
            *database, lifetime(),
            [&] {
                const auto saved = throughDatabase([&] { return ClusterTypeLibraryRows::save(*database, *this); });
                // The window's list without what the save left out; its next save changes what it
                // reads now.
                if (!saved.leftOut.empty()) setCatalogItems(detail::withoutLeftOut(catalogItems(), saved.leftOut));
                // Set even when nothing was left out, so the list describes the last save only:
                // after a save that drops two types, a following one that drops none empties it.
                leftOutOfSave_.setWrappedValue(saved.leftOut);
                setStoredRead(saved.read);
            },
            [this, items = catalogItems(), leftOut = leftOutOfSave(), read = storedRead()] {
                // The three values belong together and go back together. A list from before the
                // save next to a read from after it would no longer describe the same state of the
                // store.
                setCatalogItems(items);
                leftOutOfSave_.setWrappedValue(leftOut);
                setStoredRead(read);
            });
        return true;
    }
    // The prefix and text passed here are the message for a missing project directory. The
    // returned id is used only for the log.
    const auto id = archiveInDirectory(prefix("save(producer:archive:)", 274) + " Project's directory for " +
                                           std::string(typeName) + " cluster type libraries does not exist!");
    log().info("Saved cluster type library <{} - {}>", name(), id);
    // The index is refreshed after the archive is written; in the opposite order it would miss the
    // new one.
    refreshArchiveIndex();
    return true;
}

// A null catalog throws, while the default catalog is left alone without an error or a log entry,
// so a normal return doesn't prove that something was deleted.
void ClusterTypeLibrary::delete_(const std::shared_ptr<ClusterTypeLibrary>& catalog, bool archive) {
    if (!catalog)
        throw TypeCatalogError::archiveIsUndefined(prefix("delete(catalog:archive:)", 365) +
                                                   " Cluster type library object to delete is nil!");
    if (catalog->uuid() == defaultLibraryUUID()) return;
    const auto name = catalog->name();
    if (!archive) {
        const auto database = appDatabase();
        // The lambda dereferences database without testing it. Whether there is one is passed as
        // the first argument, and the lambda may run only when that is true.
        catalogs::deleteFromDatabase(static_cast<bool>(database), name, "cluster type library",
                                     [&] { ClusterTypeLibraryRows::remove(*database, *catalog); }, log());
        return;
    }
    catalogs::deleteArchive(archiveState(), catalog->uuid(), name,
                            prefix("delete(catalog:archive:)", 372) + " Cluster type library " + name +
                                " does not exist!",
                            std::string(typeName) + ".delete(catalog:archive:):", "cluster type library", log());
}

// ---- Lists ----------------------------------------------------------------------------------

CatalogList ClusterTypeLibrary::catalogList(CatalogSource source) {
    // The default entry is put in by hand, so it is present even when the source holds no
    // catalogs. The loop below compares UUIDs, not names: another catalog that happens to be
    // called "Default" keeps its entry.
    CatalogList result{{"Default", defaultLibraryUUID()}};
    const auto others = source == CatalogSource::dataBase
                            ? sortedCatalogList(throughDatabase(databaseCatalogList))
                            : archivedCatalogList();
    // A stored row of the default catalog is the default one again: it is listed once, first.
    for (const auto& entry : others)
        if (entry.second != defaultLibraryUUID()) result.push_back(entry);
    return result;
}

// The leading "Default" is the name that load by name answers with loadDefault. Names carry no
// UUID, so catalogs sharing one can't be told apart here; catalogList pairs each name with its
// UUID.
std::vector<std::string> ClusterTypeLibrary::catalogNames(CatalogSource source) {
    std::vector<std::string> result{"Default"};
    if (source == CatalogSource::dataBase) {
        const auto stored = sortedCatalogNames(throughDatabase(databaseCatalogList));
        result.insert(result.end(), stored.begin(), stored.end());
    } else {
        const auto archived = archivedCatalogNames();
        result.insert(result.end(), archived.begin(), archived.end());
    }
    return result;
}

} // namespace chemistry
