#pragma once

// Preparing a reference database for the instrument tables.

#include "ReferenceDatabase/ReferenceDatabase.hpp"

namespace instruments {

/// Creates every instrument table the database lacks and adds the columns that writes need to
/// tables of older layouts, all in one savepoint: afterwards every table takes writes.
void setUpInstrumentTables(referencedatabase::Connection& connection);
void setUpInstrumentTables(const referencedatabase::ReferenceDatabase& database);

} // namespace instruments
