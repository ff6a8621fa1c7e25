#include "NumericalMethods/Fitting/AsyncMPFit.hpp"

#include "Platform/Foundation/Logger.hpp"

namespace numericalmethods {

namespace {

const platform::Logger& asyncLogger() {
    static const platform::Logger logger("NumericalMethods", "AsyncMPFit");
    return logger;
}

} // namespace

std::string description(AsyncMPFit::MPFitStatus status) {
    return detail::mpfitStatusText(static_cast<std::size_t>(status));
}

AsyncMPFit::AsyncMPFit(MPFit::Function function)
    : fitter_(std::move(function)), worker_([this](std::stop_token shutdown) { work(shutdown); }) {}

AsyncMPFit::~AsyncMPFit() {
    worker_.request_stop();
    queueChanged_.notify_all();
}

void AsyncMPFit::work(std::stop_token shutdown) {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(queueMutex_);
            queueChanged_.wait(lock, shutdown, [this] { return !jobs_.empty(); });
            // After shutdown the queued fits still run, each ending at its first check.
            if (jobs_.empty()) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job(shutdown);
    }
}

std::future<MPFitResult> AsyncMPFit::fitData(std::vector<double> x, std::vector<double> y,
                                             std::optional<std::vector<double>> errors,
                                             std::optional<std::vector<double>> weights,
                                             std::vector<std::shared_ptr<ParameterInfo>> parameterInfo,
                                             std::optional<std::vector<double>> externalParameters, bool verbose,
                                             double ftolerance, double xtolerance, double gtolerance,
                                             std::int64_t progressUnitCount, std::stop_token cancellation) {
    auto promise = std::make_shared<std::promise<MPFitResult>>();
    auto future = promise->get_future();
    Job job = [this, promise, x = std::move(x), y = std::move(y), errors = std::move(errors),
               weights = std::move(weights), parameterInfo = std::move(parameterInfo),
               externalParameters = std::move(externalParameters), verbose, ftolerance, xtolerance, gtolerance,
               progressUnitCount, cancellation](std::stop_token shutdown) {
        std::lock_guard lock(fitMutex_);
        MPFit::Hooks hooks;
        hooks.logger = &asyncLogger();
        hooks.asynchronousTexts = true;
        hooks.checkTaskCancellation = [&] {
            if (cancellation.stop_requested() || shutdown.stop_requested()) throw CancellationError();
        };
        try {
            promise->set_value(fitter_.run(hooks, x, y, errors, weights, parameterInfo, externalParameters, verbose,
                                           ftolerance, xtolerance, gtolerance, progressUnitCount));
        } catch (const MPFit::MPFitError& error) {
            promise->set_exception(
                std::make_exception_ptr(MPFitError(error.kind(), error.message(), error.parameterInfo())));
        } catch (...) {
            promise->set_exception(std::current_exception());
        }
    };
    {
        std::lock_guard lock(queueMutex_);
        jobs_.push_back(std::move(job));
    }
    queueChanged_.notify_one();
    return future;
}

std::shared_ptr<platform::Progress> AsyncMPFit::progress() const {
    std::lock_guard lock(fitMutex_);
    return fitter_.progress;
}

void AsyncMPFit::setProgress(std::shared_ptr<platform::Progress> progress) {
    std::lock_guard lock(fitMutex_);
    fitter_.progress = std::move(progress);
}

AsyncMPFit::MPFitStatus AsyncMPFit::fitStatus() const {
    std::lock_guard lock(fitMutex_);
    return static_cast<MPFitStatus>(fitter_.fitStatus);
}

void AsyncMPFit::setFitStatus(MPFitStatus status) {
    std::lock_guard lock(fitMutex_);
    fitter_.fitStatus = static_cast<MPFit::MPFitStatus>(status);
}

} // namespace numericalmethods
