#pragma once

// The table of one kind of type catalog: one row per catalog with its identity, names, version,
// revision, provenance stamps, flags and the UUIDs of its items (a UUIDArray blob); the items are
// rows of the item table. Shared by the cluster and the composition catalog tables, which differ
// only in the names and in the few rules their traits give.
//
// Every operation runs on the connection it is given and fails only with ReferenceDatabaseError.
// Writes of several statements run inside a savepoint: they take effect whole or not at all.

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "Chemistry/Database/Catalogs/CatalogMerge.hpp"
#include "Chemistry/Database/Catalogs/TypeCatalogRecord.hpp"
#include "Chemistry/Database/Catalogs/TypeStore.hpp"
#include "ReferenceDatabase/WriteTransaction.hpp"
#include "Chemistry/Database/Schema/ArrayColumns.hpp"
#include "Chemistry/Database/Schema/TableSchema.hpp"
#include "Chemistry/Database/Schema/TableSupport.hpp"
#include "Chemistry/Info/ChemistryInfo.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "ReferenceDatabase/ReferenceDatabase.hpp"
#include "ReferenceDatabase/ReferenceDatabaseError.hpp"
#include "ReferenceDatabase/ReferenceDatabaseTable.hpp"
#include "ReferenceDatabase/Statement.hpp"

