#pragma once

// Timing helpers of the chemistry benchmarks on a fresh temporary reference database.

#include <filesystem>

#include <benchmark/benchmark.h>

#include "TemporaryReferenceDatabase.hpp"

namespace chemistry::bench {

/// The shared temporary reference database of the benchmarks.
using BenchDatabase = benchsupport::TemporaryReferenceDatabase;

/// Runs `action(database)` once per iteration on a fresh `Database`; only the action is timed.
template <typename Database, typename Action> void timedOnFreshDatabase(benchmark::State& state, Action&& action) {
    for (auto _ : state) {
        state.PauseTiming();
        {
            Database database;
            state.ResumeTiming();
            action(database);
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
}

} // namespace chemistry::bench
