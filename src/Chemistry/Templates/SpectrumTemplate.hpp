#pragma once

// A named, versioned catalog of template types: one template type per line type expected in a
// spectrum, with its detection rule, mass margin, colour and line-shape model. It lives as a row
// of the reference database's spectrum template table or as an archive file in the project's
// template directory; the shared catalog operations come from TypeCatalogOperations. The
// built-in item sets ("Ice", "Robust", "Silicate", "Silicate_Ice") need no store.
//
// Thread safety: every stored value sits in its own box of the chemistry model's serial queue;
// operations over several values (copy, save, encode, makeDefault) take one hop per value.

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
#include "Chemistry/Storage/CodingKeyTable.hpp"
#include "Chemistry/Templates/TemplateType.hpp"
#include "ReferenceDatabase/ReferenceDatabase.hpp"

namespace chemistry {

class SpectrumTemplate;

/// The coding keys of the stored form; each key's value is its position except `notes` (11) and
/// `isDefault` (12).
enum class SpectrumTemplateCodingKeys {
    name, identifier, version, revision, lastSaved, lastRevisedBy, nameIDL, catalogItems, uuid, createdOn,
    privateAccess, isDefault, notes
};
std::string_view stringValue(SpectrumTemplateCodingKeys key) noexcept;
std::int64_t intValue(SpectrumTemplateCodingKeys key) noexcept;
std::optional<SpectrumTemplateCodingKeys> spectrumTemplateCodingKey(std::string_view text) noexcept;
std::optional<SpectrumTemplateCodingKeys> spectrumTemplateCodingKey(std::int64_t value) noexcept;

class SpectrumTemplate : public CatalogRecord, public TypeCatalogOperations<SpectrumTemplate> {
public:
    static constexpr std::string_view typeName = "SpectrumTemplate";
    static constexpr std::string_view displayName = "Spectrum Template";
    static constexpr std::string_view defaultCatalogName = "Default";
    static constexpr float currentVersion = 3.4f;
    static constexpr std::string_view legacyClassName = "Event.SpectrumTemplate";
    static constexpr std::string_view readerFailureText = "Failed to unarchive template from ";
    static constexpr std::string_view writerFailureText = "Failed to archive template at ";
    /// 4B954B51-E49D-4A3B-A55D-8C95E60F88DA.
    static const platform::UUID& defaultUUID();
    static const platform::UUID& defaultLibraryUUID() { return defaultUUID(); }
    /// Further fixed template UUIDs that no built-in set is tied to.
    static const platform::UUID& templateUUID1(); ///< 43F3312D-9684-4870-AECB-46DBD18D0876
    static const platform::UUID& templateUUID2(); ///< 42304362-AD8A-485F-B466-D01715E313D6
    static const platform::UUID& templateUUID3(); ///< E86D7A74-CAF3-4949-8386-F9D565BF5015
    static const platform::UUID& templateUUID4(); ///< FAAF6D5C-3BDC-49B4-82A4-91CB367AADB2

    /// "Untitled", version 3.4, revision 0, no items.
    SpectrumTemplate();
    /// Every value but `source` (which is `dataBase`); no UUID gives a new one, no `createdOn`
    /// this machine's identifier.
    SpectrumTemplate(std::optional<platform::UUID> uuid, std::string name, std::string identifier, float version,
                     std::int64_t revision, platform::Date lastSaved, std::string lastRevisedBy,
                     std::optional<std::string> nameIDL, std::optional<std::string> createdOn, bool privateAccess,
                     bool isDefault, std::optional<std::string> notes, std::vector<TemplateType> catalogItems);
    /// The other template's values under its UUID (or a new one); `source` is not copied.
    static std::shared_ptr<SpectrumTemplate> copying(const SpectrumTemplate& other, bool keepUUID);

    std::vector<TemplateType> catalogItems() const { return catalogItems_.wrappedValue(); }
    void setCatalogItems(std::vector<TemplateType> items) { catalogItems_.setWrappedValue(std::move(items)); }
    std::optional<std::string> notes() const { return notes_.wrappedValue(); }
    void setNotes(std::optional<std::string> value) { notes_.setWrappedValue(std::move(value)); }

