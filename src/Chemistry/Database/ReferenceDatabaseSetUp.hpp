#pragma once

// The one call that connects the chemistry module to a reference database.

#include <memory>

#include "ReferenceDatabase/ReferenceDatabase.hpp"

namespace chemistry {

/// Prepares the database for the chemistry module and hands it over: creates the cluster type,
/// composition type, compatibility, line type and line type catalog tables it lacks, adds the
/// columns that writes need to tables of older layouts, installs the table functions of the type
/// lookups and of the type catalogs, and sets the database of each. Nothing is installed when preparing fails
/// (ReferenceDatabaseError). A null database disconnects them all: lookups then find nothing and
/// saves write nothing.
void setUpReferenceDatabase(std::shared_ptr<referencedatabase::ReferenceDatabase> database);

} // namespace chemistry
