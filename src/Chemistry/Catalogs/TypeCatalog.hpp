#pragma once

// The operations every catalog kind shares: archive files (a keyed archive whose root object is
// the catalog's binary property list), the per-kind archive index of the project's catalog
// directory, lookup by name, by identifier and by UUID, and the archived catalog lists (one entry
// per catalog, so that two catalogs of one name are two entries).
//
// A kind adopts them by deriving from TypeCatalogOperations<Kind> and providing its traits:
//
//     class ClusterTypeLibrary : public CatalogRecord, public TypeCatalogOperations<ClusterTypeLibrary> {
//     public:
//         static constexpr std::string_view typeName = "ClusterTypeLibrary";
//         static constexpr std::string_view displayName = "Cluster Catalog";
//         static constexpr std::string_view defaultCatalogName = "Default";
//         static constexpr float currentVersion = 3.0f;
//         static constexpr std::string_view legacyClassName = "LineType.ClusterTypeLibrary"; // "" for none
//         static constexpr std::string_view readerFailureText = "Failed to unarchive from ";
//         static constexpr std::string_view writerFailureText = "Failed to archive at ";
//         static const platform::UUID& defaultLibraryUUID();
//         void copy(const ClusterTypeLibrary& other);          // every property but `source`
//         void resetToDefault();
//         void upgrade();                                      // throws TypeCatalogError
//         bool save(const std::optional<std::string>& producer, bool archive);
//         void encode(platform::Encoder&) const;
//         static std::shared_ptr<ClusterTypeLibrary> decode(platform::Decoder&);
//     };
//
// Thread safety: catalog properties are boxes of the chemistry model's serial queue; the index
// values of a kind are whole values behind the model's global lock. One lock per kind
// (`indexLock`) is held across a refresh of the index and across each update of an entry, so a
// refresh and a delete never interleave. Every operation throws TypeCatalogError only.

#include <algorithm>
#include <concepts>
#include <functional>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Chemistry/Catalogs/CatalogLists.hpp"
#include "Chemistry/Catalogs/CatalogRecord.hpp"
#include "Chemistry/Catalogs/TypeCatalogError.hpp"
#include "Chemistry/Concurrency/Synchronized.hpp"
#include "Platform/Coding/CodingContainers.hpp"
#include "Platform/Coding/PropertyListCoding.hpp"
#include "Platform/Foundation/Data.hpp"
#include "Platform/Foundation/Date.hpp"
#include "Platform/Foundation/UUID.hpp"

namespace platform { class Logger; }
namespace referencedatabase { class ReferenceDatabase; }

