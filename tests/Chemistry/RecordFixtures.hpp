#pragma once

// Helpers of the record tests: a reference-database handle without connection for the lookups'
// table functions to receive, and the round trips through the property-list and JSON coders.

#include <filesystem>
#include <memory>
#include <optional>

#include "Platform/Coding/Coding.hpp"
#include "Platform/Coding/JSONCoding.hpp"
#include "Platform/Coding/PropertyListCoding.hpp"
#include "ReferenceDatabase/ReferenceDatabase.hpp"

namespace chemistry::testing {

class FakeDatabase : public referencedatabase::ReferenceDatabase {
public:
    std::optional<std::filesystem::path> databaseURL() const override { return std::nullopt; }
    referencedatabase::ConnectionPointer database() const override { return nullptr; }
    bool databaseAvailable() const override { return true; }
};

template <typename T> T plistRoundTrip(const T& value) {
    return platform::PropertyListDecoder().decode<T>(platform::PropertyListEncoder().encode(value));
}

template <typename T> T jsonRoundTrip(const T& value) {
    return platform::JSONDecoder().decode<T>(platform::JSONEncoder().encode(value));
}

} // namespace chemistry::testing
