#include "Velorametrics/Core/Application/InstalledContent.hpp"

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include "Platform/Digest/SHA256.hpp"
#include "ReferenceDatabase/ReferenceDatabaseError.hpp"
#include "ReferenceDatabase/Statement.hpp"
#include "Velorametrics/Core/Application/AppDatabase.hpp"

namespace velorametrics {

using referencedatabase::Connection;
using referencedatabase::Statement;

namespace {

/// The columns that say nothing of what a row holds: who wrote it and when, what follows from
/// other columns or from the catalogs listing it, and the decisions the program stores itself.
const std::set<std::string>& leftOut(std::string_view table) {
    static const std::set<std::string> lineTypes{
        "uuid", "id", "createdOn", "updatedAt", "build",
        // The insert and the update write the formula with and without its charge.
        "chemicalFormula",
        // The maintenance marks the elements' default types and decides the main isotopologues.
        "isDefault", "isMainIsotopologue",
        // Written by the catalogs that list the type; the legacy column is emptied by every update.
        "libraryNames", "libraryIdentifiers", "templateNames", "templatesIdentifiers", "clusterIon"};
    static const std::set<std::string> clusterTypes{"uuid", "id", "createdOn", "updatedAt", "build", "isDefault"};
    return table == InstalledContent::lineTypes ? lineTypes : clusterTypes;
}

std::string quoted(const std::string& name) { return referencedatabase::quoteIdentifier(name); }

/// The content columns of the program's layout that the connection's table has, sorted by name,
/// so that a file whose columns were added in another order gives the same digest.
std::vector<std::string> contentColumns(std::string_view table, Connection& connection) {
    const auto& layout = AppDatabase::referenceSchema().requiredTables.at(std::string(table));
    std::set<std::string> present;
    Statement info(connection, "SELECT name FROM pragma_table_info(?)");
    info.bind(1, std::string(table));
    while (info.step()) present.insert(info.text(0));
    std::vector<std::string> columns;
    for (const auto& column : layout)
        if (present.contains(column) && !leftOut(table).contains(column)) columns.push_back(column);
    return columns;
}

void feed(platform::SHA256& hash, std::string_view bytes) {
    const auto size = static_cast<std::uint64_t>(bytes.size());
    hash.update(std::string_view(reinterpret_cast<const char*>(&size), sizeof size));
    hash.update(bytes);
}

} // namespace

void InstalledContent::createTable(Connection& connection) {
    referencedatabase::convertingErrors([&] {
        referencedatabase::execute(connection, "CREATE TABLE IF NOT EXISTS \"InstalledContent\" (\"tableName\" TEXT "
                                               "NOT NULL, \"uuid\" TEXT NOT NULL, \"digest\" TEXT NOT NULL, PRIMARY "
                                               "KEY (\"tableName\", \"uuid\"))");
    });
}

std::optional<std::string> InstalledContent::digest(std::string_view table, const platform::UUID& uuid,
                                                    Connection& connection) {
    return referencedatabase::convertingErrors([&]() -> std::optional<std::string> {
        const auto columns = contentColumns(table, connection);
        std::string sql = "SELECT 1";
        for (const auto& column : columns) sql += ", typeof(" + quoted(column) + "), " + quoted(column);
        sql += " FROM " + quoted(std::string(table)) + " WHERE \"uuid\" = ? LIMIT 1";
        Statement row(connection, sql);
        row.bind(1, uuid);
        if (!row.step()) return std::nullopt;
        platform::SHA256 hash;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const int at = static_cast<int>(1 + 2 * i);
            const std::string type = row.text(at);
            // An absent value and a missing column read alike.
            if (type == "null") continue;
            feed(hash, columns[i]);
            feed(hash, type);
            if (type == "integer") {
                const auto value = row.int64(at + 1);
                feed(hash, std::string_view(reinterpret_cast<const char*>(&value), sizeof value));
            } else if (type == "real") {
                const double value = row.real(at + 1);
                std::uint64_t bits = 0;
                std::memcpy(&bits, &value, sizeof bits);
                feed(hash, std::string_view(reinterpret_cast<const char*>(&bits), sizeof bits));
            } else if (type == "blob") {
                const auto value = row.blob(at + 1);
                feed(hash, std::string_view(reinterpret_cast<const char*>(value.data()), value.size()));
            } else {
                feed(hash, row.text(at + 1));
            }
        }
        return hash.hexDigest();
    });
}

std::optional<std::string> InstalledContent::recorded(std::string_view table, const platform::UUID& uuid,
                                                      Connection& connection) {
    return referencedatabase::convertingErrors([&]() -> std::optional<std::string> {
        Statement exists(connection, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?");
        exists.bind(1, std::string(tableName));
        if (exists.scalarInt64().value_or(0) == 0) return std::nullopt;
        Statement statement(connection, "SELECT \"digest\" FROM \"InstalledContent\" WHERE \"tableName\" = ? AND "
                                        "\"uuid\" = ? LIMIT 1");
        statement.bindAll(std::string(table), uuid);
        if (!statement.step()) return std::nullopt;
        return statement.text(0);
    });
}

void InstalledContent::recordStored(std::string_view table, const platform::UUID& uuid, Connection& connection) {
    const auto content = digest(table, uuid, connection);
    referencedatabase::convertingErrors([&] {
        if (!content) {
            Statement remove(connection, "DELETE FROM \"InstalledContent\" WHERE \"tableName\" = ? AND \"uuid\" = ?");
            remove.bindAll(std::string(table), uuid);
            remove.run();
            return;
        }
        Statement write(connection, "INSERT OR REPLACE INTO \"InstalledContent\" (\"tableName\", \"uuid\", \"digest\") "
                                    "VALUES (?, ?, ?)");
        write.bindAll(std::string(table), uuid, *content);
        write.run();
    });
}

void InstalledContent::recordAll(Connection& connection) {
    createTable(connection);
    for (const auto table : {lineTypes, clusterTypes}) {
        std::vector<platform::UUID> uuids;
        referencedatabase::convertingErrors([&] {
            Statement all(connection, "SELECT DISTINCT \"uuid\" FROM " + quoted(std::string(table)));
            while (all.step())
                if (const auto uuid = platform::UUID::fromString(all.text(0))) uuids.push_back(*uuid);
        });
        for (const auto& uuid : uuids) recordStored(table, uuid, connection);
    }
}

bool InstalledContent::holdsRecorded(std::string_view table, const platform::UUID& uuid, Connection& connection) {
    const auto record = recorded(table, uuid, connection);
    return record && record == digest(table, uuid, connection);
}

} // namespace velorametrics
