#pragma once

// The form every instrument table of the reference database shares: a table type without
// instances whose static operations take the open connection and fail only with
// ReferenceDatabaseError. A table type derives from InstrumentTable<Table, Item> and supplies
//
//   static constexpr std::string_view tableName;            the SQL table
//   static constexpr std::array<detail::Column, N> columns; "uuid" first, then the others in table order
//   static constexpr std::string_view nameColumn;            filter and name-dictionary column, or ""
//   static constexpr bool updateSetsKey;                     whether an update rewrites "uuid" too
//   static platform::UUID uuidOf(const Item&);
//   static int bindValues(Statement&, int first, const Item&);  binds the columns after "uuid"
//                                                                from `first`; answers the next index
//   static Item fromRow(const detail::Row&);
//   [[noreturn]] static void unsupported();                  only when nameColumn is ""
//
// and may replace any operation (a table that writes child rows replaces insert and update).
// Statements are built once from the column list; every value goes in as a bound parameter.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Instruments/InstrumentEnumerations.hpp"
#include "Platform/Foundation/Data.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "ReferenceDatabase/ReferenceDatabaseError.hpp"
#include "ReferenceDatabase/ReferenceDatabaseTable.hpp"
#include "ReferenceDatabase/Statement.hpp"

namespace instruments::detail {

using referencedatabase::Connection;
using referencedatabase::Statement;

/// One column: its name, declared type, whether it admits NULL and its DEFAULT literal, if any.
struct Column {
    std::string_view name;
    std::string_view declaredType;
    bool nullable = false;
    std::string_view defaultValue{};
};

/// The statements of a table, built from its columns.
struct TableStatements {
    std::string create;
    std::string select; // SELECT of every column by name, without WHERE
    std::string insert;
    std::string update; // with the WHERE on "uuid" as last parameter
};
TableStatements makeStatements(std::string_view table, std::span<const Column> columns, bool updateSetsKey);

/// A result row of a SELECT built by makeStatements, read by column name. A NULL in a column
/// declared NOT NULL (written by other software) throws ReferenceDatabaseError.
class Row {
public:
    Row(const Statement& statement, std::string_view table, std::span<const Column> columns)
        : statement_(statement), table_(table), columns_(columns) {}

    /// The "uuid" text as a UUID; a text that is no UUID gives a new random one.
    platform::UUID key() const;
    std::string text(std::string_view column) const;
    std::optional<std::string> optionalText(std::string_view column) const;
    std::int64_t integer(std::string_view column) const;
    std::optional<std::int64_t> optionalInteger(std::string_view column) const;
    double real(std::string_view column) const;
    std::optional<double> optionalReal(std::string_view column) const;
    float single(std::string_view column) const { return static_cast<float>(real(column)); }
    bool boolean(std::string_view column) const { return integer(column) != 0; }
    std::optional<platform::Data> optionalBlob(std::string_view column) const;
    /// The case of a stored enumeration; integers that name no case give its fallback.
    template <typename E> E enumeration(std::string_view column) const {
        return fromDatabaseValue<E>(integer(column));
    }

private:
    int index(std::string_view column) const;
    /// The index of a column that must hold a value.
    int present(std::string_view column) const;

