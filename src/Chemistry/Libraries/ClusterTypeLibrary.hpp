#pragma once

// The catalog of cluster types: an ordered list of ClusterType items with the catalog's
// identity and provenance. It lives as the built-in default catalog, as a row of the reference
// database's "ClusterTypeLibrary" table or as an archive file in the project's cluster catalog
// directory; the shared catalog operations (archives, index, lookup, lists) come from
// TypeCatalogOperations. No operation posts a notification: the code that edits a catalog posts
// willChangeNotification() and didChangeNotification() around its change.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Chemistry/Catalogs/CatalogRecord.hpp"
#include "Chemistry/Catalogs/TypeCatalog.hpp"
#include "Chemistry/Database/Catalogs/TypeCatalogRecord.hpp"
#include "Chemistry/Clusters/ClusterType.hpp"
#include "Chemistry/LineTypes/LineType.hpp"
#include "ReferenceDatabase/ReferenceDatabase.hpp"

namespace chemistry {

class ClusterTypeLibrary;

class ClusterTypeLibrary : public CatalogRecord, public TypeCatalogOperations<ClusterTypeLibrary> {
public:
    static constexpr std::string_view typeName = "ClusterTypeLibrary";
    static constexpr std::string_view displayName = "Cluster Catalog";
    static constexpr std::string_view defaultCatalogName = "Default";
    static constexpr float currentVersion = 3.0f;
    static constexpr float currentFormatVersion = currentVersion;
    static constexpr std::string_view legacyClassName = "LineType.ClusterTypeLibrary";
    static constexpr std::string_view readerFailureText = "Failed to unarchive from ";
    static constexpr std::string_view writerFailureText = "Failed to archive at ";
    /// 655D685C-7E66-44AB-869C-E7E97A83E471.
    static const platform::UUID& defaultLibraryUUID();

    /// A new catalog: new UUID, "New Catalog", no identifier, version 3.0, revision 0, saved now,
    /// no items, this machine's identifier as `createdOn`.
    ClusterTypeLibrary();
    /// Every stored value but `source`; a new UUID for none, this machine's identifier for no
    /// `createdOn`.
    ClusterTypeLibrary(std::optional<platform::UUID> uuid, std::string name, std::string identifier, float version,
                       std::int64_t revision, platform::Date lastSaved, std::string lastRevisedBy,
                       std::optional<std::string> nameIDL, std::optional<std::string> createdOn, bool privateAccess,
                       bool isDefault, std::vector<ClusterType> catalogItems);
    /// A catalog with the other's values; its UUID only with `keepUUID`, `source` dataBase.
    static std::shared_ptr<ClusterTypeLibrary> copying(const ClusterTypeLibrary& other, bool keepUUID);

    std::vector<ClusterType> catalogItems() const { return catalogItems_.wrappedValue(); }
    void setCatalogItems(std::vector<ClusterType> items) { catalogItems_.setWrappedValue(std::move(items)); }

    /// Every property of `other` but `source`; nothing when `other` is this catalog.
    void copy(const ClusterTypeLibrary& other);
    std::shared_ptr<ClusterTypeLibrary> copy() const;

    void encode(platform::Encoder& encoder) const;
    static std::shared_ptr<ClusterTypeLibrary> decode(platform::Decoder& decoder);

    /// The first item whose cluster, ion and (possibly absent) molecule line types have the
    /// formulas of the given ones.
    std::optional<ClusterType> findClusterType(const LineType& cluster, const LineType& ion,
                                               const std::optional<LineType>& molecule) const;
    std::optional<ClusterType> findClusterType(const std::string& clusterFormula,
                                               const std::optional<std::string>& moleculeFormula,
                                               const std::string& ionFormula) const;
    /// "Unknown" → 0, then each item's name → its position + 1 (a later item of a name wins).
    std::map<std::string, std::int64_t> itemIndexByName() const;

    // ---- Loading, saving, deleting ----------------------------------------------------------

