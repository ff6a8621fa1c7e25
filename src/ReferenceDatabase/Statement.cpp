#include "ReferenceDatabase/Statement.hpp"

#include <sqlite3.h>

namespace referencedatabase {

SQLiteResultError::SQLiteResultError(std::string message, int code, std::optional<std::string> statementSQL)
    : platform::Error("SQLite error " + std::to_string(code) + ": " + message),
      message_(std::move(message)),
      code_(code),
      statementSQL_(std::move(statementSQL)) {}

SQLiteResultError SQLiteResultError::from(const SQLite::Exception& exception,
                                          std::optional<std::string> statementSQL) {
    const int code = exception.getExtendedErrorCode() != -1 ? exception.getExtendedErrorCode()
                                                             : exception.getErrorCode();
    return SQLiteResultError(exception.what(), code, std::move(statementSQL));
}

ConnectionPointer openConnection(const std::filesystem::path& path, bool readOnly, bool create) {
    int flags = (readOnly ? SQLite::OPEN_READONLY : SQLite::OPEN_READWRITE) | SQLITE_OPEN_FULLMUTEX;
    if (create && !readOnly) flags |= SQLite::OPEN_CREATE;
    try {
        return std::make_shared<Connection>(path.string(), flags);
    } catch (const SQLite::Exception& e) {
        throw SQLiteResultError::from(e, std::nullopt);
    }
}

ConnectionLock::ConnectionLock(Connection& connection) : mutex_(sqlite3_db_mutex(connection.getHandle())) {
    sqlite3_mutex_enter(mutex_);
}

ConnectionLock::~ConnectionLock() { sqlite3_mutex_leave(mutex_); }

template <typename F>
auto Statement::guarded(F&& body) const -> decltype(body()) {
    try {
        return body();
    } catch (const SQLite::Exception& e) {
        throw SQLiteResultError::from(e, sql_);
    }
}

Statement::Statement(Connection& connection, std::string sql) : sql_(std::move(sql)) {
    guarded([&] { statement_ = std::make_unique<SQLite::Statement>(connection, sql_); });
}

Statement& Statement::bind(int index, std::int64_t value) {
    guarded([&] { statement_->bind(index, value); });
    return *this;
}
Statement& Statement::bind(int index, double value) {
    guarded([&] { statement_->bind(index, value); });
    return *this;
}
Statement& Statement::bind(int index, const std::string& value) {
    guarded([&] { statement_->bind(index, value); });
    return *this;
}
Statement& Statement::bind(int index, const platform::Data& value) {
    guarded([&] { statement_->bind(index, value.data(), static_cast<int>(value.size())); });
    return *this;
}
Statement& Statement::bindNull(int index) {
    guarded([&] { statement_->bind(index); });
    return *this;
}

bool Statement::step() {
    return guarded([&] { return statement_->executeStep(); });
}

int Statement::run() {
    return guarded([&] {
        statement_->executeStep();
        return statement_->getChanges();
    });
}

void Statement::reset() {
    guarded([&] {
        statement_->reset();
        statement_->clearBindings();
    });
}

int Statement::columnCount() const noexcept { return statement_->getColumnCount(); }

bool Statement::isNull(int column) const {
    return guarded([&] { return statement_->isColumnNull(column); });
}
std::int64_t Statement::int64(int column) const {
    return guarded([&] { return statement_->getColumn(column).getInt64(); });
}
double Statement::real(int column) const {
    return guarded([&] { return statement_->getColumn(column).getDouble(); });
}
std::string Statement::text(int column) const {
    return guarded([&] { return statement_->getColumn(column).getString(); });
}
platform::Data Statement::blob(int column) const {
    return guarded([&] {
        const auto value = statement_->getColumn(column);
        const auto* bytes = static_cast<const std::uint8_t*>(value.getBlob());
        return bytes ? platform::Data(bytes, bytes + value.getBytes()) : platform::Data{};
    });
}
std::optional<platform::UUID> Statement::uuid(int column) const {
    if (isNull(column)) return std::nullopt;
    return platform::UUID::fromString(text(column));
}

std::optional<std::int64_t> Statement::scalarInt64() {
    if (!step()) return std::nullopt;
    return guarded([&]() -> std::optional<std::int64_t> {
        if (statement_->getColumnCount() < 1) return std::nullopt;
        const auto value = statement_->getColumn(0);
        if (!value.isInteger()) return std::nullopt;
        return value.getInt64();
    });
}

void execute(Connection& connection, const std::string& sql) {
    try {
        connection.exec(sql);
    } catch (const SQLite::Exception& e) {
        throw SQLiteResultError::from(e, sql);
    }
}

std::string quoteIdentifier(std::string_view identifier) {
    std::string quoted = "\"";
    for (char c : identifier) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

} // namespace referencedatabase
