#pragma once

// The one call that connects the chemistry module to a reference database.

#include <memory>

#include "ReferenceDatabase/ReferenceDatabase.hpp"

namespace chemistry {

/// Prepares the database for the chemistry module without handing it over: creates the tables
/// it lacks, adds the columns that writes need to tables of older layouts, and indexes the
/// columns that lookups search (each with CREATE INDEX IF NOT EXISTS, unless an index already
/// leads with the column; indexes change no table's columns or rows, so the file stays readable
/// by every build). All or nothing; fails with ReferenceDatabaseError.
void prepareReferenceDatabase(const referencedatabase::ReferenceDatabase& database);

/// Prepares the database for the chemistry module and makes it the program's database
/// (programDatabase()): creates the cluster type, composition type, compatibility, line type and
/// line type catalog tables it lacks, and those of materials, contaminations, targets, template
/// types, spectrum templates, references and reference libraries, adds the columns that writes
/// need to tables of older layouts (each step only where its column is missing) and indexes the
/// searched columns. The program's database stays as it was when preparing fails
/// (ReferenceDatabaseError). A null database disconnects every kind: lookups then find nothing
/// and saves write nothing.
void setUpReferenceDatabase(std::shared_ptr<referencedatabase::ReferenceDatabase> database);

} // namespace chemistry
