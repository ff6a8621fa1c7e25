#pragma once

// The reference database's table "LineTypeLibrary": one row per line type catalog with its
// identity, version, flags, the link to its cluster catalog and its line types listed by UUID in
// "lineTypes" (the line types themselves are rows of "LineType"). Every operation runs on the
// connection it is given and fails only with ReferenceDatabaseError; writes of several statements
// run inside a savepoint and take effect whole or not at all.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Chemistry/Database/LineTypes/LineTypeTable.hpp"
#include "Platform/Foundation/Date.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "ReferenceDatabase/Statement.hpp"

namespace chemistry {

/// What the table stores of a line type catalog; the catalog class converts itself to and from
/// it. The defaults are those of a new catalog.
struct LineTypeLibraryRecord {
    platform::UUID uuid;
    /// Identifier of the machine the catalog was made on.
    std::string createdOn;
    std::string name = "Untitled";
    std::optional<std::string> nameIDL;
    std::string identifier;
    float version = 3.2f;
    std::int64_t revision = 0;
    /// Not stored: a catalog read from the table was saved "now".
    platform::Date lastSaved = platform::Date::now();
    std::string lastRevisedBy;
    std::vector<LineType> catalogItems;
    bool privateAccess = false;
    bool isDefault = false;
    bool catalogIsotopes = true;
    /// Read back as the default cluster catalog's UUID when the row holds none.
    std::optional<platform::UUID> clusterCatalogUUID;
    std::string clusterCatalogName = "Default";
    std::optional<std::string> clusterCatalogNameIDL;
    std::string clusterCatalogIdentifier;
    std::int64_t clusterCatalogRevision = 0;
};

class LineTypeLibraryTable {
public:
    LineTypeLibraryTable() = delete;
    using Item = LineTypeLibraryRecord;
    using Connection = referencedatabase::Connection;
    using Pairs = std::vector<std::pair<std::string, platform::UUID>>;
    static constexpr std::string_view tableName = "LineTypeLibrary";

    static void dropTable(Connection& connection);
    /// The 18 columns of the original layout ("clusterCatalogUUID" comes with its step); fails
    /// when the table exists.
    static void createTable(Connection& connection);
    static bool tableExists(Connection& connection);
    static bool columnExists(const std::string& column, Connection& connection);
    /// True only when exactly one row has the UUID's upper-case text.
    static bool contains(const platform::UUID& uuid, Connection& connection);
    static bool containsItem(const LineTypeLibraryRecord& library, Connection& connection);
    /// True only when exactly one row has the identifier.
    static bool containsIdentifier(const std::string& identifier, Connection& connection);

    // ---- Writing ------------------------------------------------------------------------------

    /// The row (with the catalog's own revision), then its line types (updated when stored,
    /// else inserted with empty provenance lists). Fails on a stored UUID and writes nothing then.
    static void insert(const LineTypeLibraryRecord& library, Connection& connection);
    /// Rewrites the row of the catalog's UUID and stores its line types, the stored revision
    /// raised by one; false (nothing written) without a row, else true when one row changed.
    static bool update(const LineTypeLibraryRecord& library, Connection& connection);
    static bool update(const LineTypeLibraryRecord& library, const platform::UUID& uuid, Connection& connection);
    /// Whether a catalog marked default lists the line type.
    static bool isInDefaultLibrary(const platform::UUID& lineType, Connection& connection);
    /// The stored revision; none without a row.
    static std::optional<std::int64_t> storedRevision(const platform::UUID& uuid, Connection& connection);
    /// Stores the line types and sets the row's "build" and "lineTypes".
    static void storeLineTypes(const std::vector<LineType>& lineTypes, const platform::UUID& library,
                               Connection& connection);
    /// As storeLineTypes, also stamping "updatedAt" and raising the revision; false without a row.
    static bool updateLineTypes(const std::vector<LineType>& lineTypes, const platform::UUID& library,
                                Connection& connection);
    /// A new "LineType" row listing the catalogs and templates (names and identifiers, in order).
    static void insertLineType(const LineType& lineType, const std::vector<CatalogReference>& libraries,
                               const std::vector<CatalogReference>& templates, Connection& connection);
    /// Sets the library or template lists of one "LineType" row; true when one row changed.
    /// A table write that tells nobody: the program writes these lists through the line type
    /// store (`writeLineType` with its provenance), which the open windows follow.
    static bool setLibraries(const std::vector<CatalogReference>& libraries, const platform::UUID& lineType,
                             Connection& connection);
    static bool setTemplates(const std::vector<CatalogReference>& templates, const platform::UUID& lineType,
                             Connection& connection);

    // ---- Reading ------------------------------------------------------------------------------

    /// Every catalog, its line types in stored list order.
    static std::vector<LineTypeLibraryRecord> allItems(Connection& connection);
    /// As allItems, none for an empty table.
    static std::optional<std::vector<LineTypeLibraryRecord>> allItemsIfAny(Connection& connection);
    /// The catalog of the UUID, its line types sorted by mass (stable).
    static std::optional<LineTypeLibraryRecord> item(const platform::UUID& uuid, Connection& connection);
    /// One lookup per UUID in list order: missing ones left out.
    static std::vector<LineTypeLibraryRecord> query(const std::vector<platform::UUID>& uuids, Connection& connection);
    /// Every catalog whose "libraryName" equals the name exactly, line types sorted by mass.
    static std::vector<LineTypeLibraryRecord> query(const std::string& name, Connection& connection);
    /// Name → UUID; of equal names the first in the sorted name list wins.
    static std::map<std::string, platform::UUID> getNameDictionary(Connection& connection);
    /// The catalog of the first row with the identifier.
    static std::optional<LineTypeLibraryRecord> itemWithIdentifier(const std::string& identifier,
                                                                   Connection& connection);
    /// The catalog of the first row with the IDL name.
    static std::optional<LineTypeLibraryRecord> itemWithIDLName(const std::string& idlName, Connection& connection);
    /// (name, UUID) of every row with a readable UUID, stably sorted in the localized order
    /// without regard to case.
    static Pairs libraryNames(Connection& connection);
    /// (identifier, UUID) of every row with a readable UUID, in table order.
    static Pairs libraryIdentifiers(Connection& connection);

    // ---- Deleting -----------------------------------------------------------------------------

    /// Deletes the catalog's row; its line types stay.
    static void delete_(const platform::UUID& uuid, Connection& connection);
    static void deleteItem(const LineTypeLibraryRecord& library, Connection& connection);
    /// One DELETE per UUID in list order, all or none.
    static void deleteUUIDs(const std::vector<platform::UUID>& uuids, Connection& connection);
    static void deleteLibraries(const std::vector<LineTypeLibraryRecord>& libraries, Connection& connection);

    // ---- Line type lists ----------------------------------------------------------------------

    /// Each catalog's line type list, for rows with a readable UUID and a list; of rows with one
    /// UUID the first counts. A list that cannot be read fails the call.
    static std::map<platform::UUID, std::vector<platform::UUID>> lineTypeUUIDsByLibrary(Connection& connection);
    /// Replaces the catalog's list ("LineType" untouched), raising the revision; false without a row.
    static bool updateLineTypeUUIDs(const std::vector<platform::UUID>& lineTypes, const platform::UUID& library,
                                    Connection& connection);

    // ---- Add-column steps of older tables; each fails when its column exists -------------------

    static void addPrivateAccessColumn(Connection& connection);
    static void addClusterCatalogUUIDColumn(Connection& connection);
    static void addIsDefaultColumn(Connection& connection);
};

} // namespace chemistry
