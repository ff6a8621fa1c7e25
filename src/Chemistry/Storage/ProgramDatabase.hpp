#pragma once

// The program's reference database: the one database the chemistry kinds read and write where a
// caller names none of its own (a window hands its own database to the calls that take one). It
// is a plain handle: set once the program has opened its database, none before and after.

#include <memory>

#include "ReferenceDatabase/ReferenceDatabase.hpp"

namespace chemistry {

/// None: lookups find nothing and saves write nothing.
std::shared_ptr<referencedatabase::ReferenceDatabase> programDatabase();
/// Set by setUpReferenceDatabase (tests set it directly).
void setProgramDatabase(std::shared_ptr<referencedatabase::ReferenceDatabase> database);

} // namespace chemistry