namespace chemistry {

/// One catalog of a kind's archive index: its name and the archive file that holds it.
struct ArchivedCatalog {
    std::string name;
    std::filesystem::path url;
    friend bool operator==(const ArchivedCatalog&, const ArchivedCatalog&) = default;
};

/// The process-wide archive state of one catalog kind.
struct CatalogKindState {
    /// Name to archive file, for the lookup by name (of several catalogs of one name, one).
    GlobalLockBox<std::map<std::string, std::filesystem::path>> archiveURLs;
    GlobalLockBox<std::map<std::string, std::filesystem::path>> nameIDLArchiveURLs;
    /// Every archived catalog once, by its UUID: the lists and the lookup by UUID.
    GlobalLockBox<std::map<platform::UUID, ArchivedCatalog>> archiveUUIDs;
    /// Empty: the kind has no catalog directory (no archive mode).
    GlobalLockBox<std::optional<std::filesystem::path>> archiveDirectory;
    std::recursive_mutex indexLock;
};

template <typename K>
concept TypeCatalog = std::derived_from<K, CatalogRecord> &&
    requires(K& catalog, const K& other, platform::Encoder& encoder, platform::Decoder& decoder,
             const std::optional<std::string>& producer) {
        { K::typeName } -> std::convertible_to<std::string_view>;
        { K::displayName } -> std::convertible_to<std::string_view>;
        { K::defaultCatalogName } -> std::convertible_to<std::string_view>;
        { K::currentVersion } -> std::convertible_to<float>;
        { K::legacyClassName } -> std::convertible_to<std::string_view>;
        { K::readerFailureText } -> std::convertible_to<std::string_view>;
        { K::writerFailureText } -> std::convertible_to<std::string_view>;
        { K::defaultLibraryUUID() } -> std::convertible_to<platform::UUID>;
        catalog.copy(other);
        catalog.resetToDefault();
        catalog.upgrade();
        catalog.save(producer, true);
        other.encode(encoder);
        { K::decode(decoder) } -> std::convertible_to<std::shared_ptr<K>>;
    };

namespace catalogs {

/// The log of the shared catalog code (subsystem "Chemistry", category "TypeCatalog").
const platform::Logger& log();

/// "<typeName>.<signature>:<line>": the start of the texts the catalog operations raise.
std::string errorPrefix(std::string_view typeName, std::string_view signature, int line);

/// An identifier that can name a file inside the catalog directory: not empty, not "." or "..",
/// without path separators or NUL. Others are never used as a path.
bool isSafeArchiveIdentifier(std::string_view identifier);

/// Writes the catalog's property-list bytes as the root data object of a keyed archive,
/// atomically. Throws platform::Error.
void writeArchive(const std::filesystem::path& url, const platform::Data& propertyList);

/// The root data object of the keyed archive at `url`; none when the archive has no root
/// object. Throws platform::Error when the file cannot be read, is no keyed archive or holds
/// another root object.
std::optional<platform::Data> readArchive(const std::filesystem::path& url, std::string_view legacyClassName);

/// The key under which an archive file names its catalog kind (the kind's `typeName`). The
/// keyed forms of the kinds overlap (a composition catalog without items reads as a cluster
/// catalog), so the writer names the kind and a reader refuses an archive of another kind.
/// Archives of earlier builds lack the key and are read as before.
inline constexpr const char* catalogKindKey = "catalogKind";

/// Writes a catalog in its keyed form together with its kind.
template <typename K> struct EncodedCatalog {
    const K& catalog;
    void encode(platform::Encoder& encoder) const {
        catalog.encode(encoder);
        encoder.container().encode(catalogKindKey, std::string(K::typeName));
    }
};

/// Carries a decoded catalog object out of the coders, which return values; an archive that
/// names another kind is refused (dataCorrupted).
template <typename K> struct DecodedCatalog {
    std::shared_ptr<K> catalog;
    static DecodedCatalog decode(platform::Decoder& decoder) {
        auto c = decoder.container();
        if (const auto kind = c.decodeIfPresent<std::string>(catalogKindKey); kind && *kind != K::typeName)
            throw platform::DecodingError::dataCorrupted(c.codingPath(), "The archive holds a " + *kind +
                                                                             ", not a " + std::string(K::typeName));
        return {K::decode(decoder)};
    }
};

/// The refresh of one kind's index (Kind-independent part): registers every visible archive of
/// the directory and removes superseded archives of the same catalog.
struct IndexedArchive {
    std::string name;
    std::string identifier;
    platform::UUID uuid;
    platform::Date lastSaved;
};
void refreshIndex(CatalogKindState& state, std::string_view typeName,
                  const std::function<std::optional<IndexedArchive>(const std::filesystem::path&)>& read);

/// Removes an archived catalog's file and its index entries, by the one rule of every kind: the
/// file is the one indexed for the catalog's UUID (also where other catalogs have its name),
/// else the one indexed for its name; no entry is `fileDoesNotExist` (`missingText`); a file
/// already gone loses its entries with a warning; a file that cannot be removed keeps them and is
/// `archiveError`. Another catalog of the name becomes the one the name reaches.
void deleteArchive(CatalogKindState& state, const platform::UUID& uuid, const std::string& name,
                   const std::string& missingText,
                   const std::string& prefix, std::string_view words, const platform::Logger& kindLog);

/// Deletes a catalog from the reference database by the one rule of every kind: without a
/// database a warning and nothing else; a database failure is logged and becomes
/// `referenceDatabaseError`; success is logged as "Deleted <words> <name>".
void deleteFromDatabase(bool hasDatabase, const std::string& name, std::string_view words,
                        const std::function<void()>& remove, const platform::Logger& kindLog);

/// Runs `write`, a catalog's save into the database, which also changes what the catalog object
/// read (the base its next save merges onto) and its list; `undo` puts those back as they were.
/// `undo` runs when `write` throws, and when the write transaction the save is part of (a command
/// of several writes) rolls back after it, so that they follow the commit and the next save still
/// writes the changes. (The stamps a save sets stay, as after any failed save.) `alive` is the
/// object's `lifetime()`: an object gone meanwhile is left alone.
void inMemoryFollowingCommit(const referencedatabase::ReferenceDatabase& database, std::weak_ptr<const bool> alive,
                             const std::function<void()>& write, std::function<void()> undo);

/// Runs a database step of a catalog operation; its ReferenceDatabaseError becomes the
/// catalog error `referenceDatabaseError`.
template <typename F> decltype(auto) throughDatabase(F&& step) {
    try {
        return std::forward<F>(step)();
    } catch (const referencedatabase::ReferenceDatabaseError& error) {
        throw TypeCatalogError::referenceDatabaseError(error);
    }
}

void logLoaded(std::string_view typeName, const std::string& name, const std::string& identifier);
void logTryName(const std::string& identifier);
void logFoundName(const std::string& identifier);
void logRename();
void logNoNameIDLDirectory();
/// The names of the entries directly inside the folder; none when it cannot be listed.
std::optional<std::vector<std::string>> listDirectory(const std::filesystem::path& directory);

} // namespace catalogs

/// The shared operations of catalog kind K (see the top of this file).
template <typename K>
class TypeCatalogOperations {
public:
    // ---- Per-kind archive state -------------------------------------------------------------
    static CatalogKindState& archiveState() {
        static CatalogKindState state;
        return state;
    }
    static std::map<std::string, std::filesystem::path> archiveURLs() { return archiveState().archiveURLs.get(); }
    static void setArchiveURLs(std::map<std::string, std::filesystem::path> urls) {
        std::lock_guard lock(archiveState().indexLock);
        archiveState().archiveURLs.set(std::move(urls));
    }
    static std::map<std::string, std::filesystem::path> nameIDLArchiveURLs() {
        return archiveState().nameIDLArchiveURLs.get();
    }
    static void setNameIDLArchiveURLs(std::map<std::string, std::filesystem::path> urls) {
        archiveState().nameIDLArchiveURLs.set(std::move(urls));
    }
    static std::map<platform::UUID, ArchivedCatalog> archiveUUIDs() { return archiveState().archiveUUIDs.get(); }
    static void setArchiveUUIDs(std::map<platform::UUID, ArchivedCatalog> uuids) {
        std::lock_guard lock(archiveState().indexLock);
        archiveState().archiveUUIDs.set(std::move(uuids));
    }
    /// The project's catalog directory of the kind; none until the project sets it.
    static std::optional<std::filesystem::path> archiveDirectory() { return archiveState().archiveDirectory.get(); }
    static void setArchiveDirectory(std::optional<std::filesystem::path> directory) {
        archiveState().archiveDirectory.set(std::move(directory));
    }

