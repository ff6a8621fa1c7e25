#pragma once

// The program's reference database: the one database the chemistry kinds read and write where a
// caller names none of its own (a window hands its own database to the calls that take one). It
// is a plain handle: set once the program has opened its database, none before and after.

#include <memory>
#include <utility>

#include "ReferenceDatabase/ProgramDatabaseHandle.hpp"

namespace chemistry {

/// The chemistry kinds' handle.
referencedatabase::ProgramDatabaseHandle& programDatabaseHandle();

/// None: lookups find nothing and saves write nothing. Any thread.
inline std::shared_ptr<referencedatabase::ReferenceDatabase> programDatabase() { return programDatabaseHandle().get(); }
/// Set by setUpReferenceDatabase (tests set it directly). Any thread.
inline void setProgramDatabase(std::shared_ptr<referencedatabase::ReferenceDatabase> database) {
    programDatabaseHandle().set(std::move(database));
}

/// What `call(database)` answers on the program's database; with none open, `fallback`.
///     const auto found = withProgramDatabase(nullptr, [&](const auto& database) {
///         return TargetRows::item(database, uuid);
///     });
template <typename Fallback, typename Call> auto withProgramDatabase(Fallback&& fallback, Call&& call) {
    return programDatabaseHandle().with(std::forward<Fallback>(fallback), std::forward<Call>(call));
}

} // namespace chemistry
