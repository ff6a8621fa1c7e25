#pragma once

// A named catalog of bibliographic references. It lives in the reference database alone: its
// source is always the database, it has no identifier and no second name, no built-in default
// catalog, and its catalog list is what the database's "ReferenceLibraryTable" holds. Its
// archive form (a keyed archive whose root is the catalog's property list) is that of every
// catalog kind.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Chemistry/Catalogs/CatalogRecord.hpp"
#include "Chemistry/Catalogs/TypeCatalog.hpp"
#include "Chemistry/References/Reference.hpp"
#include "ReferenceDatabase/ReferenceDatabase.hpp"

namespace chemistry {

class ReferenceLibrary;

/// The coding keys of the stored form; no key has the value 1.
enum class SourceLibraryCodingKeys {
    id, name, version, revision, lastSaved, lastRevisedBy, privateAccess, createdOn, references, isDefault
};
std::string_view stringValue(SourceLibraryCodingKeys key) noexcept;
std::int64_t intValue(SourceLibraryCodingKeys key) noexcept;
std::optional<SourceLibraryCodingKeys> sourceLibraryCodingKey(std::string_view text) noexcept;
std::optional<SourceLibraryCodingKeys> sourceLibraryCodingKey(std::int64_t value) noexcept;

class ReferenceLibrary : public CatalogRecord, public TypeCatalogOperations<ReferenceLibrary> {
public:
    static constexpr std::string_view typeName = "ReferenceLibrary";
    static constexpr std::string_view displayName = "Reference Catalog";
    static constexpr std::string_view defaultCatalogName = "Default";
    static constexpr float currentVersion = 1.4f;
    static constexpr std::string_view legacyClassName = "";
    static constexpr std::string_view readerFailureText = "Failed to unarchive reference library from ";
    static constexpr std::string_view writerFailureText = "Failed to archive reference library at ";
    /// The kind has no fixed default catalog: a new random UUID at every read.
    static platform::UUID defaultLibraryUUID() { return platform::UUID::random(); }

    /// "Untitled", version 1.4, revision 0, no references.
    ReferenceLibrary();
    /// Every value given; no `createdOn` gives this machine's identifier.
    ReferenceLibrary(platform::UUID id, std::string name, float version, std::int64_t revision,
                     platform::Date lastSaved, std::string lastRevisedBy, bool privateAccess, bool isDefault,
                     std::optional<std::string> createdOn, std::vector<Reference> references);

    // Always the database; the setters change nothing.
    CatalogSource source() const { return CatalogSource::dataBase; }
    void setSource(CatalogSource) {}
    std::optional<std::string> nameIDL() const { return std::nullopt; }
    void setNameIDL(std::optional<std::string>) {}
    std::string identifier() const { return {}; }
    void setIdentifier(std::string) {}

    std::vector<Reference> references() const { return references_.wrappedValue(); }
    void setReferences(std::vector<Reference> value) { references_.setWrappedValue(std::move(value)); }

    /// id, name, version, revision, lastSaved, lastRevisedBy and references; the flags and
    /// `createdOn` stay.
    void copy(const ReferenceLibrary& other);
    std::shared_ptr<ReferenceLibrary> copy() const;

    void encode(platform::Encoder& encoder) const;
    static std::shared_ptr<ReferenceLibrary> decode(platform::Decoder& decoder);

    // ---- Loading, saving, deleting ------------------------------------------------------------
    void resetToDefault() {}
    void upgrade() {}
    /// No UUID: nothing. Otherwise the stored library (`archiveIsUndefined` when there is none).
    void load(const std::optional<platform::UUID>& uuid);
    using TypeCatalogOperations::load;
    /// A new library loaded by UUID; the source is ignored.
    static std::shared_ptr<ReferenceLibrary> withUUID(const std::optional<platform::UUID>& uuid,
                                                      CatalogSource source = CatalogSource::dataBase);
    /// Stamps (version 1.4, revision + 1, now, producer) and writes the database row.
    bool updateInDatabase(const std::optional<std::string>& producer);
    /// The database save, whatever `archive` says.
    /// True once the catalog is written; false when nothing was written and no error says why
    /// (no reference database; for some kinds the built-in default catalog).
    bool save(const std::optional<std::string>& producer, bool archive);
    static void delete_(const std::shared_ptr<ReferenceLibrary>& catalog, bool archive);
    /// The stored libraries as (name, UUID), in the localized order of their names.
    static CatalogList catalogList();
    static CatalogList catalogList(CatalogSource) { return catalogList(); }

    // ---- Reference database -------------------------------------------------------------------
    /// The program's reference database (programDatabase()).
    static std::shared_ptr<referencedatabase::ReferenceDatabase> appDatabase();

private:
    Synchronized<std::vector<Reference>> references_{std::vector<Reference>{}};
};

} // namespace chemistry
