// Loading, saving and deleting composition type catalogs, their lists and database access.

#include "Chemistry/Libraries/CompositionTypeLibrary.hpp"

#include <algorithm>

#include "Chemistry/Database/Catalogs/CatalogMerge.hpp"
#include "Chemistry/Database/TableFunctions.hpp"
#include "Chemistry/Storage/ProgramDatabase.hpp"
#include "Platform/Foundation/Logger.hpp"

namespace chemistry {

namespace {

// Fills a CompositionTypeLibrary from the reference database or from archive files, writes it
// back, deletes it and lists what either place holds; a CatalogSource or an archive flag picks the
// place. On the way in, a database row arrives as a separate shared object and is copied into the
// catalog that was asked to load, and a missing one becomes a TypeCatalogError instead of an empty
// catalog. On the way out, save stamps the catalog first, then either writes rows and keeps the
// in-memory state in step with them, or writes an archive file and rebuilds the archive index.
const platform::Logger& log() {
    static const platform::Logger logger("Chemistry", "CompositionTypeLibrary+TypeCatalog");
    return logger;
}

std::string prefix(std::string_view signature, int line) {
    return catalogs::errorPrefix(CompositionTypeLibrary::typeName, signature, line);
}

using catalogs::throughDatabase;

} // namespace

// ---- Reference database ---------------------------------------------------------------------

std::shared_ptr<referencedatabase::ReferenceDatabase> CompositionTypeLibrary::appDatabase() { return programDatabase(); }

// An unset UUID gives nullptr without asking the database. Callers that need an error for a
// missing row must raise it themselves, as load does.
std::shared_ptr<CompositionTypeLibrary> CompositionTypeLibrary::databaseItem(const std::optional<platform::UUID>& uuid) {
    if (!uuid) return nullptr;
    return withProgramDatabase(nullptr,
                               [&](const auto& database) { return CompositionTypeLibraryRows::item(database, *uuid); });
}
std::shared_ptr<CompositionTypeLibrary> CompositionTypeLibrary::databaseItemMatching(const std::string& name) {
    return withProgramDatabase(
        nullptr, [&](const auto& database) { return CompositionTypeLibraryRows::firstItem(database, name); });
}
bool CompositionTypeLibrary::databaseContains(const std::optional<platform::UUID>& uuid) {
    // The test of uuid comes first because the lambda dereferences it; an unset UUID is answered
    // with false.
    return uuid && withProgramDatabase(false, [&](const auto& database) {
               return CompositionTypeLibraryRows::contains(database, *uuid);
           });
}
// Nullptr comes back only for an unset UUID. A UUID without a row gives a newly constructed
// library, so a caller cannot tell from the pointer whether the row was found; databaseContains
// answers that.
std::shared_ptr<CompositionTypeLibrary> CompositionTypeLibrary::databaseLibrary(const std::optional<platform::UUID>& uuid) {
    if (!uuid) return nullptr;
    auto result = std::make_shared<CompositionTypeLibrary>();
    if (const auto found = databaseItem(uuid)) result->copy(*found);
    return result;
}

namespace {

std::shared_ptr<CompositionTypeLibrary> databaseItemWithIdentifier(const std::string& identifier) {
    return withProgramDatabase(nullptr, [&](const auto& database) {
        return CompositionTypeLibraryRows::withIdentifier(database, identifier);
    });
}

// Makes no promise about order: catalogList and catalogNames sort the result themselves.
CatalogList databaseCatalogList() {
    return withProgramDatabase(CatalogList{},
                               [](const auto& database) { return CompositionTypeLibraryRows::catalogList(database); });
}

} // namespace

// ---- Loading --------------------------------------------------------------------------------

void CompositionTypeLibrary::load(const std::optional<platform::UUID>& uuid, CatalogSource source) {
    // Without a UUID the default library is loaded whatever the source, so neither the database
    // nor the archive is searched.
    if (!uuid) {
        loadDefault();
        log().info(" Loaded default composition types library");
        return;
    }
    if (source == CatalogSource::dataBase) {
        const auto found = throughDatabase([&] { return databaseItem(uuid); });
        // Checked before copy, so a missing row leaves this catalog's present contents as they
        // were.
        if (!found)
            throw TypeCatalogError::archiveIsUndefined("Composition Library " + uuid->uuidString() +
                                                       " is not in data base");
        copy(*found);
    } else {
        // The archive is asked for the name first: no name means the UUID is not archived, and the
        // name also decides below how the catalog is loaded.
        const auto archived = archivedName(*uuid);
        if (!archived)
            throw TypeCatalogError::archiveIsUndefined("Library " + uuid->uuidString() + " is not archived");
        // An archived catalog named "Default" is not read from its file; it is filled by
        // loadDefault, like a load without UUID.
        if (*archived == "Default")
            loadDefault();
        else
            loadArchiveUUID(*uuid, std::nullopt);
    }
    log().info(" Loaded composition type libray {} ({}) from data base", name(), uuid->uuidString());
}

void CompositionTypeLibrary::load(const std::string& name, const std::optional<std::string>& producer,
                                  CatalogSource source) {
    // "Default" is a reserved name: it is tested before the source, so a database row or an
    // archive with that name cannot be reached through this overload.
    if (name == "Default") {
        loadDefault();
        return;
    }
    if (source == CatalogSource::archive) {
        loadArchive(name, producer);
        return;
    }
    // The producer narrows the search only in the archive branch above; the database is searched
    // by name alone.
    const auto found = throughDatabase([&] { return databaseItemMatching(name); });
    if (!found)
        throw TypeCatalogError::archiveIsUndefined("Composition types library " + name + " is not in data base");
    copy(*found);
    log().info(" Loaded Composition types library {} ({}) from data base", name, uuid().uuidString());
}

// Unlike the overload taking a name, this one gives no identifier a special meaning, so the
// default library is not reachable here.
void CompositionTypeLibrary::loadIdentifier(const std::string& identifier, CatalogSource source) {
    if (source == CatalogSource::archive) {
        loadArchiveIdentifier(identifier);
        return;
    }
    const auto found = throughDatabase([&] { return databaseItemWithIdentifier(identifier); });
    if (!found)
        throw TypeCatalogError::archiveIsUndefined("Composition types library ID " + identifier +
                                                   " is not in data base");
    copy(*found);
    log().info(" Loaded composition types library {} ({}) from data base", name(), uuid().uuidString());
}

// The catalog's own UUID is wrapped in a set optional, so the branch for the default library is
// not taken: a catalog that is no longer stored raises an error instead of turning into the
// default one.
void CompositionTypeLibrary::reload(CatalogSource source) { load(std::optional(uuid()), source); }

std::shared_ptr<CompositionTypeLibrary> CompositionTypeLibrary::withUUID(const std::optional<platform::UUID>& uuid,
                                                                         CatalogSource source) {
    auto library = std::make_shared<CompositionTypeLibrary>();
    // An error from load passes to the caller and the new library is dropped with it, so a
    // returned pointer refers to a catalog whose load succeeded. The two factories below work the
    // same way.
    library->load(uuid, source);
    return library;
}

std::shared_ptr<CompositionTypeLibrary> CompositionTypeLibrary::withName(const std::string& name,
                                                                         const std::optional<std::string>& producer,
                                                                         CatalogSource source) {
    auto library = std::make_shared<CompositionTypeLibrary>();
    library->load(name, producer, source);
    return library;
}

std::shared_ptr<CompositionTypeLibrary> CompositionTypeLibrary::withIdentifier(const std::string& identifier,
                                                                               CatalogSource source) {
    auto library = std::make_shared<CompositionTypeLibrary>();
    library->loadIdentifier(identifier, source);
    return library;
}

// ---- Saving and deleting --------------------------------------------------------------------

bool CompositionTypeLibrary::save(const std::optional<std::string>& producer, bool archive) {
    // Stamping comes before either write so that the stored catalog carries the new values, and
    // both branches share it.
    stampSave(currentVersion, producer, archive);
    if (!archive) {
        log().info(" Update composition types libraries {} ({}) in data base", name(), uuid().uuidString());
        const auto database = appDatabase();
        // A missing database is reported by a warning and false, not by an exception, so callers
        // have to look at the result.
        if (!database) {
            log().warning("No reference database: composition types library {} was not written", name());
            return false;
        }
        // Takes two closures: the first writes the rows and adopts the outcome in memory, the
        // second puts the earlier state back. The second captures items, leftOut and read by value
        // while the arguments are built, before the first can run, so it holds the state from
        // before the write. Captured by reference or read later, it would restore what the save
        // had just set.
        catalogs::inMemoryFollowingCommit(
            *database, lifetime(),
            [&] {
                // The result tells what was left out and what the save read. For a list A, B, C
                // with B left out, the catalog goes on with A, C.
                const auto saved = throughDatabase([&] { return CompositionTypeLibraryRows::save(*database, *this); });
                // The window's list without what the save left out; its next save changes what it
                // reads now.
                if (!saved.leftOut.empty()) setCatalogItems(detail::withoutLeftOut(catalogItems(), saved.leftOut));
                // Set even when nothing was left out, so that the list of an earlier save does not
                // linger.
                leftOutOfSave_.setWrappedValue(saved.leftOut);
                setStoredRead(saved.read);
            },
            [this, items = catalogItems(), leftOut = leftOutOfSave(), read = storedRead()] {
                // Restores the same three values that the first closure changes. A further value
                // changed there needs its counterpart here and in the capture list.
                setCatalogItems(items);
                leftOutOfSave_.setWrappedValue(leftOut);
                setStoredRead(read);
            });
        // True also when some items were left out; leftOutOfSave() tells which.
        return true;
    }
    // Read after stampSave, so the messages name the identifier as it stands once the catalog is
    // stamped.
    const auto id = identifier();
    try {
        archiveInDirectory(prefix("save(producer:archive:)", 277) + " Project's directory for " +
                           std::string(typeName) + " composition types libraries does not exist!");
    } catch (const TypeCatalogError& error) {
        // This kind passes unchanged, which keeps the message about the missing directory given
        // above. Other kinds are replaced by one archive error naming the catalog and its
        // identifier, and their own text is not carried over.
        if (error.kind() == TypeCatalogError::Kind::directoryDoesNotExist) throw;
        throw TypeCatalogError::archiveError(prefix("save(producer:archive:)", 284) + " Failed to archive " +
                                             std::string(typeName) + " composition types libraries " + name() +
                                             " (" + id + ")");
    }
    log().info(" Saved composition types libraries <{} - {}>", name(), id);
    // Rebuilt after the file is written; done earlier, the index would not take in the new file.
    refreshArchiveIndex();
    return true;
}

void CompositionTypeLibrary::delete_(const std::shared_ptr<CompositionTypeLibrary>& catalog, bool archive) {
    // Checked first because both branches below dereference the catalog.
    if (!catalog)
        throw TypeCatalogError::archiveIsUndefined(prefix("delete(catalog:archive:)", 377) +
                                                   " Composition types library object to delete is nil!");
    const auto name = catalog->name();
    if (!archive) {
        const auto database = appDatabase();
        // The lambda dereferences database, so it may run only when the flag passed first is true;
        // the helper gets both and the log.
        catalogs::deleteFromDatabase(static_cast<bool>(database), name, "composition types library",
                                     [&] { CompositionTypeLibraryRows::remove(*database, *catalog); }, log());
        return;
    }
    catalogs::deleteArchive(archiveState(), catalog->uuid(), name,
                            prefix("delete(catalog:archive:)", 382) + " Composition types library " + name +
                                " does not exist!",
                            std::string(typeName) + ".delete(catalog:archive:):", "composition types library", log());
}

// ---- Lists ----------------------------------------------------------------------------------

CatalogList CompositionTypeLibrary::catalogList(CatalogSource source) {
    if (source == CatalogSource::archive) return archivedCatalogList();
    // Database entries are sorted here, whereas the archive list is returned as
    // archivedCatalogList gives it.
    return sortedCatalogList(throughDatabase(databaseCatalogList));
}

std::vector<std::string> CompositionTypeLibrary::catalogNames(CatalogSource source) {
    if (source == CatalogSource::archive) return archivedCatalogNames();
    return sortedCatalogNames(throughDatabase(databaseCatalogList));
}

std::vector<std::pair<std::string, platform::UUID>> CompositionTypeLibrary::identifierList(CatalogSource source) {
    // Refused by an exception, so that an empty list keeps its one meaning: no identifiers were
    // found.
    if (source == CatalogSource::archive)
        throw TypeCatalogError::uuidAccessNotSupported(
            "Composition Types Library cannot be identified by its UUID when in archiveCompositionTypes mode");
    return throughDatabase([] {
        return withProgramDatabase(
            IdentifierList{}, [](const auto& database) { return CompositionTypeLibraryRows::identifiers(database); });
    });
}

bool CompositionTypeLibrary::exists(const std::optional<platform::UUID>& uuid, CatalogSource source) {
    if (!uuid) return false;
    if (source == CatalogSource::dataBase) return throughDatabase([&] { return databaseContains(uuid); });
    // An archived catalog exists when the archive knows a name for its UUID; the file itself is
    // not opened here.
    return archivedName(*uuid).has_value();
}

// Goes through the archive files one at a time, with a fresh catalog object for each so that
// nothing carries over from the one before. Errors are not caught: the first file that fails to
// load or save ends the run, with earlier files already rewritten and later ones untouched.
void CompositionTypeLibrary::upgradeArchivedCatalogs() {
    for (const auto& entry : archiveURLs()) {
        CompositionTypeLibrary catalog;
        catalog.load(entry.second);
        // Only archives of an older format are written again, so a second run changes nothing.
        if (catalog.version() < currentVersion) catalog.save(std::nullopt, true);
    }
}

} // namespace chemistry
