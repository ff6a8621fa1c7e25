#pragma once

// A reference database over a real SQLite file, for tests of the application module.

#include <filesystem>
#include <memory>

#include "ReferenceDatabase/ReferenceDatabase.hpp"

namespace testsupport {

class FileReferenceDatabase : public referencedatabase::ReferenceDatabase {
public:
    explicit FileReferenceDatabase(std::filesystem::path path)
        : path_(std::move(path)), connection_(referencedatabase::openConnection(path_)) {}
    std::optional<std::filesystem::path> databaseURL() const override { return path_; }
    referencedatabase::ConnectionPointer database() const override { return connection_; }
    bool databaseAvailable() const override { return true; }

private:
    std::filesystem::path path_;
    referencedatabase::ConnectionPointer connection_;
};

} // namespace testsupport
