/*
 * Wraps one compiled SQLite statement from preparation to its return to the connection's cache. A
 * caller binds values, steps through rows and reads columns, and needs reset() before running the
 * same object again. hasRow_ and done_ record where the last step ended, and the column readers
 * and step() check them before calling SQLite. Failed result codes end in fail(), which throws
 * with the SQL text attached.
 */
#include "ReferenceDatabase/Statement.hpp"

#include <utility>

#include <sqlite3.h>

namespace referencedatabase {

Statement::Statement(Connection& connection, std::string sql) : connection_(&connection), sql_(std::move(sql)) {
    statement_ = connection.statements().take(sql_);
    if (statement_) return;
    // Kept across many runs: SQLite may then place it where it suits long-lived statements.
    const int code = sqlite3_prepare_v3(connection.getHandle(), sql_.c_str(), static_cast<int>(sql_.size()) + 1,
                                        SQLITE_PREPARE_PERSISTENT, &statement_, nullptr);
    if (code != SQLITE_OK) {
        // A constructor that throws gets no destructor call, so the handle is dealt with here;
        // finalising null does nothing.
        sqlite3_finalize(statement_);
        statement_ = nullptr;
        fail(code);
    }
}

Statement::~Statement() {
    // A moved-from statement holds null, so just the last owner hands the handle back.
    if (statement_) connection_->statements().giveBack(std::move(sql_), statement_);
}

Statement::Statement(Statement&& other) noexcept
    : connection_(other.connection_),
      sql_(std::move(other.sql_)),
      statement_(std::exchange(other.statement_, nullptr)),
      hasRow_(other.hasRow_),
      done_(other.done_) {}

// The low byte of an extended code is its primary code: 2067 (unique constraint) & 0xFF gives 19
// (constraint). If the connection reports another code, the generic text for this code is used and
// the system error is 0.
void Statement::fail(int code) const {
    ::sqlite3* handle = connection_->getHandle();
    // The connection's message describes this failure only when its code is this failure's.
    const bool described = sqlite3_errcode(handle) == (code & 0xFF);
    throw SQLiteResultError(described ? sqlite3_errmsg(handle) : sqlite3_errstr(code),
                            described ? sqlite3_extended_errcode(handle) : code, sql_,
                            described ? sqlite3_system_errno(handle) : 0);
}

void Statement::check(int code) const {
    if (code != SQLITE_OK) fail(code);
}

// SQLite leaves the result of reading a column undefined without a current row or with a bad
// index, so both are refused first. Column indices start at 0, unlike parameter indices.
void Statement::checkColumn(int column) const {
    if (!hasRow_)
        throw SQLiteResultError("No row to get a column from. executeStep() was not called, or returned false.",
                                SQLITE_MISUSE, sql_);
    if (column < 0 || column >= sqlite3_column_count(statement_))
        throw SQLiteResultError("Column index out of range.", SQLITE_RANGE, sql_);
}

Statement& Statement::bind(int index, std::int64_t value) {
    check(sqlite3_bind_int64(statement_, index, value));
    return *this;
}
Statement& Statement::bind(int index, double value) {
    check(sqlite3_bind_double(statement_, index, value));
    return *this;
}
Statement& Statement::bind(int index, const std::string& value) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so the temporary strings built
    // by the string_view and UUID overloads may end right afterwards.
    check(sqlite3_bind_text(statement_, index, value.c_str(), static_cast<int>(value.size()), SQLITE_TRANSIENT));
    return *this;
}
Statement& Statement::bind(int index, const platform::Data& value) {
    check(sqlite3_bind_blob(statement_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT));
    return *this;
}
Statement& Statement::bindNull(int index) {
    check(sqlite3_bind_null(statement_, index));
    return *this;
}

bool Statement::step() {
    // SQLite would restart a finished statement on the next step; throwing keeps a second run()
    // without reset() from repeating an INSERT.
    if (done_) throw SQLiteResultError("Statement needs to be reset", SQLITE_MISUSE, sql_);
    const int code = sqlite3_step(statement_);
    hasRow_ = code == SQLITE_ROW;
    if (code == SQLITE_ROW) return true;
    if (code == SQLITE_DONE) {
        done_ = true;
        return false;
    }
    fail(code);
}

int Statement::run() {
    step();
    // SQLite keeps the count of the last INSERT, UPDATE or DELETE, so after other commands, such
    // as SAVEPOINT, this number is an older one.
    return sqlite3_changes(connection_->getHandle());
}

void Statement::reset() {
    hasRow_ = false;
    done_ = false;
    check(sqlite3_reset(statement_));
    // sqlite3_reset leaves bindings in place. Once cleared, a parameter that is not bound again
    // reads as NULL instead of the previous run's value.
    check(sqlite3_clear_bindings(statement_));
}

int Statement::columnCount() const noexcept { return sqlite3_column_count(statement_); }

bool Statement::isNull(int column) const {
    checkColumn(column);
    return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}
std::int64_t Statement::int64(int column) const {
    checkColumn(column);
    // SQLite converts as it reads, and NULL becomes 0; call isNull() first where the difference
    // matters.
    return sqlite3_column_int64(statement_, column);
}
double Statement::real(int column) const {
    checkColumn(column);
    return sqlite3_column_double(statement_, column);
}
std::string Statement::text(int column) const {
    checkColumn(column);
    // The bytes as stored (numbers as their text), embedded zero bytes included.
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement_, column));
    // Asked after sqlite3_column_blob, which may first convert a number to text, so the size fits
    // those bytes. NULL and a zero-length blob both give a null pointer and read as an empty
    // string.
    const int size = sqlite3_column_bytes(statement_, column);
    return bytes ? std::string(bytes, static_cast<std::size_t>(size)) : std::string();
}
platform::Data Statement::blob(int column) const {
    checkColumn(column);
    const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement_, column));
    const int size = sqlite3_column_bytes(statement_, column);
    return bytes ? platform::Data(bytes, bytes + size) : platform::Data{};
}
std::optional<platform::UUID> Statement::uuid(int column) const {
    if (isNull(column)) return std::nullopt;
    return platform::UUID::fromString(text(column));
}

std::optional<std::int64_t> Statement::scalarInt64() {
    if (!step()) return std::nullopt;
    if (sqlite3_column_count(statement_) < 1) return std::nullopt;
    // Without this check SQLite would convert, and the text '12' would pass as 12.
    if (sqlite3_column_type(statement_, 0) != SQLITE_INTEGER) return std::nullopt;
    return sqlite3_column_int64(statement_, 0);
}

void execute(Connection& connection, const std::string& sql) {
    try {
        connection.exec(sql);
    } catch (const SQLite::Exception& e) {
        // Rethrown with the SQL text, so callers meet the same error type here as from Statement.
        throw SQLiteResultError::from(e, sql, systemErrorOf(connection));
    }
}

std::string quoteIdentifier(std::string_view identifier) {
    std::string quoted = "\"";
    for (char c : identifier) {
        // The name a"b becomes "a""b", which SQLite reads back as a"b.
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

} // namespace referencedatabase
