/*
 * Maps cluster types to rows of "ClusterType" and back. Lookups go through rows(), which adds a
 * condition to one shared column list and has clusterType() decode the result, while the link
 * setters share setLink(). Writes stamp "build" and "updatedAt" themselves instead of taking them
 * from the item. An absent molecule is stored as empty text, and lookups rely on that same form.
 * For older tables the schema steps at the end must run before the reads, which name "cluster" and
 * "isDefault".
 */
#include "Chemistry/Database/Clusters/ClusterTypeTable.hpp"

#include <utility>

#include "Chemistry/Colours/Color.hpp"
#include "Chemistry/Database/Schema/TableSchema.hpp"
#include "Chemistry/Database/Schema/TableSupport.hpp"
#include "Chemistry/Info/ChemistryInfo.hpp"
#include "Platform/Foundation/Error.hpp"
#include "ReferenceDatabase/ReferenceDatabaseError.hpp"
#include "ReferenceDatabase/ReferenceDatabaseTable.hpp"

namespace chemistry {

using referencedatabase::convertingErrors;
using referencedatabase::ReferenceDatabaseError;
using referencedatabase::Connection;
using referencedatabase::Statement;

namespace {

// The order is a contract with clusterType(), which reads by position: "uuid" is 0, "color" 8,
// "isDefault" 10. A column put in the middle shifts the indexes after it. "build" and "updatedAt"
// are written but not read back.
constexpr const char* selectColumns =
    "SELECT \"uuid\", \"id\", \"createdOn\", \"ion\", \"cluster\", \"molecule\", \"group\", \"clusterName\", "
    "\"color\", \"privateAccess\", \"isDefault\" FROM \"ClusterType\"";

// The column is NOT NULL, so absence needs a text of its own. Using this for both writing and
// searching lets a plain "=" find rows without a molecule, which a NULL would never satisfy.
std::string moleculeText(const std::optional<platform::UUID>& molecule) {
    return molecule ? molecule->uuidString() : std::string();
}

// The row's own UUID, the ion and the cluster are required, and a row lacking one of them yields
// nothing. The molecule is optional: text that is no UUID leaves the link absent and keeps the
// row.
std::optional<ClusterType> clusterType(const Statement& row) {
    const auto uuid = detail::keyUUID(row.text(0), ClusterTypeTable::tableName, "uuid");
    const auto ion = detail::keyUUID(row.text(3), ClusterTypeTable::tableName, "ion");
    const auto cluster = detail::keyUUID(row.text(4), ClusterTypeTable::tableName, "cluster");
    if (!uuid || !ion || !cluster) return std::nullopt;
    // An unreadable colour must not cost the row: the label colour stands in.
    auto color = row.isNull(8) ? std::nullopt : ColorColumn::color(row.blob(8));
    return ClusterType(uuid, row.int64(1), *ion, platform::UUID::fromString(row.text(5)), *cluster, row.text(6),
                       row.text(7), color ? std::move(*color) : labelColor(), row.text(2), row.int64(9) != 0,
                       row.int64(10) != 0);
}

// The condition is pasted into the SQL, so it must be fixed text that starts with a space, with
// the searched values passed separately for its question marks, in the same order. An empty
// condition reads the whole table.
template <typename... Values>
std::vector<ClusterType> rows(Connection& connection, const std::string& where, const Values&... values) {
    return convertingErrors([&] {
        Statement statement(connection, std::string(selectColumns) + where);
        statement.bindAll(values...);
        std::vector<ClusterType> result;
        // Undecodable rows are skipped, not reported to the caller: if three rows match and one
        // has an unreadable ion, two come back.
        while (statement.step())
            if (auto type = clusterType(statement)) result.push_back(std::move(*type));
        return result;
    });
}

// A column name cannot be bound as a value, so it is pasted in; pass only literals such as "ion",
// never outside text.
bool setLink(const char* column, const std::string& text, const platform::UUID& uuid, Connection& connection) {
    return convertingErrors([&] {
        Statement statement(connection, std::string("UPDATE \"ClusterType\" SET \"") + column +
                                            "\" = ?, \"build\" = ?, \"updatedAt\" = ? WHERE \"uuid\" = ?");
        statement.bindAll(text, ChemistryInfo::buildNumber(), detail::databaseDateText(platform::Date::now()), uuid);
        // False covers two cases: no row had the UUID, or several did. With two rows of one UUID
        // both are changed and the result is still false.
        return statement.run() == 1;
    });
}

} // namespace

void ClusterTypeTable::dropTable(Connection& connection) { referencedatabase::table::dropTable(connection, tableName); }

void ClusterTypeTable::createTable(Connection& connection) {
    // A new table already has "cluster" and "isDefault", so the ALTER steps below are for older
    // tables only and would fail here on a duplicate column.
    detail::executeSchema(
        connection,
        "CREATE TABLE \"ClusterType\" (\"uuid\" TEXT NOT NULL, \"id\" INTEGER NOT NULL, \"createdOn\" TEXT NOT "
        "NULL, \"ion\" TEXT NOT NULL, \"cluster\" TEXT NOT NULL, \"molecule\" TEXT NOT NULL, \"group\" TEXT NOT "
        "NULL, \"clusterName\" TEXT NOT NULL, \"color\" BLOB NOT NULL, \"privateAccess\" INTEGER NOT NULL, "
        "\"isDefault\" INTEGER NOT NULL, \"build\" INTEGER NOT NULL, \"updatedAt\" TEXT NOT NULL)");
}

bool ClusterTypeTable::tableExists(Connection& connection) {
    return referencedatabase::table::tableExists(connection, tableName);
}

bool ClusterTypeTable::columnExists(const std::string& column, Connection& connection) {
    return referencedatabase::table::columnExists(connection, tableName, column);
}

bool ClusterTypeTable::contains(const platform::UUID& uuid, Connection& connection) {
    // With a UUID stored twice this is false although item() still finds a row, so false does not
    // prove absence.
    return detail::countIs1(connection, tableName, "uuid", uuid.uuidString());
}

bool ClusterTypeTable::containsItem(const ClusterType& item, Connection& connection) {
    return contains(item.uuid, connection);
}

void ClusterTypeTable::insert(const ClusterType& item, Connection& connection) {
    convertingErrors([&] {
        Statement statement(connection,
                            "INSERT INTO \"ClusterType\" (\"uuid\", \"id\", \"createdOn\", \"ion\", \"cluster\", "
                            "\"molecule\", \"group\", \"clusterName\", \"color\", \"privateAccess\", \"isDefault\", "
                            "\"build\", \"updatedAt\") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        // Values bind by position: thirteen here for thirteen columns, in the order of the list
        // above. A new column needs its name, its question mark and its value at the same place.
        statement.bindAll(item.uuid, item.clusterId, item.createdOn, item.ionUUID, item.clusterUUID,
                          moleculeText(item.moleculeUUID), item.group, item.name, ColorColumn::value(item.color),
                          item.privateAccess, item.isDefault, ChemistryInfo::buildNumber(),
                          detail::databaseDateText(platform::Date::now()));
        statement.run();
    });
}

bool ClusterTypeTable::update(const ClusterType& item, Connection& connection) {
    return update(item, item.uuid, connection);
}

// The parameter `uuid` finds the row and item.uuid becomes its new key, so passing the old UUID
// with a changed item renames the row. A changed item.isDefault is not stored by this call.
bool ClusterTypeTable::update(const ClusterType& item, const platform::UUID& uuid, Connection& connection) {
    return convertingErrors([&] {
        Statement statement(connection,
                            "UPDATE \"ClusterType\" SET \"uuid\" = ?, \"id\" = ?, \"createdOn\" = ?, \"ion\" = ?, "
                            "\"cluster\" = ?, \"molecule\" = ?, \"group\" = ?, \"clusterName\" = ?, \"color\" = ?, "
                            "\"privateAccess\" = ?, \"build\" = ?, \"updatedAt\" = ? WHERE \"uuid\" = ?");
        statement.bindAll(item.uuid, item.clusterId, item.createdOn, item.ionUUID, item.clusterUUID,
                          moleculeText(item.moleculeUUID), item.group, item.name, ColorColumn::value(item.color),
                          item.privateAccess, ChemistryInfo::buildNumber(),
                          detail::databaseDateText(platform::Date::now()), uuid);
        return statement.run() == 1;
    });
}

void ClusterTypeTable::delete_(const platform::UUID& uuid, Connection& connection) {
    deleteUUIDs({uuid}, connection);
}

void ClusterTypeTable::deleteUUIDs(const std::vector<platform::UUID>& uuids, Connection& connection) {
    detail::deleteRows(connection, tableName, uuids);
}

std::vector<ClusterType> ClusterTypeTable::allItems(Connection& connection) { return rows(connection, ""); }

std::optional<ClusterType> ClusterTypeTable::item(const platform::UUID& uuid, Connection& connection) {
    // Goes through rows(), so an unreadable row is passed over and the first readable one is
    // returned.
    auto found = rows(connection, " WHERE \"uuid\" = ?", uuid);
    if (found.empty()) return std::nullopt;
    return std::move(found.front());
}

std::vector<ClusterType> ClusterTypeTable::query(const std::vector<platform::UUID>& uuids, Connection& connection) {
    return detail::itemsInOrder<ClusterTypeTable>(uuids, connection);
}

std::vector<ClusterType> ClusterTypeTable::query(const std::string& name, Connection& connection) {
    return rows(connection, " WHERE \"clusterName\" = ?", name);
}

std::map<std::string, platform::UUID> ClusterTypeTable::getNameDictionary(Connection&) {
    // Ends the process instead of throwing, so no caller can catch it. Names may repeat in this
    // table; query() by name returns all readable rows that share one.
    platform::fatalError("getNameDictionary(from:) -> [String : UUID] must not be called on ClusterType");
}

std::vector<ClusterType> ClusterTypeTable::itemsMatching(const platform::UUID& ion, const platform::UUID& cluster,
                                                         const std::optional<platform::UUID>& molecule,
                                                         Connection& connection) {
    // An absent molecule is a condition, not a wildcard: ion A and cluster B without a molecule
    // finds rows that have no molecule, and leaves out a row linking A, B and C.
    return rows(connection, " WHERE \"ion\" = ? AND \"cluster\" = ? AND \"molecule\" = ?", ion, cluster,
                moleculeText(molecule));
}

std::vector<ClusterType> ClusterTypeTable::itemsMatchingIon(const platform::UUID& ion, Connection& connection) {
    return rows(connection, " WHERE \"ion\" = ?", ion);
}

std::vector<ClusterType> ClusterTypeTable::itemsMatchingCluster(const platform::UUID& cluster, Connection& connection) {
    return rows(connection, " WHERE \"cluster\" = ?", cluster);
}

std::vector<ClusterType> ClusterTypeTable::itemsMatchingMolecule(const platform::UUID& molecule,
                                                                 Connection& connection) {
    return rows(connection, " WHERE \"molecule\" = ?", molecule);
}

// In the link setters the first UUID is the new link and the second names the row. Both have the
// same type, so the compiler does not notice a swap.
bool ClusterTypeTable::setIon(const platform::UUID& ion, const platform::UUID& uuid, Connection& connection) {
    return setLink("ion", ion.uuidString(), uuid, connection);
}

bool ClusterTypeTable::setCluster(const platform::UUID& cluster, const platform::UUID& uuid, Connection& connection) {
    return setLink("cluster", cluster.uuidString(), uuid, connection);
}

bool ClusterTypeTable::setMolecule(const std::optional<platform::UUID>& molecule, const platform::UUID& uuid,
                                   Connection& connection) {
    // An absent molecule clears the link.
    return setLink("molecule", moleculeText(molecule), uuid, connection);
}

bool ClusterTypeTable::setMolecule(const std::optional<LineType>& lineType, const platform::UUID& uuid,
                                   Connection& connection) {
    // The conditional yields an optional UUID, which selects the overload above instead of calling
    // this one again. A bare std::nullopt from a caller would fit both overloads and not compile.
    return setMolecule(lineType ? std::optional(lineType->uuid) : std::nullopt, uuid, connection);
}

// A NOT NULL column can only be added to existing rows with a default. Until addClusterColumn()
// fills it, clusterType() finds no cluster UUID in those rows and reads leave them out.
void ClusterTypeTable::createClusterColumn(Connection& connection) {
    detail::executeSchema(connection,
                          "ALTER TABLE \"ClusterType\" ADD COLUMN \"cluster\" TEXT NOT NULL DEFAULT ''");
}

// Needs the column from createClusterColumn() and is meant for rows whose "molecule" still holds
// the backbone: a row with cluster empty and molecule M ends with cluster M and molecule empty. On
// a table already moved, it would take real molecule links for backbones.
void ClusterTypeTable::addClusterColumn(Connection& connection) {
    convertingErrors([&] {
        detail::inSavepoint(connection, [&] {
            // Collected first: the updates below change the rows the query walks.
            std::vector<std::pair<std::string, std::string>> links;
            {
                // The inner block ends this statement before the first update runs.
                Statement statement(connection, "SELECT \"uuid\", \"molecule\" FROM \"ClusterType\"");
                while (statement.step()) links.emplace_back(statement.text(0), statement.text(1));
            }
            // Inside this loop moleculeText is the row's stored text and hides the function of
            // that name.
            for (const auto& [uuidText, moleculeText] : links) {
                const auto molecule = platform::UUID::fromString(moleculeText);
                // The throw leaves the savepoint and undoes earlier moves: if the third row has no
                // readable link, the first two return to their old state as well.
                if (!molecule) throw ReferenceDatabaseError::unknown("molecule UUID must not be nil");
                // The row is addressed by its stored text, so a row whose key is no UUID moves too.
                Statement move(connection, "UPDATE \"ClusterType\" SET \"cluster\" = ?, \"molecule\" = ?, \"build\" "
                                           "= ?, \"updatedAt\" = ? WHERE \"uuid\" = ?");
                move.bindAll(molecule->uuidString(), std::string(), ChemistryInfo::buildNumber(),
                             detail::databaseDateText(platform::Date::now()), uuidText);
                move.run();
            }
        });
    });
}

// Existing rows become non-default. The shared SELECT names this column, so reads of an older
// table fail until it is added.
void ClusterTypeTable::createIsDefaultColumn(Connection& connection) {
    detail::executeSchema(connection,
                          "ALTER TABLE \"ClusterType\" ADD COLUMN \"isDefault\" INTEGER NOT NULL DEFAULT 0");
}

} // namespace chemistry
