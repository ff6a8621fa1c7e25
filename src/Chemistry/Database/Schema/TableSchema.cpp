/*
 * Builds the SQL of a table from its column description, reads result rows by column name and runs
 * the operations the tables share. The constructor joins created and added columns into one
 * vector; selectSQL names them in that order, and RowReader takes a column's position in it as the
 * result index, so both must keep using the same vector. Names are quoted into the text, while
 * values are bound. The owner-row operations depend on storedRevision, whose empty result means
 * that there is no row.
 */
#include "Chemistry/Database/Schema/TableSchema.hpp"

#include <algorithm>

#include "Chemistry/Info/ChemistryInfo.hpp"
#include "ReferenceDatabase/ReferenceDatabaseTable.hpp"

namespace chemistry::detail {

using referencedatabase::convertingErrors;
using referencedatabase::quoteIdentifier;
using referencedatabase::ReferenceDatabaseError;
using referencedatabase::Statement;

// RowReader::date reads "lastSaved" back from this text, so its form must stay one that
// databaseDate accepts.
std::string nowText() { return databaseDateText(platform::Date::now()); }

// ---- RowReader -----------------------------------------------------------------------------------

int RowReader::index(std::string_view column) const {
    // The position in the schema's column vector is the result index, since selectSQL lists the
    // same vector. With uuid, mass and specieUUID, "mass" gives 1. A statement with another select
    // list would yield the wrong columns.
    const auto& columns = schema_.columns();
    const auto found = std::find(columns.begin(), columns.end(), column);
    if (found == columns.end()) missing(column, "is no column of the table");
    return static_cast<int>(found - columns.begin());
}

void RowReader::missing(std::string_view column, std::string_view what) const {
    throw ReferenceDatabaseError::unknown("The column \"" + std::string(column) + "\" of \"" + schema_.table_ +
                                          "\" " + std::string(what) + ".");
}

bool RowReader::isNull(std::string_view column) const { return statement_.isNull(index(column)); }

std::string RowReader::text(std::string_view column) const {
    const int i = index(column);
    // NULL is refused before the value is fetched, so a missing value cannot pass for an empty
    // text.
    if (statement_.isNull(i)) missing(column, "holds NULL");
    return statement_.text(i);
}

std::optional<std::string> RowReader::optionalText(std::string_view column) const {
    const int i = index(column);
    if (statement_.isNull(i)) return std::nullopt;
    return statement_.text(i);
}

std::int64_t RowReader::integer(std::string_view column) const {
    const int i = index(column);
    if (statement_.isNull(i)) missing(column, "holds NULL");
    return statement_.int64(i);
}

// Going through integer makes NULL an error here and not false.
bool RowReader::boolean(std::string_view column) const { return integer(column) != 0; }

double RowReader::real(std::string_view column) const {
    const int i = index(column);
    if (statement_.isNull(i)) missing(column, "holds NULL");
    return statement_.real(i);
}

std::optional<double> RowReader::optionalReal(std::string_view column) const {
    const int i = index(column);
    if (statement_.isNull(i)) return std::nullopt;
    return statement_.real(i);
}

// A double that was widened from a float comes back as the same float.
float RowReader::float32(std::string_view column) const { return static_cast<float>(real(column)); }

platform::Date RowReader::date(std::string_view column) const {
    const auto stored = text(column);
    const auto parsed = databaseDate(stored);
    // NULL has already failed inside text with its own message; this one quotes the stored text
    // that did not parse.
    if (!parsed) missing(column, "holds the unreadable date text \"" + stored + "\"");
    return *parsed;
}

std::optional<platform::Date> RowReader::optionalDate(std::string_view column) const {
    // Only NULL gives none. An unreadable date text still throws, unlike optionalUUID, which
    // answers none for a bad text.
    if (isNull(column)) return std::nullopt;
    return date(column);
}

std::optional<platform::UUID> RowReader::key(std::string_view column) const {
    // A NULL key throws in text, but a text that is no UUID gives none, so that a row function can
    // leave out that row and go on.
    return keyUUID(text(column), schema_.table_, column);
}

std::optional<platform::UUID> RowReader::optionalUUID(std::string_view column) const {
    const auto stored = optionalText(column);
    if (!stored) return std::nullopt;
    return platform::UUID::fromString(*stored);
}

platform::Data RowReader::blob(std::string_view column) const {
    const int i = index(column);
    if (statement_.isNull(i)) missing(column, "holds NULL");
    return statement_.blob(i);
}

std::vector<double> RowReader::doubles(std::string_view column) const {
    // Unpacking the archive can throw platform::Error, hence the conversion around it. An archive
    // with a nil root is a failure because the column is required, whereas a stored empty list
    // passes and gives an empty vector.
    const auto list = convertingErrors([&] { return DoubleArray::fromColumnValue(blob(column)); });
    if (!list) missing(column, "holds no list of numbers");
    return list->array();
}

std::optional<UUIDArray> RowReader::uuidList(std::string_view column) const {
    // Tested first because blob throws on NULL.
    if (isNull(column)) return std::nullopt;
    return convertingErrors([&] { return UUIDArray::fromColumnValue(blob(column)); });
}

// ---- TableSchema ---------------------------------------------------------------------------------

TableSchema::TableSchema(std::string_view table, std::vector<ColumnDefinition> created,
                         std::vector<ColumnDefinition> added)
    : table_(table), created_(std::move(created)) {
    // Reads created_, as the parameter has been moved from. The names are views, so their text
    // must outlive the schema, as string literals do. Added columns enter columns_ only: createSQL
    // omits them but selectSQL names them, so reads need the add-column steps to have run.
    for (const auto& column : created_) columns_.push_back(column.name);
    for (const auto& column : added) columns_.push_back(column.name);
}

std::string TableSchema::quoted() const { return quoteIdentifier(table_); }

std::string TableSchema::createSQL() const {
    std::string sql = "CREATE TABLE " + quoted() + " (";
    for (std::size_t i = 0; i < created_.size(); ++i) {
        const auto& column = created_[i];
        if (i > 0) sql += ", ";
        sql += quoteIdentifier(column.name) + " " + std::string(column.type);
        // The first column is the key, the same one keyColumn answers. {"uuid", "TEXT"}, {"mass",
        // "REAL"}, {"specieUUID", "TEXT", true} becomes "uuid" TEXT PRIMARY KEY NOT NULL, "mass"
        // REAL NOT NULL, "specieUUID" TEXT.
        if (i == 0) sql += " PRIMARY KEY";
        if (!column.optional) sql += " NOT NULL";
    }
    return sql + ")";
}

std::string TableSchema::insertSQL(const std::vector<std::string_view>& columns) const {
    std::string names, marks;
    // Names and marks grow together, so the column at position i takes parameter i + 1: for
    // {"uuid", "mass"} the mass is bound as 2. The list must not be empty, or the statement is no
    // valid SQL.
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i > 0) {
            names += ", ";
            marks += ", ";
        }
        names += quoteIdentifier(columns[i]);
        marks += "?";
    }
    return "INSERT INTO " + quoted() + " (" + names + ") VALUES (" + marks + ")";
}

