#pragma once

// The table-type operations that follow from a table's schema alone, written once for every
// table type built on a TableSchema. A table type derives from SchemaTable (plain rows) or
// OwnerTable (rows that keep the UUID list of their children in another table) and supplies:
//
//     static const TableSchema& schema();
//     static std::optional<Row> fromRow(const RowReader& row);   // none leaves the row out
//
// and, for an owner table, the constants `nameColumn`, `identifierColumn`, `childColumn`, the
// type `ChildTable`, the member pointer `children` of the record's child list, and how its rows
// are written: `insertColumns`, `updateColumns`, `bindInsert`, `bindUpdate` and
// `insertRaisesRevision`. Plain tables write their rows themselves.
//
// Every operation runs on the connection it is given and fails only with ReferenceDatabaseError.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Chemistry/Database/Schema/TableSchema.hpp"
#include "Chemistry/Info/ChemistryInfo.hpp"

namespace chemistry::detail {

template <typename Derived, typename ItemType, typename RowType = ItemType> class SchemaTable {
public:
    using Item = ItemType;
    using Connection = referencedatabase::Connection;

    static void dropTable(Connection& connection) { Derived::schema().dropTable(connection); }
    /// Fails when the table exists.
    static void createTable(Connection& connection) { Derived::schema().createTable(connection); }
    static bool tableExists(Connection& connection) { return Derived::schema().tableExists(connection); }
    static bool columnExists(const std::string& column, Connection& connection) {
        return Derived::schema().columnExists(column, connection);
    }
    /// True only when exactly one row has the UUID.
    static bool contains(const platform::UUID& uuid, Connection& connection) {
        return Derived::schema().contains(uuid, connection);
    }
    static bool containsItem(const Item& item, Connection& connection) {
        return Derived::contains(keyOf(item), connection);
    }
    /// A UUID without a row is no failure; children in other tables stay.
    static void delete_(const platform::UUID& uuid, Connection& connection) { deleteAll({uuid}, connection); }
    /// One DELETE per UUID, in list order, all or none.
    static void deleteAll(const std::vector<platform::UUID>& uuids, Connection& connection) {
        Derived::schema().deleteAll(uuids, connection);
    }
    /// Every row in table order; rows whose key is no UUID are left out (logged).
    static std::vector<Item> allItems(Connection& connection) { return Derived::complete(rows(connection, {}), connection); }
    /// The first row of the UUID.
    static std::optional<Item> item(const platform::UUID& uuid, Connection& connection) {
        return Derived::firstWhere(Derived::schema().keyColumn(), uuid.uuidString(), connection);
    }
    /// One lookup per UUID in list order: missing ones left out, repeats repeated; the first
    /// failure is passed on.
    static std::vector<Item> query(const std::vector<platform::UUID>& uuids, Connection& connection) {
        return itemsInOrder<Derived>(uuids, connection);
    }

    /// The first row whose column holds the value, complete.
    static std::optional<Item> firstWhere(std::string_view column, const std::string& value, Connection& connection) {
        auto found = where(column, value, connection);
        if (found.empty()) return std::nullopt;
        found.resize(1);
        return std::move(Derived::complete(std::move(found), connection).front());
    }
    /// The rows whose column holds the value, complete, in table order.
    static std::vector<Item> itemsWhere(std::string_view column, const std::string& value, Connection& connection) {
        return Derived::complete(where(column, value, connection), connection);
    }

    /// Rows are items as read.
    static std::vector<Item> complete(std::vector<RowType> rows, Connection&) { return rows; }

protected:
    static std::vector<RowType> rows(Connection& connection, std::string_view condition) {
        return Derived::schema().template rows<RowType>(connection, condition, Derived::fromRow);
    }
    static std::vector<RowType> where(std::string_view column, const std::string& value, Connection& connection) {
        return Derived::schema().template rows<RowType>(
            connection, referencedatabase::quoteIdentifier(column) + " = ?", Derived::fromRow, value);
    }
};

/// A row of an owner table as read: the record without its children, and their stored list.
template <typename Record> struct OwnerRow {
    Record record;
    std::optional<UUIDArray> children;
};

template <typename Derived, typename Record>
class OwnerTable : public SchemaTable<Derived, Record, OwnerRow<Record>> {
public:
    using Row = OwnerRow<Record>;
    using Connection = referencedatabase::Connection;
    using Pairs = std::vector<std::pair<std::string, platform::UUID>>;

