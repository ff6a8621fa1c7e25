#pragma once

#include <filesystem>

#include "ReferenceDatabase/Statement.hpp"

namespace referencedatabase {

/// Copies the database of `source` to `destination` with SQLite's online backup, so that the
/// copy is consistent even while others use the source: the pages go into a temporary file
/// beside the destination, which is flushed and then renamed over it. A destination that
/// exists is replaced whole or not at all. Throws SQLiteResultError (a source that is no
/// database among them) or platform::FileError.
void backupDatabase(Connection& source, const std::filesystem::path& destination);
/// The same from the database file at `source`, opened read-only.
void backupDatabase(const std::filesystem::path& source, const std::filesystem::path& destination);

} // namespace referencedatabase
