#pragma once

// The reference database's table "ReferenceLibraryTable": one row per reference library, keyed by
// "id". A library's references are rows of "Reference"; its row lists their UUIDs in library
// order. All operations run on the connection they are given and fail only with
// ReferenceDatabaseError; those that write several statements take effect whole or not at all.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Chemistry/Database/References/ReferenceTable.hpp"
#include "Chemistry/Database/Schema/SchemaTable.hpp"
#include "Chemistry/References/Reference.hpp"
#include "Platform/Foundation/Date.hpp"

namespace chemistry {

/// What the table stores of a reference library. The library class converts itself to and from
/// it. A library has no IDL name and the empty identifier.
struct ReferenceLibraryRecord {
    platform::UUID id;
    std::string name;
    float version = 0;
    std::int64_t revision = 0;
    /// Never written from here (a write stamps its own time); read back from the row.
    platform::Date lastSaved;
    std::string lastRevisedBy;
    bool privateAccess = false;
    bool isDefault = false;
    std::string createdOn;
    std::vector<Reference> references;
};

class ReferenceLibraryTable : public detail::OwnerTable<ReferenceLibraryTable, ReferenceLibraryRecord> {
public:
    ReferenceLibraryTable() = delete;
    static constexpr std::string_view tableName = "ReferenceLibraryTable";
    static constexpr std::string_view nameColumn = "libraryName";
    static constexpr std::string_view identifierColumn = "libraryIdentifier";
    static constexpr std::string_view childColumn = "references";
    static constexpr auto children = &ReferenceLibraryRecord::references;
    using ChildTable = ReferenceTable;
    static const detail::TableSchema& schema();

    /// The row of a library (its stored "createdOn" and "lastSaved"), without its references;
    /// none, logged, for a key that is no UUID.
    static std::optional<Row> fromRow(const detail::RowReader& row);
    // How the row is written: an insert stores the library's revision; an update every column.
    static const std::vector<std::string_view> insertColumns;
    static const std::vector<std::string_view> updateColumns;
    static constexpr bool insertRaisesRevision = false;
    static void bindInsert(referencedatabase::Statement& statement, const ReferenceLibraryRecord& record);
    static void bindUpdate(referencedatabase::Statement& statement, const ReferenceLibraryRecord& record, std::int64_t revision);
    static void deleteLibraries(const std::vector<ReferenceLibraryRecord>& libraries, Connection& connection) {
        deleteRecords(libraries, connection);
    }
    /// The library of the first row with the IDL name (or identifier).
    static std::optional<ReferenceLibraryRecord> libraryWithIDLName(const std::string& nameIDL, Connection& connection) {
        return firstWhere("libraryIDLName", nameIDL, connection);
    }
    static std::optional<ReferenceLibraryRecord> libraryWithIdentifier(const std::string& identifier,
                                                                       Connection& connection) {
        return firstWhere(identifierColumn, identifier, connection);
    }
    /// Saves each reference (update or insert), then the row's list and build.
    static void insertReferences(const std::vector<Reference>& references, const platform::UUID& uuid,
                                 Connection& connection) {
        insertChildren(references, uuid, connection);
    }
    /// As insertReferences, also stamping "lastSaved" and raising the revision; false without a row.
    static bool updateReferences(const std::vector<Reference>& references, const platform::UUID& uuid,
                                 Connection& connection) {
        return updateChildren(references, uuid, connection);
    }
    /// Replaces the row's list (no reference written), raising the revision; false without a row.
    static bool setReferenceUUIDs(const UUIDArray& list, const platform::UUID& uuid, Connection& connection) {
        return setChildList(list, uuid, connection);
    }
    static std::map<platform::UUID, UUIDArray> referenceUUIDsByLibrary(Connection& connection) {
        return childLists(connection);
    }
    /// Add-column step of older layouts; fails on a present column.
    static void addIsDefaultColumn(Connection& connection);
};

} // namespace chemistry
