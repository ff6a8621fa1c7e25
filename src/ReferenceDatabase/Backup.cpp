#include "ReferenceDatabase/Backup.hpp"

#include <sqlite3.h>

#include "Platform/Foundation/Files.hpp"

namespace referencedatabase {

namespace fs = std::filesystem;

namespace {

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

} // namespace

void backupDatabase(Connection& source, const fs::path& destination) {
    // The road of every file the program writes: a file the user may not write is kept, the one
    // replaced keeps its mode, and the copy takes its place only once it is whole and on disk.
    platform::AtomicFile file(destination);
    {
        const ConnectionLock lock(source);
        ConnectionPointer target = openConnection(file.temporaryPath(), false, false);
        // No journal beside the copy: a failed copy is thrown away whole, and the journal's
        // longer name might not fit in the folder.
        execute(*target, "PRAGMA journal_mode = OFF");
        sqlite3_backup* backup = sqlite3_backup_init(target->getHandle(), "main", source.getHandle(), "main");
        if (!backup) copyFailed(*target, destination);
        const int stepped = sqlite3_backup_step(backup, -1);
        const int finished = sqlite3_backup_finish(backup);
        if (stepped != SQLITE_DONE || finished != SQLITE_OK) copyFailed(*target, destination);
    }
    file.commit();
}

void backupDatabase(const fs::path& source, const fs::path& destination) {
    ConnectionPointer connection = openConnection(source, true, false);
    backupDatabase(*connection, destination);
}

} // namespace referencedatabase
