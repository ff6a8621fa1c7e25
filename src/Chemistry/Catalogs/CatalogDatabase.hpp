#pragma once

// The catalog kinds' road to the program's database: a lookup or list on it whose database
// failures become the catalog error `referenceDatabaseError`.

#include <utility>

#include "Chemistry/Catalogs/TypeCatalog.hpp"
#include "Chemistry/Storage/ProgramDatabase.hpp"

namespace chemistry::catalogs {

/// withProgramDatabase through throughDatabase: with no database `fallback`; a ReferenceDatabaseError
/// of the call is thrown as TypeCatalogError::referenceDatabaseError.
template <typename Fallback, typename Call>
auto throughProgramDatabase(Fallback&& fallback, Call&& call) {
    return throughDatabase(
        [&] { return withProgramDatabase(std::forward<Fallback>(fallback), std::forward<Call>(call)); });
}

} // namespace chemistry::catalogs
