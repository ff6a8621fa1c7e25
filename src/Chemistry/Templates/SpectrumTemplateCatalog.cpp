// Loading, saving and deleting spectrum templates, their lists and the reference database's
// spectrum template table.

#include "Chemistry/Catalogs/CatalogDatabase.hpp"
#include "Chemistry/Database/TableFunctions.hpp"
#include "Chemistry/Templates/SpectrumTemplate.hpp"
#include "Platform/Foundation/Logger.hpp"

namespace chemistry {

namespace {

const platform::Logger& log() {
    static const platform::Logger logger("Chemistry", "SpectrumTemplate+TypeCatalog");
    return logger;
}

// The failable load by archive name logs under a category of its own.
const platform::Logger& recordLog() {
    static const platform::Logger logger("Chemistry", "SpectrumTemplate");
    return logger;
}

// Callers pass the signature and the number as constants, so the error texts stay the same when
// code is moved.
std::string prefix(std::string_view signature, int line) {
    return catalogs::errorPrefix(SpectrumTemplate::typeName, signature, line);
}

using catalogs::throughDatabase;
using catalogs::throughProgramDatabase;

} // namespace

// ---- Reference database -----------------------------------------------------------------------

std::shared_ptr<referencedatabase::ReferenceDatabase> SpectrumTemplate::appDatabase() { return programDatabase(); }

// ---- Loading ----------------------------------------------------------------------------------

void SpectrumTemplate::load(const std::optional<platform::UUID>& uuid, CatalogSource source) {
    // Returns with the object's values untouched. Called from withUUID the object is freshly
    // constructed and so already holds the defaults.
    if (!uuid) {
        log().info("Loaded default template");
        return;
    }
    if (source == CatalogSource::dataBase) {
        const auto found =
            throughProgramDatabase(nullptr, [&](const auto& d) { return SpectrumTemplateRows::item(d, *uuid); });
        // A null result becomes an exception before copy runs, so a failed lookup leaves this
        // object as it was.
        if (!found)
            throw TypeCatalogError::archiveIsUndefined("Spectrum Template " + uuid->uuidString() +
                                                       " is not in data base");
        // Brings over the source and storedRead along with the values, so a later save can compare
        // against the row as it was read.
        copy(*found);
        log().info("Loaded spectrum template {} ({}) from data base", name(), uuid->uuidString());
        return;
    }
    // The UUID is first resolved to an archive name, which separates a template that is not
    // archived, an error, from the reserved name "Default", which needs no file.
    const auto archived = archivedName(*uuid);
    if (!archived) throw TypeCatalogError::archiveIsUndefined("Template " + uuid->uuidString() + " is not archived");
    if (*archived == defaultCatalogName) return;
    loadArchiveUUID(*uuid, std::nullopt);
}

void SpectrumTemplate::load(const std::string& name, const std::optional<std::string>& producer,
                            CatalogSource source) {
    // Tested before the source, so the reserved name never leads to a query of the table or to an
    // archive file.
    if (name == defaultCatalogName) return;
    if (source == CatalogSource::archive) {
        loadArchive(name, producer);
        return;
    }
    // The producer plays no part in the database lookup; it only goes to loadArchive.
    const auto found =
        throughProgramDatabase(nullptr, [&](const auto& d) { return SpectrumTemplateRows::firstItem(d, name); });
    if (!found) throw TypeCatalogError::archiveIsUndefined("Template " + name + " is not in data base");
    copy(*found);
    // uuid() is read after the copy and therefore shows the UUID of the row found, not the one
    // this object had before.
    log().info("Loaded template {} ({}) from data base", name, uuid().uuidString());
}

// Has no shortcut for the default catalog, unlike the loads by UUID and name: the identifier is
// looked up in either mode.
void SpectrumTemplate::loadIdentifier(const std::string& identifier, CatalogSource source) {
    if (source == CatalogSource::archive) {
        loadArchiveIdentifier(identifier);
        return;
    }
    const auto found = throughProgramDatabase(
        nullptr, [&](const auto& d) { return SpectrumTemplateRows::withIdentifier(d, identifier); });
    if (!found) throw TypeCatalogError::archiveIsUndefined("Template ID " + identifier + " is not in data base");
    copy(*found);
    log().info("Loaded template {} ({}) from data base", name(), uuid().uuidString());
}

// Starts from a new object, so a load that returns early yields the defaults. An error from load
// passes to the caller, and no half-filled template is returned; withName and withIdentifier work
// the same way.
std::shared_ptr<SpectrumTemplate> SpectrumTemplate::withUUID(const std::optional<platform::UUID>& uuid,
                                                             CatalogSource source) {
    auto result = std::make_shared<SpectrumTemplate>();
    result->load(uuid, source);
    return result;
}

std::shared_ptr<SpectrumTemplate> SpectrumTemplate::withName(const std::string& name,
                                                             const std::optional<std::string>& producer,
                                                             CatalogSource source) {
    auto result = std::make_shared<SpectrumTemplate>();
    result->load(name, producer, source);
    return result;
}

std::shared_ptr<SpectrumTemplate> SpectrumTemplate::withIdentifier(const std::string& identifier,
                                                                   CatalogSource source) {
    auto result = std::make_shared<SpectrumTemplate>();
    result->loadIdentifier(identifier, source);
    return result;
}

// Unlike withName, this reports a TypeCatalogError by logging it and returning null, so callers
// must test the result. Exceptions of other types still pass through.
std::shared_ptr<SpectrumTemplate> SpectrumTemplate::fromArchiveName(const std::string& name) {
    auto result = std::make_shared<SpectrumTemplate>();
    if (name == defaultCatalogName) return result;
    try {
        result->loadArchive(name, std::nullopt);
        return result;
    } catch (const TypeCatalogError& error) {
        switch (error.kind()) {
        case TypeCatalogError::Kind::unarchiveError: recordLog().error("Failed to unarchive template {}!", name); break;
        case TypeCatalogError::Kind::directoryDoesNotExist:
            recordLog().error("Project's template directory does not exist!");
            break;
        case TypeCatalogError::Kind::fileDoesNotExist: recordLog().error("Error: {}", error.text()); break;
        default: recordLog().error("Failed to load template {}!", name); break;
        }
    }
    return nullptr;
}

// ---- Saving and deleting ----------------------------------------------------------------------

bool SpectrumTemplate::save(const std::optional<std::string>& producer, bool archive) {
    // Stamping comes first so that the row or file is written with the new version, revision and
    // time.
    stampSave(currentVersion, producer, archive);
    if (!archive) {
        const auto d = appDatabase();
        if (!d) {
            log().warning("No reference database: template {} was not written", name());
            return false;
        }
        log().info("Update template {} ({}) in data base", name(), uuid().uuidString());
        // Two functions go in: one writes the row and moves the snapshot forward, the other puts
        // the earlier snapshot back. Both use this object, whose lifetime() is handed over with
        // them.
        catalogs::inMemoryFollowingCommit(
            *d, lifetime(),
            [&] {
                throughDatabase([&] { SpectrumTemplateRows::save(*d, *this); });
                // Its next save writes what it changes from now on.
                setStoredRead(SpectrumTemplateRows::snapshot(*this));
            },
            [this, read = storedRead()] { setStoredRead(read); });
        return true;
    }
    // The text for a missing directory is passed ready made, while the one for an unusable
    // identifier comes from a function, because it quotes the identifier it is handed. The value
    // returned is used in the log line below.
    const auto id = archiveInDirectory(
        prefix("save(producer:archive:)", 303) + " Project's directory for " + std::string(typeName) +
            " templates does not exist!",
        [&](const std::filesystem::path&, const std::string& unsafe) {
            return prefix("save(producer:archive:)", 309) + " The identifier " + unsafe + " of template " + name() +
                   " cannot name an archive file";
        });
    log().info("Saved template <{} - {}>", name(), id);
    // Runs after the file is written, so that the refreshed index can include the new archive.
    refreshArchiveIndex();
    return true;
}

void SpectrumTemplate::delete_(const std::shared_ptr<SpectrumTemplate>& catalog, bool archive) {
    if (!catalog)
        throw TypeCatalogError::archiveIsUndefined(prefix("delete(catalog:archive:)", 407) +
                                                   " Template object to delete is nil!");
    // Taken before the removal because the log and error texts need it.
    const auto name = catalog->name();
    if (!archive) {
        const auto d = appDatabase();
        // The removal function dereferences d, so it may run only when the flag passed first is
        // true.
        catalogs::deleteFromDatabase(static_cast<bool>(d), name, "catalog",
                                     [&] { SpectrumTemplateRows::remove(*d, *catalog); }, log());
        return;
    }
    catalogs::deleteArchive(archiveState(), catalog->uuid(), name,
                            prefix("delete(catalog:archive:)", 412) + " Template " + name + " does not exist!",
                            prefix("delete(catalog:archive:)", 412), "catalog", log());
}

// ---- Lists ------------------------------------------------------------------------------------

CatalogList SpectrumTemplate::catalogList(bool archive) {
    // Both modes return a CatalogList, but only the database result is sorted here; catalogNames
    // follows the same split.
    if (archive) return archivedCatalogList();
    return sortedCatalogList(
        throughProgramDatabase(CatalogList{}, [](const auto& d) { return SpectrumTemplateRows::catalogList(d); }));
}

std::vector<std::string> SpectrumTemplate::catalogNames(bool archive) {
    if (archive) return archivedCatalogNames();
    return sortedCatalogNames(
        throughProgramDatabase(CatalogList{}, [](const auto& d) { return SpectrumTemplateRows::catalogList(d); }));
}

CatalogList SpectrumTemplate::catalogEntries(bool archive) {
    // Refuses archive mode with an exception instead of an empty list, so a caller cannot mistake
    // it for a store without templates.
    if (archive)
        throw TypeCatalogError::uuidAccessNotSupported(
            "Template cannot be located by its UUID when in archiveSpectrumTemplates mode");
    return throughProgramDatabase(CatalogList{}, [](const auto& d) { return SpectrumTemplateRows::entries(d); });
}

bool SpectrumTemplate::exists(const std::optional<platform::UUID>& uuid, bool archive) {
    if (!uuid) return false;
    if (!archive)
        return throughProgramDatabase(false, [&](const auto& d) { return SpectrumTemplateRows::contains(d, *uuid); });
    // Uses the same lookup as load, so true means that load would get past its "is not archived"
    // check.
    return archivedName(*uuid).has_value();
}

// Each archive is loaded into a fresh template, so nothing carries over from one file to the next.
// Saving stamps version 3.4, which is no longer below 3.3, so a second run leaves the file alone.
// An error from a load or save ends the loop, and the archives already saved stay upgraded.
void SpectrumTemplate::upgradeArchives() {
    for (const auto& entry : archiveURLs()) {
        SpectrumTemplate catalog;
        catalog.load(entry.second);
        if (catalog.version() < 3.3f) catalog.save(std::nullopt, true);
    }
}

} // namespace chemistry