    /// The default catalog: the members the reference database stores for it (without its row,
    /// the built-in cluster types that can be found), the default UUID, "Default", a new
    /// identifier, version 3.0. Never throws.
    void loadDefault();
    void resetToDefault() { loadDefault(); }
    void upgrade() {}

    /// No UUID or the default UUID: the default catalog. Otherwise the database's row or the
    /// archived catalog with the UUID. Throws TypeCatalogError.
    void load(const std::optional<platform::UUID>& uuid, bool archive);
    using TypeCatalogOperations::load;
    void load(const std::string& name, const std::optional<std::string>& producer, bool archive);
    static std::shared_ptr<ClusterTypeLibrary> withUUID(const platform::UUID& uuid, CatalogSource source);
    static std::shared_ptr<ClusterTypeLibrary> withUUID(const std::optional<platform::UUID>& uuid, bool archive);
    /// A new catalog, filled with the default catalog when `loadDefault`.
    static std::shared_ptr<ClusterTypeLibrary> withDefault(bool loadDefault);
    static std::shared_ptr<ClusterTypeLibrary> withName(const std::string& name,
                                                        const std::optional<std::string>& producer, bool archive);
    /// From the project's archive (by identifier) or from the database's row with that
    /// "libraryIdentifier".
    static std::shared_ptr<ClusterTypeLibrary> withIdentifier(const std::string& identifier, bool archive);

    /// Stamps the catalog and writes it to the database or, with `archive`, as the archive
    /// file named by its identifier (then the index is rebuilt). The default catalog is never
    /// saved.
    /// True once the catalog is written; false when nothing was written and no error says why
    /// (no reference database; for some kinds the built-in default catalog).
    bool save(const std::optional<std::string>& producer, bool archive);
    /// What this catalog read of its stored row (none for a catalog not read from the database):
    /// a save into the database writes only what was changed against it (see StoredCatalogRead),
    /// and leaves out a listed type deleted from the store since.
    std::optional<StoredCatalogRead> storedRead() const { return storedRead_.wrappedValue(); }
    void setStoredRead(std::optional<StoredCatalogRead> read) { storedRead_.setWrappedValue(std::move(read)); }
    /// The listed types that the last save into the database left out because they were deleted
    /// from the store since the catalog was read (they are no longer listed here either).
    std::vector<ClusterType> leftOutOfSave() const { return leftOutOfSave_.wrappedValue(); }
    /// Removes the catalog's row or archive file; the default catalog is never removed.
    static void delete_(const std::shared_ptr<ClusterTypeLibrary>& catalog, bool archive);

    /// ("Default", default UUID) first, then the database's or the archive's catalogs in the
    /// localized order of their names.
    static CatalogList catalogList(CatalogSource source);
    static std::vector<std::string> catalogNames(CatalogSource source);

    // ---- Reference database -----------------------------------------------------------------

    /// The program's reference database (programDatabase()).
    static std::shared_ptr<referencedatabase::ReferenceDatabase> appDatabase();

    // Without a database: nothing found, nothing written, no error. Throw ReferenceDatabaseError.
    static std::shared_ptr<ClusterTypeLibrary> databaseItem(const std::optional<platform::UUID>& uuid);
    static std::shared_ptr<ClusterTypeLibrary> databaseItemMatching(const std::string& name);
    static bool databaseContains(const std::optional<platform::UUID>& uuid);
    /// None for no UUID; else a new catalog overwritten with the stored one when there is one.
    static std::shared_ptr<ClusterTypeLibrary> databaseLibrary(const std::optional<platform::UUID>& uuid);

private:
    Synchronized<std::vector<ClusterType>> catalogItems_{std::vector<ClusterType>{}};
    Synchronized<std::optional<StoredCatalogRead>> storedRead_{std::nullopt};
    Synchronized<std::vector<ClusterType>> leftOutOfSave_{std::vector<ClusterType>{}};
};

} // namespace chemistry
