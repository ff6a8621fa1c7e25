#pragma once

#include <filesystem>

#include "ReferenceDatabase/Statement.hpp"

namespace referencedatabase {

/// Copies the database of `source` to `destination` with SQLite's online backup, so that the
/// copy is consistent even while others use the source. It takes the road of every file the
/// program writes (platform::AtomicFile): a destination the user may not write is kept, one that
/// is replaced keeps its mode and is replaced whole or not at all, and any name the folder takes
/// will do. The copy is a single file in a rollback journal, whatever the source's mode, so that it
/// opens anywhere, read-only media among them. A destination with a log or a journal beside it (a
/// database in use, or left by a connection that ended unclean) is not replaced but written
/// through SQLite, so that no log of the former file is read into the copy. Throws platform::FileError (what was not written, where and why) or, for a source that
/// cannot be read (no database among them), SQLiteResultError.
void backupDatabase(Connection& source, const std::filesystem::path& destination);
/// The same from the database file at `source`, opened read-only.
void backupDatabase(const std::filesystem::path& source, const std::filesystem::path& destination);

} // namespace referencedatabase
