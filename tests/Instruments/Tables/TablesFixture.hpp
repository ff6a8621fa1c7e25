#pragma once

// The database fixture of the instrument tables' tests.

#include <exception>
#include <optional>

#include <gtest/gtest.h>

#include "ReferenceDatabase/ReferenceDatabaseError.hpp"
#include "ReferenceDatabase/ReferenceDatabaseFixture.hpp"
#include "TemporaryFolder.hpp"

namespace instruments::testing {

using TablesTest = testsupport::DatabaseFileTest;

/// The kind of the ReferenceDatabaseError that `body` throws (fails the test for anything else).
template <typename F> std::optional<referencedatabase::ReferenceDatabaseError::Kind> errorKind(F&& body) {
    try {
        body();
    } catch (const referencedatabase::ReferenceDatabaseError& error) {
        return error.kind();
    } catch (const std::exception& error) {
        ADD_FAILURE() << "not a ReferenceDatabaseError: " << error.what();
    }
    return std::nullopt;
}

} // namespace instruments::testing
