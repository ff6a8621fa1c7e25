#pragma once

// Opening a database file that came from outside (a download) without trusting it.

#include <filesystem>

#include "ReferenceDatabase/Connection.hpp"

namespace referencedatabase {

/// Opens the file for reading only, never creating it, with SQLite's defensive configuration on
/// and `trusted_schema` off, so that its schema can run no functions or views with side effects;
/// then checks it with `PRAGMA quick_check`. Failures throw `SQLiteResultError`; a check that
/// reports damage throws it with the report.
ConnectionPointer openUntrustedConnection(const std::filesystem::path& path);

} // namespace referencedatabase