    static const std::string& willChangeNotification() {
        static const std::string name = "com.Tolvo.Chemistry." + std::string(K::typeName) + ".willChange";
        return name;
    }
    static const std::string& didChangeNotification() {
        static const std::string name = "com.Tolvo.Chemistry." + std::string(K::typeName) + ".didChange";
        return name;
    }

    // ---- Archive files ----------------------------------------------------------------------

    /// Writes the catalog as an archive file at `url`, replacing the file atomically; a failed
    /// write leaves the old file as it was.
    void archive(const std::filesystem::path& url) const {
        try {
            const auto bytes = platform::PropertyListEncoder().encode(catalogs::EncodedCatalog<K>{self()});
            catalogs::writeArchive(url, bytes);
        } catch (const platform::Error&) {
            throw TypeCatalogError::archiveError(std::string(K::writerFailureText) + url.string());
        }
    }
    void archiveAtPath(const std::string& path) const { archive(std::filesystem::path(path)); }

    /// Writes the catalog as the archive file named by its identifier in the kind's catalog
    /// directory and gives that identifier; the caller rebuilds the index. Without a directory:
    /// directoryDoesNotExist with `missingDirectoryText`. An identifier that cannot name a file
    /// there: archiveError with the text `unsafeIdentifierText(directory, identifier)`, by
    /// default "<writerFailureText><directory>: the identifier "<identifier>" cannot name an
    /// archive file".
    std::string archiveInDirectory(
        const std::string& missingDirectoryText,
        const std::function<std::string(const std::filesystem::path&, const std::string&)>& unsafeIdentifierText =
            {}) const {
        const auto directory = archiveDirectory();
        if (!directory) throw TypeCatalogError::directoryDoesNotExist(missingDirectoryText);
        const auto id = self().identifier();
        if (!catalogs::isSafeArchiveIdentifier(id))
            throw TypeCatalogError::archiveError(
                unsafeIdentifierText ? unsafeIdentifierText(*directory, id)
                                     : std::string(K::writerFailureText) + directory->string() +
                                           ": the identifier \"" + id + "\" cannot name an archive file");
        archive(*directory / id);
        return id;
    }

