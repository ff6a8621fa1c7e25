#pragma once

// The program's reference database for the instrument item types: the one database that the
// spectrometer and its definitions read and write where a caller names none of its own. It is a
// plain handle, set once the program has opened its database (setUpReferenceDatabase), none
// before and after; the item types call the table's rows on it directly.

#include <memory>
#include <type_traits>
#include <utility>

#include "ReferenceDatabase/ReferenceDatabase.hpp"

namespace instruments {

/// None: lookups find nothing and saves write nothing.
std::shared_ptr<referencedatabase::ReferenceDatabase> programDatabase();
/// Set by setUpReferenceDatabase (tests set it directly). Any thread.
void setProgramDatabase(std::shared_ptr<referencedatabase::ReferenceDatabase> database);

/// What `call(database)` answers on the program's database; with none open, `fallback`. The
/// handle is taken once, so the call keeps the database alive even if another thread replaces
/// it meanwhile.
template <typename Fallback, typename Call>
auto withProgramDatabase(Fallback&& fallback, Call&& call)
    -> std::invoke_result_t<Call, const referencedatabase::ReferenceDatabase&> {
    if (const auto database = programDatabase()) return std::forward<Call>(call)(std::as_const(*database));
    return std::forward<Fallback>(fallback);
}

} // namespace instruments
