/*
 * Runs AsyncMPFit on a small decay curve and compares it with the synchronous MPFit, then tests
 * the ways a fit can end early. Each fit returns a future, and errors surface only when get() is
 * called on it. Two kinds of ending are kept apart: a stop token or the fitter's destruction gives
 * CancellationError, while a cancelled progress object gives an MPFitError of kind canceled. The
 * Decay model counts its calls and overlaps, which shows from outside how far a fit got and
 * whether two ran at once.
 */
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "NumericalMethods/FitLogCapture.hpp"
#include "NumericalMethods/Fitting/AsyncMPFit.hpp"

using namespace numericalmethods;
using Status = AsyncMPFit::MPFitStatus;

namespace {

using Parameters = std::vector<std::shared_ptr<ParameterInfo>>;

// Builds new ParameterInfo objects on each call, so two fits never share starting values through
// the same pointers.
Parameters parameters(std::initializer_list<double> values) {
    Parameters result;
    for (double v : values) {
        result.push_back(std::make_shared<ParameterInfo>());
        result.back()->setValue(v);
    }
    return result;
}

// y = a0·exp(-a1·x), counting its calls.
struct Decay {
    // The counters sit behind shared pointers because function() copies them into the returned
    // callable; the test and all copies of the callable still see the same numbers.
    std::shared_ptr<std::atomic<int>> calls = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<std::atomic<int>> running = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<std::atomic<int>> overlaps = std::make_shared<std::atomic<int>>(0);
    std::chrono::microseconds delay{0};
    std::function<void(int call)> onCall; // runs inside the model, with the number of the call

    MPFit::Function function() const {
        // Everything is captured by value, so `delay` and `onCall` must be set before function()
        // is called; later changes to the struct do not reach the fitter.
        return [calls = calls, running = running, overlaps = overlaps, delay = delay, onCall = onCall](
                   const std::vector<double>& x, const std::vector<double>& a, const std::optional<std::vector<double>>&) {
            const int call = ++*calls;
            if (onCall) onCall(call);
            // A value above 1 after the increment means that another call is inside the model at
            // this moment. The sleep that follows widens the window in which an overlap would be
            // noticed.
            if (++*running > 1) ++*overlaps;
            if (delay.count() > 0) std::this_thread::sleep_for(delay);
            std::vector<double> r(x.size());
            for (std::size_t i = 0; i < x.size(); ++i) r[i] = a[0] * std::exp(-a[1] * x[i]);
            --*running;
            return r;
        };
    }
};

struct Data {
    std::vector<double> x, y;
    Data() {
        // Gives 20 points from x = 0 to 4.75 on a curve with a0 = 3 and a1 = 0.7. The small sine
        // term acts as repeatable noise, so the fit ends near these values but not exactly on
        // them.
        for (int i = 0; i < 20; ++i) {
            x.push_back(0.25 * i);
            y.push_back(3.0 * std::exp(-0.7 * x.back()) + 0.01 * std::sin(5.0 * i));
        }
    }
};

std::future<MPFitResult> start(AsyncMPFit& fitter, const Data& data, const Parameters& p,
                               std::stop_token token = {}, bool verbose = false) {
    return fitter.fitData(data.x, data.y, std::nullopt, std::nullopt, p, std::nullopt, verbose, 1e-10, 1e-10, 1e-10, 1,
                          token);
}

} // namespace

TEST(AsyncMPFit, GivesTheResultOfTheSynchronousFitter) {
    const Data data;
    Decay model;
    fittests::LogCapture log("AsyncMPFit");
    AsyncMPFit fitter(model.function());
    EXPECT_EQ(fitter.fitStatus(), Status::unknown);
    // Before the first fit the total is -1, not 0.
    EXPECT_EQ(fitter.progress()->totalUnitCount(), -1);
    const auto result = start(fitter, data, parameters({1.0, 0.3}), {}, true).get();

    // The reference gets the same data, tolerances and starting values but new parameter objects.
    // The results are compared with exact equality, so both fitters must perform the same
    // arithmetic.
    MPFit reference(model.function());
    const auto expected = reference.fitData(data.x, data.y, std::nullopt, std::nullopt, parameters({1.0, 0.3}),
                                            std::nullopt, false, 1e-10, 1e-10, 1e-10, 1);
    EXPECT_EQ(result.p, expected.p);
    EXPECT_EQ(result.perror, expected.perror);
    EXPECT_EQ(result.chi2, expected.chi2);
    // The status types are separate enums, so they are compared through their integer values and
    // their descriptions.
    EXPECT_EQ(static_cast<int>(fitter.fitStatus()), static_cast<int>(reference.fitStatus));
    EXPECT_EQ(description(fitter.fitStatus()), description(reference.fitStatus));
    EXPECT_EQ(log.count("info|MPFit succeeded: " + description(fitter.fitStatus())), 1u);
    EXPECT_GE(log.count("debug|  p[1] = " + fmt::format("{:f}", result.p[1])), 1u);
}

TEST(AsyncMPFit, InputErrorsAreItsOwnErrorType) {
    AsyncMPFit fitter(Decay().function());
    // Empty data does not throw at the call; the error is held in the future until get().
    auto future = fitter.fitData({}, {}, std::nullopt, std::nullopt, parameters({1.0}), std::nullopt, false, 1e-10,
                                 1e-10, 1e-10, 1);
    try {
        future.get();
        ADD_FAILURE() << "no error";
    } catch (const AsyncMPFit::MPFitError& error) {
        EXPECT_EQ(error.kind(), MPFitErrorKind::failedImproperInputParameters);
        EXPECT_EQ(error.message(), "No parameter info provided");
    }
}

