#pragma once

// Preparing a reference database for the instrument tables.

#include <memory>

#include "ReferenceDatabase/ReferenceDatabase.hpp"

namespace instruments {

/// Creates every instrument table the database lacks and adds the columns that writes need to
/// tables of older layouts, all in one savepoint: afterwards every table takes writes.
void setUpInstrumentTables(referencedatabase::Connection& connection);
void setUpInstrumentTables(const referencedatabase::ReferenceDatabase& database);

/// The one call that connects the instrument module to a reference database: prepares its
/// tables (nothing is connected when that fails) and makes it the program's database of every
/// instrument item type. A null database disconnects them.
void setUpReferenceDatabase(std::shared_ptr<referencedatabase::ReferenceDatabase> database);

} // namespace instruments
