#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include "Platform/Foundation/Data.hpp"
#include "Platform/Foundation/Error.hpp"
#include "Platform/Foundation/UUID.hpp"

struct sqlite3_mutex;

namespace referencedatabase {

/// An open SQLite database connection, shared by whoever uses it at the moment.
using Connection = SQLite::Database;
using ConnectionPointer = std::shared_ptr<Connection>;

/// The SQLite layer's result error: the message and extended result code of a failed SQLite
/// call, with the SQL text of the statement when a statement was involved.
class SQLiteResultError : public platform::Error {
public:
    SQLiteResultError(std::string message, int code, std::optional<std::string> statementSQL);

    const std::string& message() const noexcept { return message_; }
    /// The extended result code (it equals the primary code when SQLite gives no extension).
    int code() const noexcept { return code_; }
    const std::optional<std::string>& statementSQL() const noexcept { return statementSQL_; }

    /// The error of a failure of the SQLite layer, with the statement's SQL text when given.
    static SQLiteResultError from(const SQLite::Exception& exception, std::optional<std::string> statementSQL);

private:
    std::string message_;
    int code_;
    std::optional<std::string> statementSQL_;
};

/// Opens (and with `create` creates) the database file; failures throw `SQLiteResultError`.
/// The connection is opened serialised, so that `ConnectionLock` can hold it.
ConnectionPointer openConnection(const std::filesystem::path& path, bool readOnly = false, bool create = true);

/// Holds a serialised connection's own (recursive) lock for its lifetime, so that a sequence of
/// statements from one thread (a savepoint and what it covers, a statement and its rows) is not
/// interleaved with another thread's use of the connection. Nests on one thread.
class ConnectionLock {
public:
    explicit ConnectionLock(Connection& connection);
    ~ConnectionLock();
    ConnectionLock(const ConnectionLock&) = delete;
    ConnectionLock& operator=(const ConnectionLock&) = delete;

private:
    ::sqlite3_mutex* mutex_;
};

/// A prepared statement. Every failure of preparing, binding, stepping or reading throws a
/// `SQLiteResultError` that carries this statement's SQL text.
/// Values from outside always go in through `bind`; the SQL text itself is built only from the
/// table types' own constants.
class Statement {
public:
    Statement(Connection& connection, std::string sql);

    const std::string& sql() const noexcept { return sql_; }

    // Parameter indices start at 1, as in SQLite.
    Statement& bind(int index, std::int64_t value);
    Statement& bind(int index, int value) { return bind(index, static_cast<std::int64_t>(value)); }
    Statement& bind(int index, double value);
    Statement& bind(int index, bool value) { return bind(index, static_cast<std::int64_t>(value ? 1 : 0)); }
    Statement& bind(int index, const std::string& value);
    Statement& bind(int index, std::string_view value) { return bind(index, std::string(value)); }
    Statement& bind(int index, const char* value) { return bind(index, std::string(value)); }
    /// A UUID goes in as its upper-case text form.
    Statement& bind(int index, const platform::UUID& value) { return bind(index, value.uuidString()); }
    Statement& bind(int index, const platform::Data& value);
    Statement& bindNull(int index);
    template <typename T>
    Statement& bind(int index, const std::optional<T>& value) {
        return value ? bind(index, *value) : bindNull(index);
    }

    /// Binds the values to parameters 1, 2, ... in order.
    template <typename... Values>
    Statement& bindAll(const Values&... values) {
        int index = 0;
        (bind(++index, values), ...);
        return *this;
    }

    /// Fetches the next row; false when there is none.
    bool step();
    /// Runs a statement that gives no rows; answers the number of changed rows.
    int run();
    /// Clears the bindings and rewinds for another run.
    void reset();

    int columnCount() const noexcept;
    bool isNull(int column) const;
    std::int64_t int64(int column) const;
    double real(int column) const;
    std::string text(int column) const;
    platform::Data blob(int column) const;
    std::optional<platform::UUID> uuid(int column) const;

    /// The first column of the first row when it holds an integer; none otherwise.
    std::optional<std::int64_t> scalarInt64();

private:
    template <typename F>
    auto guarded(F&& body) const -> decltype(body());

    std::string sql_;
    std::unique_ptr<SQLite::Statement> statement_;
};

/// Runs SQL text without parameters (schema statements built from constants).
void execute(Connection& connection, const std::string& sql);

/// An identifier in double quotes, inner quotes doubled.
std::string quoteIdentifier(std::string_view identifier);

} // namespace referencedatabase
