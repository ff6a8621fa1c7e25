/*
 * Remembers what the program itself put into the line type, cluster type and catalog tables, so
 * that later changes by the user can be recognised. A row's content is reduced to a SHA-256 digest
 * and stored with its flags in the table "InstalledContent"; comparing the stored digest with a
 * fresh one tells whether the row is still as recorded. Flags are compared separately, and for
 * catalogs the record holds a member list in place of a digest. createTable() must have run before
 * something is recorded, while the reading functions accept a database without the table.
 * ProgramWrite brackets a write so that the record follows it.
 */
#include "Velorametrics/Core/Application/InstalledContent.hpp"

#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <vector>

#include "Chemistry/Database/LineTypes/LineTypeTable.hpp"
#include "Chemistry/Database/Schema/ArrayColumns.hpp"
#include "Chemistry/Database/ReferenceDatabaseSetUp.hpp"
#include "Platform/Digest/SHA256.hpp"
#include "ReferenceDatabase/ReferenceDatabaseError.hpp"
#include "ReferenceDatabase/Statement.hpp"
#include "Velorametrics/Core/Application/AppDatabase.hpp"
#include "Velorametrics/Core/Application/LayoutDatabase.hpp"

namespace velorametrics {

using referencedatabase::Connection;
using referencedatabase::Statement;

namespace {

/// The line type columns that earlier builds digested (all there were then). Their recorded
/// digests stay valid only while these are hashed as they were: whatever they hold but NULL. A
/// column that a field added since brings is left out while it holds a new line type's value,
/// so that a row keeps its recorded digest until the column holds a value of its own.
const std::set<std::string>& lineTypeColumnsDigestedFromTheStart() {
    // Membership decides how a default value is treated: a listed column is hashed even then, an
    // unlisted one is skipped. Moving a name in or out would change the digest of rows that hold
    // the default, and they would look as if the user had edited them.
    static const std::set<std::string> columns{
        "alternativeNames", "alternatives", "boilingPoint", "brinellHardness0", "brinellHardness1", "bulkModulus",
        "canTrigger", "clusterIonLength", "clusterIonTypeUUID", "clusterIonUUID", "clusterLength", "cristalStructure",
        "degreeOfIonisation", "density", "descriptiveName", "descriptiveString", "heatCapacity", "inChI", "ionType",
        "isotopologue", "iuapacName", "lineName", "magneticOrdering", "mainIsotopologue", "mass", "massRange0",
        "massRange1", "massRange2", "meltingPoint", "mohsHardness", "molecule", "moleculeCategory", "note",
        "orderedChemicalFormula", "poissonRatio", "privateAccess", "pubChem", "resistivity", "shearModulus",
        "shortName", "smiles", "source", "speedOfSound", "susceptibility", "unknownStructure", "vickersHardness0",
        "vickersHardness1", "weight", "youngModulus"};
    return columns;
}

/// What each column of `columns` holds in the row of a new line type, as its SQL literal.
std::map<std::string, std::string> newLineTypeValues(const std::vector<std::string>& columns) {
    // Returning early avoids setting up a scratch database when there is nothing to look up.
    if (columns.empty()) return {};
    LayoutDatabase scratch;
    chemistry::prepareReferenceDatabase(scratch);
    auto& c = *scratch.database();
    const chemistry::LineType initial;
    // A default line type is stored through the regular table code and read back, so the values
    // have the form that SQLite gives them in real rows and need not be repeated by hand here.
    chemistry::LineTypeTable::insert(initial, c);
    std::string sql = "SELECT 1";
    // quote() turns a value of whatever storage class into a literal that can be compared as text,
    // and it keeps the number 1 apart from the text '1'. The leading "SELECT 1" lets each column
    // be appended with a comma, which puts column i at result i + 1.
    for (const auto& column : columns) sql += ", quote(" + referencedatabase::quoteIdentifier(column) + ")";
    Statement row(c, sql + " FROM \"LineType\" WHERE \"uuid\" = ?");
    row.bind(1, initial.uuid);
    std::map<std::string, std::string> values;
    if (row.step())
        for (std::size_t i = 0; i < columns.size(); ++i) values[columns[i]] = row.text(static_cast<int>(i + 1));
    return values;
}

/// The line type digest: the columns of every stored field but those that are no content
/// (`lineTypeColumnsNotContent`), sorted by name.
InstalledContent::DigestLayout lineTypeLayout() {
    InstalledContent::DigestLayout layout;
    // The set removes duplicates and sorts the names. The order is part of the digest, because the
    // columns are hashed one after another.
    std::set<std::string> columns;
    for (std::size_t field = 0; field < chemistry::lineTypeFieldCount; ++field)
        for (const auto& column : chemistry::LineTypeTable::fieldColumns(chemistry::LineTypeField(field)))
            if (!InstalledContent::lineTypeColumnsNotContent().contains(column)) columns.insert(column);
    layout.columns.assign(columns.begin(), columns.end());
    // Columns that are not on the fixed list get their default looked up, and digest() skips them
    // while they hold it. A field added later therefore leaves existing digests valid.
    std::vector<std::string> later;
    for (const auto& column : layout.columns)
        if (!lineTypeColumnsDigestedFromTheStart().contains(column)) later.push_back(column);
    layout.leftOutWhile = newLineTypeValues(later);
    return layout;
}

std::string quoted(const std::string& name) { return referencedatabase::quoteIdentifier(name); }

std::set<std::string> presentColumns(std::string_view table, Connection& connection) {
    std::set<std::string> present;
    Statement info(connection, "SELECT name FROM pragma_table_info(?)");
    info.bind(1, std::string(table));
    while (info.step()) present.insert(info.text(0));
    return present;
}

bool recordTableExists(Connection& connection) {
    Statement exists(connection, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?");
    exists.bind(1, std::string(InstalledContent::tableName));
    return exists.scalarInt64().value_or(0) != 0;
}

/// Flags in the record's text form: "name=value" joined by ";".
using Flags = InstalledContent::Flags;

// A row with isDefault 1 and isMainIsotopologue NULL is written with the parts "isDefault=1" and
// "isMainIsotopologue=NULL". Nothing is escaped, so a value must not contain ";" and a name
// neither ";" nor "=".
std::string flagsText(const Flags& flags) {
    std::string text;
    for (const auto& [name, value] : flags) text += (text.empty() ? "" : ";") + name + "=" + value;
    return text;
}

Flags parseFlags(const std::string& text) {
    Flags flags;
    std::size_t start = 0;
    while (start < text.size()) {
        // For the last entry find() gives npos, and the minimum turns that into the text's size.
        // The next start then lies past the end and the loop stops; npos + 1 would wrap round to 0
        // and begin again.
        const auto end = std::min(text.find(';', start), text.size());
        const auto entry = text.substr(start, end - start);
        // An entry without "=" is skipped: "isDefault=1;x" gives the single flag isDefault with
        // the value 1.
        if (const auto equals = entry.find('='); equals != std::string::npos)
            flags[entry.substr(0, equals)] = entry.substr(equals + 1);
        start = end + 1;
    }
    return flags;
}

void feed(platform::SHA256& hash, std::string_view bytes) {
    // The length goes in ahead of the bytes so that neighbouring pieces cannot run together: "ab"
    // then "c" hashes differently from "a" then "bc". It is widened to 64 bits so that the digest
    // does not depend on the size of size_t.
    const auto size = static_cast<std::uint64_t>(bytes.size());
    hash.update(std::string_view(reinterpret_cast<const char*>(&size), sizeof size));
    hash.update(bytes);
}

} // namespace

const std::vector<std::string>& InstalledContent::flagColumns(std::string_view table) {
    static const std::vector<std::string> lineTypes{"isDefault", "isMainIsotopologue"};
    static const std::vector<std::string> clusterTypes{"isDefault"};
    // A name other than lineTypes gets the cluster type list, so this must not be taken as a test
    // for a known table.
    return table == InstalledContent::lineTypes ? lineTypes : clusterTypes;
}

bool InstalledContent::exists(Connection& connection) {
    return referencedatabase::convertingErrors([&] { return recordTableExists(connection); });
}

void InstalledContent::createTable(Connection& connection) {
    referencedatabase::convertingErrors([&] {
        // The primary key allows one record per table and row, and record() relies on it to
        // replace an earlier record instead of adding a second.
        referencedatabase::execute(connection, "CREATE TABLE IF NOT EXISTS \"InstalledContent\" (\"tableName\" TEXT "
                                               "NOT NULL, \"uuid\" TEXT NOT NULL, \"digest\" TEXT NOT NULL, "
                                               "\"flags\" TEXT, PRIMARY KEY (\"tableName\", \"uuid\"))");
        // A record of an earlier build holds no flags: they read as unknown, so the program's.
        if (!presentColumns(tableName, connection).contains("flags"))
            referencedatabase::execute(connection, "ALTER TABLE \"InstalledContent\" ADD COLUMN \"flags\" TEXT");
    });
}

const std::set<std::string>& InstalledContent::lineTypeColumnsNotContent() {
    static const std::set<std::string> columns = [] {
        std::set<std::string> names{"chemicalFormula", "clusterIon"};
        // The flags are kept out of the digest because they are recorded beside it. Switching a
        // flag thus leaves the row's content unchanged, and usersFlags() reports the switch by
        // itself.
        for (const auto& flag : flagColumns(lineTypes)) names.insert(flag);
        return names;
    }();
    return columns;
}

const InstalledContent::DigestLayout& InstalledContent::digestLayout(std::string_view table) {
    // The line type layout opens a scratch database, so it is built once, on the first call for
    // either table, and shared afterwards.
    static const DigestLayout lineTypeColumns = lineTypeLayout();
    // This list is written in sorted order by hand, to match the other layout. With no defaults
    // given, each value but NULL is hashed; a change of names or order here would invalidate
    // recorded cluster type digests.
    static const DigestLayout clusterTypeColumns{
        {"cluster", "clusterName", "color", "group", "ion", "molecule", "privateAccess"}, {}};
    return table == lineTypes ? lineTypeColumns : clusterTypeColumns;
}

std::optional<std::string> InstalledContent::digest(std::string_view table, const platform::UUID& uuid,
                                                    Connection& connection) {
    return digest(table, uuid, digestLayout(table), connection);
}

std::optional<std::string> InstalledContent::digest(std::string_view table, const platform::UUID& uuid,
                                                    const DigestLayout& layout, Connection& connection) {
    return referencedatabase::convertingErrors([&]() -> std::optional<std::string> {
        // Columns the table does not have are left out of the statement, so a database with an
        // older schema can still be digested.
        const auto present = presentColumns(table, connection);
        std::vector<std::string> columns;
        std::string sql = "SELECT 1";
        for (const auto& column : layout.columns)
            if (present.contains(column)) {
                columns.push_back(column);
                // Three results are read per column: its storage class, the value itself and its
                // literal for the comparison with the default.
                sql += ", typeof(" + quoted(column) + "), " + quoted(column) + ", quote(" + quoted(column) + ")";
            }
        sql += " FROM " + quoted(std::string(table)) + " WHERE \"uuid\" = ? LIMIT 1";
        Statement row(connection, sql);
        row.bind(1, uuid);
        // No row means no digest. That differs from a row whose columns are all NULL, which gets
        // the digest of empty input.
        if (!row.step()) return std::nullopt;
        platform::SHA256 hash;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            // Result 0 is the constant 1, so column 0 occupies results 1 to 3 and column 1 results
            // 4 to 6. "at" is the type, at + 1 the value and at + 2 the literal.
            const int at = static_cast<int>(1 + 3 * i);
            const std::string type = row.text(at);
            // An absent value and a missing column read alike.
            if (type == "null") continue;
            // The default is compared as a literal, the same form in which newLineTypeValues()
            // stored it. Once the column holds something else it enters the hash and the digest
            // changes.
            if (const auto initial = layout.leftOutWhile.find(columns[i]);
                initial != layout.leftOutWhile.end() && initial->second == row.text(at + 2))
                continue;
            // The name and the type are hashed with the value, so the same value in another
            // column, or the text '1' in place of the number 1, gives a different digest.
            feed(hash, columns[i]);
            feed(hash, type);
            if (type == "integer") {
                const auto value = row.int64(at + 1);
                feed(hash, std::string_view(reinterpret_cast<const char*>(&value), sizeof value));
            } else if (type == "real") {
                const double value = row.real(at + 1);
                std::uint64_t bits = 0;
                // The bit pattern is hashed and not a printed number, which avoids rounding in the
                // text form. memcpy is the well-defined way to read those bits.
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

std::optional<InstalledContent::Flags> InstalledContent::flags(std::string_view table, const platform::UUID& uuid,
                                                                 Connection& connection) {
    return referencedatabase::convertingErrors([&]() -> std::optional<Flags> {
        const auto present = presentColumns(table, connection);
        std::vector<std::string> columns;
        std::string sql = "SELECT 1";
        // The values are kept as SQL literals, so NULL becomes the text "NULL" and can be recorded
        // like a number. A flag column the table lacks is missing from the result, which callers
        // treat as unknown.
        for (const auto& column : flagColumns(table))
            if (present.contains(column)) {
                columns.push_back(column);
                sql += ", quote(" + quoted(column) + ")";
            }
        sql += " FROM " + quoted(std::string(table)) + " WHERE \"uuid\" = ? LIMIT 1";
        Statement row(connection, sql);
        row.bind(1, uuid);
        if (!row.step()) return std::nullopt;
        Flags result;
        for (std::size_t i = 0; i < columns.size(); ++i) result[columns[i]] = row.text(static_cast<int>(i + 1));
        return result;
    });
}

std::optional<std::string> InstalledContent::recorded(std::string_view table, const platform::UUID& uuid,
                                                      Connection& connection) {
    return referencedatabase::convertingErrors([&]() -> std::optional<std::string> {
        // A database without the record table gives the same answer as an unrecorded row, so
        // callers need not test for the table first.
        if (!recordTableExists(connection)) return std::nullopt;
        Statement statement(connection, "SELECT \"digest\" FROM \"InstalledContent\" WHERE \"tableName\" = ? AND "
                                        "\"uuid\" = ? LIMIT 1");
        statement.bindAll(std::string(table), uuid);
        if (!statement.step()) return std::nullopt;
        return statement.text(0);
    });
}

std::optional<InstalledContent::Flags> InstalledContent::recordedFlags(std::string_view table,
                                                                         const platform::UUID& uuid,
                                                                         Connection& connection) {
    return referencedatabase::convertingErrors([&]() -> std::optional<Flags> {
        // Unknown flags give no value: the column may be absent, or it may be NULL in the record.
        // An empty text, in contrast, gives an empty set of flags.
        if (!recordTableExists(connection) || !presentColumns(tableName, connection).contains("flags"))
            return std::nullopt;
        Statement statement(connection, "SELECT \"flags\" FROM \"InstalledContent\" WHERE \"tableName\" = ? AND "
                                        "\"uuid\" = ? AND \"flags\" IS NOT NULL LIMIT 1");
        statement.bindAll(std::string(table), uuid);
        if (!statement.step()) return std::nullopt;
        return parseFlags(statement.text(0));
    });
}

void InstalledContent::record(std::string_view table, const platform::UUID& uuid, const std::string& digest,
                              const std::optional<Flags>& flags, Connection& connection) {
    referencedatabase::convertingErrors([&] {
        // The replacement covers the whole record, so passing no flags also clears flags that were
        // stored before. The table must already exist; it is not created here.
        Statement write(connection, "INSERT OR REPLACE INTO \"InstalledContent\" (\"tableName\", \"uuid\", "
                                    "\"digest\", \"flags\") VALUES (?, ?, ?, ?)");
        write.bindAll(std::string(table), uuid, digest);
        if (flags)
            write.bind(4, flagsText(*flags));
        else
            write.bindNull(4);
        write.run();
    });
}

void InstalledContent::forget(std::string_view table, const platform::UUID& uuid, Connection& connection) {
    referencedatabase::convertingErrors([&] {
        if (!recordTableExists(connection)) return;
        Statement remove(connection, "DELETE FROM \"InstalledContent\" WHERE \"tableName\" = ? AND \"uuid\" = ?");
        remove.bindAll(std::string(table), uuid);
        remove.run();
    });
}

void InstalledContent::recordStored(std::string_view table, const platform::UUID& uuid, Connection& connection) {
    const auto content = digest(table, uuid, connection);
    // A row that is gone takes its record with it, so that no stale digest is left to be compared
    // with a later row of the same UUID.
    if (!content) return forget(table, uuid, connection);
    record(table, uuid, *content, flags(table, uuid, connection), connection);
}

InstalledContent::Flags InstalledContent::usersFlags(std::string_view table, const platform::UUID& uuid,
                                                     Connection& connection) {
    Flags changed;
    const auto recordedValues = recordedFlags(table, uuid, connection);
    const auto current = flags(table, uuid, connection);
    // Without both sides nothing can be compared, and the flags count as unchanged by the user.
    if (!recordedValues || !current) return changed;
    for (const auto& [name, value] : *current) {
        const auto was = recordedValues->find(name);
        // With isDefault recorded as 1 and now 0, the result is isDefault with the value 0, the
        // user's current choice. A flag missing from the record is not counted as changed.
        if (was != recordedValues->end() && was->second != value) changed[name] = value;
    }
    return changed;
}

void InstalledContent::restoreFlags(std::string_view table, const platform::UUID& uuid, const Flags& values,
                                    Connection& connection) {
    const auto& known = flagColumns(table);
    referencedatabase::convertingErrors([&] {
        for (const auto& [name, value] : values) {
            // The name becomes part of the SQL text, where it cannot be bound as a parameter, so
            // names outside the table's flag list are skipped.
            if (std::find(known.begin(), known.end(), name) == known.end()) continue;
            Statement write(connection, "UPDATE " + quoted(std::string(table)) + " SET " + quoted(name) +
                                            " = ? WHERE \"uuid\" = ?");
            // The values are the integer literals (or NULL) that `flags` read.
            if (value == "NULL" || value.empty())
                write.bindNull(1);
            else
                write.bind(1, static_cast<std::int64_t>(std::strtoll(value.c_str(), nullptr, 10)));
            write.bind(2, uuid);
            write.run();
        }
    });
}

InstalledContent::ProgramWrite::ProgramWrite(std::string_view table, const platform::UUID& uuid,
                                             Connection& connection)
    : table_(table), uuid_(uuid), connection_(connection) {
    // The state is taken before the program changes the row, so the object must be made ahead of
    // the write and done() called after it. An unrecorded row needs no more reading, since done()
    // leaves it unrecorded.
    recorded_ = InstalledContent::recorded(table_, uuid_, connection_);
    if (!recorded_) return;
    // True when the row still matches its record, so the coming change can be credited to the
    // program. A row that is gone has no digest and does not match.
    held_ = recorded_ == digest(table_, uuid_, connection_);
    flagsBefore_ = flags(table_, uuid_, connection_);
    recordedFlags_ = recordedFlags(table_, uuid_, connection_);
}

void InstalledContent::ProgramWrite::done() {
    if (!recorded_) return;
    // The content stays the program's when it was; a row the user changed stays the user's.
    const auto content = held_ ? digest(table_, uuid_, connection_) : recorded_;
    // The content can be missing only when the row matched before and the write deleted it, since
    // otherwise the recorded digest is used.
    if (!content) return forget(table_, uuid_, connection_);
    // A flag the user had changed stays the user's; the others are as the program wrote them.
    auto written = flags(table_, uuid_, connection_);
    if (written && recordedFlags_ && flagsBefore_)
        for (auto& [name, value] : *written) {
            const auto was = recordedFlags_->find(name);
            const auto before = flagsBefore_->find(name);
            if (was != recordedFlags_->end() && before != flagsBefore_->end() && was->second != before->second)
                value = was->second;
        }
    // When the content was the user's, the recorded flags are also written back unchanged, along
    // with the old digest.
    record(table_, uuid_, *content, held_ ? written : recordedFlags_, connection_);
}

void InstalledContent::recordAll(Connection& connection) {
    createTable(connection);
    for (const auto table : {lineTypes, clusterTypes}) {
        // The UUIDs are collected first, so that the query is finished before recordStored()
        // starts writing on the same connection. Texts that are no UUID are skipped.
        std::vector<platform::UUID> uuids;
        referencedatabase::convertingErrors([&] {
            Statement all(connection, "SELECT DISTINCT \"uuid\" FROM " + quoted(std::string(table)));
            while (all.step())
                if (const auto uuid = platform::UUID::fromString(all.text(0))) uuids.push_back(*uuid);
        });
        for (const auto& uuid : uuids) recordStored(table, uuid, connection);
    }
    // Catalogs are recorded by their members and not by a digest, so that a later comparison can
    // tell which members were taken out. The pairs name the list column belonging to each catalog
    // table.
    for (const auto& [table, column] : {std::pair{lineCatalogs, "lineTypes"}, std::pair{clusterCatalogs, "clusterTypes"}}) {
        std::vector<std::pair<platform::UUID, std::vector<platform::UUID>>> lists;
        referencedatabase::convertingErrors([&] {
            Statement all(connection, "SELECT \"uuid\", " + quoted(column) + " FROM " + quoted(std::string(table)) +
                                          " WHERE \"isDefault\" != 0");
            while (all.step()) {
                const auto uuid = platform::UUID::fromString(all.text(0));
                // A catalog without a list, or with one that cannot be decoded, gets no record,
                // which is different from a record of an empty list.
                if (!uuid || all.isNull(1)) continue;
                if (const auto list = chemistry::UUIDArray::fromColumnValue(all.blob(1)))
                    lists.emplace_back(*uuid, list->uuids());
            }
        });
        for (const auto& [uuid, members] : lists) recordMembers(table, uuid, members, connection);
    }
}

std::optional<std::vector<platform::UUID>> InstalledContent::recordedMembers(std::string_view table,
                                                                             const platform::UUID& catalog,
                                                                             Connection& connection) {
    // For catalogs the digest column holds the member UUIDs separated by spaces. An unrecorded
    // catalog gives no value, while an empty text gives an empty list, so the two cases stay
    // apart.
    const auto text = recorded(table, catalog, connection);
    if (!text) return std::nullopt;
    std::vector<platform::UUID> members;
    std::size_t start = 0;
    while (start < text->size()) {
        const auto end = std::min(text->find(' ', start), text->size());
        // A piece that is no UUID is passed over, and the remaining members are still returned in
        // their recorded order.
        if (const auto uuid = platform::UUID::fromString(text->substr(start, end - start))) members.push_back(*uuid);
        start = end + 1;
    }
    return members;
}

void InstalledContent::recordMembers(std::string_view table, const platform::UUID& catalog,
                                     const std::vector<platform::UUID>& members, Connection& connection) {
    std::string text;
    // Two members A and B are stored as "A B", in the order given. Such a record is to be read
    // with recordedMembers(); it is no digest, so holdsRecorded() does not apply to it.
    for (const auto& uuid : members) text += (text.empty() ? "" : " ") + uuid.uuidString();
    record(table, catalog, text, std::nullopt, connection);
}

bool InstalledContent::holdsRecorded(std::string_view table, const platform::UUID& uuid, Connection& connection) {
    const auto record = recorded(table, uuid, connection);
    // An unrecorded row gives false, and so does a recorded row that has been deleted, because a
    // digest never equals an empty optional. Flags play no part: a row with a switched flag still
    // holds its recorded content.
    return record && record == digest(table, uuid, connection);
}

} // namespace velorametrics
