#pragma once

// A reference database without connection: it exists and is available, but every operation
// that asks it for its connection fails.

#include <memory>

#include "ReferenceDatabase/ReferenceDatabase.hpp"

namespace chemistry {

class MockAppDataBase : public referencedatabase::ReferenceDatabase {
public:
    static const std::shared_ptr<MockAppDataBase>& shared() {
        static const auto instance = std::make_shared<MockAppDataBase>();
        return instance;
    }
    std::optional<std::filesystem::path> databaseURL() const override { return std::nullopt; }
    referencedatabase::ConnectionPointer database() const override { return nullptr; }
    bool databaseExists() const override { return true; }
    bool databaseAvailable() const override { return true; }
};

} // namespace chemistry
