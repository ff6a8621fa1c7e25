#pragma once

// The catalog of line types with which a project identifies the lines of its spectra: an ordered
// list of LineType values with the catalog's identity and provenance, linked to one cluster type
// catalog. It lives as a row of the reference database's "LineTypeLibrary" table (its line types
// in "LineType") or as an archive file in the project's line catalog directory; it can be filled
// from the "DefaultLibrary" resource. The shared catalog operations come from
// TypeCatalogOperations. No operation posts a notification: the code that edits a catalog posts
// willChangeNotification() and didChangeNotification() around its change.
//
// Every stored property sits in its own box of the chemistry model's serial queue, so single
// reads and writes are safe from any thread; compound operations (loads, copies, saves) are not
// atomic and must not race with writers of the same catalog.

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
#include "Chemistry/Elements/Element.hpp"
#include "Chemistry/Libraries/ClusterTypeLibrary.hpp"
#include "Chemistry/LineTypes/LineType.hpp"
#include "ReferenceDatabase/ReferenceDatabase.hpp"

namespace chemistry {

class LineTypeLibrary;

class LineTypeLibrary : public CatalogRecord, public TypeCatalogOperations<LineTypeLibrary> {
public:
    static constexpr std::string_view typeName = "LineTypeLibrary";
    static constexpr std::string_view displayName = "Line Catalog";
    static constexpr std::string_view defaultCatalogName = "Default";
    static constexpr float currentVersion = 3.2f;
    static constexpr std::string_view legacyClassName = "LineType.LineTypeLibrary";
    static constexpr std::string_view readerFailureText = "Failed to unarchive data from ";
    static constexpr std::string_view writerFailureText = "Failed to archive at ";
    /// A2DC8871-28E6-489D-BB38-9B74DBC13671.
    static const platform::UUID& defaultLibraryUUID();
    /// Further fixed catalog identities kept with the kind.
    static const std::vector<platform::UUID>& fixedCatalogUUIDs();

    /// A new catalog: new UUID, "Untitled", no identifier, version 3.2, revision 0, saved now,
    /// no items, this machine's identifier, isotopes catalogued, linked to "Default".
    LineTypeLibrary();
    /// With `loadDefault`: the default library, "Default", a new identifier.
    static std::shared_ptr<LineTypeLibrary> withDefault(bool loadDefault);
    /// The default library named "Default" without identifier; the text selects nothing.
    static std::shared_ptr<LineTypeLibrary> withDefaultLibraryNamed(const std::string& name);
    struct Values {
        std::optional<platform::UUID> uuid;
        std::string name;
        std::string identifier;
        std::optional<std::string> nameIDL;
        float version = currentVersion;
        std::int64_t revision = 0;
        platform::Date lastSaved = platform::Date::now();
        std::string lastRevisedBy;
        bool catalogIsotopes = true;
        std::optional<platform::UUID> clusterCatalogUUID;
        std::string clusterCatalogName = "Default";
        std::optional<std::string> clusterCatalogNameIDL;
        std::string clusterCatalogIdentifier;
        std::int64_t clusterCatalogRevision = 0;
        /// None: this machine's identifier.
        std::optional<std::string> createdOn;
        bool privateAccess = false;
        bool isDefault = false;
        std::vector<LineType> catalogItems;
    };
    /// Every stored value but `source` and the linked cluster catalog; a new UUID for none.
    static std::shared_ptr<LineTypeLibrary> memberwise(Values values);
    /// A catalog with the other's values (not its `source` nor its linked cluster catalog); its
    /// UUID only with `keepUUID`.
    static std::shared_ptr<LineTypeLibrary> copying(const LineTypeLibrary& other, bool keepUUID);

    // ---- Stored properties beyond the shared record -----------------------------------------

