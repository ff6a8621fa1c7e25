#include "ReferenceDatabase/Connection.hpp"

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

Connection::Connection(const std::string& path, int flags)
    : SQLite::Database(path, flags), statements_(getHandle()) {}

Connection::~Connection() { statements_.clear(); }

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

} // namespace referencedatabase