TEST(AsyncMPFit, AlreadyCancelledTaskStopsAfterTheStartingResidualsWithoutSideEffects) {
    const Data data;
    Decay model;
    fittests::LogCapture log("AsyncMPFit");
    AsyncMPFit fitter(model.function());
    // Sets a recognizable status beforehand, so that the check below can show that the cancelled
    // fit left it untouched.
    fitter.setFitStatus(Status::successXTOL);
    std::stop_source source;
    source.request_stop();
    fitter.progress()->cancel(); // the task's cancellation comes first
    EXPECT_THROW(start(fitter, data, parameters({1.0, 0.3}), source.get_token(), true).get(),
                 AsyncMPFit::CancellationError);
    // The model runs once for the starting residuals, and the stop is noticed right after that.
    EXPECT_EQ(model.calls->load(), 1);
    EXPECT_EQ(fitter.fitStatus(), Status::successXTOL);
    EXPECT_NE(fitter.progress()->completedUnitCount(), fitter.progress()->totalUnitCount());
    EXPECT_TRUE(log.entries().empty());

    // The input checks still come first.
    EXPECT_THROW(fitter.fitData({}, {}, std::nullopt, std::nullopt, parameters({1.0}), std::nullopt, false, 1e-10,
                                1e-10, 1e-10, 1, source.get_token())
                     .get(),
                 AsyncMPFit::MPFitError);
}

TEST(AsyncMPFit, CancelledProgressEndsWithTheCanceledCase) {
    const Data data;
    fittests::LogCapture log("AsyncMPFit");
    AsyncMPFit fitter(Decay().function());
    auto progress = platform::Progress::make();
    fitter.setProgress(progress);
    // Cancelling before the start does not prevent the fit: it ends after its first iteration,
    // with a logged error and a reported status, unlike the silent ending by stop token.
    progress->cancel();
    try {
        start(fitter, data, parameters({1.0, 0.3}), {}, true).get();
        ADD_FAILURE() << "no error";
    } catch (const AsyncMPFit::MPFitError& error) {
        EXPECT_EQ(error.kind(), MPFitErrorKind::canceled);
        EXPECT_EQ(error.message(), "MPFit.fitData(): Canceled after 1 iterations");
    }
    EXPECT_EQ(log.count("error|MPFit.fitData(): Canceled after 1 iterations"), 1u);
    EXPECT_EQ(log.count("info|MPFit.reportStatus: Fit got canceled"), 1u);
    // The progress is brought to its total even though the fit was cancelled, so an observer
    // waiting for completion is not left hanging.
    EXPECT_EQ(progress->completedUnitCount(), progress->totalUnitCount());
}

TEST(AsyncMPFit, StopTokenEndsARunningFit) {
    const Data data;
    Decay model;
    std::stop_source source;
    // The stop arrives from the caller's side while the fit is in its iterations.
    model.onCall = [source](int call) mutable {
        // Call 1 computes the starting residuals, so call 2 is the first one after them. The
        // captured stop_source is a copy but shares its stop state with the one whose token the
        // fit holds.
        if (call == 2) source.request_stop();
    };
    AsyncMPFit fitter(model.function());
    auto future = start(fitter, data, parameters({1.0, 0.3}), source.get_token());
    EXPECT_THROW(future.get(), AsyncMPFit::CancellationError);
    EXPECT_LT(model.calls->load(), 10); // ended at the next check, not at convergence
}

TEST(AsyncMPFit, FitsOnOneObjectRunOneAfterTheOther) {
    const Data data;
    Decay model;
    model.delay = std::chrono::microseconds(200);
    AsyncMPFit fitter(model.function());
    auto first = start(fitter, data, parameters({1.0, 0.3}));
    std::future<MPFitResult> second;
    // The second fit is requested from another thread, and the join makes sure that `second` has
    // been assigned before it is read below.
    std::jthread other([&] { second = start(fitter, data, parameters({2.0, 1.0})); });
    other.join();
    const auto a = first.get();
    const auto b = second.get();
    // No overlap may be counted although both fits were pending together. The differing starting
    // points must still lead to the same minimum.
    EXPECT_EQ(model.overlaps->load(), 0);
    EXPECT_NEAR(a.p[0], b.p[0], 1e-6);
    EXPECT_NEAR(a.p[1], 0.7, 0.01);
}

TEST(AsyncMPFit, WaitingFitsEndWhenTheFitterGoesAway) {
    const Data data;
    Decay model;
    model.delay = std::chrono::milliseconds(1);
    std::future<MPFitResult> first, second;
    {
        // The inner scope destroys the fitter while the futures live on. With 1 ms per model call
        // the first fit is normally still running then, and the second is waiting behind it.
        AsyncMPFit fitter(model.function());
        first = start(fitter, data, parameters({1.0, 0.3}));
        second = start(fitter, data, parameters({1.0, 0.3}));
    }
    // A waiting fit must end with an error instead of leaving its future unfulfilled, or get()
    // would block forever.
    EXPECT_THROW(second.get(), AsyncMPFit::CancellationError);
    try {
        first.get(); // it may have finished before the fitter went away
    } catch (const AsyncMPFit::CancellationError&) {
    }
}