    /// The catalog held by the archive file; nullptr when the archive has no root object.
    static std::shared_ptr<K> unarchive(const std::filesystem::path& url) {
        try {
            const auto bytes = catalogs::readArchive(url, K::legacyClassName);
            if (!bytes) return nullptr;
            return platform::PropertyListDecoder().decode<catalogs::DecodedCatalog<K>>(*bytes).catalog;
        } catch (const platform::Error&) {
            throw TypeCatalogError::unarchiveError(std::string(K::readerFailureText) + url.string());
        }
    }
    static std::shared_ptr<K> unarchiveAtPath(const std::string& path) { return unarchive(std::filesystem::path(path)); }

    /// Fills the catalog from one archive file, then upgrades it.
    void load(const std::filesystem::path& url) {
        const auto catalog = unarchive(url);
        if (!catalog)
            throw TypeCatalogError::unarchiveError(catalogs::errorPrefix(K::typeName, "load(url:)", 147) +
                                                   " Failed to unarchive " + std::string(K::typeName) +
                                                   " catalog @ " + url.string() + "!");
        self().copy(*catalog);
        catalogs::logLoaded(K::typeName, self().name(), self().identifier());
        self().upgrade();
    }

    /// A new catalog read from an archive file.
    static std::shared_ptr<K> fromURL(const std::filesystem::path& url) {
        auto catalog = std::make_shared<K>();
        catalog->load(url);
        return catalog;
    }

    // ---- Lookup -----------------------------------------------------------------------------

    /// Fills the catalog from the archive of that name; "Default" and "default" stand for the
    /// kind's default catalog. An archive without identifier is saved again with a new one.
    void loadArchive(const std::string& name, const std::optional<std::string>& producer) {
        self().setIdentifier(std::string());
        if (name == "Default" || name == "default") {
            self().resetToDefault();
            return;
        }
        if (archiveURLs().empty()) K::refreshArchiveIndex();
        const auto urls = archiveURLs();
        const auto found = urls.find(name);
        if (found == urls.end())
            throw TypeCatalogError::fileDoesNotExist(catalogs::errorPrefix(K::typeName, "loadArchive(name:producer:)",
                                                                           116) +
                                                     " catalog " + name + " does not exist!");
        self().load(found->second);
        if (self().identifier().empty()) self().save(producer, true);
    }

