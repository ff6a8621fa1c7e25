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

#include "Chemistry/Database/TableSchema.hpp"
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

class ReferenceLibraryTable {
public:
    ReferenceLibraryTable() = delete;
    using Item = ReferenceLibraryRecord;
    using Connection = referencedatabase::Connection;
    using Pairs = std::vector<std::pair<std::string, platform::UUID>>;
    static constexpr std::string_view tableName = "ReferenceLibraryTable";
    static const detail::TableSchema& schema();

    static void dropTable(Connection& connection);
    /// Fails when the table exists.
    static void createTable(Connection& connection);
    static bool tableExists(Connection& connection);
    static bool columnExists(const std::string& column, Connection& connection);
    /// True only when exactly one row has the UUID.
    static bool contains(const platform::UUID& uuid, Connection& connection);
    static bool containsItem(const ReferenceLibraryRecord& library, Connection& connection);
    /// The row (the library's revision), then its references and list. Fails on a stored UUID.
    static void insert(const ReferenceLibraryRecord& library, Connection& connection);
    static bool update(const ReferenceLibraryRecord& library, Connection& connection);
    /// The references, then the row, the stored revision raised by one; false, and nothing
    /// written, without a row; else true when exactly one row changed.
    static bool update(const ReferenceLibraryRecord& library, const platform::UUID& uuid, Connection& connection);
    /// The row goes; its references stay.
    static void delete_(const platform::UUID& uuid, Connection& connection);
    /// One DELETE per UUID, all or none.
    static void deleteAll(const std::vector<platform::UUID>& uuids, Connection& connection);
    static void deleteLibraries(const std::vector<ReferenceLibraryRecord>& libraries, Connection& connection);
    /// Every library with its references, in table order (rows whose key is no UUID left out).
    static std::vector<ReferenceLibraryRecord> allItems(Connection& connection);
    static std::optional<ReferenceLibraryRecord> item(const platform::UUID& uuid, Connection& connection);
    static std::vector<ReferenceLibraryRecord> query(const std::vector<platform::UUID>& uuids,
                                                     Connection& connection);
    /// The libraries whose "libraryName" equals the name exactly.
    static std::vector<ReferenceLibraryRecord> query(const std::string& name, Connection& connection);
    /// Of equal names the first in catalog-list order wins.
    static std::map<std::string, platform::UUID> getNameDictionary(Connection& connection);

    /// The library of the first row with the IDL name (or identifier).
    static std::optional<ReferenceLibraryRecord> libraryWithIDLName(const std::string& nameIDL, Connection& connection);
    static std::optional<ReferenceLibraryRecord> libraryWithIdentifier(const std::string& identifier,
                                                                       Connection& connection);
    /// True only when exactly one row has the identifier.
    static bool containsIdentifier(const std::string& identifier, Connection& connection);
    static Pairs catalogList(Connection& connection);
    static Pairs identifierList(Connection& connection);
    static std::optional<std::int64_t> storedRevision(const platform::UUID& uuid, Connection& connection);
    /// Saves each reference (update or insert), then the row's list and build.
    static void insertReferences(const std::vector<Reference>& references, const platform::UUID& uuid,
                                 Connection& connection);
    /// As insertReferences, also stamping "lastSaved" and raising the revision; false without a row.
    static bool updateReferences(const std::vector<Reference>& references, const platform::UUID& uuid,
                                 Connection& connection);
    /// Replaces the row's list (no reference written), raising the revision; false without a row.
    static bool setReferenceUUIDs(const UUIDArray& list, const platform::UUID& uuid, Connection& connection);
    static std::map<platform::UUID, UUIDArray> referenceUUIDsByLibrary(Connection& connection);
    /// Add-column step of older layouts; fails on a present column.
    static void addIsDefaultColumn(Connection& connection);
};

} // namespace chemistry
