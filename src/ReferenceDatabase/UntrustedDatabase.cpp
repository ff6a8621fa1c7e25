/*
 * Opens a SQLite file read-only under limits on file size, value size, rows and work, and compares
 * its schema with an expected one. openUntrustedConnection examines the path first, then builds
 * the restricted connection and runs an integrity check; checkUntrustedSchema takes that
 * connection and inspects its tables, indexes, columns and row counts. Both draw on one step
 * budget that lasts as long as the connection and is counted down by tick(). Failures while
 * reading pass through refusing(), which turns them into an UntrustedDatabaseError with a readable
 * reason.
 */
#include "ReferenceDatabase/UntrustedDatabase.hpp"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "ReferenceDatabase/ReferenceDatabaseError.hpp"
#include "ReferenceDatabase/Statement.hpp"

namespace referencedatabase {

namespace {

// The progress handler runs every this many virtual-machine steps.
constexpr int stepsPerTick = 1000;

/// A name from the file as it may be shown: printable ASCII kept, every other byte as \xNN, at
/// most 80 bytes of it.
std::string shown(const std::string& name) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    // The cut counts bytes, not characters, and non-ASCII characters appear as their UTF-8 bytes:
    // é is shown as \xc3\xa9.
    for (const char c : name.substr(0, 80)) {
        // Where char is signed, bytes from 0x80 up are negative and would index outside digits
        // after the shift.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7f) {
            text += c;
        } else {
            text += "\\x";
            text += digits[byte >> 4];
            text += digits[byte & 0x0f];
        }
    }
    if (name.size() > 80) text += "…";
    return "\"" + text + "\"";
}

// Reduces an error to its primary SQLite code, so that an extended code such as 267 counts as 11
// (SQLITE_CORRUPT). Errors without a SQLite code give SQLITE_OK, which untrustedReadFailure
// handles by its default case.
int sqliteCode(const std::exception& error) {
    if (const auto* e = dynamic_cast<const SQLiteResultError*>(&error)) return e->code() & 0xff;
    if (const auto* e = dynamic_cast<const ReferenceDatabaseError*>(&error))
        if (e->kind() == ReferenceDatabaseError::Kind::sqliteError) return e->code() & 0xff;
    return SQLITE_OK;
}

// Just the text is upper-cased, so the prefix must be given in upper case. Leading white space in
// the text is skipped.
bool startsWithCaseless(const std::string& text, std::string_view prefix) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    // i never exceeds text.size(), so the subtraction cannot wrap; the test also keeps text[i + k]
    // within the text.
    if (text.size() - i < prefix.size()) return false;
    for (std::size_t k = 0; k < prefix.size(); ++k)
        if (std::toupper(static_cast<unsigned char>(text[i + k])) != prefix[k]) return false;
    return true;
}

// Restricts the connection before it reads anything. SQLite writes the setting now in force into
// `now`, so an option that is accepted but not changed also counts as a failure. sqlite3_limit
// reports no error: a value above the library's compiled-in maximum is lowered to that maximum.
void configure(::sqlite3* db, const UntrustedLimits& limits) {
    const auto set = [db](int option, int value) {
        int now = -1;
        if (sqlite3_db_config(db, option, value, &now) != SQLITE_OK || now != value)
            throw UntrustedDatabaseError("the database connection could not be made safe to read it");
    };
    set(SQLITE_DBCONFIG_DEFENSIVE, 1);
    set(SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0);
    set(SQLITE_DBCONFIG_ENABLE_VIEW, 0);
    set(SQLITE_DBCONFIG_ENABLE_TRIGGER, 0);
    set(SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0);
    // Before the first statement, which reads the schema.
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, limits.maximumValueSize);
    // At most 1 MiB of SQL text: a value limit of 4 MiB gives 1,048,576 here, one of 64 KiB stays
    // 65,536.
    sqlite3_limit(db, SQLITE_LIMIT_SQL_LENGTH, std::min(limits.maximumValueSize, 1 << 20));
    sqlite3_limit(db, SQLITE_LIMIT_COLUMN, 200);
    sqlite3_limit(db, SQLITE_LIMIT_EXPR_DEPTH, 100);
    sqlite3_limit(db, SQLITE_LIMIT_COMPOUND_SELECT, 8);
    sqlite3_limit(db, SQLITE_LIMIT_VDBE_OP, 250'000);
    sqlite3_limit(db, SQLITE_LIMIT_FUNCTION_ARG, 8);
    // With no attached databases permitted, an ATTACH statement fails.
    sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 0);
    sqlite3_limit(db, SQLITE_LIMIT_LIKE_PATTERN_LENGTH, 1000);
    sqlite3_limit(db, SQLITE_LIMIT_TRIGGER_DEPTH, 1);
    sqlite3_limit(db, SQLITE_LIMIT_WORKER_THREADS, 0);
}