    /// Inserts the row with the record's own revision, then its children and list (raising the
    /// revision where `Derived::insertRaisesRevision`), all or none. Fails on a stored UUID.
    /// `Derived` supplies `insertColumns` and `bindInsert(statement, record)`.
    static void insert(const Record& record, Connection& connection) {
        referencedatabase::convertingErrors([&] {
            inSavepoint(connection, [&] {
                referencedatabase::Statement statement(connection, Derived::schema().insertSQL(Derived::insertColumns));
                Derived::bindInsert(statement, record);
                statement.run();
                if constexpr (Derived::insertRaisesRevision)
                    updateChildren(record.*Derived::children, keyOf(record), connection);
                else
                    insertChildren(record.*Derived::children, keyOf(record), connection);
            });
        });
    }
    static bool update(const Record& record, Connection& connection) {
        return Derived::update(record, keyOf(record), connection);
    }
    /// Writes the children and list, then rewrites the row of `uuid` with the stored revision
    /// raised by one, all or none; false, and nothing written, without a row; else true when
    /// exactly one row changed. `Derived` supplies `updateColumns` and
    /// `bindUpdate(statement, record, revision)`.
    static bool update(const Record& record, const platform::UUID& uuid, Connection& connection) {
        return referencedatabase::convertingErrors([&] {
            return inSavepoint(connection, [&] {
                const auto stored = storedRevision(uuid, connection);
                if (!stored) return false;
                const auto next = nextRevision(*stored);
                updateChildren(record.*Derived::children, uuid, connection);
                referencedatabase::Statement statement(connection, Derived::schema().updateSQL(Derived::updateColumns));
                Derived::bindUpdate(statement, record, next);
                statement.bind(static_cast<int>(Derived::updateColumns.size()) + 1, uuid);
                return statement.run() == 1;
            });
        });
    }

    /// The records with the children their lists name, found in the child table in list order.
    static std::vector<Record> complete(std::vector<Row> rows, Connection& connection) {
        std::vector<Record> result;
        for (auto& row : rows) {
            if (row.children)
                row.record.*Derived::children = Derived::ChildTable::query(row.children->uuids(), connection);
            result.push_back(std::move(row.record));
        }
        return result;
    }

    /// The records whose name equals the name exactly.
    static std::vector<Record> query(const std::string& name, Connection& connection) {
        return Derived::itemsWhere(Derived::nameColumn, name, connection);
    }
    using SchemaTable<Derived, Record, Row>::query;
    /// Of equal names the first in catalog-list order wins.
    static std::map<std::string, platform::UUID> getNameDictionary(Connection& connection) {
        return Derived::schema().nameDictionary(Derived::nameColumn, connection);
    }
    /// (name, UUID) stably sorted by the localized case-insensitive order.
    static Pairs catalogList(Connection& connection) {
        return Derived::schema().catalogList(Derived::nameColumn, connection);
    }
    /// (identifier, UUID) in row order.
    static Pairs identifierList(Connection& connection) {
        return Derived::schema().keyedTexts(Derived::identifierColumn, connection);
    }
    /// True only when exactly one row has the identifier.
    static bool containsIdentifier(const std::string& identifier, Connection& connection) {
        return Derived::schema().countIs1(Derived::identifierColumn, identifier, connection);
    }
    static std::optional<std::int64_t> storedRevision(const platform::UUID& uuid, Connection& connection) {
        return Derived::schema().storedRevision(uuid, connection);
    }
    static void deleteRecords(const std::vector<Record>& records, Connection& connection) {
        std::vector<platform::UUID> uuids;
        for (const auto& record : records) uuids.push_back(keyOf(record));
        Derived::deleteAll(uuids, connection);
    }

    /// Each owner's child list (rows with a readable key and a list).
    static std::map<platform::UUID, UUIDArray> childLists(Connection& connection) {
        return Derived::schema().childLists(Derived::childColumn, connection);
    }
    /// Replaces the owner's list (NULL for none; the children untouched), raising the revision;
    /// false without a row.
    static bool setChildList(const std::optional<UUIDArray>& list, const platform::UUID& owner,
                             Connection& connection) {
        return Derived::schema().setChildList(Derived::childColumn, list, owner, connection);
    }
    /// Saves each child (update or insert), then the owner's list and build, all or none.
    template <typename Child>
    static void insertChildren(const std::vector<Child>& children, const platform::UUID& owner,
                               Connection& connection) {
        referencedatabase::convertingErrors([&] {
            inSavepoint(connection, [&] {
                saveEach<typename Derived::ChildTable>(children, connection);
                const auto& schema = Derived::schema();
                referencedatabase::Statement statement(
                    connection, "UPDATE " + schema.quoted() + " SET \"build\" = ?, " +
                                    referencedatabase::quoteIdentifier(Derived::childColumn) + " = ? WHERE (" +
                                    referencedatabase::quoteIdentifier(schema.keyColumn()) + " = ?)");
                statement.bindAll(ChemistryInfo::buildNumber(), uuidsOf(children).columnValue(), owner);
                statement.run();
            });
        });
    }
    /// As insertChildren, also stamping "lastSaved" and raising the revision; false, and nothing
    /// written, without a row.
    template <typename Child>
    static bool updateChildren(const std::vector<Child>& children, const platform::UUID& owner,
                               Connection& connection) {
        return referencedatabase::convertingErrors([&] {
            return inSavepoint(connection, [&] {
                if (!storedRevision(owner, connection)) return false;
                saveEach<typename Derived::ChildTable>(children, connection);
                return setChildList(uuidsOf(children), owner, connection);
            });
        });
    }

};

} // namespace chemistry::detail