namespace chemistry::detail {

template <typename Traits> class CatalogTable {
public:
    using ItemTable = typename Traits::ItemTable;
    using Record = TypeCatalogRecord<typename ItemTable::Item>;
    using Item = Record;
    using Connection = referencedatabase::Connection;
    static constexpr std::string_view tableName = Traits::tableName;
    /// The store kind of the items, which knows which of them were deleted since a read.
    static constexpr store::TypeKind typeKind = Traits::typeKind;

    /// The table's key and name for the operations every table shares (its columns are this
    /// type's own statements).
    static const TableSchema& schema() {
        static const TableSchema schema(tableName, {{"uuid", "TEXT"}});
        return schema;
    }

    static void dropTable(Connection& connection) { schema().dropTable(connection); }
    /// Fails when the table exists.
    static void createTable(Connection& connection) { executeSchema(connection, Traits::createSQL); }
    static bool tableExists(Connection& connection) { return schema().tableExists(connection); }
    static bool columnExists(const std::string& column, Connection& connection) {
        return schema().columnExists(column, connection);
    }
    /// True only when exactly one row has the UUID's text.
    static bool contains(const platform::UUID& uuid, Connection& connection) {
        return schema().contains(uuid, connection);
    }
    static bool containsItem(const Record& catalog, Connection& connection) {
        return contains(catalog.uuid, connection);
    }
    /// True only when exactly one row has the identifier.
    static bool containsIdentifier(const std::string& identifier, Connection& connection) {
        return schema().countIs1("libraryIdentifier", identifier, connection);
    }

    /// The row (its revision as the catalog's), then the items and the row's item list. Fails
    /// on a stored UUID and writes nothing then.
    static void insert(const Record& catalog, Connection& connection) {
        run(connection, [&] {
            detail::inSavepoint(connection, [&] {
                Statement statement(connection, "INSERT INTO " + table() +
                                                    " (\"uuid\", \"createdOn\", \"libraryName\", \"libraryIDLName\", "
                                                    "\"libraryIdentifier\", \"version\", \"revision\", "
                                                    "\"privateAccess\", \"isDefault\", \"build\", \"lastSaved\", "
                                                    "\"lastRevisedBy\") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
                statement.bindAll(catalog.uuid, catalog.createdOn, catalog.name, catalog.nameIDL, catalog.identifier,
                                  static_cast<double>(catalog.version), catalog.revision, catalog.privateAccess,
                                  catalog.isDefault, ChemistryInfo::buildNumber(), now(), catalog.lastRevisedBy);
                statement.run();
                writeItems(catalog.catalogItems, catalog.uuid, connection);
            });
        });
    }

    /// Rewrites the row of the catalog's UUID and its items, the stored revision raised by one;
    /// false (nothing written) without a row, else true when exactly one row changed.
    static bool update(const Record& catalog, Connection& connection) {
        return run(connection, [&] {
            return detail::inSavepoint(connection, [&] {
                const auto stored = revision(catalog.uuid, connection);
                if (!stored) return false;
                const auto next = nextRevision(*stored);
                updateItems(catalog.catalogItems, catalog.uuid, connection);
                Statement statement(connection, "UPDATE " + table() +
                                                    " SET \"uuid\" = ?, \"createdOn\" = ?, \"libraryName\" = ?, "
                                                    "\"libraryIDLName\" = ?, \"libraryIdentifier\" = ?, \"version\" = "
                                                    "?, \"revision\" = ?, \"privateAccess\" = ?, \"isDefault\" = ?, "
                                                    "\"build\" = ?, \"lastSaved\" = ?, \"lastRevisedBy\" = ? WHERE "
                                                    "\"uuid\" = ?");
                statement.bindAll(catalog.uuid, catalog.createdOn, catalog.name, catalog.nameIDL, catalog.identifier,
                                  static_cast<double>(catalog.version), next, catalog.privateAccess, catalog.isDefault,
                                  ChemistryInfo::buildNumber(), now(), catalog.lastRevisedBy, catalog.uuid);
                return statement.run() == 1;
            });
        });
    }

    /// Deletes the catalog's row; its items stay in the item table.
    static void delete_(const platform::UUID& uuid, Connection& connection) { deleteUUIDs({uuid}, connection); }
    /// One DELETE per UUID, in list order, all or none.
    static void deleteUUIDs(const std::vector<platform::UUID>& uuids, Connection& connection) {
        schema().deleteAll(uuids, connection);
    }
    static void deleteLibraries(const std::vector<Record>& catalogs, Connection& connection) {
        std::vector<platform::UUID> uuids;
        for (const auto& catalog : catalogs) uuids.push_back(catalog.uuid);
        deleteUUIDs(uuids, connection);
    }

    /// Every catalog with its items, in table order.
    static std::vector<Record> allItems(Connection& connection) { return whole(rows(connection, "", {}), connection); }
    /// The first row of the UUID, with its items.
    static std::optional<Record> item(const platform::UUID& uuid, Connection& connection) {
        return first(rows(connection, " WHERE \"uuid\" = ?", uuid.uuidString()), connection);
    }
    /// One lookup per UUID in list order: missing ones left out, repeats repeated.
    static std::vector<Record> query(const std::vector<platform::UUID>& uuids, Connection& connection) {
        return itemsInOrder<CatalogTable>(uuids, connection);
    }
    /// The catalogs whose "libraryName" equals the name exactly.
    static std::vector<Record> query(const std::string& name, Connection& connection) {
        auto found = rows(connection, " WHERE \"libraryName\" = ?", name);
        if constexpr (Traits::matchingReadsItems)
            return whole(std::move(found), connection);
        else
            return records(std::move(found));
    }
    static std::optional<Record> itemIdentifier(const std::string& identifier, Connection& connection) {
        return first(rows(connection, " WHERE \"libraryIdentifier\" = ?", identifier), connection);
    }
    /// Without a name: the first catalog without one.
    static std::optional<Record> itemNameIDL(const std::optional<std::string>& nameIDL, Connection& connection) {
        if (!nameIDL) return first(rows(connection, " WHERE \"libraryIDLName\" IS NULL", {}), connection);
        return first(rows(connection, " WHERE \"libraryIDLName\" = ?", *nameIDL), connection);
    }

    /// The stored revision of the row; none without a row.
    static std::optional<std::int64_t> revision(const platform::UUID& uuid, Connection& connection) {
        return schema().storedRevision(uuid, connection);
    }

    /// Inserts the items not stored yet, then writes the row's item list and build. A stored item
    /// keeps the value its row holds: the catalog's copy of it may be older than another window's
    /// edit, and an edit is written through the store by its own window.
    static void writeItems(const std::vector<typename ItemTable::Item>& items, const platform::UUID& uuid,
                           Connection& connection) {
        run(connection, [&] {
            detail::inSavepoint(connection, [&] {
                insertMissing(items, connection);
                Statement statement(connection, "UPDATE " + table() + " SET \"build\" = ?, " + itemsColumn() +
                                                    " = ? WHERE \"uuid\" = ?");
                statement.bindAll(ChemistryInfo::buildNumber(), uuidsOf(items).columnValue(), uuid);
                statement.run();
            });
        });
    }
    /// As writeItems, also stamping "lastSaved" and raising the revision; false without a row.
    static bool updateItems(const std::vector<typename ItemTable::Item>& items, const platform::UUID& uuid,
                            Connection& connection) {
        return run(connection, [&] {
            return detail::inSavepoint(connection, [&] {
                if (!revision(uuid, connection)) return false;
                insertMissing(items, connection);
                return schema().setChildList(Traits::itemsColumn, uuidsOf(items), uuid, connection);
            });
        });
    }
    /// Replaces the row's item list (the item table untouched), raising the revision; false without a row.
    static bool setItemUUIDs(const std::vector<platform::UUID>& uuids, const platform::UUID& uuid,
                             Connection& connection) {
        return schema().setChildList(Traits::itemsColumn, UUIDArray(uuids), uuid, connection);
    }

    /// Each catalog's item list, for rows with a readable UUID and a list; the first of rows
    /// with one UUID counts. A list that cannot be read fails the call.
    static std::map<platform::UUID, std::vector<platform::UUID>> itemUUIDs(Connection& connection) {
        std::map<platform::UUID, std::vector<platform::UUID>> result;
        for (const auto& [uuid, list] : schema().childLists(Traits::itemsColumn, connection))
            result.emplace(uuid, list.uuids());
        return result;
    }

    /// (name, UUID) of every row with a readable UUID, stably sorted by name in the localized order
    /// without regard to case.
    static std::vector<std::pair<std::string, platform::UUID>> nameList(Connection& connection) {
        return schema().catalogList("libraryName", connection);
    }
    /// The names of the rows whose item list holds `item`, in the order of `nameList`.
    static std::vector<std::string> namesListing(const platform::UUID& item, Connection& connection) {
        const auto lists = itemUUIDs(connection);
        std::vector<std::string> names;
        for (const auto& [name, uuid] : nameList(connection)) {
            const auto list = lists.find(uuid);
            if (list != lists.end() && std::find(list->second.begin(), list->second.end(), item) != list->second.end())
                names.push_back(name);
        }
        return names;
    }
    /// (identifier, UUID) of every row with a readable UUID, in table order.
    static std::vector<std::pair<std::string, platform::UUID>> identifierList(Connection& connection) {
        return schema().keyedTexts("libraryIdentifier", connection);
    }
    static std::map<std::string, platform::UUID> getNameDictionary(Connection& connection) {
        std::map<std::string, platform::UUID> result;
        if constexpr (Traits::nameDictionaryFirstSorted) {
            result = schema().nameDictionary("libraryName", connection);
        } else {
            for (const auto& [name, uuid] : schema().keyedTexts("libraryName", connection))
                result.insert_or_assign(name, uuid);
        }
        return result;
    }

    /// The UUIDs of the items that no row holds yet, in list order, each once.
    static std::vector<platform::UUID> missingItems(const std::vector<typename ItemTable::Item>& items,
                                                    Connection& connection) {
        std::vector<platform::UUID> missing;
        for (const auto& item : items)
            if (!ItemTable::contains(item.uuid, connection) &&
                std::find(missing.begin(), missing.end(), item.uuid) == missing.end())
                missing.push_back(item.uuid);
        return missing;
    }

    /// Schema step of older databases: adds "isDefault" (0 in every row).
    static void createIsDefaultColumn(Connection& connection) {
        schema().addColumn("\"isDefault\" INTEGER NOT NULL DEFAULT 0", connection);
    }

private:
    using Statement = referencedatabase::Statement;

    /// A row as stored, read before any item lookup runs.
    struct Row {
        Record record;
        std::optional<platform::Data> items;
    };

    template <typename F> static auto run(Connection&, F&& body) -> decltype(body()) {
        return referencedatabase::convertingErrors(std::forward<F>(body));
    }
    static std::string table() { return referencedatabase::quoteIdentifier(tableName); }
    static std::string itemsColumn() { return referencedatabase::quoteIdentifier(Traits::itemsColumn); }
    static std::string now() { return nowText(); }

    static std::vector<Row> rows(Connection& connection, const std::string& where, std::optional<std::string> value) {
        return run(connection, [&] {
            Statement statement(connection,
                                "SELECT \"uuid\", \"createdOn\", \"libraryName\", \"libraryIDLName\", "
                                "\"libraryIdentifier\", \"version\", \"revision\", \"privateAccess\", \"isDefault\", "
                                "\"lastSaved\", \"lastRevisedBy\", " +
                                    itemsColumn() + " FROM " + table() + where);
            if (value) statement.bind(1, *value);
            std::vector<Row> result;
            while (statement.step()) {
                const auto uuid = keyUUID(statement.text(0), tableName, "uuid");
                if (!uuid) continue;
                Row row;
                auto& r = row.record;
                r.uuid = *uuid;
                readCatalogColumns(statement, r);
                const auto saved = statement.text(9);
                const auto date = databaseDate(saved);
                if (!date)
                    throw referencedatabase::ReferenceDatabaseError::unknown(
                        "The catalog " + uuid->uuidString() + " of \"" + std::string(tableName) +
                        "\" has an unreadable \"lastSaved\" text \"" + saved + "\".");
                r.lastSaved = *date;
                r.lastRevisedBy = statement.text(10);
                if (!statement.isNull(11)) row.items = statement.blob(11);
                result.push_back(std::move(row));
            }
            return result;
        });
    }

    static std::vector<Record> records(std::vector<Row> rows) {
        std::vector<Record> result;
        for (auto& row : rows) result.push_back(std::move(row.record));
        return result;
    }

    /// The row's catalog with the items its list names, found in the item table, in list order.
    static Record filled(Row row, Connection& connection) {
        if (row.items)
            if (const auto list = run(connection, [&] { return UUIDArray::fromColumnValue(*row.items); }))
                row.record.catalogItems = ItemTable::query(list->uuids(), connection);
        return std::move(row.record);
    }
    static void insertMissing(const std::vector<typename ItemTable::Item>& items, Connection& connection) {
        for (const auto& item : items)
            if (!ItemTable::contains(item.uuid, connection)) ItemTable::insert(item, connection);
    }
    static std::vector<Record> whole(std::vector<Row> rows, Connection& connection) {
        std::vector<Record> result;
        for (auto& row : rows) result.push_back(filled(std::move(row), connection));
        return result;
    }
    static std::optional<Record> first(std::vector<Row> rows, Connection& connection) {
        if (rows.empty()) return std::nullopt;
        return filled(std::move(rows.front()), connection);
    }

};

/// Saves the catalog, in one savepoint. With a read of its own stored row (`read`), only what it
/// changed against that read (members added and removed, their order, its name and flags) is put
/// onto the row as stored now, its revision raised by one; else (a new catalog, or its row
/// deleted meanwhile) it is stored whole. Listed types that no row holds are inserted, but not
/// one deleted from the store since the read: it is left out and named in the result, as is every
/// type the window lists that was deleted since the read (so taken off the stored list). Then logs
/// `updated` or `inserted` followed by the catalog's name; the items the save inserts are handed
/// to `added` once the save is done.
template <typename Table, typename Added>
SavedCatalog<typename Table::ItemTable::Item> saveCatalog(const referencedatabase::ReferenceDatabase& database,
                                                 const typename Table::Record& catalog,
                                                 const std::optional<StoredCatalogRead>& read,
                                                 const platform::Logger& logger, std::string_view updated,
                                                 std::string_view inserted, Added added) {
    using Item = typename Table::ItemTable::Item;
    bool stored = false;
    std::vector<platform::UUID> inserts;
    SavedCatalog<Item> result;
    const auto state = store::storeOf(database);
    const auto& revisions = state->of(Table::typeKind);
    // Taken before the write: a type deleted after it is left out of a later save, not listed again.
    const auto revision = revisions.current();
    referencedatabase::write(database, "the catalog \"" + catalog.name + "\"", [&](referencedatabase::Connection& c) {
        inSavepoint(c, [&] {
            auto target = catalog;
            const auto current = Table::item(catalog.uuid, c);
            stored = current.has_value();
            // A catalog read from its row and deleted since is not stored again under its UUID.
            if (!current && read && read->uuid == catalog.uuid)
                catalogs::refuseDeletedSinceRead("the catalog \"" + read->name + "\"");
            if (current && read && read->uuid == catalog.uuid) {
                target = *current;
                target.version = catalog.version;
                target.lastRevisedBy = catalog.lastRevisedBy;
                if (catalog.name != read->name) {
                    target.name = catalog.name;
                    target.nameIDL = catalog.nameIDL;
                }
                if (catalog.privateAccess != read->privateAccess) target.privateAccess = catalog.privateAccess;
                if (catalog.isDefault != read->isDefault) target.isDefault = catalog.isDefault;
                target.catalogItems = mergedMembers(current->catalogItems, catalog.catalogItems, read->members);
            }
            result.leftOut.clear();
            if (read) {
                const auto deleted = [&](const Item& item) {
                    return !Table::ItemTable::contains(item.uuid, c) &&
                           revisions.deletedSince(item.uuid, read->typeRevision);
                };
                const auto named = [&](const Item& item) {
                    return std::any_of(result.leftOut.begin(), result.leftOut.end(),
                                       [&](const Item& out) { return out.uuid == item.uuid; });
                };
                std::erase_if(target.catalogItems, [&](const Item& item) {
                    if (!deleted(item)) return false;
                    if (!named(item)) result.leftOut.push_back(item);
                    return true;
                });
                // A type the window still lists but whose deletion already took it off the stored
                // list is gone as well: named too, so that its row does not vanish without a word.
                for (const auto& item : catalog.catalogItems)
                    if (!named(item) && deleted(item)) result.leftOut.push_back(item);
            }
            inserts = Table::missingItems(target.catalogItems, c);
            if (stored)
                Table::update(target, c);
            else
                Table::insert(target, c);
        });
    });
    auto own = catalog;
    own.catalogItems = withoutLeftOut(std::move(own.catalogItems), result.leftOut);
    result.read = storedCatalogRead(own, revision);
    logger.info("{}{}", stored ? updated : inserted, catalog.name);
    added(inserts);
    return result;
}

} // namespace chemistry::detail