    /// Every value of `other`, `source` included.
    void copy(const SpectrumTemplate& other);
    std::shared_ptr<SpectrumTemplate> copy() const;

    // ---- Items (each query reads the items once) ----------------------------------------------
    /// Appends the items of a built-in set ("Ice", "Robust", "Silicate", "Silicate_Ice"; another
    /// name adds none), then "Default", no second name, a new identifier, version 3.4.
    void makeDefault(std::string_view builtIn);
    bool hasLineType(const platform::UUID& uuid) const;
    std::optional<LineShapeModel> lineShapeModel(const std::optional<platform::UUID>& lineTypeUUID) const;
    std::optional<LineShapeModel> lineShapeModel(const std::optional<LineType>& lineType) const;
    /// The line types of the items that can trigger and have the ion type; none when empty.
    std::optional<std::vector<LineType>> triggerLineTypes(customunits::IonType ionType) const;
    /// Below version 3.3: the template types' line types are emptied and the version becomes 3.4.
    void migrateVersion();
    /// The formula texts of a built-in set; none for another name.
    static std::optional<std::vector<std::string_view>> builtInFormulas(std::string_view builtIn);

    // ---- Stored form --------------------------------------------------------------------------
    void encode(platform::Encoder& encoder) const;
    static std::shared_ptr<SpectrumTemplate> decode(platform::Decoder& decoder);

    // ---- Loading, saving, deleting ------------------------------------------------------------
    void resetToDefault() {}
    void upgrade() {}
    /// No UUID: the defaults. Otherwise the database row or the archived template (the archived
    /// pair named "Default" gives the defaults).
    void load(const std::optional<platform::UUID>& uuid, CatalogSource source);
    using TypeCatalogOperations::load;
    void reload(CatalogSource source) { load(std::optional(uuid()), source); }
    /// "Default" gives the defaults in either mode.
    void load(const std::string& name, const std::optional<std::string>& producer, CatalogSource source);
    void loadIdentifier(const std::string& identifier, CatalogSource source);
    static std::shared_ptr<SpectrumTemplate> withUUID(const std::optional<platform::UUID>& uuid, CatalogSource source);
    static std::shared_ptr<SpectrumTemplate> withName(const std::string& name,
                                                      const std::optional<std::string>& producer,
                                                      CatalogSource source);
    static std::shared_ptr<SpectrumTemplate> withIdentifier(const std::string& identifier, CatalogSource source);
    /// The archived template of that name; none (logged) when it cannot be loaded.
    static std::shared_ptr<SpectrumTemplate> fromArchiveName(const std::string& name);

    /// Stamps (version 3.4, revision + 1, now, producer, an identifier when empty), then writes
    /// the database row or the archive file named by the identifier.
    /// True once the catalog is written; false when nothing was written and no error says why
    /// (no reference database; for some kinds the built-in default catalog).
    bool save(const std::optional<std::string>& producer, bool archive);
    /// What this template read of its stored row, as a template of its own (none for one not read
    /// from the database): a save into the database writes only the fields and template types
    /// changed against it.
    std::shared_ptr<const SpectrumTemplate> storedRead() const { return storedRead_.wrappedValue(); }
    void setStoredRead(std::shared_ptr<const SpectrumTemplate> read) { storedRead_.setWrappedValue(std::move(read)); }
    static void delete_(const std::shared_ptr<SpectrumTemplate>& catalog, bool archive);

    static CatalogList catalogList(bool archive);
    static std::vector<std::string> catalogNames(bool archive);
    /// The database's (name, UUID) pairs, unsorted; the archives cannot be asked.
    static CatalogList catalogEntries(bool archive);
    static bool exists(const std::optional<platform::UUID>& uuid, bool archive);
    /// Saves again every indexed archive below version 3.3.
    static void upgradeArchives();

    // ---- Reference database -------------------------------------------------------------------
    /// The program's reference database (programDatabase()).
    static std::shared_ptr<referencedatabase::ReferenceDatabase> appDatabase();

private:
    Synchronized<std::shared_ptr<const SpectrumTemplate>> storedRead_{nullptr};
    Synchronized<std::vector<TemplateType>> catalogItems_{std::vector<TemplateType>{}};
    Synchronized<std::optional<std::string>> notes_{std::nullopt};
};

} // namespace chemistry