    const Statement& statement_;
    std::string_view table_;
    std::span<const Column> columns_;
};

/// Binds the values to the parameters from `first` on, in order; answers the next index.
template <typename... Values> int bindFrom(Statement& statement, int first, const Values&... values) {
    int at = first;
    (statement.bind(at++, values), ...);
    return at;
}

/// Keeps the first pair of each name, in order.
std::map<std::string, platform::UUID> firstOfEachName(const std::vector<std::pair<std::string, platform::UUID>>& pairs);

/// SELECT count("uuid") of the rows whose "uuid" is the UUID's text.
std::int64_t keyCount(Connection& connection, std::string_view table, const platform::UUID& uuid);
/// DELETE of the rows whose "uuid" is the UUID's text.
void deleteKey(Connection& connection, std::string_view table, const platform::UUID& uuid);
/// The (name, UUID) pairs of the rows, in row order; rows whose key is no UUID or whose name
/// is NULL give none.
std::vector<std::pair<std::string, platform::UUID>> namePairs(Connection& connection, std::string_view table,
                                                              std::string_view nameColumn);
/// ALTER TABLE … ADD COLUMN with the given definition text (made of the table's own constants).
void addColumn(Connection& connection, std::string_view table, std::string_view column, std::string_view definition);

template <typename Table, typename ItemType> class InstrumentTable {
public:
    using Item = ItemType;
    using Connection = referencedatabase::Connection;
    InstrumentTable() = delete;

    static void dropTable(Connection& connection) { referencedatabase::table::dropTable(connection, Table::tableName); }

    /// Fails when the table exists.
    static void createTable(Connection& connection) {
        referencedatabase::convertingErrors([&] { referencedatabase::execute(connection, statements().create); });
    }

    static bool tableExists(Connection& connection) {
        return referencedatabase::table::tableExists(connection, Table::tableName);
    }

    static bool columnExists(const std::string& column, Connection& connection) {
        return referencedatabase::table::columnExists(connection, Table::tableName, column);
    }

    /// True when exactly one row holds the UUID's upper-case text.
    static bool contains(const platform::UUID& uuid, Connection& connection) {
        return keyCount(connection, Table::tableName, uuid) == 1;
    }

    static bool containsItem(const Item& item, Connection& connection) {
        return Table::contains(Table::uuidOf(item), connection);
    }

    /// Fails when the UUID has a row (primary key).
    static void insert(const Item& item, Connection& connection) {
        referencedatabase::convertingErrors([&] {
            Statement statement(connection, statements().insert);
            statement.bind(1, Table::uuidOf(item));
            Table::bindValues(statement, 2, item);
            statement.run();
        });
    }

    static bool update(const Item& item, Connection& connection) {
        return Table::update(item, Table::uuidOf(item), connection);
    }

    /// Rewrites the row of `uuid` with the item's values; true when exactly one row changed.
    static bool update(const Item& item, const platform::UUID& uuid, Connection& connection) {
        return referencedatabase::convertingErrors([&] {
            Statement statement(connection, statements().update);
            int next = 1;
            if constexpr (Table::updateSetsKey) statement.bind(next++, Table::uuidOf(item));
            next = Table::bindValues(statement, next, item);
            statement.bind(next, uuid);
            return statement.run() == 1;
        });
    }

    /// Deleting a UUID without a row changes nothing.
    static void delete_(const platform::UUID& uuid, Connection& connection) {
        deleteKey(connection, Table::tableName, uuid);
    }

    /// One DELETE per UUID, in list order; the first failure ends it.
    static void deleteUUIDs(const std::vector<platform::UUID>& uuids, Connection& connection) {
        for (const auto& uuid : uuids) Table::delete_(uuid, connection);
    }

    /// Every row, in the order SQLite returns them.
    static std::vector<Item> allItems(Connection& connection) { return select(connection, "", std::nullopt); }

    static std::optional<Item> item(const platform::UUID& uuid, Connection& connection) {
        auto found = select(connection, " WHERE (\"uuid\" = ?)", uuid.uuidString());
        if (found.empty()) return std::nullopt;
        return std::move(found.front());
    }

    /// One lookup per UUID in list order: UUIDs without a row are skipped, repeats repeated.
    static std::vector<Item> query(const std::vector<platform::UUID>& uuids, Connection& connection) {
        std::vector<Item> result;
        for (const auto& uuid : uuids)
            if (auto found = Table::item(uuid, connection)) result.push_back(std::move(*found));
        return result;
    }

    /// The rows whose name column equals the text exactly.
    static std::vector<Item> query(const std::string& text, Connection& connection) {
        if constexpr (Table::nameColumn.empty()) {
            Table::unsupported();
        } else {
            static const std::string where =
                " WHERE (? = " + referencedatabase::quoteIdentifier(Table::nameColumn) + ")";
            return select(connection, where, text);
        }
    }

    /// Name to UUID; the first row of each name wins.
    static std::map<std::string, platform::UUID> getNameDictionary(Connection& connection) {
        if constexpr (Table::nameColumn.empty()) {
            Table::unsupported();
        } else {
            return firstOfEachName(namePairs(connection, Table::tableName, Table::nameColumn));
        }
    }

protected:
    static const TableStatements& statements() {
        static const TableStatements made = makeStatements(Table::tableName, Table::columns, Table::updateSetsKey);
        return made;
    }

    /// Runs the SELECT of every column with the WHERE text and its one bound value, if any,
    /// and converts every row in order.
    template <typename Convert>
    static auto selectRows(Connection& connection, const std::string& where, const std::optional<std::string>& bound,
                           Convert&& convert) {
        return selectRowsBinding(connection, where, [&](Statement& statement) {
            if (bound) statement.bind(1, *bound);
        }, std::forward<Convert>(convert));
    }

    /// The same with the parameters bound by `bind`.
    template <typename Bind, typename Convert>
    static auto selectRowsBinding(Connection& connection, const std::string& where, Bind&& bind, Convert&& convert) {
        return referencedatabase::convertingErrors([&] {
            Statement statement(connection, statements().select + where);
            bind(statement);
            std::vector<decltype(convert(std::declval<const Row&>()))> result;
            while (statement.step()) result.push_back(convert(Row(statement, Table::tableName, Table::columns)));
            return result;
        });
    }

    static std::vector<Item> select(Connection& connection, const std::string& where,
                                    const std::optional<std::string>& bound) {
        return selectRows(connection, where, bound, [](const Row& row) { return Table::fromRow(row); });
    }
};

} // namespace instruments::detail
