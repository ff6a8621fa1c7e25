#pragma once

// The one way the chemistry tables of the reference database are built: a table is described by
// its name, its key column and its typed columns; the statements (CREATE, INSERT, UPDATE,
// SELECT) are made from that description, rows are read by column name, and the operations that
// every table shares (probes, count by key, stored revision, deletes by key, catalog lists, the
// UUID list that an owner row keeps of its children) are written here once.
//
// Usage:
//     static const TableSchema& schema() {
//         static const TableSchema s("Contamination", {{"uuid", "TEXT"}, {"mass", "REAL"},
//                                                      {"specieUUID", "TEXT", true}, ...});
//         return s;
//     }
//     schema().createTable(connection);
//     Statement insert(connection, schema().insertSQL({"uuid", "mass", "specieUUID"}));
//     auto found = schema().rows<Contamination>(connection, "\"uuid\" = ?",
//                                               [](const RowReader& row) { return read(row); }, uuid);
//
// Every operation runs on the connection it is given and fails only with ReferenceDatabaseError
// (errors of the database layer are converted at the operation's boundary). Table and column
// names come from the table types' own constants; values always go in as bound parameters.
// A schema is immutable after construction and may be shared by every thread.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Chemistry/Database/Schema/ArrayColumns.hpp"
#include "Chemistry/Database/Schema/TableSupport.hpp"
#include "Platform/Foundation/Data.hpp"
#include "Platform/Foundation/Date.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "ReferenceDatabase/ReferenceDatabaseError.hpp"
#include "ReferenceDatabase/Statement.hpp"

namespace chemistry::detail {

/// One column: its SQL name, its declared SQL type and whether it may hold NULL.
struct ColumnDefinition {
    std::string_view name;
    std::string_view type;
    bool optional = false;
};

class TableSchema;

/// One result row of a schema's SELECT, read by column name. Failures (NULL in a required
/// column, a date text or a blob that does not read, a column the SELECT did not name) throw
/// ReferenceDatabaseError.
class RowReader {
public:
    RowReader(const referencedatabase::Statement& statement, const TableSchema& schema)
        : statement_(statement), schema_(schema) {}

    bool isNull(std::string_view column) const;
    std::string text(std::string_view column) const;
    std::optional<std::string> optionalText(std::string_view column) const;
    std::int64_t integer(std::string_view column) const;
    /// Any value other than 0 is true.
    bool boolean(std::string_view column) const;
    double real(std::string_view column) const;
    std::optional<double> optionalReal(std::string_view column) const;
    /// The stored double rounded to the nearest 32-bit float.
    float float32(std::string_view column) const;
    platform::Date date(std::string_view column) const;
    std::optional<platform::Date> optionalDate(std::string_view column) const;
    /// The UUID of a key text; none, with a logged warning, for a text that is no UUID.
    std::optional<platform::UUID> key(std::string_view column) const;
    /// None for NULL and for a text that is no UUID.
    std::optional<platform::UUID> optionalUUID(std::string_view column) const;
    platform::Data blob(std::string_view column) const;
    /// The list of a required DoubleArray column.
    std::vector<double> doubles(std::string_view column) const;
    /// None for NULL and for an archive of nothing; bytes that hold no list fail the read.
    std::optional<UUIDArray> uuidList(std::string_view column) const;
    /// An enumeration through its IntegerColumn form (lenient read).
    template <typename Column> auto enumeration(std::string_view column) const {
        return Column::read(integer(column));
    }

private:
    int index(std::string_view column) const;
    [[noreturn]] void missing(std::string_view column, std::string_view what) const;

    const referencedatabase::Statement& statement_;
    const TableSchema& schema_;
};

/// Reads what every stored catalog keeps of its provenance, so that an update keeps it: its
/// "createdOn", its name from `nameColumn`, "version", "revision", "privateAccess", "isDefault",
/// "lastSaved" and "lastRevisedBy".
template <typename Record> void readCatalogProvenance(const RowReader& row, std::string_view nameColumn,
                                                      Record& record) {
    record.createdOn = row.text("createdOn");
    record.name = row.text(nameColumn);
    record.version = row.float32("version");
    record.revision = row.integer("revision");
    record.privateAccess = row.boolean("privateAccess");
    record.isDefault = row.boolean("isDefault");
    record.lastSaved = row.date("lastSaved");
    record.lastRevisedBy = row.text("lastRevisedBy");
}

/// A table of the reference database as its table type declares it.
class TableSchema {
public:
    using Connection = referencedatabase::Connection;
    using Pairs = std::vector<std::pair<std::string, platform::UUID>>;

    /// `created` are the columns of CREATE TABLE in their order, the key first; `added` those
    /// that add-column steps append. Reads name every column of both.
    TableSchema(std::string_view table, std::vector<ColumnDefinition> created, std::vector<ColumnDefinition> added = {});

    std::string_view table() const noexcept { return table_; }
    std::string_view keyColumn() const noexcept { return created_.front().name; }
    /// Every column reads name, CREATE TABLE's first, then the added ones.
    const std::vector<std::string_view>& columns() const noexcept { return columns_; }
    /// The table name in double quotes.
    std::string quoted() const;

