/*
 * Queues each fit as a block on a serial queue, runs it there on the one shared fitter, and hands
 * the result or the exception back through a promise. The mutex is held for the whole fit, so the
 * accessors never see the fitter halfway through one.
 */
#include "NumericalMethods/Fitting/AsyncMPFit.hpp"

#include "Platform/Foundation/Logger.hpp"

namespace numericalmethods {

namespace {

const platform::Logger& asyncLogger() {
    static const platform::Logger logger("NumericalMethods", "AsyncMPFit");
    return logger;
}

} // namespace

// The case's number is the index into the text table, so the order of the cases must match that
// table.
std::string description(AsyncMPFit::MPFitStatus status) {
    return detail::mpfitStatusText(static_cast<std::size_t>(status));
}

AsyncMPFit::AsyncMPFit(MPFit::Function function) : fitter_(std::move(function)) {}

// After this body the members go in reverse order: the queue first, while the fitter and mutex its
// blocks reach through `this` still exist.
AsyncMPFit::~AsyncMPFit() {
    // The queue then runs the fits still waiting, each ending at its first check.
    shutdown_.request_stop();
}

std::future<MPFitResult> AsyncMPFit::fitData(std::vector<double> x, std::vector<double> y,
                                             std::optional<std::vector<double>> errors,
                                             std::optional<std::vector<double>> weights,
                                             std::vector<std::shared_ptr<ParameterInfo>> parameterInfo,
                                             std::optional<std::vector<double>> externalParameters, bool verbose,
                                             double ftolerance, double xtolerance, double gtolerance,
                                             std::int64_t progressUnitCount, std::stop_token cancellation) {
    // A promise cannot be copied; sharing it lets the closure that holds it be copied.
    auto promise = std::make_shared<std::promise<MPFitResult>>();
    auto future = promise->get_future();
    // The arrays belong to the block, but the ParameterInfo objects stay shared with the caller,
    // so a change made to one while the fit waits is seen by the fit.
    queue_.async([this, promise, shutdown = shutdown_.get_token(), x = std::move(x), y = std::move(y),
                  errors = std::move(errors), weights = std::move(weights), parameterInfo = std::move(parameterInfo),
                  externalParameters = std::move(externalParameters), verbose, ftolerance, xtolerance, gtolerance,
                  progressUnitCount, cancellation] {
        std::lock_guard lock(fitMutex_);
        MPFit::Hooks hooks;
        hooks.logger = &asyncLogger();
        hooks.asynchronousTexts = true;
        // Capturing by reference is enough because the hook is used only during the run call
        // below, inside this block.
        hooks.checkTaskCancellation = [&] {
            if (cancellation.stop_requested() || shutdown.stop_requested()) throw CancellationError();
        };
        try {
            promise->set_value(fitter_.run(hooks, x, y, errors, weights, parameterInfo, externalParameters, verbose,
                                           ftolerance, xtolerance, gtolerance, progressUnitCount));
        } catch (const MPFit::MPFitError& error) {
            // The fitter's error is a different type from this class's MPFitError, so it is
            // rebuilt with the same kind, message and parameter info; otherwise a caller catching
            // AsyncMPFit::MPFitError would miss it.
            promise->set_exception(
                std::make_exception_ptr(MPFitError(error.kind(), error.message(), error.parameterInfo())));
        } catch (...) {
            // A CancellationError thrown by the hook reaches the future this way, with its type
            // kept.
            promise->set_exception(std::current_exception());
        }
    });
    return future;
}

std::shared_ptr<platform::Progress> AsyncMPFit::progress() const {
    std::lock_guard lock(fitMutex_);
    return fitter_.progress;
}

// Waits for a running fit to end, so the new object serves the fits that start afterwards,
// including those already queued.
void AsyncMPFit::setProgress(std::shared_ptr<platform::Progress> progress) {
    std::lock_guard lock(fitMutex_);
    fitter_.progress = std::move(progress);
}

AsyncMPFit::MPFitStatus AsyncMPFit::fitStatus() const {
    std::lock_guard lock(fitMutex_);
    // Converts by number, so both enumerations must list their cases in the same order.
    return static_cast<MPFitStatus>(fitter_.fitStatus);
}

void AsyncMPFit::setFitStatus(MPFitStatus status) {
    std::lock_guard lock(fitMutex_);
    fitter_.fitStatus = static_cast<MPFit::MPFitStatus>(status);
}

} // namespace numericalmethods
