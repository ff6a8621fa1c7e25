#include "ReferenceDatabase/Connection.hpp"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <cstdlib>
#include <system_error>

#include <sqlite3.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "ReferenceDatabase/ConnectionYield.hpp"
#include "ReferenceDatabase/WriteAheadLog.hpp"

namespace referencedatabase {

namespace {

/// How often the calling thread holds each connection's lock through ConnectionLock.
thread_local std::vector<std::pair<sqlite3_mutex*, int>> heldLocks;

int& heldDepth(sqlite3_mutex* mutex) {
    const auto found = std::find_if(heldLocks.begin(), heldLocks.end(), [mutex](const auto& held) { return held.first == mutex; });
    if (found != heldLocks.end()) return found->second;
    return heldLocks.emplace_back(mutex, 0).second;
}

void forget(sqlite3_mutex* mutex) {
    std::erase_if(heldLocks, [mutex](const auto& held) { return held.first == mutex; });
}

} // namespace

SQLiteResultError::SQLiteResultError(std::string message, int code, std::optional<std::string> statementSQL,
                                     int systemError)
    : platform::Error("SQLite error " + std::to_string(code) + ": " + message),
      message_(std::move(message)),
      code_(code),
      statementSQL_(std::move(statementSQL)),
      systemError_(systemError) {}

std::string SQLiteResultError::alertText() const { return failureInWords(code_, systemError_, message_); }

SQLiteResultError SQLiteResultError::from(const SQLite::Exception& exception,
                                          std::optional<std::string> statementSQL, int systemError) {
    const int code = exception.getExtendedErrorCode() != -1 ? exception.getExtendedErrorCode()
                                                             : exception.getErrorCode();
    return SQLiteResultError(exception.what(), code, std::move(statementSQL), systemError);
}

std::string failureInWords(int code, int systemError, const std::string& message) {
    // The system's reason, where it is known, is the most precise word for a failed file access.
    const auto system = [systemError](const char* otherwise) {
        return systemError ? std::string(std::strerror(systemError)) : std::string(otherwise);
    };
    // A full disk is named as such whatever SQLite made of it.
    if (systemError == ENOSPC || (code & 0xFF) == SQLITE_FULL) return "the disk is full";
    if (systemError == EDQUOT) return "the user's disk quota is used up";
    switch (code & 0xFF) {
    case SQLITE_IOERR:
        switch (code) {
        case SQLITE_IOERR_READ:
        case SQLITE_IOERR_SHORT_READ: return system("the disk could not be read");
        default: return system("the disk could not be written");
        }
    case SQLITE_READONLY: return "the database may only be read";
    case SQLITE_PERM:
    case SQLITE_AUTH: return "permission was denied";
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return "the database is in use elsewhere";
    case SQLITE_CORRUPT: return "the database is damaged";
    case SQLITE_NOTADB: return "the file is no database";
    case SQLITE_CANTOPEN: return system("the database file could not be opened");
    case SQLITE_NOMEM: return "there was not enough memory";
    default: return message;
    }
}

int systemErrorOf(Connection& connection) { return sqlite3_system_errno(connection.getHandle()); }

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

namespace {

/// The path as an SQLite URI ("file:" and the path, its bytes other than letters, digits and
/// "-._~/" percent-encoded, so that a "?" or "#" in a folder's name is no parameter).
std::string fileURI(const std::filesystem::path& path) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (const unsigned char c : path.native()) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += digits[c >> 4];
            uri += digits[c & 0xF];
        }
    }
    return uri;
}

ConnectionPointer firstRead(ConnectionPointer connection) {
    try {
        connection->exec("SELECT count(*) FROM sqlite_master");
    } catch (const SQLite::Exception& e) {
        throw SQLiteResultError::from(e, std::nullopt, systemErrorOf(*connection));
    }
    return connection;
}

