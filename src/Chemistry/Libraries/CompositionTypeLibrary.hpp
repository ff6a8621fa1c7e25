#pragma once

// The catalog of composition types: a named, versioned list of CompositionType values (the
// built-in ice and silicate types by default) with the catalog's provenance. It lives as a row of
// the reference database's "CompositionTypeLibraryTable" or as an archive file in the project's
// composition catalog directory; the shared catalog operations come from TypeCatalogOperations.
// No operation posts a notification.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Chemistry/Catalogs/CatalogRecord.hpp"
#include "Chemistry/Catalogs/TypeCatalog.hpp"
#include "Chemistry/Database/Catalogs/TypeCatalogRecord.hpp"
#include "Chemistry/Compositions/CompositionType.hpp"
#include "ReferenceDatabase/ReferenceDatabase.hpp"

namespace chemistry {

class CompositionTypeLibrary;

class CompositionTypeLibrary : public CatalogRecord, public TypeCatalogOperations<CompositionTypeLibrary> {
public:
    static constexpr std::string_view typeName = "CompositionTypeLibrary";
    static constexpr std::string_view displayName = "Composition Type Catalog";
    static constexpr std::string_view defaultCatalogName = "Default";
    static constexpr float currentVersion = 3.0f;
    static constexpr std::string_view legacyClassName = "Event.CompositionTypeLibrary";
    static constexpr std::string_view readerFailureText = "Failed to unarchive from ";
    static constexpr std::string_view writerFailureText = "Failed to archive at ";
    /// 6F10C81F-E6CF-4D50-83D6-20E832EB7104.
    static const platform::UUID& defaultLibraryUUID();

    /// The default content under a new UUID: name "Default", version 3.0, revision 1.
    CompositionTypeLibrary();
    /// Every stored value but `source`, then an unidentified type (`typeId` 0) is appended when
    /// the items have none.
    CompositionTypeLibrary(std::optional<platform::UUID> uuid, std::string name, std::string identifier,
                           std::optional<std::string> nameIDL, float version, std::int64_t revision,
                           platform::Date lastSaved, std::string lastRevisedBy, std::optional<std::string> createdOn,
                           bool privateAccess, bool isDefault, std::vector<CompositionType> catalogItems);
    static std::shared_ptr<CompositionTypeLibrary> copying(const CompositionTypeLibrary& other, bool keepUUID);

    std::vector<CompositionType> catalogItems() const { return catalogItems_.wrappedValue(); }
    void setCatalogItems(std::vector<CompositionType> items) { catalogItems_.setWrappedValue(std::move(items)); }

    void copy(const CompositionTypeLibrary& other);
    std::shared_ptr<CompositionTypeLibrary> copy() const;

    void encode(platform::Encoder& encoder) const;
    static std::shared_ptr<CompositionTypeLibrary> decode(platform::Decoder& decoder);

    /// The unidentified item of the default content (blue) and the one the invariant appends (red).
    static CompositionType unidentifiedDefaultType();
    static CompositionType unidentifiedType();

    // ---- Item look-ups (first match; `typeId` 0 is unassigned) -------------------------------
    std::vector<std::string> itemNames() const;
    std::optional<CompositionType> itemForTypeId(std::int64_t typeId) const;
    std::optional<CompositionType> itemForDBID(std::int64_t dbID) const;
    std::optional<std::int64_t> typeIdForDBID(std::int64_t dbID) const;
    /// "Unidentified" when there is no such item.
    std::string nameForTypeId(std::int64_t typeId) const;
    /// White when there is no such item.
    platform::PlatformColor colorForTypeId(std::int64_t typeId) const;
    /// "No Composition Type has been assigned yet" when there is no such item.
    std::string typeDescriptionForTypeId(std::int64_t typeId) const;
    std::optional<CompositionType> itemNamed(const std::string& name) const;
    /// -1 when there is no such item.
    std::int64_t typeIdNamed(const std::string& name) const;

    // ---- Loading, saving, deleting ----------------------------------------------------------

    /// The seven default items, "Default", a new identifier, version 3.0, revision 1; the UUID
    /// and the other values stay.
    void loadDefault();
    void resetToDefault() { loadDefault(); }
    void upgrade() {}

    /// No UUID: the default content. Otherwise the database's row or the archived catalog.
    void load(const std::optional<platform::UUID>& uuid, CatalogSource source);
    using TypeCatalogOperations::load;
    void load(const std::string& name, const std::optional<std::string>& producer, CatalogSource source);
    void loadIdentifier(const std::string& identifier, CatalogSource source);
    /// Loads the catalog's own UUID again.
    void reload(CatalogSource source);
    static std::shared_ptr<CompositionTypeLibrary> withUUID(const std::optional<platform::UUID>& uuid,
                                                            CatalogSource source);
    static std::shared_ptr<CompositionTypeLibrary> withName(const std::string& name,
                                                            const std::optional<std::string>& producer,
                                                            CatalogSource source);
    static std::shared_ptr<CompositionTypeLibrary> withIdentifier(const std::string& identifier,
                                                                  CatalogSource source);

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
    std::vector<CompositionType> leftOutOfSave() const { return leftOutOfSave_.wrappedValue(); }
    static void delete_(const std::shared_ptr<CompositionTypeLibrary>& catalog, bool archive);

    static CatalogList catalogList(CatalogSource source);
    static std::vector<std::string> catalogNames(CatalogSource source);
    /// (identifier, UUID) of the database's catalogs; the archive cannot be asked
    /// (`uuidAccessNotSupported`).
    static std::vector<std::pair<std::string, platform::UUID>> identifierList(CatalogSource source);
    static bool exists(const std::optional<platform::UUID>& uuid, CatalogSource source);
    /// Saves again every indexed archive whose version is below the current version.
    static void upgradeArchivedCatalogs();

    // ---- Reference database -----------------------------------------------------------------

    /// The program's reference database (programDatabase()).
    static std::shared_ptr<referencedatabase::ReferenceDatabase> appDatabase();

    // Without a database: nothing found, nothing written, no error. Throw ReferenceDatabaseError.
    static std::shared_ptr<CompositionTypeLibrary> databaseItem(const std::optional<platform::UUID>& uuid);
    static std::shared_ptr<CompositionTypeLibrary> databaseItemMatching(const std::string& name);
    static bool databaseContains(const std::optional<platform::UUID>& uuid);
    static std::shared_ptr<CompositionTypeLibrary> databaseLibrary(const std::optional<platform::UUID>& uuid);

private:
    void ensureUnidentifiedType();

    Synchronized<std::vector<CompositionType>> catalogItems_{std::vector<CompositionType>{}};
    Synchronized<std::optional<StoredCatalogRead>> storedRead_{std::nullopt};
    Synchronized<std::vector<CompositionType>> leftOutOfSave_{std::vector<CompositionType>{}};
};

} // namespace chemistry
