#include "ReferenceDatabase/Backup.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <system_error>

#include <sqlite3.h>

#include "Platform/Foundation/Files.hpp"
#include "Platform/Foundation/UUID.hpp"

namespace referencedatabase {

namespace fs = std::filesystem;

namespace {

void flushFile(const fs::path& path) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) throw platform::FileError("Cannot open " + path.string() + " to flush it");
    const bool flushed = ::fsync(descriptor) == 0;
    ::close(descriptor);
    if (!flushed) throw platform::FileError("Cannot flush " + path.string());
}

} // namespace

void backupDatabase(Connection& source, const fs::path& destination) {
    const fs::path temporary = destination.parent_path() / ("." + destination.filename().string() + "." +
                                                            platform::UUID::random().uuidString() + ".tmp");
    try {
        {
            const ConnectionLock lock(source);
            ConnectionPointer target = openConnection(temporary, false, true);
            sqlite3_backup* backup = sqlite3_backup_init(target->getHandle(), "main", source.getHandle(), "main");
            if (!backup)
                throw SQLiteResultError(sqlite3_errmsg(target->getHandle()),
                                        sqlite3_extended_errcode(target->getHandle()), std::nullopt);
            const int stepped = sqlite3_backup_step(backup, -1);
            const int finished = sqlite3_backup_finish(backup);
            if (stepped != SQLITE_DONE || finished != SQLITE_OK)
                throw SQLiteResultError(sqlite3_errmsg(target->getHandle()),
                                        sqlite3_extended_errcode(target->getHandle()), std::nullopt);
        }
        flushFile(temporary);
        std::error_code error;
        fs::rename(temporary, destination, error);
        if (error) throw platform::FileError("Cannot replace " + destination.string() + ": " + error.message());
    } catch (...) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        throw;
    }
}

void backupDatabase(const fs::path& source, const fs::path& destination) {
    ConnectionPointer connection = openConnection(source, true, false);
    backupDatabase(*connection, destination);
}

} // namespace referencedatabase