std::string TableSchema::updateSQL(const std::vector<std::string_view>& columns) const {
    std::string sql = "UPDATE " + quoted() + " SET ";
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i > 0) sql += ", ";
        sql += quoteIdentifier(columns[i]) + " = ?";
    }
    // The key's mark follows those of SET, so its parameter number is columns.size() + 1: 3 for
    // two columns. OwnerTable::update binds it by that rule.
    return sql + " WHERE (" + quoteIdentifier(keyColumn()) + " = ?)";
}

std::string TableSchema::selectSQL(std::string_view condition) const {
    std::string sql = "SELECT ";
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        if (i > 0) sql += ", ";
        sql += quoteIdentifier(columns_[i]);
    }
    sql += " FROM " + quoted();
    // The condition goes in as written, so it should carry quoted names and question marks, with
    // the values passed to rows for binding.
    if (!condition.empty()) sql += " WHERE (" + std::string(condition) + ")";
    return sql;
}

void TableSchema::createTable(Connection& connection) const { executeSchema(connection, createSQL()); }

void TableSchema::dropTable(Connection& connection) const {
    referencedatabase::table::dropTable(connection, table_);
}

bool TableSchema::tableExists(Connection& connection) const {
    return referencedatabase::table::tableExists(connection, table_);
}

bool TableSchema::columnExists(const std::string& column, Connection& connection) const {
    return referencedatabase::table::columnExists(connection, table_, column);
}

void TableSchema::addColumn(std::string_view definition, Connection& connection) const {
    // The definition is not quoted here, so it must bring its own quoted name and type. The name
    // should match one in the schema's added columns, or reads will not find it.
    executeSchema(connection, "ALTER TABLE " + quoted() + " ADD COLUMN " + std::string(definition));
}

bool TableSchema::contains(const platform::UUID& uuid, Connection& connection) const {
    return countIs1(keyColumn(), uuid.uuidString(), connection);
}

bool TableSchema::countIs1(std::string_view column, const std::string& value, Connection& connection) const {
    // The qualifier is needed: inside the member, a plain countIs1 would find the member itself
    // and not the free function.
    return detail::countIs1(connection, table_, column, value, keyColumn());
}

