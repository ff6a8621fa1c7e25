#pragma once

// A reference database in a fresh temporary folder, removed with the folder when it goes away.
// Benchmarks derive from it and set up the tables they need in their constructor.

#include <filesystem>
#include <optional>
#include <system_error>

#include "Platform/Foundation/UUID.hpp"
#include "ReferenceDatabase/ReferenceDatabase.hpp"

namespace benchsupport {

class TemporaryReferenceDatabase : public referencedatabase::ReferenceDatabase {
public:
    TemporaryReferenceDatabase()
        : folder_(std::filesystem::temp_directory_path() / ("velo-bench-" + platform::UUID().uuidString())) {
        std::filesystem::create_directories(folder_);
        connection_ = referencedatabase::openConnection(folder_ / "reference.sqlite");
    }
    ~TemporaryReferenceDatabase() override {
        connection_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    TemporaryReferenceDatabase(const TemporaryReferenceDatabase&) = delete;
    TemporaryReferenceDatabase& operator=(const TemporaryReferenceDatabase&) = delete;

    std::optional<std::filesystem::path> databaseURL() const override { return folder_ / "reference.sqlite"; }
    referencedatabase::ConnectionPointer database() const override { return connection_; }
    bool databaseAvailable() const override { return true; }
    const std::filesystem::path& folder() const { return folder_; }

private:
    std::filesystem::path folder_;
    referencedatabase::ConnectionPointer connection_;
};

} // namespace benchsupport
