#pragma once

// Work on many waveform records at once: each record's work runs as a child task on the worker
// pool, on that record alone, and the outcomes come back in the order of the records.

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

#include "Platform/Concurrency/Executor.hpp"
#include "Waveforms/Models/WaveformModel.hpp"

namespace waveforms {

class Waveform;

/// Runs `work` on every record, records in parallel (each record's work on one thread, its state
/// its own). Gives one outcome per record, in the order of `records`: none when the work
/// succeeded, else the error it ended with; a missing record fails with `std::invalid_argument`.
/// A stop requested through `stop` skips the records not started yet (their outcome is a
/// `platform::CancellationError`); work already running is not interrupted. `work` is called
/// from several threads at once. The call blocks until every record is done: run it in a
/// background task, never on the main thread.
std::vector<std::exception_ptr> forEachConcurrently(const std::vector<std::shared_ptr<Waveform>>& records,
                                                    const std::function<void(Waveform&)>& work,
                                                    std::stop_token stop = {},
                                                    std::shared_ptr<platform::Executor> executor =
                                                        platform::workerExecutor());

/// `Waveform::fit` of every record with the same arguments, as `forEachConcurrently` runs it: the
/// outcome of record i (none, or its `DataProcessingError`) at position i.
std::vector<std::exception_ptr> fitConcurrently(const std::vector<std::shared_ptr<Waveform>>& records,
                                                const std::optional<WaveformModel>& model = std::nullopt,
                                                const std::optional<std::vector<double>>& timeRange = std::nullopt,
                                                bool verbose = false, double timeOffset = 0,
                                                std::stop_token stop = {},
                                                std::shared_ptr<platform::Executor> executor =
                                                    platform::workerExecutor());

} // namespace waveforms