    std::vector<LineType> catalogItems() const { return catalogItems_.wrappedValue(); }
    void setCatalogItems(std::vector<LineType> items) { catalogItems_.setWrappedValue(std::move(items)); }
    bool catalogIsotopes() const { return catalogIsotopes_.wrappedValue(); }
    void setCatalogIsotopes(bool value) { catalogIsotopes_.setWrappedValue(value); }
    std::optional<platform::UUID> clusterCatalogUUID() const { return clusterCatalogUUID_.wrappedValue(); }
    void setClusterCatalogUUID(std::optional<platform::UUID> value) { clusterCatalogUUID_.setWrappedValue(value); }
    std::string clusterCatalogName() const { return clusterCatalogName_.wrappedValue(); }
    void setClusterCatalogName(std::string value) { clusterCatalogName_.setWrappedValue(std::move(value)); }
    std::optional<std::string> clusterCatalogNameIDL() const { return clusterCatalogNameIDL_.wrappedValue(); }
    void setClusterCatalogNameIDL(std::optional<std::string> value) {
        clusterCatalogNameIDL_.setWrappedValue(std::move(value));
    }
    std::string clusterCatalogIdentifier() const { return clusterCatalogIdentifier_.wrappedValue(); }
    void setClusterCatalogIdentifier(std::string value) { clusterCatalogIdentifier_.setWrappedValue(std::move(value)); }
    std::int64_t clusterCatalogRevision() const { return clusterCatalogRevision_.wrappedValue(); }
    void setClusterCatalogRevision(std::int64_t value) { clusterCatalogRevision_.setWrappedValue(value); }
    /// The linked cluster catalog once resolved, read-only; never archived or copied.
    std::shared_ptr<const ClusterTypeLibrary> clusterTypeLibrary() const { return clusterTypeLibrary_.wrappedValue(); }
    void setClusterTypeLibrary(std::shared_ptr<ClusterTypeLibrary> value) {
        clusterTypeLibrary_.setWrappedValue(std::move(value));
    }

    /// The reference database's row the catalog was read from, by its UUID and its name then;
    /// none for a catalog not read from one. Its save does not store again a row deleted since.
    std::optional<std::pair<platform::UUID, std::string>> storedRow() const { return storedRow_.wrappedValue(); }
    void setStoredRow(std::optional<std::pair<platform::UUID, std::string>> row) { storedRow_.setWrappedValue(std::move(row)); }

    // ---- Copy and coding --------------------------------------------------------------------

    /// Every property of `other` but `source` and the linked cluster catalog; nothing when
    /// `other` is this catalog.
    void copy(const LineTypeLibrary& other);
    std::shared_ptr<LineTypeLibrary> copy() const;
    void encode(platform::Encoder& encoder) const;
    static std::shared_ptr<LineTypeLibrary> decode(platform::Decoder& decoder);

    // ---- Default library and look-ups over the items -------------------------------------------

    /// The line types of the "DefaultLibrary" resource (entries that give none are skipped),
    /// "Default", version 3.2, isotopes catalogued. Stops the program when the resource is
    /// missing or no array of dictionaries.
    void loadDefaultLibrary();
    /// loadDefaultLibrary() and a new identifier.
    void resetToDefault();

    bool containsClusterIons() const;
    /// One new line type per element of which the catalog holds at least two single-isotope line types.
    std::vector<LineType> elementLineTypes() const;
    /// The catalog's line types equal to a singly charged single-isotope line type of the element.
    std::vector<LineType> isotopeLineTypes(const Element& element) const;
    std::vector<LineType> lineTypes(customunits::IonType ionType, bool allIonTypes) const;
    std::vector<std::string> names(customunits::IonType ionType, bool allIonTypes) const;
    std::vector<std::string> ionNames(customunits::IonType ionType, bool allIonTypes) const;
    /// By UUID only.
    bool contains(const std::optional<LineType>& lineType) const;
    std::optional<std::size_t> index(const std::optional<LineType>& lineType) const;
    /// By formula, else by the formula of one of the alternatives.
    std::optional<LineType> lineTypeMatching(const std::string& text, customunits::IonType ionType,
                                             bool allIonTypes) const;
    std::optional<LineType> lineTypeFormula(const std::string& formula, customunits::IonType ionType,
                                            bool allIonTypes) const;
    /// Of the line types whose mass range holds the mass, the heaviest weight (the earlier on ties).
    std::optional<LineType> lineTypeMass(double mass, customunits::IonType ionType, bool allIonTypes) const;
    /// Of the same candidates, the nearest mass (the earlier on ties).
    std::optional<LineType> closestLineType(double mass, customunits::IonType ionType, bool allIonTypes) const;

    // ---- Loading ------------------------------------------------------------------------------