std::optional<std::int64_t> TableSchema::storedRevision(const platform::UUID& uuid, Connection& connection) const {
    return convertingErrors([&]() -> std::optional<std::int64_t> {
        Statement statement(connection, "SELECT \"revision\" FROM " + quoted() + " WHERE (" +
                                            quoteIdentifier(keyColumn()) + " = ?)");
        statement.bind(1, uuid);
        // No row is kept apart from a stored revision of 0, because callers use this result to
        // test whether the row exists.
        if (!statement.step()) return std::nullopt;
        return statement.int64(0);
    });
}

void TableSchema::deleteAll(const std::vector<platform::UUID>& uuids, Connection& connection) const {
    deleteRows(connection, table_, uuids, keyColumn());
}

TableSchema::Pairs TableSchema::keyedTexts(std::string_view column, Connection& connection) const {
    return convertingErrors([&] {
        Pairs result;
        Statement statement(connection, "SELECT " + quoteIdentifier(keyColumn()) + ", " + quoteIdentifier(column) +
                                            " FROM " + quoted());
        // The key is selected first but goes second in the pair. A key that is no UUID drops its
        // row without failing the call.
        while (statement.step())
            if (const auto uuid = keyUUID(statement.text(0), table_, keyColumn()))
                result.emplace_back(statement.text(1), *uuid);
        return result;
    });
}

TableSchema::Pairs TableSchema::catalogList(std::string_view nameColumn, Connection& connection) const {
    auto pairs = keyedTexts(nameColumn, connection);
    // Stability matters: names that compare equal keep their row order, which decides the winner
    // in nameDictionary.
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const auto& a, const auto& b) { return localizedCaseInsensitiveLess(a.first, b.first); });
    return pairs;
}

std::map<std::string, platform::UUID> TableSchema::nameDictionary(std::string_view nameColumn,
                                                                  Connection& connection) const {
    std::map<std::string, platform::UUID> result;
    // emplace leaves an existing entry alone, so the first of equal names stays. The map compares
    // exactly, though: sorted rows (Iron, A), (iron, B), (Iron, C) give Iron to A and iron to B.
    for (const auto& [name, uuid] : catalogList(nameColumn, connection)) result.emplace(name, uuid);
    return result;
}

std::map<platform::UUID, UUIDArray> TableSchema::childLists(std::string_view listColumn,
                                                            Connection& connection) const {
    return convertingErrors([&] {
        std::map<platform::UUID, UUIDArray> result;
        Statement statement(connection, "SELECT " + quoteIdentifier(keyColumn()) + ", " +
                                            quoteIdentifier(listColumn) + " FROM " + quoted());
        while (statement.step()) {
            const auto uuid = keyUUID(statement.text(0), table_, keyColumn());
            // A NULL list is skipped before its blob is touched, so such owners are absent from
            // the map, while an owner with a stored empty list is present.
            if (!uuid || statement.isNull(1)) continue;
            // A nil archive root skips the row, but a damaged blob throws and ends the whole call.
            // emplace keeps the first list of a repeated UUID.
            if (auto list = UUIDArray::fromColumnValue(statement.blob(1))) result.emplace(*uuid, std::move(*list));
        }
        return result;
    });
}

bool TableSchema::setChildList(std::string_view listColumn, const std::optional<UUIDArray>& list,
                               const platform::UUID& owner, Connection& connection) const {
    return convertingErrors([&] {
        // The savepoint joins reading the revision and writing its successor into one unit. It
        // lies inside convertingErrors, so an exception leaves the savepoint before it is
        // converted.
        return inSavepoint(connection, [&] {
            const auto stored = storedRevision(owner, connection);
            if (!stored) return false;
            // Worked out before the UPDATE is prepared, so a revision already at its largest value
            // throws with nothing written. A stored 4 is written as 5.
            const auto next = nextRevision(*stored);
            Statement statement(connection, "UPDATE " + quoted() +
                                                " SET \"build\" = ?, \"lastSaved\" = ?, \"revision\" = ?, " +
                                                quoteIdentifier(listColumn) + " = ? WHERE (" +
                                                quoteIdentifier(keyColumn()) + " = ?)");
            // An empty optional is bound as NULL and clears the column, whereas a list without
            // UUIDs is still stored as a blob.
            std::optional<platform::Data> blob;
            if (list) blob = list->columnValue();
            // The order must follow the question marks above: build, lastSaved, revision, list,
            // then the key in WHERE.
            statement.bindAll(ChemistryInfo::buildNumber(), nowText(), next, blob, owner);
            return statement.run() == 1;
        });
    });
}

} // namespace chemistry::detail