    // ---- Statement texts ----------------------------------------------------------------------
    /// "CREATE TABLE "T" ("key" TYPE PRIMARY KEY NOT NULL, "c" TYPE[ NOT NULL], ...)".
    std::string createSQL() const;
    /// INSERT INTO "T" ("a", "b") VALUES (?, ?).
    std::string insertSQL(const std::vector<std::string_view>& columns) const;
    /// UPDATE "T" SET "a" = ?, "b" = ? WHERE ("key" = ?).
    std::string updateSQL(const std::vector<std::string_view>& columns) const;
    /// SELECT every column FROM "T", with " WHERE (condition)" when one is given.
    std::string selectSQL(std::string_view condition = {}) const;

    // ---- Schema -------------------------------------------------------------------------------
    /// Fails when the table exists.
    void createTable(Connection& connection) const;
    /// No failure when the table does not exist.
    void dropTable(Connection& connection) const;
    /// True only when exactly one table of the name exists (the name is bound).
    bool tableExists(Connection& connection) const;
    /// True only when the table has exactly one column of the name (both names are bound).
    bool columnExists(const std::string& column, Connection& connection) const;
    /// ALTER TABLE "T" ADD COLUMN followed by the definition; fails on a present column.
    void addColumn(std::string_view definition, Connection& connection) const;

    // ---- Rows ---------------------------------------------------------------------------------
    /// True only when exactly one row has the UUID's text in the key column.
    bool contains(const platform::UUID& uuid, Connection& connection) const;
    /// True only when exactly one row holds the text in the column.
    bool countIs1(std::string_view column, const std::string& value, Connection& connection) const;
    /// The "revision" of the first row of the UUID; none without a row.
    std::optional<std::int64_t> storedRevision(const platform::UUID& uuid, Connection& connection) const;
    /// One DELETE per UUID, in list order, all or none; a UUID without a row is no failure.
    void deleteAll(const std::vector<platform::UUID>& uuids, Connection& connection) const;

    /// Runs the SELECT of every column (with the condition, bound to the values), collects what
    /// `read` makes of each row (an optional: none leaves the row out) before anything else
    /// runs on the connection, and answers them in the database's order.
    template <typename Row, typename Read, typename... Values>
    std::vector<Row> rows(Connection& connection, std::string_view condition, Read&& read,
                          const Values&... values) const {
        return referencedatabase::convertingErrors([&] {
            referencedatabase::Statement statement(connection, selectSQL(condition));
            statement.bindAll(values...);
            std::vector<Row> result;
            while (statement.step()) {
                std::optional<Row> row = read(RowReader(statement, *this));
                if (row) result.push_back(std::move(*row));
            }
            return result;
        });
    }

    // ---- Catalog lists ------------------------------------------------------------------------
    /// (text of the column, UUID) of every row whose key reads, in row order.
    Pairs keyedTexts(std::string_view column, Connection& connection) const;
    /// keyedTexts of the name column, stably sorted by the localized case-insensitive order.
    Pairs catalogList(std::string_view nameColumn, Connection& connection) const;
    /// The catalog list as a dictionary; of equal names the first in sorted order wins.
    std::map<std::string, platform::UUID> nameDictionary(std::string_view nameColumn, Connection& connection) const;

    // ---- Owner rows ---------------------------------------------------------------------------
    /// Each row's child list, for rows whose key reads and whose list is not NULL; the first row
    /// of a UUID counts. A list that cannot be read fails the call.
    std::map<platform::UUID, UUIDArray> childLists(std::string_view listColumn, Connection& connection) const;
    /// Replaces the owner row's child list (NULL for none), stamping "build" and "lastSaved" and
    /// raising the stored "revision" by one (ReferenceDatabaseError at the largest value).
    /// False, and nothing written, without a row; else true when exactly one row changed.
    bool setChildList(std::string_view listColumn, const std::optional<UUIDArray>& list, const platform::UUID& owner,
                      Connection& connection) const;

private:
    friend class RowReader;

    std::string table_;
    std::vector<ColumnDefinition> created_;
    std::vector<std::string_view> columns_;
};

/// The current date and time as the stored date text.
std::string nowText();

/// Saves each child in its own table, in list order: update when stored, insert otherwise.
template <typename ChildTable, typename Child>
void saveEach(const std::vector<Child>& children, referencedatabase::Connection& connection) {
    for (const auto& child : children) {
        if (ChildTable::containsItem(child, connection))
            ChildTable::update(child, connection);
        else
            ChildTable::insert(child, connection);
    }
}

/// One lookup per UUID in list order: missing ones left out, repeats repeated. The lookups share
/// one read transaction, so the file is locked once for the list and the items come from one
/// state of it.
template <typename Table>
auto itemsInOrder(const std::vector<platform::UUID>& uuids, referencedatabase::Connection& connection) {
    std::vector<typename Table::Item> result;
    if (uuids.empty()) return result;
    referencedatabase::convertingErrors([&] {
        inSavepoint(connection, [&] {
            for (const auto& uuid : uuids)
                if (auto found = Table::item(uuid, connection)) result.push_back(std::move(*found));
        });
    });
    return result;
}

/// The UUID a row is keyed by: the item's `uuid`, or its `id` where it has no `uuid`.
template <typename T> const platform::UUID& keyOf(const T& item) {
    if constexpr (requires { item.uuid; })
        return item.uuid;
    else
        return item.id;
}

/// The UUID list of the children, in their order.
template <typename Child> UUIDArray uuidsOf(const std::vector<Child>& children) {
    std::vector<platform::UUID> uuids;
    uuids.reserve(children.size());
    for (const auto& child : children) uuids.push_back(keyOf(child));
    return UUIDArray(std::move(uuids));
}

} // namespace chemistry::detail
