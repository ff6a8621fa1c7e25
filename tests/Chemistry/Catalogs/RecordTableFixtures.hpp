#pragma once

// Helpers of the record catalogs' tests (targets, spectrum templates, reference libraries).

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../RecordFixtures.hpp"
#include "Chemistry/Catalogs/CatalogLists.hpp"
#include "Chemistry/Catalogs/TypeCatalogError.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "ReferenceDatabase/ReferenceDatabaseError.hpp"

namespace chemistry::testing {

/// The TypeCatalogError the call throws; a test failure when it throws none.
template <typename F> auto caughtCatalogError(F&& f) {
    try {
        f();
    } catch (const TypeCatalogError& error) {
        return error;
    }
    ADD_FAILURE() << "no TypeCatalogError";
    return TypeCatalogError::archiveError("none");
}

} // namespace chemistry::testing
