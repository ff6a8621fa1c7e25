/*
 * Does the storage work of catalogs that does not depend on their item type: archive reading and
 * writing, the archive index, deletion, and undoing changes in memory after a rollback.
 * refreshIndex scans a kind's directory and fills two maps in its CatalogKindState, one by name
 * and one by UUID; deleteArchive looks a file up in them and prunes them. Both functions hold the
 * state's indexLock throughout, so the maps and the files change together with respect to each
 * other.
 */
#include "Chemistry/Catalogs/TypeCatalog.hpp"

#include <system_error>

#include "Platform/Archiving/KeyedArchive.hpp"
#include "Platform/Coding/PropertyListCoding.hpp"
#include "Platform/Foundation/Files.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "ReferenceDatabase/ReferenceDatabase.hpp"
#include "ReferenceDatabase/WriteTransaction.hpp"

namespace chemistry::catalogs {

namespace fs = std::filesystem;

const platform::Logger& log() {
    static const platform::Logger logger("Chemistry", "TypeCatalog");
    return logger;
}

std::string errorPrefix(std::string_view typeName, std::string_view signature, int line) {
    return std::string(typeName) + "." + std::string(signature) + ":" + std::to_string(line);
}

bool isSafeArchiveIdentifier(std::string_view identifier) {
    if (identifier.empty() || identifier == "." || identifier == "..") return false;
    // The length is given explicitly because the literal contains a NUL; without it the view would
    // end there and only '/' would be searched for.
    return identifier.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

// The property list becomes the root data object of a keyed archive, which is the form readArchive
// unwraps.
void writeArchive(const fs::path& url, const platform::Data& propertyList) {
    const auto archive = platform::KeyedArchiver::archivedData(platform::ArchiveValue(propertyList), true);
    platform::writeFileAtomically(url, archive);
}

// Returns nothing for a nil root, the bytes for a data root, and throws ArchiveError for a root of
// another kind.
std::optional<platform::Data> readArchive(const fs::path& url, std::string_view legacyClassName) {
    const auto bytes = platform::readWholeFile(url);
    std::set<std::string> allowed{"NSData", "NSMutableData"};
    // Older builds archived the catalog object itself under its former class name; that form
    // has no reader, so such an archive fails like any unreadable file.
    if (!legacyClassName.empty()) allowed.insert(std::string(legacyClassName));
    const auto root = platform::KeyedUnarchiver::unarchivedObject(bytes, allowed);
    if (root.isNil()) return std::nullopt;
    if (const auto* data = root.data()) return *data;
    throw platform::ArchiveError("The root object of the catalog archive is no data object.");
}

// Rebuilds the index from nothing. `read` runs under indexLock; an archive for which it throws
// TypeCatalogError or returns nothing is logged and skipped, while other exceptions reach the
// caller.
void refreshIndex(CatalogKindState& state, std::string_view typeName,
                  const std::function<std::optional<IndexedArchive>(const fs::path&)>& read) {
    std::lock_guard lock(state.indexLock);
    // Cleared before the early returns below, so a missing or unreadable directory leaves an empty
    // index and not the entries of an earlier scan.
    state.archiveURLs.set({});
    state.archiveUUIDs.set({});

    struct Winner {
        fs::path url;
        platform::UUID uuid;
        platform::Date lastSaved;
        bool hasIdentifier;
        std::string name;
    };
    // Of two archives, one with an identifier beats one without, and of two with identifiers
    // the later save.
    const auto beats = [](const Winner& candidate, const Winner& winner) {
        // On a tie the archive met first stays: two without identifiers, or two with identifiers
        // and equal save dates, give false.
        return winner.hasIdentifier ? (candidate.hasIdentifier && winner.lastSaved < candidate.lastSaved)
                                    : candidate.hasIdentifier;
    };
    // `winners` settles who owns a name and `catalogs` which file stands for a UUID. They can
    // differ: one UUID found under two names has two name entries but a single UUID entry.
    std::map<std::string, Winner> winners;
    std::map<platform::UUID, Winner> catalogs;
    std::vector<fs::path> archivesToRemove;

    const auto directory = state.archiveDirectory.get();
    if (!directory) {
        log().error("Project's catalog directory does not exist!");
        return;
    }
    const auto names = listDirectory(*directory);
    if (!names) return;

    for (const auto& fileName : *names) {
        if (fileName.starts_with('.')) continue;
        const auto url = *directory / fileName;
        std::optional<IndexedArchive> archive;
        try {
            archive = read(url);
        } catch (const TypeCatalogError& error) {
            log().warning("Skipped the unreadable {} archive {}: {}", typeName, url.string(), error.text());
            continue;
        }
        if (!archive) {
            log().warning("Skipped the {} archive {}: it holds no catalog", typeName, url.string());
            continue;
        }
        const bool hasIdentifier = !archive->identifier.empty();
        // Keeps archiveURLs in step with `winners`; both are written here and nowhere else during
        // the scan.
        const auto index = [&](const Winner& winner) {
            winners.insert_or_assign(archive->name, winner);
            state.archiveURLs.modify([&](auto& urls) { urls.insert_or_assign(archive->name, winner.url); });
        };
        const Winner candidate{url, archive->uuid, archive->lastSaved, hasIdentifier, archive->name};
        if (const auto same = catalogs.find(archive->uuid); same == catalogs.end() || beats(candidate, same->second))
            catalogs.insert_or_assign(archive->uuid, candidate);
        const auto current = winners.find(archive->name);
        if (current == winners.end()) {
            index(candidate);
            continue;
        }
        const Winner winner = current->second;
        const bool candidateWins = beats(candidate, winner);
        const Winner& kept = candidateWins ? candidate : winner;
        const Winner& lost = candidateWins ? winner : candidate;
        // Same name and same UUID means two files of one catalog. If one has an identifier and the
        // other has none, the one without is queued for removal, whichever was read first.
        if (lost.uuid == kept.uuid) {
            archivesToRemove.push_back(lost.url);
        } else {
            // Two different catalogs under one name: both stay on disk, one is reachable by name.
            log().warning("The {} archives {} and {} hold different catalogs named {}; {} is indexed", typeName,
                          kept.url.string(), lost.url.string(), archive->name, kept.url.string());
        }
        if (candidateWins) index(candidate);
    }
    std::map<platform::UUID, ArchivedCatalog> indexed;
    for (const auto& [uuid, winner] : catalogs) indexed.emplace(uuid, ArchivedCatalog{winner.name, winner.url});
    // Set in one go after the scan, and before the files that lost are removed.
    state.archiveUUIDs.set(std::move(indexed));

    if (archivesToRemove.empty()) return;
    log().info("Catalogs to remove:");
    for (const auto& url : archivesToRemove) {
        std::error_code error;
        // remove() returns false with no error set when the file does not exist, hence the
        // separate text. A failed removal is only logged.
        if (fs::remove(url, error))
            log().info("> removed {}", url.string());
        else
            log().error("> failed to remove {}: {}", url.string(), error ? error.message() : "no such file");
    }
}

// Runs `write` and makes sure `undo` follows if the change does not last: at once when `write`
// throws, or later when the surrounding transaction rolls back. `undo` is stored past this call,
// so what it captures must stay valid for as long as `alive` has not expired.
void inMemoryFollowingCommit(const referencedatabase::ReferenceDatabase& database, std::weak_ptr<const bool> alive,
                             const std::function<void()>& write, std::function<void()> undo) {
    try {
        write();
    } catch (...) {
        undo();
        throw;
    }
    // The save's own transaction has committed, or it is a savepoint of a caller's: then the
    // caller's rollback (a failed COMMIT among them) puts the object back.
    const auto connection = database.database();
    if (!connection) return;
    const referencedatabase::ConnectionLock lock(*connection);
    referencedatabase::onRollback(*connection, [alive = std::move(alive), undo = std::move(undo)] {
        // The rollback may come after the catalog object was destroyed; the expired token then
        // keeps `undo` from touching it.
        if (alive.lock()) undo();
    });
}

// Without a database this warns and returns normally, so the caller sees no error. Only
// ReferenceDatabaseError is logged and translated; other exceptions pass unchanged.
void deleteFromDatabase(bool hasDatabase, const std::string& name, std::string_view words,
                        const std::function<void()>& remove, const platform::Logger& kindLog) {
    if (!hasDatabase) {
        kindLog.warning("No reference database: {} {} was not deleted", words, name);
        return;
    }
    try {
        remove();
    } catch (const referencedatabase::ReferenceDatabaseError& error) {
        kindLog.error("Failed to delete {} {}", words, name);
        throw TypeCatalogError::referenceDatabaseError(error);
    }
    kindLog.notice("Deleted {} {}", words, name);
}

void deleteArchive(CatalogKindState& state, const platform::UUID& uuid, const std::string& name,
                   const std::string& missingText, const std::string& prefix, std::string_view words,
                   const platform::Logger& kindLog) {
    std::lock_guard lock(state.indexLock);
    std::optional<fs::path> found;
    // The UUID is tried first because a name leads to just one of several catalogs that share it;
    // the name serves when the UUID is not indexed.
    if (const auto catalogs = state.archiveUUIDs.get(); catalogs.contains(uuid))
        found = catalogs.at(uuid).url;
    else if (const auto urls = state.archiveURLs.get(); urls.contains(name))
        found = urls.at(name);
    if (!found) throw TypeCatalogError::fileDoesNotExist(missingText);
    const fs::path url = *found;
    // Removes the file from both maps, then hands a freed name to another catalog that bears it.
    // If a and b hold different catalogs named X and a was indexed, deleting a makes X lead to b.
    // try_emplace leaves names that still have an entry untouched.
    const auto dropEntry = [&] {
        auto catalogs = state.archiveUUIDs.get();
        std::erase_if(catalogs, [&](const auto& entry) { return entry.second.url == url; });
        state.archiveURLs.modify([&](auto& entries) {
            std::erase_if(entries, [&](const auto& entry) { return entry.second == url; });
            for (const auto& [id, catalog] : catalogs) entries.try_emplace(catalog.name, catalog.url);
        });
        state.archiveUUIDs.set(std::move(catalogs));
    };

    std::error_code error;
    // Looks at a symbolic link itself, as remove() does. Following it would report a dangling link
    // as not found and leave it on disk.
    const auto status = fs::symlink_status(url, error);
    // A file that has already vanished counts as deleted: only the index needs correcting.
    if (status.type() == fs::file_type::not_found) {
        kindLog.warning("The archive of {} {} at {} was already gone", words, name, url.string());
        dropEntry();
        return;
    }
    error.clear();
    // remove() may also return false without an error, if the file disappeared after the check
    // above; the message then carries no reason.
    if (!fs::remove(url, error) || error) {
        kindLog.error("Failed to delete {} {}", words, name);
        throw TypeCatalogError::archiveError(prefix + " Failed to delete " + std::string(words) + " " + name + " at " +
                                             url.string() + (error ? ": " + error.message() : std::string()));
    }
    kindLog.notice("Deleted {} {}", words, name);
    // Comes after the removal, so a failure that throws above leaves the index still pointing to
    // the file.
    dropEntry();
}

void logLoaded(std::string_view typeName, const std::string& name, const std::string& identifier) {
    log().info("{} catalog <{} - {}>", typeName, name, identifier);
}
void logTryName(const std::string& identifier) {
    log().info("Try if the catalog's identifier {} is actually its name...", identifier);
}
void logFoundName(const std::string& identifier) {
    log().info("...Yes, indeed. {} is the name of the catalog identified by {}.", identifier, identifier);
}
void logRename() { log().info("Update the name of this catalog!"); }
void logNoNameIDLDirectory() { log().info("Project's line library directory does not exist!"); }

// Gives the bare names of all entries, subdirectories included, in no specified order. An empty
// directory gives an empty list, a failure gives nothing, so callers can tell them apart.
std::optional<std::vector<std::string>> listDirectory(const fs::path& directory) {
    std::vector<std::string> names;
    std::error_code error;
    fs::directory_iterator it(directory, error), end;
    for (; !error && it != end; it.increment(error)) names.push_back(it->path().filename().string());
    // An error during iteration also ends the loop, so it is tested here; a partly read listing is
    // discarded.
    if (error) return std::nullopt;
    return names;
}

} // namespace chemistry::catalogs
