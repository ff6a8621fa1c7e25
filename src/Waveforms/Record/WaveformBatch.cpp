/*
 * Each record is handed to the executor as one task, and the per-record results are reduced to a
 * list of exception pointers, null meaning success. The fitting function only wraps the fit call
 * in a lambda and sends it down the same path.
 */
#include "Waveforms/Record/WaveformBatch.hpp"

#include <stdexcept>

#include "Platform/Concurrency/Task.hpp"
#include "Waveforms/Record/Waveform.hpp"

namespace waveforms {

std::vector<std::exception_ptr> forEachConcurrently(const std::vector<std::shared_ptr<Waveform>>& records,
                                                    const std::function<void(Waveform&)>& work, std::stop_token stop,
                                                    std::shared_ptr<platform::Executor> executor) {
    const auto results = platform::mapConcurrently(
        records,
        [&work](const std::shared_ptr<Waveform>& record) {
            // The check runs inside the task, so a null pointer becomes that record's own outcome
            // and the others still get their turn.
            if (!record) throw std::invalid_argument("No waveform record to work on");
            work(*record);
            return true;
        },
        std::move(stop), std::move(executor));
    std::vector<std::exception_ptr> outcomes;
    outcomes.reserve(results.size());
    for (const auto& result : results) outcomes.push_back(result.error());
    return outcomes;
}

std::vector<std::exception_ptr> fitConcurrently(const std::vector<std::shared_ptr<Waveform>>& records,
                                                const std::optional<WaveformModel>& model,
                                                const std::optional<std::vector<double>>& timeRange, bool verbose,
                                                double timeOffset, std::stop_token stop,
                                                std::shared_ptr<platform::Executor> executor) {
    // The lambda borrows the arguments by reference, which holds because the call returns only
    // after every record is done.
    return forEachConcurrently(
        records, [&](Waveform& record) { record.fit(model, timeRange, verbose, timeOffset); }, std::move(stop),
        std::move(executor));
}

} // namespace waveforms
