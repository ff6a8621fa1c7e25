/*
 * Keeps a directed relation between types: a row says that the type in "uuid" is replaced by the
 * one in "compatibleWith". Each UUID has at most one target, while many can share one. The table
 * methods work on a connection they are given and turn statement errors into the database's own
 * error type; the free functions at the end take a database, obtain the connection and call them.
 * Apart from that, one process-wide database pointer is kept behind a mutex.
 */
#include "Chemistry/Database/Catalogs/CompatibilityTable.hpp"

#include <mutex>

#include "Chemistry/Database/Schema/TableSupport.hpp"
#include "Platform/Foundation/Error.hpp"
#include "ReferenceDatabase/ReferenceDatabaseError.hpp"
#include "ReferenceDatabase/ReferenceDatabaseTable.hpp"
#include "ReferenceDatabase/WriteTransaction.hpp"

namespace chemistry {

using referencedatabase::convertingErrors;
using referencedatabase::Connection;
using referencedatabase::Statement;

namespace {

// A function-local static is built on first use, so the lock is ready even for a caller that runs
// during static initialization.
std::mutex& appDatabaseLock() {
    static std::mutex lock;
    return lock;
}

// Hands out a reference to the shared pointer itself, so a caller must hold appDatabaseLock for as
// long as it uses the reference. The pointer is null until setAppDatabase has run.
std::shared_ptr<referencedatabase::ReferenceDatabase>& appDatabaseBox() {
    static std::shared_ptr<referencedatabase::ReferenceDatabase> database;
    return database;
}

/// The readable UUIDs of one column of the rows where `where` holds, in table order.
std::vector<platform::UUID> column(Connection& connection, const char* column, const std::string& where,
                                   const platform::UUID& value) {
    return convertingErrors([&] {
        Statement statement(connection, std::string("SELECT \"") + column + "\" FROM \"Compatability\"" + where);
        // The condition in `where` must hold exactly one placeholder, which takes `value`. Column
        // and condition are pasted into the SQL as they are, so callers pass fixed text only.
        statement.bind(1, value);
        std::vector<platform::UUID> result;
        while (statement.step())
            if (const auto uuid = platform::UUID::fromString(statement.text(0))) result.push_back(*uuid);
        return result;
    });
}

} // namespace

std::shared_ptr<referencedatabase::ReferenceDatabase> Compatibility::appDatabase() {
    const std::lock_guard hold(appDatabaseLock());
    // The copy is made before the lock is released, and it shares ownership: a caller can go on
    // using its database after setAppDatabase has put another in place.
    return appDatabaseBox();
}

void Compatibility::setAppDatabase(std::shared_ptr<referencedatabase::ReferenceDatabase> database) {
    const std::lock_guard hold(appDatabaseLock());
    appDatabaseBox() = std::move(database);
}

void CompatibilityTable::dropTable(Connection& connection) {
    referencedatabase::table::dropTable(connection, tableName);
}

// The primary key on "uuid" gives each type a single target; "compatibleWith" has no such limit.
// Without IF NOT EXISTS the statement fails when the table is there already. The spelling
// "Compatability" is the stored name, written out in the statements here, and has to agree with
// `tableName`.
void CompatibilityTable::createTable(Connection& connection) {
    detail::executeSchema(
        connection,
        "CREATE TABLE \"Compatability\" (\"uuid\" TEXT PRIMARY KEY NOT NULL, \"compatibleWith\" TEXT NOT NULL)");
}

bool CompatibilityTable::tableExists(Connection& connection) {
    return referencedatabase::table::tableExists(connection, tableName);
}

bool CompatibilityTable::columnExists(const std::string& column, Connection& connection) {
    return referencedatabase::table::columnExists(connection, tableName, column);
}

bool CompatibilityTable::contains(const platform::UUID& uuid, Connection& connection) {
    return detail::countIs1(connection, tableName, "uuid", uuid.uuidString());
}

// A second row for the same `u` breaks the primary key and fails; setCompatible checks for a row
// first for that reason.
void CompatibilityTable::insert(const platform::UUID& u, const platform::UUID& compatibleWith, Connection& connection) {
    convertingErrors([&] {
        Statement statement(connection, "INSERT INTO \"Compatability\" (\"uuid\", \"compatibleWith\") VALUES (?, ?)");
        statement.bindAll(u, compatibleWith);
        statement.run();
    });
}

// False means that `u` has no row; none is created then.
bool CompatibilityTable::update(const platform::UUID& u, const platform::UUID& compatibleWith, Connection& connection) {
    return convertingErrors([&] {
        Statement statement(connection, "UPDATE \"Compatability\" SET \"compatibleWith\" = ? WHERE \"uuid\" = ?");
        statement.bindAll(compatibleWith, u);
        return statement.run() == 1;
    });
}

void CompatibilityTable::delete_(const platform::UUID& uuid, Connection& connection) {
    deleteUUIDs({uuid}, connection);
}

void CompatibilityTable::deleteItem(const Compatibility& item, Connection& connection) {
    deleteUUIDs(item.compatibles, connection);
}

void CompatibilityTable::deleteUUIDs(const std::vector<platform::UUID>& uuids, Connection& connection) {
    detail::deleteRows(connection, tableName, uuids);
}

// Follows one step only: with rows A to B and B to C, the result for A is B, not C. A target text
// that is not a readable UUID gives the same empty result as a missing row.
std::optional<platform::UUID> CompatibilityTable::compatibleType(const platform::UUID& u, Connection& connection) {
    const auto found = column(connection, "compatibleWith", " WHERE \"uuid\" = ?", u);
    if (found.empty()) return std::nullopt;
    return found.front();
}

// The reverse lookup: with rows A to C and B to C, the result for C is A and B. No match gives an
// empty optional, never an empty list.
std::optional<std::vector<platform::UUID>> CompatibilityTable::compatibles(const platform::UUID& v,
                                                                          Connection& connection) {
    auto found = column(connection, "uuid", " WHERE \"compatibleWith\" = ?", v);
    if (found.empty()) return std::nullopt;
    return found;
}

std::vector<std::vector<platform::UUID>> CompatibilityTable::allRecords(Connection& connection) {
    return convertingErrors([&] {
        Statement statement(connection, "SELECT \"uuid\", \"compatibleWith\" FROM \"Compatability\"");
        std::vector<std::vector<platform::UUID>> result;
        while (statement.step()) {
            std::vector<platform::UUID> record;
            // Reads "uuid" before "compatibleWith", so a full record is the replaced type followed
            // by its target. An unreadable text is skipped, which leaves a record of one or no
            // UUIDs, and the row is still returned; callers must check the size before they rely
            // on positions.
            for (int c = 0; c < 2; ++c)
                if (const auto uuid = platform::UUID::fromString(statement.text(c))) record.push_back(*uuid);
            result.push_back(std::move(record));
        }
        return result;
    });
}

std::vector<Compatibility> CompatibilityTable::allItems(Connection& connection) {
    std::vector<Compatibility> result;
    for (auto& record : allRecords(connection)) result.push_back(Compatibility{std::move(record)});
    return result;
}

// The result lists the target alone, whereas an element of allItems lists both UUIDs of its row.
std::optional<Compatibility> CompatibilityTable::item(const platform::UUID& u, Connection& connection) {
    const auto found = compatibleType(u, connection);
    if (!found) return std::nullopt;
    return Compatibility{{*found}};
}

// From here to getNameDictionary, the operations end in fatalError without using the connection.
// Pairs are written through the overloads that take two UUIDs.
bool CompatibilityTable::containsItem(const Compatibility&, Connection&) {
    platform::fatalError("Method must not be called on CompatibilityTable");
}

void CompatibilityTable::insert(const Compatibility&, Connection&) {
    platform::fatalError("insert(_, in:) must not be called on CompatibilityTable");
}

bool CompatibilityTable::update(const Compatibility&, Connection&) {
    platform::fatalError("update(_, in:) -> Bool must not be called on CompatibilityTable");
}

std::vector<Compatibility> CompatibilityTable::query(const std::vector<platform::UUID>&, Connection&) {
    platform::fatalError("query(for:, in:) -> [Compatibility] must not be called on CompatibilityTable");
}

std::vector<Compatibility> CompatibilityTable::query(const std::string&, Connection&) {
    platform::fatalError("query(for:, in:) -> [Compatibility] must not be called on CompatibilityTable");
}

std::map<std::string, platform::UUID> CompatibilityTable::getNameDictionary(Connection&) {
    platform::fatalError("getNameDictionary(from:) -> [String : UUID] must not be called on Compatability");
}

std::optional<platform::UUID> compatibleType(const referencedatabase::ReferenceDatabase& database,
                                             const platform::UUID& u) {
    return database.withConnection([&](Connection& c) { return CompatibilityTable::compatibleType(u, c); });
}

std::set<platform::UUID> supersededTypes(const referencedatabase::ReferenceDatabase& database) {
    std::set<platform::UUID> result;
    for (const auto& record : database.withConnection(CompatibilityTable::allRecords))
        if (record.size() == 2) result.insert(record.front());
    return result;
}

std::optional<std::vector<platform::UUID>> compatibles(const referencedatabase::ReferenceDatabase& database,
                                                       const platform::UUID& v) {
    return database.withConnection([&](Connection& c) { return CompatibilityTable::compatibles(v, c); });
}

// Sets the target whether or not `u` has one: after (A, B) and then (A, C), the single row of A
// names C. The check and the write share one write call, and the check picks the update where an
// insert would hit the primary key.
void setCompatible(const referencedatabase::ReferenceDatabase& database, const platform::UUID& u,
                   const platform::UUID& v) {
    referencedatabase::write(database, "the record of a merged type", [&](Connection& c) {
        if (CompatibilityTable::contains(u, c))
            CompatibilityTable::update(u, v, c);
        else
            CompatibilityTable::insert(u, v, c);
    });
}

// Unlike setCompatible, leaves the table unchanged when `u` has no row, and the caller is not
// told.
void updateCompatible(const referencedatabase::ReferenceDatabase& database, const platform::UUID& u,
                      const platform::UUID& v) {
    referencedatabase::write(database, "the record of a merged type", [&](Connection& c) {
        if (CompatibilityTable::contains(u, c)) CompatibilityTable::update(u, v, c);
    });
}

bool compatibilityTableExists(const referencedatabase::ReferenceDatabase& database) {
    return database.tableExists<CompatibilityTable>();
}

bool compatibilityColumnExists(const referencedatabase::ReferenceDatabase& database, const std::string& column) {
    return database.columnExists<CompatibilityTable>(column);
}

void createCompatibilityTable(const referencedatabase::ReferenceDatabase& database) {
    database.perform([](Connection& c) { CompatibilityTable::createTable(c); });
}

void dropCompatibilityTable(const referencedatabase::ReferenceDatabase& database) {
    database.perform([](Connection& c) { CompatibilityTable::dropTable(c); });
}

} // namespace chemistry
