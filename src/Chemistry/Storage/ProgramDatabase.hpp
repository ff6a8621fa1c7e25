#pragma once

// The program's reference database: the one database the chemistry kinds read and write where a
// caller names none of its own (a window hands its own database to the calls that take one). It
// is a plain handle: set once the program has opened its database, none before and after.

#include <memory>
#include <type_traits>
#include <utility>

#include "ReferenceDatabase/ReferenceDatabase.hpp"

namespace chemistry {

/// None: lookups find nothing and saves write nothing.
std::shared_ptr<referencedatabase::ReferenceDatabase> programDatabase();
/// Set by setUpReferenceDatabase (tests set it directly).
void setProgramDatabase(std::shared_ptr<referencedatabase::ReferenceDatabase> database);

/// What `call(database)` answers on the program's database; with none open, `fallback` (the
/// kind's empty answer: nothing found, nothing listed). The handle is taken once, so the call
/// keeps the database alive even if another thread replaces it meanwhile.
///     const auto found = withProgramDatabase(nullptr, [&](const auto& database) {
///         return TargetRows::item(database, uuid);
///     });
template <typename Fallback, typename Call>
auto withProgramDatabase(Fallback&& fallback, Call&& call)
    -> std::invoke_result_t<Call, const referencedatabase::ReferenceDatabase&> {
    if (const auto database = programDatabase()) return std::forward<Call>(call)(std::as_const(*database));
    return std::forward<Fallback>(fallback);
}

} // namespace chemistry
