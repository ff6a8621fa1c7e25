#pragma once

// The program's reference database for the instrument item types (the spectrometer and its
// definitions): the one database they read and write, set once the program has opened its
// database (setUpReferenceDatabase), none before and after. The item types call their table's
// rows on it directly.

#include <memory>
#include <utility>

#include "ReferenceDatabase/ProgramDatabaseHandle.hpp"

namespace instruments {

/// The instruments' handle; tests set it directly.
referencedatabase::ProgramDatabaseHandle& programDatabaseHandle();

/// None: lookups find nothing and saves write nothing. Any thread.
inline std::shared_ptr<referencedatabase::ReferenceDatabase> programDatabase() { return programDatabaseHandle().get(); }
/// Set by setUpReferenceDatabase (tests set it directly). Any thread.
inline void setProgramDatabase(std::shared_ptr<referencedatabase::ReferenceDatabase> database) {
    programDatabaseHandle().set(std::move(database));
}

} // namespace instruments