/// Runs `body`, turning every failure into an UntrustedDatabaseError with its reason.
template <class F> auto refusing(UntrustedConnection& connection, F&& body) -> decltype(body()) {
    // An UntrustedDatabaseError thrown by the body already has its final wording and passes
    // unchanged; other exceptions get theirs from untrustedReadFailure.
    try {
        return body();
    } catch (const UntrustedDatabaseError&) {
        throw;
    } catch (const std::exception& error) {
        throw UntrustedDatabaseError(untrustedReadFailure(connection, error));
    }
}

} // namespace

UntrustedConnection::UntrustedConnection(const std::string& path, const UntrustedLimits& limits)
    : Connection(path, SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX), limits_(limits),
      remainingTicks_(std::max<std::int64_t>(1, limits.maximumSteps / stepsPerTick)) {
    // The limits are in place before the constructor ends. If configure throws, the destructor
    // below does not run, and no handler has been registered yet that would need removing.
    configure(getHandle(), limits_);
    sqlite3_progress_handler(getHandle(), stepsPerTick, &UntrustedConnection::tick, this);
}

// The handler holds a pointer to this object, while the base class is destroyed after this body;
// removing it first keeps SQLite from calling tick() on a destroyed object.
UntrustedConnection::~UntrustedConnection() { sqlite3_progress_handler(getHandle(), 0, nullptr, nullptr); }

int UntrustedConnection::tick(void* self) {
    // Called under the connection's mutex: one statement at a time.
    auto& connection = *static_cast<UntrustedConnection*>(self);
    // A nonzero answer interrupts the running statement. A limit of 2,500 steps gives 2 ticks, so
    // the second call, after about 2,000 steps, stops it; a limit of 500 divides to 0 and is
    // raised to 1. The count is not refilled, so once it is used up later ticks interrupt their
    // statements too.
    return --connection.remainingTicks_ <= 0 ? 1 : 0;
}

std::string untrustedReadFailure(const UntrustedConnection& connection, const std::exception& error) {
    // Asked before the code, because a statement stopped by tick() reports a mere interruption
    // that says nothing of the limit.
    if (connection.budgetExhausted())
        return "reading it takes more work than the " + std::to_string(connection.limits().maximumSteps) +
               " steps allowed";
    switch (sqliteCode(error)) {
    case SQLITE_TOOBIG:
        return "it holds a value larger than the " + std::to_string(connection.limits().maximumValueSize) +
               " bytes allowed";
    case SQLITE_NOTADB: return "it is no SQLite database";
    case SQLITE_CORRUPT: return "it is damaged (" + std::string(error.what()) + ")";
    default: return error.what();
    }
}

std::shared_ptr<UntrustedConnection> openUntrustedConnection(const std::filesystem::path& path,
                                                              const UntrustedLimits& limits) {
    std::error_code failed;
    // The error_code overload does not throw. A missing file gives not_found, handled below with
    // its own message, and a link is judged by its target.
    const auto status = std::filesystem::status(path, failed);
    // A path ending in a separator has an empty filename: "data/refs/" falls back to the parent
    // path "data/refs" and shows "refs".
    const auto name = shown(path.filename().empty() ? path.parent_path().filename().string() : path.filename().string());
    if (status.type() == std::filesystem::file_type::directory)
        throw UntrustedDatabaseError(name + " is a folder, not a file");
    if (status.type() == std::filesystem::file_type::not_found)
        throw UntrustedDatabaseError("the file " + name + " does not exist");
    // Two cases meet here: `failed` is set when the status could not be read, and clear for things
    // such as pipes or devices.
    if (status.type() != std::filesystem::file_type::regular)
        throw UntrustedDatabaseError(failed ? "the file " + name + " cannot be reached: " + failed.message()
                                            : name + " is no regular file");
    const auto size = std::filesystem::file_size(path, failed);
    if (failed) throw UntrustedDatabaseError("its size cannot be read: " + failed.message());
    // Compared before SQLite opens the file; a file of exactly the maximum size passes.
    if (size > limits.maximumFileSize)
        throw UntrustedDatabaseError("it has " + std::to_string(size) + " bytes, more than the " +
                                     std::to_string(limits.maximumFileSize) + " allowed");
    std::shared_ptr<UntrustedConnection> connection;
    try {
        connection = std::make_shared<UntrustedConnection>(path.string(), limits);
    } catch (const UntrustedDatabaseError&) {
        throw;
    } catch (const SQLite::Exception& error) {
        // refusing() needs a finished connection, so failures of the constructor are translated
        // here.
        throw UntrustedDatabaseError("it cannot be opened: " + std::string(error.what()));
    }
    // SQLite reads a file's content when a statement first needs it, so a file that is no database
    // usually fails here rather than at opening.
    refusing(*connection, [&] {
        const ConnectionLock lock(*connection);
        execute(*connection, "PRAGMA query_only = ON");
        // With memory mapping off, a read error comes back as a result code instead of a signal to
        // the process.
        execute(*connection, "PRAGMA mmap_size = 0");
        // Must precede quick_check, so that its page reads already include the extra check of cell
        // sizes.
        execute(*connection, "PRAGMA cell_size_check = ON");
        // Gives the single row "ok" or one row for each problem found. The steps it takes come off
        // the same budget as later reads, so a large file leaves less for them.
        Statement check(*connection, "PRAGMA quick_check");
        std::string report;
        while (check.step()) {
            const std::string line = check.text(0);
            if (line != "ok") report += (report.empty() ? "" : "; ") + line;
        }
        if (!report.empty()) throw UntrustedDatabaseError("it is damaged: " + report.substr(0, 400));
    });
    return connection;
}