    /// Fills the catalog from the archive of the catalog with that UUID, also where other
    /// catalogs have its name. An archive without identifier is saved again with a new one.
    void loadArchiveUUID(const platform::UUID& uuid, const std::optional<std::string>& producer) {
        self().setIdentifier(std::string());
        const auto url = archivedURL(uuid);
        if (!url)
            throw TypeCatalogError::fileDoesNotExist(std::string(K::typeName) + ".loadArchive(uuid:producer:) catalog " +
                                                     uuid.uuidString() + " does not exist!");
        self().load(*url);
        if (self().identifier().empty()) self().save(producer, true);
    }

    /// Fills the catalog from the archive file named by the identifier; older projects stored
    /// names as identifiers, so an identifier without such a file is tried as a name.
    void loadArchiveIdentifier(const std::string& identifier) {
        const auto directory = archiveDirectory();
        if (!directory)
            throw TypeCatalogError::directoryDoesNotExist(
                catalogs::errorPrefix(K::typeName, "loadArchive(identifier:)", 193) + " Project's directory for " +
                std::string(K::typeName) + " catalogs does not exist!");
        if (catalogs::isSafeArchiveIdentifier(identifier)) {
            const auto url = *directory / identifier;
            std::error_code error;
            if (std::filesystem::exists(url, error)) {
                self().load(url);
                self().setIdentifier(identifier);
                return;
            }
        }
        catalogs::logTryName(identifier);
        try {
            self().loadArchive(identifier, std::nullopt);
        } catch (const TypeCatalogError&) {
            throw TypeCatalogError::fileDoesNotExist(catalogs::errorPrefix(K::typeName, "loadArchive(identifier:)",
                                                                           213) +
                                                     " catalog identified by " + identifier + " does not exist!");
        }
        catalogs::logFoundName(identifier);
        if (self().name() == identifier) return;
        catalogs::logRename();
        try {
            self().save(std::nullopt, true);
        } catch (const TypeCatalogError&) {
            throw TypeCatalogError::archiveError(catalogs::errorPrefix(K::typeName, "loadArchive(identifier:)", 208) +
                                                 " Failed to archive catalog identified by " + identifier + "!");
        }
    }

    /// Fills the catalog from the archive whose catalog has that second name.
    void loadArchiveNameIDL(const std::string& nameIDL, const std::optional<std::string>& fileExtension) {
        self().setIdentifier(std::string());
        if (nameIDLArchiveURLs().empty()) K::refreshNameIDLIndex(fileExtension);
        const auto urls = nameIDLArchiveURLs();
        const auto found = urls.find(nameIDL);
        if (found == urls.end())
            throw TypeCatalogError::fileDoesNotExist(
                catalogs::errorPrefix(K::typeName, "loadArchive(nameIDL:fileExtension:)", 181) + " catalog " +
                nameIDL + " does not exist!");
        self().load(found->second);
    }

    /// Rebuilds the index of second names. A second name that contains `fileExtension` is cut
    /// at its first "." and the catalog saved with it. An unreadable archive ends the rebuild.
    static void refreshNameIDLIndex(const std::optional<std::string>& fileExtension) {
        auto& state = archiveState();
        std::lock_guard lock(state.indexLock);
        state.nameIDLArchiveURLs.set({});
        const auto directory = archiveDirectory();
        const auto entries = directory ? catalogs::listDirectory(*directory) : std::nullopt;
        if (!entries) {
            catalogs::logNoNameIDLDirectory();
            return;
        }
        for (const auto& fileName : *entries) {
            if (fileName.starts_with('.')) continue;
            const auto url = *directory / fileName;
            const auto catalog = unarchive(url);
            if (!catalog) continue;
            auto nameIDL = catalog->nameIDL();
            if (!nameIDL) continue;
            if (fileExtension && nameIDL->find(*fileExtension) != std::string::npos) {
                nameIDL = nameIDL->substr(0, nameIDL->find('.'));
                catalog->setNameIDL(nameIDL);
                catalog->save(std::nullopt, true);
            }
            state.nameIDLArchiveURLs.modify([&](auto& urls) { urls.insert_or_assign(*nameIDL, url); });
        }
    }

