#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <SQLiteCpp/Database.h>

#include "Platform/Foundation/Alert.hpp"
#include "Platform/Foundation/Error.hpp"
#include "ReferenceDatabase/StatementCache.hpp"

struct sqlite3_mutex;

namespace referencedatabase {

class Connection;

/// The SQLite layer's result error: the message and extended result code of a failed SQLite
/// call, with the SQL text of the statement when a statement was involved.
class SQLiteResultError : public platform::Error, public platform::AlertText {
public:
    SQLiteResultError(std::string message, int code, std::optional<std::string> statementSQL, int systemError = 0);

    const std::string& message() const noexcept { return message_; }
    /// The extended result code (it equals the primary code when SQLite gives no extension).
    int code() const noexcept { return code_; }
    const std::optional<std::string>& statementSQL() const noexcept { return statementSQL_; }
    /// The system's error number behind a failed read or write of a file (0: none known).
    int systemError() const noexcept { return systemError_; }
    /// Alerts say why in words (`failureInWords`), never with the statement.
    std::string alertText() const override;

    /// The error of a failure of the SQLite layer, with the statement's SQL text when given.
    static SQLiteResultError from(const SQLite::Exception& exception, std::optional<std::string> statementSQL,
                                  int systemError = 0);

private:
    std::string message_;
    int code_;
    std::optional<std::string> statementSQL_;
    int systemError_;
};

/// Why an SQLite call failed, in words for the user, with neither SQL nor result codes: "the
/// disk is full", the system's reason of a failed read or write ("File too large"), ...;
/// SQLite's own message (which holds no statement) for a failure without words of its own.
std::string failureInWords(int code, int systemError, const std::string& message);

/// The system's error number of the connection's last failed file access (0: none).
int systemErrorOf(Connection& connection);

/// An open SQLite database connection, shared by whoever uses it at the moment, with the cache
/// of its compiled statements (which `Statement` takes from and returns to).
///
/// Opened serialised: every SQLite call on it, and every operation of its statement cache, holds
/// the connection's own lock; `ConnectionLock` holds that lock across a sequence of calls.
class Connection : public SQLite::Database {
public:
    Connection(const std::string& path, int flags);
    /// Finalises the cached statements before the connection closes (SQLite cannot close a
    /// connection that still has statements).
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    StatementCache& statements() noexcept { return statements_; }

private:
    StatementCache statements_;
};

using ConnectionPointer = std::shared_ptr<Connection>;

/// Opens (and with `create` creates) the database file; failures throw `SQLiteResultError`.
/// The connection is opened serialised, so that `ConnectionLock` can hold it.
ConnectionPointer openConnection(const std::filesystem::path& path, bool readOnly = false, bool create = true);

/// Opens an existing database file to be read only, for one that lies where it cannot be written
/// (a folder without write permission, a read-only medium): as it is where SQLite can read it so
/// (a rollback journal, or the log's files beside it). A database left in the write-ahead log,
/// whose index file SQLite cannot make there, is read as immutable when no log lies beside it
/// (nothing can change it there), and when one does, holding commits the file may lack, from a
/// copy of the file and its log in a folder of its own under the temporary folder, where SQLite
/// makes the index (the copy is removed with the connection). Its first read is made here:
/// failures throw `SQLiteResultError`.
ConnectionPointer openConnectionToRead(const std::filesystem::path& path);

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

} // namespace referencedatabase
