#pragma once

// The reference database's table "LineType": one row per line type with its molecule, names,
// charge, cluster ion, mass window, physical properties and the catalogs and templates that use
// it. Every operation runs on the connection it is given and fails only with
// ReferenceDatabaseError.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Chemistry/LineTypes/LineType.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "ReferenceDatabase/ReferenceDatabase.hpp"
#include "ReferenceDatabase/Statement.hpp"

namespace chemistry {

/// The list columns' form: the elements joined with ","; empty elements before the first
/// non-empty one vanish, later ones leave an empty place.
std::string commaJoined(const std::vector<std::string>& list);

/// What a line type row records of a catalog or template that holds it.
struct CatalogReference {
    std::string name;
    std::string identifier;
};

/// "<formula>" of each alternative joined with ","; none without an alternatives list.
std::optional<std::string> alternativeFormulaList(const LineType& lineType);

class LineTypeTable {
public:
    LineTypeTable() = delete;
    using Item = LineType;
    using Connection = referencedatabase::Connection;
    static constexpr std::string_view tableName = "LineType";

    /// The four provenance lists of a new row.
    struct Lists {
        std::vector<std::string> libraryNames, libraryIdentifiers, templateNames, templateIdentifiers;
    };

    static void dropTable(Connection& connection);
    /// The 54 columns of the original schema; fails when the table exists.
    static void createTable(Connection& connection);
    static bool tableExists(Connection& connection);
    static bool columnExists(const std::string& column, Connection& connection);
    /// True only when exactly one row has the UUID's upper-case text.
    static bool contains(const platform::UUID& uuid, Connection& connection);
    static bool containsItem(const LineType& lineType, Connection& connection);

    /// A new row; fails on a stored UUID.
    static void insert(const LineType& lineType, Connection& connection) { insert(lineType, {}, connection); }
    static void insert(const LineType& lineType, const Lists& lists, Connection& connection);
    /// New rows with the same lists through one prepared statement, all or none.
    static void insertAll(const std::vector<LineType>& lineTypes, const Lists& lists, Connection& connection);
    /// Inserts the line types not stored yet with empty lists, through statements prepared once,
    /// all or none; a stored one is left as it is (its edits are written through the store).
    static void saveAll(const std::vector<LineType>& lineTypes, Connection& connection);
    /// The columns a stored field is kept in (mass and abundance included): every column of the
    /// layout keeps a field or is one of `columnsOfNoField`. The columns that follow from the
    /// structure as a whole (the formula texts) are named under the molecule; the abundance is
    /// kept in the molecule's record.
    static const std::vector<std::string>& fieldColumns(LineTypeField field);
    /// The columns that keep no field: the identity and the machine the type was made on, when
    /// and by which build the row was written, and the catalogs and templates listing it.
    static const std::vector<std::string>& columnsOfNoField();
    /// Rewrites the row of the line type's UUID (provenance lists, "id" and "createdOn" kept);
    /// true when exactly one row changed.
    static bool update(const LineType& lineType, Connection& connection);

    static void delete_(const platform::UUID& uuid, Connection& connection);
    /// One DELETE per UUID in list order, all or none.
    static void deleteUUIDs(const std::vector<platform::UUID>& uuids, Connection& connection);

    static std::vector<LineType> allItems(Connection& connection);
    static std::optional<LineType> item(const platform::UUID& uuid, Connection& connection);
    /// The identifiers of every row in one query, each once; a row whose text is not a UUID's
    /// upper-case text (which `item` could not find) is left out.
    static std::vector<platform::UUID> storedUUIDs(Connection& connection);
    /// One lookup per UUID in list order (one statement prepared once): missing ones left out.
    static std::vector<LineType> query(const std::vector<platform::UUID>& uuids, Connection& connection);
    /// Not supported by this table: stops the program.
    [[noreturn]] static std::vector<LineType> query(const std::string& filter, Connection& connection);
    [[noreturn]] static std::map<std::string, platform::UUID> getNameDictionary(Connection& connection);

    // Lookups: none (never an empty list) when no row matches.
    /// By the condensed formula of the molecule.
    static std::optional<std::vector<LineType>> lineTypes(const Molecule& molecule, customunits::IonType ionType,
                                                          std::int64_t degreeOfIonisation, Connection& connection);
    /// Rows listing the molecule's formula as one whole alternative (exact, case-sensitive).
    static std::optional<std::vector<LineType>> lineTypesAlternative(const Molecule& alternative,
                                                                     customunits::IonType ionType,
                                                                     std::int64_t degreeOfIonisation,
                                                                     Connection& connection);
    /// Rows of unknown structure with this descriptive string.
    static std::optional<std::vector<LineType>> lineTypesDescriptiveString(const std::string& descriptiveString,
                                                                           customunits::IonType ionType,
                                                                           Connection& connection);
    /// Exact equality of the stored mass.
    static std::optional<std::vector<LineType>> lineTypesMass(double mass, customunits::IonType ionType,
                                                              Connection& connection);
    static std::optional<std::vector<LineType>> lineTypesIonType(customunits::IonType ionType,
                                                                 Connection& connection);
    static std::optional<std::vector<LineType>> lineTypesCluster(const platform::UUID& clusterTypeUUID,
                                                                 std::int64_t clusterLength,
                                                                 customunits::IonType ionType,
                                                                 Connection& connection);
    /// Every row whose cluster ion is built on one of the cluster types, whatever its length.
    static std::vector<LineType> lineTypesBuiltOn(const std::set<platform::UUID>& clusterTypes,
                                                  Connection& connection);
    /// Rows whose "libraryNames", cut at ",", hold the name as one whole piece.
    static std::vector<LineType> lineTypesInLibrary(const std::string& name, Connection& connection);
    /// ("libraryNames", "libraryIdentifiers") as stored; none without a row or with empty names.
    static std::optional<std::pair<std::string, std::string>> libraryLists(const platform::UUID& uuid,
                                                                           Connection& connection);
    /// ("templateNames", "templatesIdentifiers") as stored; none without a row or with empty names.
    static std::optional<std::pair<std::string, std::string>> templateLists(const platform::UUID& uuid,
                                                                            Connection& connection);
    /// Sets the two library or the two template columns of the row; true when one row changed.
    static bool setLibraryLists(const std::string& names, const std::string& identifiers, const platform::UUID& uuid,
                                Connection& connection);
    static bool setTemplateLists(const std::string& names, const std::string& identifiers,
                                 const platform::UUID& uuid, Connection& connection);

    // Add-column steps of older tables; each fails when its column exists.
    static void addDescriptiveStringColumn(Connection& connection);
    static void addClusterIonColumns(Connection& connection);
    static void addPrivateAccessColumn(Connection& connection);
    static void addIsMainIsotopologueColumn(Connection& connection);
    static void addMainIsotopologueColumn(Connection& connection);
    static void addOrderedChemicalFormulaColumn(Connection& connection);
    static void addSmilesColumn(Connection& connection);
    static void addInChIColumn(Connection& connection);
    static void addIsDefaultColumn(Connection& connection);
};

/// Creates the line type and line type catalog tables when missing, then adds each column that
/// writes name and a table lacks (probed first), all or none. A fresh database then takes line
/// type and line type catalog writes.
void setUpLineTypeTables(const referencedatabase::ReferenceDatabase& database);

} // namespace chemistry