void checkUntrustedSchema(UntrustedConnection& connection, const ExpectedSchema& expected) {
    const auto& limits = connection.limits();
    refusing(connection, [&] {
        const ConnectionLock lock(connection);
        struct Entry {
            std::string type, name, table, sql;
        };
        // The entries are copied out first, so the schema statement is finished before further
        // statements run and the list can be gone through twice.
        std::vector<Entry> entries;
        {
            // The sql column is NULL for indexes SQLite makes itself, and text() reads that as an
            // empty string.
            Statement schema(connection, "SELECT type, name, tbl_name, sql FROM sqlite_master");
            while (schema.step()) entries.push_back({schema.text(0), schema.text(1), schema.text(2), schema.text(3)});
        }
        std::set<std::string> tables;
        for (const auto& entry : entries) {
            if (entry.type == "view") throw UntrustedDatabaseError("it holds the view " + shown(entry.name));
            if (entry.type == "trigger") throw UntrustedDatabaseError("it holds the trigger " + shown(entry.name));
            if (entry.type == "table") {
                // SQLite's own tables for AUTOINCREMENT and ANALYZE. They are not added to
                // `tables`, so their columns and rows are not examined below.
                if (entry.name == "sqlite_sequence" || entry.name == "sqlite_stat1") continue;
                // sqlite_master lists virtual tables with type "table" too; the start of their SQL
                // text tells them apart.
                if (startsWithCaseless(entry.sql, "CREATE VIRTUAL TABLE"))
                    throw UntrustedDatabaseError("it holds the virtual table " + shown(entry.name));
                if (!expected.requiredTables.contains(entry.name) && !expected.permittedTables.contains(entry.name))
                    throw UntrustedDatabaseError("it holds the table " + shown(entry.name) +
                                                 ", which is no table of a reference database");
                tables.insert(entry.name);
            } else if (entry.type != "index") {
                throw UntrustedDatabaseError("it holds the schema entry " + shown(entry.name) + " of type " +
                                             shown(entry.type));
            }
        }
        // A second pass, because whether an index belongs to an accepted table is known only once
        // the whole list has been read.
        for (const auto& entry : entries)
            if (entry.type == "index" && !tables.contains(entry.table))
                throw UntrustedDatabaseError("it holds the index " + shown(entry.name) + " of the table " +
                                             shown(entry.table));
        for (const auto& [table, columns] : expected.requiredTables)
            if (!tables.contains(table)) throw UntrustedDatabaseError("it lacks the table " + shown(table));

        for (const auto& table : tables) {
            std::set<std::string> present;
            // table_xinfo also lists hidden and generated columns, which table_info leaves out.
            // The table name is a parameter, so the SQL text stays the same and the next table can
            // reuse the cached statement.
            Statement info(connection, "SELECT name, hidden FROM pragma_table_xinfo(?)");
            info.bind(1, table);
            while (info.step()) {
                // Ordinary columns have 0 here; generated ones have 2 (virtual) or 3 (stored).
                if (info.int64(1) != 0)
                    throw UntrustedDatabaseError("the table " + shown(table) + " has the generated column " +
                                                 shown(info.text(0)));
                present.insert(info.text(0));
            }
            // Tables that are merely permitted have no column list to meet, and extra columns in a
            // required table are accepted.
            if (const auto required = expected.requiredTables.find(table); required != expected.requiredTables.end())
                for (const auto& column : required->second)
                    if (!present.contains(column))
                        throw UntrustedDatabaseError("the table " + shown(table) + " lacks the column " +
                                                     shown(column));
            // The inner LIMIT ends the scan one row past the maximum: with 1,000 rows allowed it
            // counts to 1,001 at most, enough to tell a full table from one that is too long.
            Statement count(connection, "SELECT count(*) FROM (SELECT 1 FROM " + quoteIdentifier(table) +
                                            " LIMIT " + std::to_string(limits.maximumRows + 1) + ")");
            if (count.scalarInt64().value_or(0) > limits.maximumRows)
                throw UntrustedDatabaseError("the table " + shown(table) + " has more than the " +
                                             std::to_string(limits.maximumRows) + " rows allowed");
        }
    });
}

} // namespace referencedatabase
