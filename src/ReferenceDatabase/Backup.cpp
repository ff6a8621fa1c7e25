#include "ReferenceDatabase/Backup.hpp"

#include <sqlite3.h>

#include <fstream>
#include <string_view>

#include "Platform/Foundation/Files.hpp"

namespace referencedatabase {

namespace fs = std::filesystem;

namespace {

/// How long a copy waits for a database another connection is committing to (a rollback journal
/// holds readers off while it commits): as long as the program's own connection does.
constexpr int busyWait = 10'000;

/// The copy into `destination` failed. A failure to write it says so, where, and why in words;
/// a source that could not be read stays SQLite's error.
[[noreturn]] void copyFailed(Connection& target, const fs::path& destination) {
    ::sqlite3* handle = target.getHandle();
    const int code = sqlite3_extended_errcode(handle);
    const int primary = code & 0xFF;
    if (primary == SQLITE_FULL || primary == SQLITE_IOERR || primary == SQLITE_READONLY || primary == SQLITE_PERM ||
        primary == SQLITE_CANTOPEN) {
        const std::string reason = failureInWords(code, systemErrorOf(target), sqlite3_errmsg(handle));
        throw platform::FileError("The file \"" + destination.string() + "\" could not be written: " + reason, reason);
    }
    throw SQLiteResultError(sqlite3_errmsg(handle), code, std::nullopt, systemErrorOf(target));
}

/// Copies every page of `source` into the database of `target` in one step.
void copyPages(Connection& source, Connection& target, const fs::path& destination) {
    sqlite3_backup* backup = sqlite3_backup_init(target.getHandle(), "main", source.getHandle(), "main");
    if (!backup) copyFailed(target, destination);
    const int stepped = sqlite3_backup_step(backup, -1);
    const int finished = sqlite3_backup_finish(backup);
    if (stepped != SQLITE_DONE || finished != SQLITE_OK) copyFailed(target, destination);
}

/// Whether a log or a journal lies beside the database file: the newest pages of the database
/// may be in it and a connection may have it open, so the file must not be replaced under it (the
/// log would then be read into another file).
bool hasLogBeside(const fs::path& file) {
    std::error_code error;
    for (const char* suffix : {"-wal", "-journal"})
        if (fs::exists(fs::path(file.string() + suffix), error)) return true;
    return false;
}

/// The copy of a database in write-ahead logging carries that mode in its header, and such a file
/// opens only where its log can be made beside it (not on a read-only medium). A copy is a whole
/// file without a log of its own, so it is marked as a database with a rollback journal: the file
/// format's read and write versions (bytes 18 and 19) are 1.
void markRollbackJournal(platform::AtomicFile& file) {
    char header[20] = {};
    std::ifstream copy(file.temporaryPath(), std::ios::binary);
    // An empty source gives an empty copy, with no header to mark.
    if (!copy.read(header, sizeof header)) return;
    if (header[18] == 2 || header[19] == 2) file.write(18, std::string_view("\x01\x01", 2));
}

} // namespace

void backupDatabase(Connection& source, const fs::path& destination) {
    const ConnectionLock lock(source);
    if (hasLogBeside(destination)) {
        // Written through SQLite, as one transaction that takes in what the log holds.
        ConnectionPointer target;
        try {
            target = openConnection(destination, false, true);
            sqlite3_busy_timeout(target->getHandle(), busyWait);
        } catch (const SQLiteResultError& error) {
            throw platform::FileError("The file \"" + destination.string() + "\" could not be written: " +
                                          error.alertText(),
                                      error.alertText());
        }
        copyPages(source, *target, destination);
        return;
    }
    // The road of every file the program writes: a file the user may not write is kept, the one
    // replaced keeps its mode, and the copy takes its place only once it is whole and on disk.
    platform::AtomicFile file(destination);
    {
        ConnectionPointer target = openConnection(file.temporaryPath(), false, false);
        // No journal beside the copy: a failed copy is thrown away whole, and the journal's
        // longer name might not fit in the folder.
        execute(*target, "PRAGMA journal_mode = OFF");
        copyPages(source, *target, destination);
    }
    markRollbackJournal(file);
    file.commit();
}

void backupDatabase(const fs::path& source, const fs::path& destination) {
    ConnectionPointer connection = openConnection(source, true, false);
    sqlite3_busy_timeout(connection->getHandle(), busyWait);
    backupDatabase(*connection, destination);
}

} // namespace referencedatabase
