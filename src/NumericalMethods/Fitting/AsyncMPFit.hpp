#pragma once

#include <cstdint>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <vector>

#include "NumericalMethods/Fitting/MPFit.hpp"
#include "Platform/Foundation/Error.hpp"
#include "Primitives/Executors/SerialQueue.hpp"

namespace numericalmethods {

/// The asynchronous twin of `MPFit`: an object that owns its fitter and runs its fits
/// one at a time on a worker thread of its own. Same checks, iteration, statuses,
/// messages and result as `MPFit`; its fits use the fitter's default settings.
///
/// A fit stops when its progress object is cancelled (`MPFitError` with case
/// `canceled`) or when the caller's stop token is triggered (`CancellationError`, with
/// no log entry and without completing the progress object). The token is read at the
/// start of every outer and inner iteration.
class AsyncMPFit {
public:
    /// The test that ended a successful fit (the cases and texts of `MPFit::MPFitStatus`).
    enum class MPFitStatus {
        unknown,
        successFTOL,
        successXTOL,
        successFTOLandXTOL,
        successGTOL,
        successMaxIterations,
        successFTOLtooSmall,
        successXTOLtooSmall,
        successGTOLtooSmall,
    };

    using MPFitError = detail::BasicMPFitError<AsyncMPFit>;

    /// Thrown by a fit whose caller cancelled it through its stop token, or that was
    /// still waiting when its `AsyncMPFit` went away.
    class CancellationError : public platform::Error {
    public:
        CancellationError() : platform::Error("The fit was cancelled") {}
    };

    explicit AsyncMPFit(MPFit::Function function);
    /// Fits still waiting end with `CancellationError`; a running fit stops at its next check.
    ~AsyncMPFit();

    AsyncMPFit(const AsyncMPFit&) = delete;
    AsyncMPFit& operator=(const AsyncMPFit&) = delete;

    /// Queues a fit; the future gives its result or throws `MPFitError` or
    /// `CancellationError`. Arguments as `MPFit::fitData`.
    std::future<MPFitResult> fitData(std::vector<double> x, std::vector<double> y,
                                     std::optional<std::vector<double>> errors,
                                     std::optional<std::vector<double>> weights,
                                     std::vector<std::shared_ptr<ParameterInfo>> parameterInfo,
                                     std::optional<std::vector<double>> externalParameters, bool verbose,
                                     double ftolerance, double xtolerance, double gtolerance,
                                     std::int64_t progressUnitCount, std::stop_token cancellation = {});

    /// The progress object of the fits; waits while a fit runs. Keep a reference to watch
    /// or cancel a running fit.
    std::shared_ptr<platform::Progress> progress() const;
    void setProgress(std::shared_ptr<platform::Progress> progress);
    /// The test that ended the last successful fit; waits while a fit runs.
    MPFitStatus fitStatus() const;
    void setFitStatus(MPFitStatus status);

private:
    mutable std::mutex fitMutex_; // held by a running fit and by the accessors
    MPFit fitter_;

    std::stop_source shutdown_; // triggered when the object goes away
    primitives::SerialQueue queue_{"NumericalMethods.AsyncMPFit.queue"}; // last: drained first
};

/// The text of a status case.
std::string description(AsyncMPFit::MPFitStatus status);
inline std::string localizedDescription(AsyncMPFit::MPFitStatus status) { return description(status); }

} // namespace numericalmethods