    /// No UUID: the default library with a new identifier (the catalog keeps its UUID). Else the
    /// archived catalog or the database's row with the UUID. Then, `withClusters`, the cluster link.
    void load(const std::optional<platform::UUID>& uuid, bool withClusters, CatalogSource source);
    /// The same, reading the database rows from `database` (a window's own) instead of the
    /// chemistry module's.
    void load(const std::optional<platform::UUID>& uuid, bool withClusters, CatalogSource source,
              const std::shared_ptr<referencedatabase::ReferenceDatabase>& database);
    void load(const std::string& name, const std::optional<std::string>& producer, bool withClusters,
              CatalogSource source);
    void loadIdentifier(const std::string& identifier, bool withClusters, CatalogSource source);
    /// From an archive file, upgraded; `withClusters` resolves the link from the project's archive.
    void loadURL(const std::filesystem::path& url, bool withClusters);
    using TypeCatalogOperations::load;
    /// load() with the catalog's own UUID without clusters, then the cluster link.
    void reload(CatalogSource source);
    static std::shared_ptr<LineTypeLibrary> withUUID(const std::optional<platform::UUID>& uuid, bool withClusters,
                                                     CatalogSource source);
    static std::shared_ptr<LineTypeLibrary> withName(const std::string& name,
                                                     const std::optional<std::string>& producer, bool withClusters,
                                                     CatalogSource source);
    static std::shared_ptr<LineTypeLibrary> withIdentifier(const std::string& identifier, bool withClusters,
                                                           CatalogSource source);
    /// None for no UUID; else a new catalog, filled from the database when it holds the UUID.
    static std::shared_ptr<LineTypeLibrary> fromReferenceDatabase(const std::optional<platform::UUID>& uuid);

    /// Resolves the link from `clusterCatalogUUID` (none and the default UUID give the default
    /// cluster catalog) and copies the linked catalog's name, second name, identifier and
    /// revision into the link fields. A failure changes nothing.
    void loadClusterTypeLibrary(bool archive);
    /// Links the archived cluster catalog of that name ("Default": the default cluster catalog).
    void loadClusterTypeLibraryNamed(const std::string& name);

    // ---- Saving, deleting, upgrading ----------------------------------------------------------

    /// Stamps the catalog (version, revision + 1, now, producer) and writes it: to the database
    /// (row and line types in one savepoint; the reference line-type cache emptied) or as the
    /// archive file named by its identifier (a new one when empty), then the index is rebuilt.
    /// True once the catalog is written; false when nothing was written and no error says why
    /// (no reference database; for some kinds the built-in default catalog).
    bool save(const std::optional<std::string>& producer, bool archive);
    /// The same, writing a database row to `database` (a window's own).
    bool save(const std::optional<std::string>& producer, bool archive,
              const std::shared_ptr<referencedatabase::ReferenceDatabase>& database);
    /// Rebinds each line type to its one match in the reference database; one without a match,
    /// or with several, becomes the catalog's own stamped copy.
    void updateFromReferenceLibrary();
    /// Removes the catalog's row or archive file.
    static void delete_(const std::shared_ptr<LineTypeLibrary>& catalog, bool archive);
    static void delete_(const std::shared_ptr<LineTypeLibrary>& catalog, bool archive,
                        const std::shared_ptr<referencedatabase::ReferenceDatabase>& database);
    /// Logs an older version, then repairs the atoms.
    void upgrade();
    /// Corrects the mass numbers of isotope atoms that match none of their element's isotopes.
    void fixAtoms() const;

    // ---- Lists --------------------------------------------------------------------------------

    /// The database's or the archive's catalogs as (name, UUID) in the localized order of names.
    static CatalogList catalogList(bool archive);
    static CatalogList catalogList(bool archive, const std::shared_ptr<referencedatabase::ReferenceDatabase>& database);
    static std::vector<std::string> catalogNames(bool archive);
    /// The database's (identifier, UUID) pairs in table order; archive mode is refused.
    static std::vector<std::pair<std::string, platform::UUID>> catalogIdentifiers(bool archive);
    static bool exists(const std::optional<platform::UUID>& uuid, bool archive);
    /// The line types of the catalog (no UUID: the default library), sorted by mass.
    static std::vector<LineType> lineTypesOfCatalog(const std::optional<platform::UUID>& uuid,
                                                    customunits::IonType ionType, bool allIonTypes,
                                                    CatalogSource source);

    // ---- Reference database -------------------------------------------------------------------

    /// The program's reference database (programDatabase()).
    static std::shared_ptr<referencedatabase::ReferenceDatabase> appDatabase();

private:
    Synchronized<std::vector<LineType>> catalogItems_{std::vector<LineType>{}};
    Synchronized<bool> catalogIsotopes_{true};
    Synchronized<std::optional<platform::UUID>> clusterCatalogUUID_{std::nullopt};
    Synchronized<std::string> clusterCatalogName_{std::string("Default")};
    Synchronized<std::optional<std::string>> clusterCatalogNameIDL_{std::nullopt};
    Synchronized<std::string> clusterCatalogIdentifier_{std::string()};
    Synchronized<std::int64_t> clusterCatalogRevision_{std::int64_t{0}};
    Synchronized<std::shared_ptr<ClusterTypeLibrary>> clusterTypeLibrary_{std::shared_ptr<ClusterTypeLibrary>()};
    Synchronized<std::optional<std::pair<platform::UUID, std::string>>> storedRow_{std::nullopt};
};

} // namespace chemistry