    // ---- Index and lists --------------------------------------------------------------------

    /// Rebuilds the kind's index from its catalog directory. Unreadable files are skipped with a
    /// warning; of several archives of one name one is indexed by name, and the others are
    /// removed only when they hold the same catalog (a superseded save). Every catalog is indexed
    /// by its UUID, from its latest archive.
    static void refreshArchiveIndex() {
        catalogs::refreshIndex(archiveState(), K::typeName,
                               [](const std::filesystem::path& url) -> std::optional<catalogs::IndexedArchive> {
                                   const auto catalog = unarchive(url);
                                   if (!catalog) return std::nullopt;
                                   return catalogs::IndexedArchive{catalog->name(), catalog->identifier(),
                                                                   catalog->uuid(), catalog->lastSaved()};
                               });
    }

    /// The archived catalogs as (name, UUID), one per catalog, in the localized order of their
    /// names; the index is rebuilt first when it is empty.
    static CatalogList archivedCatalogList() {
        if (archiveURLs().empty()) K::refreshArchiveIndex();
        CatalogList list;
        for (const auto& [uuid, catalog] : archiveUUIDs()) list.emplace_back(catalog.name, uuid);
        return sortedCatalogList(std::move(list));
    }
    /// The names of the archived catalogs, one per catalog, in that order.
    static std::vector<std::string> archivedCatalogNames() {
        std::vector<std::string> names;
        for (auto& entry : archivedCatalogList()) names.push_back(std::move(entry.first));
        return names;
    }
    /// The name of the archived catalog with the UUID; none when no archived catalog has it.
    static std::optional<std::string> archivedName(const platform::UUID& uuid) {
        const auto catalog = archivedCatalog(uuid);
        if (!catalog) return std::nullopt;
        return catalog->name;
    }
    /// The archive file of the catalog with the UUID; none when no archived catalog has it.
    static std::optional<std::filesystem::path> archivedURL(const platform::UUID& uuid) {
        const auto catalog = archivedCatalog(uuid);
        if (!catalog) return std::nullopt;
        return catalog->url;
    }

protected:
    TypeCatalogOperations() = default;

private:
    static std::optional<ArchivedCatalog> archivedCatalog(const platform::UUID& uuid) {
        if (archiveURLs().empty()) K::refreshArchiveIndex();
        const auto uuids = archiveUUIDs();
        const auto found = uuids.find(uuid);
        if (found == uuids.end()) return std::nullopt;
        return found->second;
    }

    K& self() { return static_cast<K&>(*this); }
    const K& self() const { return static_cast<const K&>(*this); }
};


/// The first catalog of the list with the UUID; none for no UUID or no match.
template <typename K>
std::shared_ptr<K> catalogWithUUID(const std::vector<std::shared_ptr<K>>& catalogs,
                                   const std::optional<platform::UUID>& uuid) {
    if (!uuid) return nullptr;
    for (const auto& catalog : catalogs)
        if (catalog && catalog->uuid() == *uuid) return catalog;
    return nullptr;
}
template <typename K>
bool containsCatalog(const std::vector<std::shared_ptr<K>>& catalogs, const std::optional<platform::UUID>& uuid) {
    return catalogWithUUID(catalogs, uuid) != nullptr;
}
/// Replaces the first catalog with the UUID; nothing for no UUID, no value or no match.
template <typename K>
void replaceCatalog(std::vector<std::shared_ptr<K>>& catalogs, const std::optional<platform::UUID>& uuid,
                    std::shared_ptr<K> value) {
    if (!uuid || !value) return;
    for (auto& catalog : catalogs)
        if (catalog && catalog->uuid() == *uuid) {
            catalog = std::move(value);
            return;
        }
}

} // namespace chemistry
