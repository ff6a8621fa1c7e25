#pragma once

// The reference database's table "Compatability" (the name stored files carry): each record
// pairs the UUID of a superseded line, cluster or composition type with the UUID of the type
// that stands for it. A UUID has at most one record.

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Chemistry/Database/Schema/TableSupport.hpp"
#include "ReferenceDatabase/WriteTransaction.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "ReferenceDatabase/ReferenceDatabase.hpp"
#include "ReferenceDatabase/Statement.hpp"

namespace chemistry {

/// A list of UUIDs whose meaning depends on the operation that made it: a whole record
/// (superseded, then compatible), the compatible type of one UUID, or UUIDs to delete.
struct Compatibility {
    std::vector<platform::UUID> compatibles;

    /// Never set by the program: no database.
    static std::shared_ptr<referencedatabase::ReferenceDatabase> appDatabase();
    static void setAppDatabase(std::shared_ptr<referencedatabase::ReferenceDatabase> database);

    friend bool operator==(const Compatibility&, const Compatibility&) = default;
};

class CompatibilityTable {
public:
    CompatibilityTable() = delete;
    using Item = Compatibility;
    using Connection = referencedatabase::Connection;
    static constexpr std::string_view tableName = "Compatability";

    static void dropTable(Connection& connection);
    static void createTable(Connection& connection);
    static bool tableExists(Connection& connection);
    static bool columnExists(const std::string& column, Connection& connection);
    /// True only when exactly one record has the UUID.
    static bool contains(const platform::UUID& uuid, Connection& connection);
    /// Fails when u has a record already.
    static void insert(const platform::UUID& u, const platform::UUID& compatibleWith, Connection& connection);
    /// Points u's record at v; true when exactly one row changed.
    static bool update(const platform::UUID& u, const platform::UUID& compatibleWith, Connection& connection);
    static void delete_(const platform::UUID& uuid, Connection& connection);
    /// Deletes the records of the item's UUIDs.
    static void deleteItem(const Compatibility& item, Connection& connection);
    /// One DELETE per UUID, in list order, all or none.
    static void deleteUUIDs(const std::vector<platform::UUID>& uuids, Connection& connection);
    /// The type standing for u; none without a readable record.
    static std::optional<platform::UUID> compatibleType(const platform::UUID& u, Connection& connection);
    /// The superseded types that v stands for, in table order; none (not empty) without any.
    static std::optional<std::vector<platform::UUID>> compatibles(const platform::UUID& v, Connection& connection);
    /// Every record as (uuid, compatibleWith), texts that are no UUIDs left out.
    static std::vector<std::vector<platform::UUID>> allRecords(Connection& connection);
    static std::vector<Compatibility> allItems(Connection& connection);
    /// The one-element item of u's compatible type; none without one.
    static std::optional<Compatibility> item(const platform::UUID& u, Connection& connection);

    // Not supported by this table: each stops the program.
    [[noreturn]] static bool containsItem(const Compatibility& item, Connection& connection);
    [[noreturn]] static void insert(const Compatibility& item, Connection& connection);
    [[noreturn]] static bool update(const Compatibility& item, Connection& connection);
    [[noreturn]] static std::vector<Compatibility> query(const std::vector<platform::UUID>& uuids,
                                                         Connection& connection);
    [[noreturn]] static std::vector<Compatibility> query(const std::string& filter, Connection& connection);
    [[noreturn]] static std::map<std::string, platform::UUID> getNameDictionary(Connection& connection);
};

// Operations of every reference database on compatibility records.

std::optional<platform::UUID> compatibleType(const referencedatabase::ReferenceDatabase& database,
                                             const platform::UUID& u);
std::optional<std::vector<platform::UUID>> compatibles(const referencedatabase::ReferenceDatabase& database,
                                                       const platform::UUID& v);
/// The types merged into others: every UUID a compatibility record names first. Throws
/// ReferenceDatabaseError.
std::set<platform::UUID> supersededTypes(const referencedatabase::ReferenceDatabase& database);
/// Afterwards u has exactly one record, pointing at v.
void setCompatible(const referencedatabase::ReferenceDatabase& database, const platform::UUID& u,
                   const platform::UUID& v);
/// Points u's record at v when u has one; inserts nothing.
void updateCompatible(const referencedatabase::ReferenceDatabase& database, const platform::UUID& u,
                      const platform::UUID& v);
bool compatibilityTableExists(const referencedatabase::ReferenceDatabase& database);
bool compatibilityColumnExists(const referencedatabase::ReferenceDatabase& database, const std::string& column);
void createCompatibilityTable(const referencedatabase::ReferenceDatabase& database);
void dropCompatibilityTable(const referencedatabase::ReferenceDatabase& database);

namespace detail {

/// The save of one type: updates its row when exactly one row holds its UUID (true when exactly
/// one row changed); writes nothing for a UUID the compatibility table records as superseded
/// (true, logged); else inserts it (true).
template <typename ItemTable>
bool saveUnlessSuperseded(const referencedatabase::ReferenceDatabase& database, const typename ItemTable::Item& type,
                          const platform::Logger& logger) {
    bool superseded = false;
    const bool result = referencedatabase::write(database, "the type " + type.name, [&](referencedatabase::Connection& c) {
        return inSavepoint(c, [&] {
            if (ItemTable::contains(type.uuid, c)) return ItemTable::update(type, c);
            superseded = CompatibilityTable::contains(type.uuid, c);
            if (!superseded) ItemTable::insert(type, c);
            return true;
        });
    });
    if (superseded) logger.info("Compatible type exist for {}", type.name);
    return result;
}

/// Creates (or drops) the item table and then the catalog table, both or neither.
template <typename ItemTable, typename CatalogTable>
void createOrDropTables(const referencedatabase::ReferenceDatabase& database, bool drop) {
    database.perform([&](referencedatabase::Connection& c) {
        inSavepoint(c, [&] {
            if (drop) {
                ItemTable::dropTable(c);
                CatalogTable::dropTable(c);
            } else {
                ItemTable::createTable(c);
                CatalogTable::createTable(c);
            }
        });
    });
}

} // namespace detail

} // namespace chemistry
