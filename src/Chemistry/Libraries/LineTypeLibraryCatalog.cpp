// Loading, saving, deleting and upgrading line type catalogs, the cluster link, their lists and
// their database access.

#include "Chemistry/Libraries/LineTypeLibrary.hpp"

#include <algorithm>

#include "Chemistry/Catalogs/CatalogDatabase.hpp"
#include "Chemistry/Database/TableFunctions.hpp"
#include "Chemistry/Storage/ReferenceItemStore.hpp"
#include "Platform/Foundation/Logger.hpp"

namespace chemistry {

using customunits::IonType;

namespace {

// The static is local to the function, so the logger is built on the first call, just once even
// when several threads arrive together, and does not depend on the order in which other globals
// are initialised.
const platform::Logger& log() {
    static const platform::Logger logger("Chemistry", "LineTypeLibrary+TypeCatalog");
    return logger;
}

const platform::Logger& clusterLog() {
    static const platform::Logger logger("Chemistry", "LineTypeLibrary+ClusterTypeLibrary");
    return logger;
}

std::string prefix(std::string_view signature, int line) {
    return catalogs::errorPrefix(LineTypeLibrary::typeName, signature, line);
}

using catalogs::throughDatabase;
using catalogs::throughProgramDatabase;

void logLoadedFromDatabase(const std::string& first, const std::string& second) {
    log().info(" Loaded line type libray {} ({}) from data base", first, second);
}

} // namespace

// ---- Reference database ---------------------------------------------------------------------

std::shared_ptr<referencedatabase::ReferenceDatabase> LineTypeLibrary::appDatabase() { return programDatabase(); }

// Null comes back only when no UUID is given. A UUID that the lookup does not find still yields a
// library, newly constructed and with nothing copied into it, so a null test does not tell whether
// the catalog exists; exists() answers that.
std::shared_ptr<LineTypeLibrary> LineTypeLibrary::fromReferenceDatabase(const std::optional<platform::UUID>& uuid) {
    if (!uuid) return nullptr;
    auto result = std::make_shared<LineTypeLibrary>();
    const auto found =
        withProgramDatabase(nullptr, [&](const auto& database) { return LineTypeLibraryRows::item(database, *uuid); });
    if (found) result->copy(*found);
    return result;
}

// ---- Loading --------------------------------------------------------------------------------

void LineTypeLibrary::load(const std::optional<platform::UUID>& uuid, bool withClusters, CatalogSource source) {
    load(uuid, withClusters, source, appDatabase());
}

// A catalog that cannot be found ends in archiveIsUndefined. The cluster link comes last because
// its UUID is read from the content just loaded. The `database` argument serves the line type row
// only; the cluster step receives nothing but the archive flag.
void LineTypeLibrary::load(const std::optional<platform::UUID>& uuid, bool withClusters, CatalogSource source,
                           const std::shared_ptr<referencedatabase::ReferenceDatabase>& database) {
    const bool archive = source == CatalogSource::archive;
    if (!uuid) {
        loadDefaultLibrary();
        // Set after loadDefaultLibrary(), so that it replaces whatever identifier that call left
        // behind.
        setIdentifier(newCatalogIdentifier());
        log().info(" Loaded default library");
    } else if (archive) {
        // Asked before the load so that an unknown UUID gets its own message; the name found is
        // not used any further.
        const auto archived = archivedName(*uuid);
        if (!archived) throw TypeCatalogError::archiveIsUndefined("Library " + uuid->uuidString() + " is not archived");
        loadArchiveUUID(*uuid, std::nullopt);
        logLoadedFromDatabase(name(), uuid->uuidString());
    } else {
        // A null database takes the same path as a missing row: both leave `found` null and end in
        // the exception below.
        const auto found =
            throughDatabase([&] { return database ? LineTypeLibraryRows::item(*database, *uuid) : nullptr; });
        if (!found)
            throw TypeCatalogError::archiveIsUndefined("Library " + uuid->uuidString() + " is not in data base");
        // The content is copied into this object instead of swapping the object, so pointers that
        // callers hold to this library stay valid.
        copy(*found);
        logLoadedFromDatabase(name(), uuid->uuidString());
    }
    if (withClusters) loadClusterTypeLibrary(archive);
}

// `producer` goes to the archive branch only. The database branch searches by name alone, and
// where several catalogs share that name, firstItem decides which one is taken.
void LineTypeLibrary::load(const std::string& name, const std::optional<std::string>& producer, bool withClusters,
                           CatalogSource source) {
    const bool archive = source == CatalogSource::archive;
    if (archive) {
        loadArchive(name, producer);
    } else {
        const auto found = throughProgramDatabase(
            nullptr, [&](const auto& database) { return LineTypeLibraryRows::firstItem(database, name); });
        if (!found) throw TypeCatalogError::archiveIsUndefined("Library " + name + " is not in data base");
        copy(*found);
        // The parameter hides the member function name() here. The UUID is read after the copy and
        // therefore belongs to the catalog just found, not to the earlier content.
        logLoadedFromDatabase(name, uuid().uuidString());
    }
    if (withClusters) loadClusterTypeLibrary(archive);
}

// Same flow as the name variant, but keyed by the identifier string, which is separate from the
// UUID. Neither the name nor the UUID is known to the caller, so both are logged from the copied
// content.
void LineTypeLibrary::loadIdentifier(const std::string& identifier, bool withClusters, CatalogSource source) {
    const bool archive = source == CatalogSource::archive;
    if (archive) {
        loadArchiveIdentifier(identifier);
    } else {
        const auto found = throughProgramDatabase(
            nullptr, [&](const auto& database) { return LineTypeLibraryRows::withIdentifier(database, identifier); });
        if (!found) throw TypeCatalogError::archiveIsUndefined("Library ID " + identifier + " is not in data base");
        copy(*found);
        logLoadedFromDatabase(name(), uuid().uuidString());
    }
    if (withClusters) loadClusterTypeLibrary(archive);
}

// Reads a catalog from the given path. No CatalogSource is passed that could choose where the
// linked clusters come from, so they are taken from the archive.
void LineTypeLibrary::loadURL(const std::filesystem::path& url, bool withClusters) {
    const auto catalog = unarchive(url);
    if (!catalog)
        throw TypeCatalogError::unarchiveError(prefix("load(url:withClusters:)", 260) + " Failed to unarchive " +
                                               std::string(typeName) + " catalog @ " + url.string() + "!");
    copy(*catalog);
    log().info(" {} catalog <{} - {}>", typeName, name(), identifier());
    // Has to follow the copy, since upgrade() works on this object's version and line types.
    upgrade();
    if (withClusters) loadClusterTypeLibrary(true);
}

// The UUID is wrapped in an optional that holds a value, so load() cannot fall into its default
// library branch. Loading without clusters and linking them afterwards runs the same steps as
// withClusters = true; if the first step throws, the cluster step is not reached.
void LineTypeLibrary::reload(CatalogSource source) {
    load(std::optional(uuid()), false, source);
    loadClusterTypeLibrary(source == CatalogSource::archive);
}

// Like the two factories below, this starts from a new library and hands over to the matching
// loader. An exception from the loader passes through, so the caller does not receive a partly
// loaded library.
std::shared_ptr<LineTypeLibrary> LineTypeLibrary::withUUID(const std::optional<platform::UUID>& uuid,
                                                           bool withClusters, CatalogSource source) {
    auto library = std::make_shared<LineTypeLibrary>();
    library->load(uuid, withClusters, source);
    return library;
}

std::shared_ptr<LineTypeLibrary> LineTypeLibrary::withName(const std::string& name,
                                                           const std::optional<std::string>& producer,
                                                           bool withClusters, CatalogSource source) {
    auto library = std::make_shared<LineTypeLibrary>();
    library->load(name, producer, withClusters, source);
    return library;
}

std::shared_ptr<LineTypeLibrary> LineTypeLibrary::withIdentifier(const std::string& identifier, bool withClusters,
                                                                 CatalogSource source) {
    auto library = std::make_shared<LineTypeLibrary>();
    library->loadIdentifier(identifier, withClusters, source);
    return library;
}

// ---- Cluster link ---------------------------------------------------------------------------

void LineTypeLibrary::loadClusterTypeLibrary(bool archive) {
    const auto linkedUUID = clusterCatalogUUID();
    // The default UUID (and no UUID) load the default cluster catalog itself, so the linked
    // catalog's cluster types are there for the project's cluster backbones.
    auto linked = std::make_shared<ClusterTypeLibrary>();
    // The load runs on a separate object. If it throws, this library still has its earlier cluster
    // link and cluster catalog fields.
    linked->load(linkedUUID, archive);
    // For the default catalog just the object is linked; the cluster name, identifier and revision
    // fields are left as they were.
    if (linkedUUID == ClusterTypeLibrary::defaultLibraryUUID()) {
        setClusterTypeLibrary(std::move(linked));
        return;
    }
    // Brings the stored description of the link in line with the catalog actually read, for
    // example when its revision has changed since this library was saved. The UUID needs no
    // update, as it was the key. These reads must stay ahead of the std::move, which leaves
    // `linked` null.
    setClusterCatalogName(linked->name());
    setClusterCatalogNameIDL(linked->nameIDL());
    setClusterCatalogIdentifier(linked->identifier());
    setClusterCatalogRevision(linked->revision());
    setClusterTypeLibrary(std::move(linked));
}

// "Default" is a reserved name, compared exactly: it is resolved through the default UUID, whereas
// "default" in lower case would be looked up in the archive like other names.
void LineTypeLibrary::loadClusterTypeLibraryNamed(const std::string& name) {
    if (name == "Default") {
        setClusterTypeLibrary(ClusterTypeLibrary::withUUID(ClusterTypeLibrary::defaultLibraryUUID(), false));
        setClusterCatalogName("Default");
        setClusterCatalogUUID(ClusterTypeLibrary::defaultLibraryUUID());
        return;
    }
    // The old link is dropped before the archive is read, so if loadArchive throws, no cluster
    // library stays linked that does not belong to the requested name.
    setClusterTypeLibrary(nullptr);
    auto linked = std::make_shared<ClusterTypeLibrary>();
    linked->loadArchive(name, std::nullopt);
    clusterLog().info(" Loaded cluster library {} ({})", name, identifier());
    setClusterCatalogName(linked->name());
    setClusterCatalogNameIDL(linked->nameIDL());
    setClusterCatalogIdentifier(linked->identifier());
    setClusterCatalogRevision(linked->revision());
    // Here the lookup went by name, so the UUID has to be stored as well: loadClusterTypeLibrary()
    // reads it to find the linked catalog again.
    setClusterCatalogUUID(linked->uuid());
    setClusterTypeLibrary(std::move(linked));
}

// ---- Saving ---------------------------------------------------------------------------------

bool LineTypeLibrary::save(const std::optional<std::string>& producer, bool archive) {
    return save(producer, archive, appDatabase());
}

// The stamp comes before either kind of write so that the written catalog carries it. A false
// result means there was no database to write to; the object has been stamped all the same.
bool LineTypeLibrary::save(const std::optional<std::string>& producer, bool archive,
                           const std::shared_ptr<referencedatabase::ReferenceDatabase>& database) {
    // The database keeps a catalog without identifier as it is; an archive file needs one.
    stampSave(currentVersion, producer, archive, archive);
    if (!archive) {
        const bool written = static_cast<bool>(database);
        if (!written) {
            log().warning("No reference database: line type library {} ({}) was not written", name(),
                          uuid().uuidString());
        } else {
            log().info(" Update line type libray {} ({}) in data base", name(), uuid().uuidString());
            throughDatabase([&] { LineTypeLibraryRows::save(*database, *this); });
        }
        // what that database's line types were cached as may be stale now
        itemStore<LineType>(database)->clearCache();
        return written;
    }
    const auto id = archiveInDirectory(prefix("archive(producer:)", 178) + " Project's directory for " +
                                       std::string(typeName) + " catalogs does not exist!");
    log().info(" Saved catalog <{} - {}>", name(), id);
    // Must run after the file is written; refreshed any earlier, the index could not cover the new
    // catalog.
    refreshArchiveIndex();
    return true;
}

// Exchanges the line types of this object for their counterparts in the reference database. No
// save() is called here, so storing the result is up to the caller.
void LineTypeLibrary::updateFromReferenceLibrary() {
    log().info(" Update line type libray {} ({}) in data base", name(), uuid().uuidString());
    const auto database = appDatabase();
    itemStore<LineType>(database)->clearCache();
    // A snapshot: matching works on these items while the loop rewrites the library's own list, so
    // a replacement does not influence a later match.
    const auto items = catalogItems();
    for (std::size_t i = 0; i < items.size(); ++i) {
        const auto& type = items[i];
        // Stays empty only when there is no database. A vector of size zero means that the
        // database was asked and nothing matched.
        std::optional<std::vector<LineType>> candidates;
        if (database) candidates = throughDatabase([&] { return LineTypeLibraryRows::matchingLineTypes(*database, type); });
        LineType replacement;
        // Just one match is accepted as the counterpart. With none, with three, or without a
        // database, the line type is rebuilt from the catalog item under this library's name and
        // identifier, so the list keeps its length and order.
        if (candidates && candidates->size() == 1) {
            replacement = candidates->front();
        } else {
            replacement = LineType::fromCatalogItem(type, name(), identifier());
            if (!candidates) {
                log().error(" Did not find type {} in reference library!", type.formula());
            } else {
                log().error(" Ambigious line type: {}", type.formula());
                for (const auto& candidate : *candidates) {
                    std::string alternatives;
                    if (candidate.alternatives)
                        for (const auto& molecule : *candidate.alternatives) alternatives += molecule.formula() + ", ";
                    log().error(" -> possible match: {} ({})  == ({}) ", candidate.formula(),
                                candidate.uuid.uuidString(), alternatives);
                }
            }
        }
        // The whole list is read and written back for each item, which means 200 rounds of copying
        // for 200 line types. In return, if a later lookup throws, the replacements made so far
        // are kept. The bounds check covers a list that has become shorter since the snapshot.
        auto current = catalogItems();
        if (i < current.size()) current[i] = std::move(replacement);
        setCatalogItems(std::move(current));
    }
}

// ---- Deleting and upgrading -----------------------------------------------------------------

void LineTypeLibrary::delete_(const std::shared_ptr<LineTypeLibrary>& catalog, bool archive) {
    delete_(catalog, archive, appDatabase());
}

// The null check has to come first, because the name used in both branches is read from `catalog`.
void LineTypeLibrary::delete_(const std::shared_ptr<LineTypeLibrary>& catalog, bool archive,
                              const std::shared_ptr<referencedatabase::ReferenceDatabase>& database) {
    if (!catalog)
        throw TypeCatalogError::archiveIsUndefined(prefix("delete(catalog:archive:)", 537) +
                                                   " Line type library object to delete is nil!");
    const auto name = catalog->name();
    if (!archive) {
        // The lambda dereferences `database`, so it may only run when the flag in the first
        // argument is true.
        catalogs::deleteFromDatabase(static_cast<bool>(database), name, "line type library",
                                     [&] { LineTypeLibraryRows::remove(*database, *catalog); }, log());
        return;
    }
    catalogs::deleteArchive(archiveState(), catalog->uuid(), name,
                            prefix("delete(catalog:archive:)", 542) + " Line type library " + name + " does not exist!",
                            std::string(typeName) + ".delete(catalog:archive:):", "line type library", log());
}

// The version comparison decides only about the log line. The atom check runs for current catalogs
// too, and the version number is not changed here; save() passes currentVersion to stampSave.
void LineTypeLibrary::upgrade() {
    const auto current = version();
    if (current < currentVersion)
        log().info("Upgrade line type library {} from version {:f} to {:f}", name(), static_cast<double>(current),
                   static_cast<double>(currentVersion));
    fixAtoms();
}

// A failed atom is logged and the loop goes on, so one bad line type does not stop a load. Line
// types marked unknownStructure are passed over without looking at their molecule, and null atom
// pointers are skipped.
void LineTypeLibrary::fixAtoms() const {
    for (const auto& type : catalogItems()) {
        if (type.unknownStructure) continue;
        for (const auto& atom : type.molecule.atoms)
            if (atom && !atom->validateMassNumber(true))
                log().error(" Failed to fix Atom object {} in line type {}", atom->description(), type.description());
    }
}

// ---- Lists ----------------------------------------------------------------------------------

CatalogList LineTypeLibrary::catalogList(bool archive) { return catalogList(archive, appDatabase()); }

// A missing database gives an empty list, not an exception, so a caller cannot tell it from a
// database without catalogs.
CatalogList LineTypeLibrary::catalogList(bool archive,
                                         const std::shared_ptr<referencedatabase::ReferenceDatabase>& database) {
    if (archive) return archivedCatalogList();
    if (!database) return {};
    return sortedCatalogList(throughDatabase([&] { return LineTypeLibraryRows::catalogList(*database); }));
}

std::vector<std::string> LineTypeLibrary::catalogNames(bool archive) {
    if (archive) return archivedCatalogNames();
    std::vector<std::string> names;
    const auto entries = throughProgramDatabase(
        CatalogList{}, [](const auto& database) { return LineTypeLibraryRows::catalogList(database); });
    // The entries keep the order in which the rows arrive, unlike catalogList(), which sorts them.
    // Names that occur twice are listed twice.
    for (const auto& entry : entries) names.push_back(entry.first);
    return names;
}

// Archive mode throws instead of returning an empty list, which could be mistaken for an archive
// without catalogs.
std::vector<std::pair<std::string, platform::UUID>> LineTypeLibrary::catalogIdentifiers(bool archive) {
    if (archive)
        throw TypeCatalogError::uuidAccessNotSupported(
            "Library cannot be identified by its UUID when in archiveLineTypes mode");
    return throughProgramDatabase(IdentifierList{},
                                  [](const auto& database) { return LineTypeLibraryRows::identifiers(database); });
}

// For archives this is the same test that load() makes before reading, so a UUID reported as
// missing here would make load() throw.
bool LineTypeLibrary::exists(const std::optional<platform::UUID>& uuid, bool archive) {
    if (!uuid) return false;
    if (!archive)
        return throughProgramDatabase(
            false, [&](const auto& database) { return LineTypeLibraryRows::contains(database, *uuid); });
    return archivedName(*uuid).has_value();
}

// Works on a temporary library, so no loaded catalog is touched. Without a UUID the line types
// come from the default library, and a failed lookup throws as in load(). Clusters are not loaded
// because only the line types are returned.
std::vector<LineType> LineTypeLibrary::lineTypesOfCatalog(const std::optional<platform::UUID>& uuid, IonType ionType,
                                                          bool allIonTypes, CatalogSource source) {
    LineTypeLibrary library;
    library.load(uuid, false, source);
    auto items = library.lineTypes(ionType, allIonTypes);
    // Ascending by mass. The stable sort keeps line types of equal mass in catalog order, so
    // repeated calls list them alike.
    std::stable_sort(items.begin(), items.end(),
                     [](const LineType& a, const LineType& b) { return a.mass() < b.mass(); });
    return items;
}

} // namespace chemistry