/// The database at `path` with its write-ahead log `log`, copied into a new folder under the
/// temporary folder and opened there to be read; the folder goes with the connection.
ConnectionPointer openCopyToRead(const std::filesystem::path& path, const std::filesystem::path& log) {
    namespace fs = std::filesystem;
    std::error_code error;
    const auto base = fs::temp_directory_path(error);
    fs::path folder;
    if (!error) {
        auto name = base / "velorametrics-read-XXXXXX";
        std::string buffer = name.string();
        if (::mkdtemp(buffer.data())) folder = buffer;
        else error = std::error_code(errno, std::generic_category());
    }
    const auto copy = folder / path.filename();
    auto copyLog = copy;
    copyLog += "-wal";
    if (!error) fs::copy_file(path, copy, error);
    if (!error) fs::copy_file(log, copyLog, error);
    if (error) {
        if (!folder.empty()) fs::remove_all(folder, error);
        const int system = error.value() ? error.value() : EIO;
        throw SQLiteResultError("the write-ahead log beside the database cannot be read without its index, and "
                                "no copy of the two could be made to read it: " + std::string(std::strerror(system)),
                                SQLITE_CANTOPEN, std::nullopt, system);
    }
    ConnectionPointer connection;
    try {
        connection = ConnectionPointer(new Connection(copy.string(), SQLite::OPEN_READONLY | SQLITE_OPEN_FULLMUTEX),
                                       [folder](Connection* opened) {
                                           delete opened;
                                           std::error_code ignored;
                                           fs::remove_all(folder, ignored);
                                       });
    } catch (const SQLite::Exception& e) {
        fs::remove_all(folder, error);
        throw SQLiteResultError::from(e, std::nullopt);
    }
    return firstRead(std::move(connection));
}

} // namespace

ConnectionPointer openConnectionToRead(const std::filesystem::path& path) {
    try {
        return firstRead(openConnection(path, true, false));
    } catch (const SQLiteResultError& error) {
        // Only the index file of the write-ahead log, which cannot be made there, keeps SQLite
        // from reading it (on a read-only medium it cannot be opened, in a folder without write
        // permission it could not be written).
        const int primary = error.code() & 0xFF;
        if (primary != SQLITE_CANTOPEN && primary != SQLITE_READONLY) throw;
    }
    // As immutable SQLite reads the file alone: commits that only the log holds would be missed
    // without a word. A log beside it is read from a copy, where its index can be made.
    std::error_code error;
    auto log = path;
    log += "-wal";
    const auto logSize = std::filesystem::file_size(log, error);
    if (!error && logSize > 0) return openCopyToRead(path, log);
    try {
        return firstRead(std::make_shared<Connection>(fileURI(std::filesystem::absolute(path)) + "?immutable=1",
                                                      SQLite::OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_FULLMUTEX));
    } catch (const SQLite::Exception& e) {
        throw SQLiteResultError::from(e, std::nullopt);
    }
}

namespace {

/// Switches the journal mode to `mode` ("wal", "delete") at once: the switch needs the database to
/// itself for a moment, and another connection on it now keeps the mode for this time rather than
/// holding the caller up. None once the database keeps `mode`, else why not.
std::optional<std::string> switchJournal(Connection& connection, const std::string& mode) {
    const ConnectionLock lock(connection);
    ::sqlite3* handle = connection.getHandle();
    try {
        if (sqlite3_db_readonly(handle, "main") == 1) return "the database may only be read";
        const int timeout = connection.execAndGet("PRAGMA busy_timeout").getInt();
        sqlite3_busy_timeout(handle, 0);
        std::string kept;
        try {
            kept = connection.execAndGet("PRAGMA journal_mode = " + mode).getString();
        } catch (...) {
            sqlite3_busy_timeout(handle, timeout);
            throw;
        }
        sqlite3_busy_timeout(handle, timeout);
        if (kept == mode) return std::nullopt;
        if (sqlite3_db_readonly(handle, "main") == 1) return "the database may only be read";
        return "the database keeps its journal mode " + kept;
    } catch (const SQLite::Exception& e) {
        const auto error = SQLiteResultError::from(e, std::nullopt, systemErrorOf(connection));
        return error.alertText();
    }
}

} // namespace

std::optional<std::string> useWriteAheadLog(Connection& connection) { return switchJournal(connection, "wal"); }

std::optional<std::string> useRollbackJournal(Connection& connection) { return switchJournal(connection, "delete"); }

ConnectionLock::ConnectionLock(Connection& connection) : mutex_(sqlite3_db_mutex(connection.getHandle())) {
    sqlite3_mutex_enter(mutex_);
    ++heldDepth(mutex_);
}

ConnectionLock::~ConnectionLock() {
    if (--heldDepth(mutex_) == 0) forget(mutex_);
    sqlite3_mutex_leave(mutex_);
}

ConnectionYield::ConnectionYield(Connection& connection) : mutex_(sqlite3_db_mutex(connection.getHandle())) {
    depth_ = std::exchange(heldDepth(mutex_), 0);
    forget(mutex_);
    for (int i = 0; i < depth_; ++i) sqlite3_mutex_leave(mutex_);
}

ConnectionYield::~ConnectionYield() {
    for (int i = 0; i < depth_; ++i) sqlite3_mutex_enter(mutex_);
    if (depth_ > 0) heldDepth(mutex_) = depth_;
}

} // namespace referencedatabase
