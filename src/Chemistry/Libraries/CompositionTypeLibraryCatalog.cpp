// Loading, saving and deleting composition type catalogs, their lists and database access.

#include "Chemistry/Libraries/CompositionTypeLibrary.hpp"

#include "Chemistry/Database/TableFunctions.hpp"
#include "Chemistry/Catalogs/CatalogDatabase.hpp"
#include "Platform/Foundation/Logger.hpp"

namespace chemistry {

namespace {

const platform::Logger& log() {
    static const platform::Logger logger("Chemistry", "CompositionTypeLibrary+TypeCatalog");
    return logger;
}

CatalogDatabase<CompositionTypeLibrary, CompositionTypeLibraryTableAccess>& store() {
    static CatalogDatabase<CompositionTypeLibrary, CompositionTypeLibraryTableAccess> s(compositionTypeLibraryTableFunctions());
    return s;
}

std::string prefix(std::string_view signature, int line) {
    return catalogs::errorPrefix(CompositionTypeLibrary::typeName, signature, line);
}

using catalogs::throughDatabase;

} // namespace

// ---- Reference database ---------------------------------------------------------------------

std::shared_ptr<referencedatabase::ReferenceDatabase> CompositionTypeLibrary::appDatabase() {
    return store().database();
}
void CompositionTypeLibrary::setAppDatabase(std::shared_ptr<referencedatabase::ReferenceDatabase> database) {
    store().setDatabase(std::move(database));
}
void CompositionTypeLibrary::setTable(std::optional<CompositionTypeLibraryTableAccess> table) {
    store().setTable(std::move(table));
}
std::shared_ptr<CompositionTypeLibrary> CompositionTypeLibrary::databaseItem(
    const std::optional<platform::UUID>& uuid) {
    return store().item(uuid);
}
std::shared_ptr<CompositionTypeLibrary> CompositionTypeLibrary::databaseItemMatching(const std::string& name) {
    return store().firstItem(name);
}
bool CompositionTypeLibrary::databaseContains(const std::optional<platform::UUID>& uuid) {
    return store().contains(uuid);
}
void CompositionTypeLibrary::saveToDatabase() const { store().save(*this); }
void CompositionTypeLibrary::deleteFromDatabase() const { store().remove(*this); }
std::shared_ptr<CompositionTypeLibrary> CompositionTypeLibrary::databaseLibrary(
    const std::optional<platform::UUID>& uuid) {
    return store().library(uuid);
}

// ---- Loading --------------------------------------------------------------------------------

void CompositionTypeLibrary::load(const std::optional<platform::UUID>& uuid, CatalogSource source) {
    if (!uuid) {
        loadDefault();
        log().info(" Loaded default composition types library");
        return;
    }
    if (source == CatalogSource::dataBase) {
        const auto found = throughDatabase([&] { return databaseItem(uuid); });
        if (!found)
            throw TypeCatalogError::archiveIsUndefined("Composition Library " + uuid->uuidString() +
                                                       " is not in data base");
        copy(*found);
    } else {
        const auto archived = archivedName(*uuid);
        if (!archived)
            throw TypeCatalogError::archiveIsUndefined("Library " + uuid->uuidString() + " is not archived");
        if (*archived == "Default")
            loadDefault();
        else
            loadArchiveUUID(*uuid, std::nullopt);
    }
    log().info(" Loaded composition type libray {} ({}) from data base", name(), uuid->uuidString());
}

void CompositionTypeLibrary::load(const std::string& name, const std::optional<std::string>& producer,
                                  CatalogSource source) {
    if (name == "Default") {
        loadDefault();
        return;
    }
    if (source == CatalogSource::archive) {
        loadArchive(name, producer);
        return;
    }
    const auto found = throughDatabase([&] { return databaseItemMatching(name); });
    if (!found)
        throw TypeCatalogError::archiveIsUndefined("Composition types library " + name + " is not in data base");
    copy(*found);
    log().info(" Loaded Composition types library {} ({}) from data base", name, uuid().uuidString());
}

void CompositionTypeLibrary::loadIdentifier(const std::string& identifier, CatalogSource source) {
    if (source == CatalogSource::archive) {
        loadArchiveIdentifier(identifier);
        return;
    }
    const auto found = throughDatabase(
        [&] { return store().itemBy(&CompositionTypeLibraryTableAccess::libraryWithIdentifier, identifier); });
    if (!found)
        throw TypeCatalogError::archiveIsUndefined("Composition types library ID " + identifier +
                                                   " is not in data base");
    copy(*found);
    log().info(" Loaded composition types library {} ({}) from data base", name(), uuid().uuidString());
}

void CompositionTypeLibrary::reload(CatalogSource source) { load(std::optional(uuid()), source); }

std::shared_ptr<CompositionTypeLibrary> CompositionTypeLibrary::withUUID(const std::optional<platform::UUID>& uuid,
                                                                         CatalogSource source) {
    auto library = std::make_shared<CompositionTypeLibrary>();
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
    stampSave(currentVersion, producer, archive);
    if (!archive) {
        log().info(" Update composition types libraries {} ({}) in data base", name(), uuid().uuidString());
        if (!appDatabase()) {
            log().warning("No reference database: composition types library {} was not written", name());
            return false;
        }
        throughDatabase([&] { saveToDatabase(); });
        return true;
    }
    const auto id = identifier();
    try {
        archiveInDirectory(prefix("save(producer:archive:)", 277) + " Project's directory for " +
                           std::string(typeName) + " composition types libraries does not exist!");
    } catch (const TypeCatalogError& error) {
        if (error.kind() == TypeCatalogError::Kind::directoryDoesNotExist) throw;
        throw TypeCatalogError::archiveError(prefix("save(producer:archive:)", 284) + " Failed to archive " +
                                             std::string(typeName) + " composition types libraries " + name() +
                                             " (" + id + ")");
    }
    log().info(" Saved composition types libraries <{} - {}>", name(), id);
    refreshArchiveIndex();
    return true;
}

void CompositionTypeLibrary::delete_(const std::shared_ptr<CompositionTypeLibrary>& catalog, bool archive) {
    if (!catalog)
        throw TypeCatalogError::archiveIsUndefined(prefix("delete(catalog:archive:)", 377) +
                                                   " Composition types library object to delete is nil!");
    const auto name = catalog->name();
    if (!archive) {
        catalogs::deleteFromDatabase(static_cast<bool>(appDatabase()), name, "composition types library",
                                     [&] { catalog->deleteFromDatabase(); }, log());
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
    return sortedCatalogList(throughDatabase([] { return store().catalogList(); }));
}

std::vector<std::string> CompositionTypeLibrary::catalogNames(CatalogSource source) {
    if (source == CatalogSource::archive) return archivedCatalogNames();
    return sortedCatalogNames(throughDatabase([] { return store().catalogList(); }));
}

std::vector<std::pair<std::string, platform::UUID>> CompositionTypeLibrary::identifierList(CatalogSource source) {
    if (source == CatalogSource::archive)
        throw TypeCatalogError::uuidAccessNotSupported(
            "Composition Types Library cannot be identified by its UUID when in archiveCompositionTypes mode");
    const auto open = throughDatabase([] { return store().open(); });
    if (!open) return {};
    return throughDatabase([&] { return open->second.identifiers(*open->first); });
}

bool CompositionTypeLibrary::exists(const std::optional<platform::UUID>& uuid, CatalogSource source) {
    if (!uuid) return false;
    if (source == CatalogSource::dataBase) return throughDatabase([&] { return databaseContains(uuid); });
    return archivedName(*uuid).has_value();
}

void CompositionTypeLibrary::upgradeArchivedCatalogs() {
    for (const auto& entry : archiveURLs()) {
        CompositionTypeLibrary catalog;
        catalog.load(entry.second);
        // Only archives of an older format are written again, so a second run changes nothing.
        if (catalog.version() < currentVersion) catalog.save(std::nullopt, true);
    }
}

} // namespace chemistry
