#pragma once

#include <filesystem>
#include <optional>

#include "ReferenceDatabase/Connection.hpp"
#include "ReferenceDatabase/ReferenceDatabase.hpp"

namespace velorametrics {

/// A database of nothing but the program's own layout, in memory, to read that layout from.
class LayoutDatabase final : public referencedatabase::ReferenceDatabase {
public:
    LayoutDatabase() : connection_(referencedatabase::openConnection(":memory:")) {}
    std::optional<std::filesystem::path> databaseURL() const override { return std::nullopt; }
    referencedatabase::ConnectionPointer database() const override { return connection_; }
    bool databaseAvailable() const override { return true; }

private:
    referencedatabase::ConnectionPointer connection_;
};

} // namespace velorametrics
