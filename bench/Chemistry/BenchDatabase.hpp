/*
 * Gives a benchmark its own database file in a uniquely named temporary folder, plus a loop that
 * times work on a new database in each pass. The constructor makes the folder before opening the
 * connection, and the overrides hand that connection out until the destructor runs.
 */
#pragma once

// A reference database in a temporary folder for the chemistry benchmarks, removed with it.

#include <filesystem>

#include <benchmark/benchmark.h>

#include "Platform/Foundation/UUID.hpp"
#include "ReferenceDatabase/ReferenceDatabase.hpp"

namespace chemistry::bench {

class BenchDatabase : public referencedatabase::ReferenceDatabase {
public:
    BenchDatabase()
        : folder_(std::filesystem::temp_directory_path() / ("velo-bench-" + platform::UUID().uuidString())) {
        std::filesystem::create_directories(folder_);
        connection_ = referencedatabase::openConnection(folder_ / "reference.sqlite");
    }
    ~BenchDatabase() override {
        // Our hold on the connection goes first, because some platforms refuse to delete a file
        // that is still open.
        connection_.reset();
        std::error_code ignored;
        // With an error_code a failed removal is dropped; a filesystem_error thrown from a
        // destructor would end the program.
        std::filesystem::remove_all(folder_, ignored);
    }
    std::optional<std::filesystem::path> databaseURL() const override { return folder_ / "reference.sqlite"; }
    referencedatabase::ConnectionPointer database() const override { return connection_; }
    bool databaseAvailable() const override { return true; }
    const std::filesystem::path& folder() const { return folder_; }

private:
    std::filesystem::path folder_;
    referencedatabase::ConnectionPointer connection_;
};

/// Runs `action(database)` once per iteration on a fresh `Database`; only the action is timed.
template <typename Database, typename Action> void timedOnFreshDatabase(benchmark::State& state, Action&& action) {
    for (auto _ : state) {
        state.PauseTiming();
        {
            Database database;
            state.ResumeTiming();
            action(database);
            // Pausing before the closing brace keeps the destructor of `database` out of the
            // measured time.
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
}

} // namespace chemistry::bench
