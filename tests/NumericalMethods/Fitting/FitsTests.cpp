/*
 * Exercises the ready-made Gaussian, power-law, log-normal and straight-line fits in their 64-bit
 * and 32-bit forms. Most tests evaluate a model on a regular grid with known parameters, start the
 * fit from shifted values and expect the known parameters back. The rest pin down borders: wrong
 * counts of starting values, arrays of unequal length, empty input and degenerate data. Rejections
 * go through one helper that checks the exception, while a log capture shows which layer wrote the
 * error. Pseudo-noise comes from sines, so the expected numbers are the same on each run.
 */
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "NumericalMethods/FitLogCapture.hpp"
#include "NumericalMethods/Fitting/GaussFit.hpp"
#include "NumericalMethods/Fitting/LinearFit.hpp"
#include "NumericalMethods/Fitting/LogLogFit.hpp"
#include "NumericalMethods/Fitting/LogNormalFit.hpp"

using namespace numericalmethods;

namespace {

using V = std::vector<double>;

// Point i is computed as start + step * i rather than by repeated addition, so rounding does not
// build up along the grid. For example grid(60, -3.0, 0.15) ends at -3 + 59 * 0.15 = 5.85. With n
// = 0 the result is empty.
std::vector<double> grid(std::size_t n, double start, double step) {
    std::vector<double> x;
    for (std::size_t i = 0; i < n; ++i) x.push_back(start + step * static_cast<double>(i));
    return x;
}

// Catches only MPFitError, so an exception of another type leaves the helper and fails the calling
// test. ADD_FAILURE does not stop the test, it only records that the call returned normally. The
// null parameterInfo is part of the contract checked here: these errors concern the call as a
// whole, not one parameter.
template <typename Fit>
void expectImproperInput(Fit&& fit, const std::string& message) {
    try {
        fit();
        ADD_FAILURE() << "no error";
    } catch (const MPFit::MPFitError& error) {
        EXPECT_EQ(error.kind(), MPFitErrorKind::failedImproperInputParameters);
        EXPECT_EQ(error.message(), message);
        EXPECT_EQ(error.parameterInfo(), nullptr);
    }
}

} // namespace

TEST(GaussFit, ModelVariantsByParameterCount) {
    const std::vector<double> x{-1.0, 0.5, 2.0};
    // The exponential at x = 0.5 for centre 1 and width 2: z = -0.25, so g = exp(-0.03125), about
    // 0.9692. The checks below look at index 1 because that is where x holds 0.5.
    const double g = std::exp(-0.5 * std::pow((0.5 - 1.0) / 2.0, 2));
    EXPECT_NEAR(gauss(x, {3, 1, 2})[1], 3 * g, 1e-15);
    // The fourth to sixth parameters are the constant, linear and quadratic background terms. At x
    // = 0.5 the full form adds 0.5 + 0.2 * 0.5 + 0.1 * 0.25 = 0.625 to the peak.
    EXPECT_NEAR(gauss(x, {3, 1, 2, 0.5})[1], 0.5 + 3 * g, 1e-15);
    EXPECT_NEAR(gauss(x, {3, 1, 2, 0.5, 0.2})[1], 0.2 * 0.5 + 0.5 + 3 * g, 1e-15);
    EXPECT_NEAR(gauss(x, {3, 1, 2, 0.5, 0.2, 0.1})[1], 0.5 + 0.2 * 0.5 + 0.1 * 0.25 + 3 * g, 1e-15);
    // Two or seven parameters fit none of the known forms, and the model answers with an empty
    // array instead of throwing. Callers have to check the size before they index the result.
    EXPECT_TRUE(gauss(x, {3, 1}).empty());
    EXPECT_TRUE(gauss(x, {3, 1, 2, 0, 0, 0, 0}).empty());
    EXPECT_TRUE(gauss(V{}, V{3, 1, 2}).empty());
    // The result is near 2.9, where neighbouring 32-bit floats lie about 2.4e-7 apart, so 1e-6
    // leaves room for a few rounding steps.
    EXPECT_NEAR(gauss(std::vector<float>{0.5f}, std::vector<float>{3, 1, 2})[0], 3 * g, 1e-6);
}

TEST(GaussFit, FitsEachBackgroundVariantExactly) {
    const auto x = grid(60, -3.0, 0.15);
    const std::vector<std::vector<double>> truths{
        {4.0, 1.2, 0.8}, {4.0, 1.2, 0.8, 0.5}, {4.0, 1.2, 0.8, 0.5, 0.3}, {4.0, 1.2, 0.8, 0.5, 0.3, -0.05}};
    for (const auto& truth : truths) {
        SCOPED_TRACE(truth.size());
        const auto y = gauss(x, truth);
        // Only amplitude, centre and width are moved away from the truth. The background terms
        // start at their true values but stay free, so the fit must still bring them back after
        // the first steps disturb them.
        std::vector<double> start = truth;
        start[0] = 3.5;
        start[1] = 1.0;
        start[2] = 1.0;
        // The empty error argument goes with 60 data points and is accepted, so it stands for a
        // fit without errors, not for an array of wrong length.
        const auto result = gaussFit(x, y, {}, start, false);
        ASSERT_EQ(result.p.size(), truth.size());
        for (std::size_t i = 0; i < truth.size(); ++i) EXPECT_NEAR(result.p[i], truth[i], 1e-8);
        // With 60 points and three to six free parameters this gives 57 down to 54. The
        // subtraction is done in an unsigned type before the cast, which works because the
        // parameter count stays below 60.
        EXPECT_EQ(result.degreesOfFreedom, static_cast<std::int64_t>(60 - truth.size()));
    }

    // 32-bit form: the same fit, converted back.
    std::vector<float> xf, yf;
    for (double v : x) xf.push_back(static_cast<float>(v));
    for (double v : gauss(x, {4.0, 1.2, 0.8})) yf.push_back(static_cast<float>(v));
    // Data and starting values are rounded to 32 bits before they go in, so the centre can be
    // compared only to about 1e-5 instead of 1e-8.
    const auto single = gaussFit(xf, yf, std::vector<float>{}, std::vector<float>{3.5f, 1.0f, 1.0f}, false);
    ASSERT_EQ(single.p.size(), 3u);
    EXPECT_NEAR(single.p[1], 1.2f, 1e-5);
    EXPECT_EQ(single.perror.size(), 3u);
}

// The ready-made fits hand their model to the fitter in a form that fills a reused array; the fit
// must be the one the general form gives: the same model calls in the same order, the same numbers.
std::vector<V> filledCalls;

TEST(GaussFit, FillingModelFormRunsTheSameFit) {
    const auto x = grid(80, -3.0, 0.1);
    const std::vector<V> starts{{3.5, 1.0, 1.0}, {3.5, 1.0, 1.0, 0.4}, {3.5, 1.0, 1.0, 0.4, 0.2},
                                {3.5, 1.0, 1.0, 0.4, 0.2, 0.0}};
    for (const auto& start : starts) {
        SCOPED_TRACE(start.size());
        // The data always come from the six-parameter form, while the starts have three to six
        // values. The shorter models cannot match the data, so these fits also run with large
        // residuals left at the end.
        V y = gauss(x, {4.0, 1.2, 0.8, 0.5, 0.3, -0.05});
        V dy(x.size());
        for (std::size_t i = 0; i < y.size(); ++i) {
            y[i] += 0.05 * std::sin(7.3 * double(i));
            // The errors cycle through 0.05, 0.06 and 0.07, so the points have unequal weights and
            // a form that dropped or shifted them would give other numbers.
            dy[i] = 0.05 + 0.01 * double(i % 3);
        }
        std::vector<V> calls;
        const auto general = detail::fitWithDefaultSettings(
            [&](const V& x, const V& p, const std::optional<V>& e) {
                calls.push_back(p);
                return gauss(x, p, e);
            },
            x, y, dy, start, false);
        // The list lives at namespace scope because the filling lambda captures nothing and has
        // nowhere else to record its calls. It must be emptied for each start, or the calls of the
        // previous pass would be compared as well.
        filledCalls.clear();
        const auto filled = detail::fitWithDefaultSettings(
            [](const V& x, const V& p, V& values) {
                filledCalls.push_back(p);
                values = gauss(x, p, std::nullopt);
            },
            x, y, dy, start, false);
        // A one-sided Jacobian costs one call per parameter, so three parameters need more than 9
        // calls to pass. This makes sure that the fit took several steps and that the comparison
        // of the call lists is not a trivial one.
        EXPECT_GT(calls.size(), 3 * start.size());
        // Exact comparison of doubles is intended from here on. Both forms must do the same
        // arithmetic in the same order, and a tolerance would hide a changed order of evaluation
        // that shifts only the last bits.
        EXPECT_EQ(filledCalls, calls);
        EXPECT_EQ(filled.p, general.p);
        EXPECT_EQ(filled.perror, general.perror);
        EXPECT_EQ(filled.covariance, general.covariance);
        EXPECT_EQ(filled.chi2, general.chi2);
        // The ready-made fit reuses the exponentials of unchanged centres and widths: the same bits.
        const auto ready = gaussFit(x, y, dy, start, false);
        EXPECT_EQ(ready.p, general.p);
        EXPECT_EQ(ready.perror, general.perror);
        EXPECT_EQ(ready.covariance, general.covariance);
        EXPECT_EQ(ready.chi2, general.chi2);
    }
}

TEST(GaussFit, RejectsStartingValueCountsTheModelDoesNotKnow) {
    // The capture has to exist before the first failing call, since the counts below cover what is
    // logged during its lifetime. Entries have the form level|message.
    fittests::LogCapture log("GaussFit");
    const auto x = grid(10, 0.0, 1.0);
    expectImproperInput([&] { gaussFit(x, x, {}, {1.0, 2.0}, false); }, "a needs to have 3 or more elements!");
    expectImproperInput([&] { gaussFit(std::vector<float>{1, 2, 3}, {1, 2, 3}, {}, {1.0f}, false); },
                        "a needs to have 3 or more elements!");
    // One entry from the 64-bit call and one from the 32-bit call: for a wrong count of starting
    // values both forms log before they throw.
    EXPECT_EQ(log.count("error|a needs to have 3 or more elements!"), 2u);
    expectImproperInput([&] { gaussFit(x, x, {}, {1, 2, 3, 4, 5, 6, 7}, false); },
                        "a needs to have at most 6 elements!");

    // A failing fitter is logged and its error passed on.
    expectImproperInput([&] { gaussFit(x, std::vector<double>(5, 1.0), {}, {1.0, 2.0, 3.0}, false); },
                        "x and y must have the same length (10 != 5)");
    EXPECT_EQ(log.count("error|MPFit failed"), 1u);
}

TEST(LogLogFit, FitsAPowerLawFromNearbyStart) {
    // The grid runs from 0.5 to 10.1 and stays clear of zero, where a power with the exponent -1.7
    // has no finite value.
    const auto x = grid(25, 0.5, 0.4);
    const auto y = logLog(x, {2.5, -1.7});
    const auto result = logLogFit(x, y, {}, {2.0, -1.5}, false);
    EXPECT_NEAR(result.p[0], 2.5, 1e-9);
    EXPECT_NEAR(result.p[1], -1.7, 1e-9);
    // Compared without a tolerance: a surplus third value must not change a single bit of the
    // result.
    EXPECT_EQ(logLog(x, {2.5, -1.7, 99.0}), y); // further parameters are ignored

    std::vector<float> xf, yf;
    for (double v : x) xf.push_back(static_cast<float>(v));
    for (double v : y) yf.push_back(static_cast<float>(v));
    const auto single = logLogFit(xf, yf, std::vector<float>{}, std::vector<float>{2.0f, -1.5f}, false);
    EXPECT_NEAR(single.p[1], -1.7f, 1e-5);
}

TEST(LogLogFit, NeedsExactlyTwoStartingValues) {
    fittests::LogCapture log("LogLogFit");
    const auto x = grid(10, 1.0, 1.0);
    // One value too few and one too many, so that a check for a minimum alone would not pass.
    for (const std::vector<double>& a : {std::vector<double>{1.0}, std::vector<double>{1.0, 2.0, 3.0}}) {
        expectImproperInput([&] { logLogFit(x, x, {}, a, false); }, "logLogFit(): a needs to 2 elements!");
    }
    expectImproperInput([&] { logLogFit(std::vector<float>{1, 2}, {1, 2}, {}, {1.0f}, false); },
                        "logLogFit(): a needs to 2 elements!");
    // Two entries from the loop and one from the 32-bit call. The logged text lacks the
    // "logLogFit(): " prefix that the exception carries, so the two strings have to be kept in
    // step separately.
    EXPECT_EQ(log.count("error|a needs to 2 elements!"), 3u);

    // The 64-bit form logs a fitter failure, the 32-bit form passes it on silently.
    expectImproperInput([&] { logLogFit(x, {1.0}, {}, {1.0, 1.0}, false); },
                        "x and y must have the same length (10 != 1)");
    expectImproperInput([&] { logLogFit(std::vector<float>{1, 2}, {1}, {}, {1.0f, 1.0f}, false); },
                        "x and y must have the same length (2 != 1)");
    EXPECT_EQ(log.count("error|MPFit failed"), 1u);
}

TEST(LogNormalFit, MatchesSciPyAndIgnoresAFourthParameter) {
    std::vector<double> x, y;
    for (int i = 0; i < 40; ++i) {
        x.push_back(0.2 + 0.1 * i);
        // Each point is evaluated alone and scaled by a factor between 0.95 and 1.05. The
        // disturbance is therefore proportional to the curve and small in its tails, while dy
        // stays at 0.05 throughout.
        y.push_back(logNormal(V{x.back()}, V{2.0, 0.4, 0.6})[0] * (1 + 0.05 * std::sin(2.3 * i)));
    }
    const std::vector<double> dy(40, 0.05);
    const auto result = logNormalFit(x, y, dy, {1.5, 0.3, 0.5}, false);
    const std::vector<double> p{2.000030839717531, 0.40003758052935934, 0.6000188660882863};
    const std::vector<double> perror{0.02208451905840108, 0.00926016801384262, 0.00799057461912987};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(result.p[i], p[i], 1e-7);
        // The tolerance is relative: for the first error, 0.022, it is about 2.2e-7. The expected
        // numbers belong to exactly these points, errors and noise, so changing one of the
        // constants above invalidates them.
        EXPECT_NEAR(result.perror[i], perror[i], 1e-5 * perror[i]);
    }

    // A fourth parameter takes no part: its Jacobian column is zero and so is its error.
    const auto four = logNormalFit(x, y, dy, {1.5, 0.3, 0.5, 7.0}, false);
    // Equality is exact because a parameter with a zero column gets no step, so its starting value
    // has to come back unchanged.
    EXPECT_EQ(four.p[3], 7.0);
    EXPECT_EQ(four.perror[3], 0.0);
    EXPECT_NEAR(four.p[1], p[1], 1e-7);

    // Created only now, so it sees nothing of the two fits above. Unlike the Gaussian and
    // power-law fits, this one throws on a wrong count without writing to its own log category.
    fittests::LogCapture log("LogNormalFit");
    expectImproperInput([&] { logNormalFit(x, y, dy, {1.0, 0.5}, false); }, "logNormalFit: Need 3 input parameters");
    EXPECT_TRUE(log.entries().empty());
}

TEST(LogNormalFit, MomentsAndTheirFirstOrderErrors) {
    // The result is optional and stays empty when either the parameters or their errors have fewer
    // than three entries.
    EXPECT_FALSE(logNormalMoments(std::vector<double>{1, 0}, std::vector<double>{0, 0, 0}));
    EXPECT_FALSE(logNormalMoments(std::vector<double>{1, 0, 1}, std::vector<double>{0, 0}));

    // With the location 0 and the width 1 the closed forms are exp(1/2) = 1.6487 for the mean, e(e
    // - 1) = 4.6708 for the variance and exp(-1) = 0.3679 for the mode. Each moment is a pair of
    // value and error, and zero input errors give a zero error.
    const auto exact = logNormalMoments(std::vector<double>{1, 0, 1}, std::vector<double>{0, 0, 0});
    ASSERT_TRUE(exact);
    EXPECT_DOUBLE_EQ(exact->mean[0], std::exp(0.5));
    EXPECT_DOUBLE_EQ(exact->variance[0], std::exp(1.0) * (std::exp(1.0) - 1.0));
    EXPECT_DOUBLE_EQ(exact->mode[0], std::exp(-1.0));
    EXPECT_EQ(exact->mean[1], 0.0);

    // The uncertainties agree with central differences of the moments.
    const double mu = 0.4, s = 0.6, errorMu = 0.01, errorS = 0.02;
    const auto moments = logNormalMoments(std::vector<double>{2, mu, s}, std::vector<double>{0.1, errorMu, errorS});
    ASSERT_TRUE(moments);
    // Recomputes one moment at shifted parameters; which selects mean, variance or mode. The first
    // parameter is 1 here but 2 in the call above, so agreement also shows that neither it nor its
    // error of 0.1 enters the moments.
    const auto value = [](double m, double w, int which) {
        const auto r = *logNormalMoments(std::vector<double>{1, m, w}, std::vector<double>{0, 0, 0});
        return which == 0 ? r.mean[0] : which == 1 ? r.variance[0] : r.mode[0];
    };
    // A central difference has an error of order h squared, and rounding adds about 1e-10 at this
    // step, so both stay well below the relative tolerance of 1e-7.
    const double h = 1e-6;
    for (int which = 0; which < 3; ++which) {
        const double dMu = (value(mu + h, s, which) - value(mu - h, s, which)) / (2 * h);
        const double dS = (value(mu, s + h, which) - value(mu, s - h, which)) / (2 * h);
        // The two contributions add in quadrature, without a correlation term. For the mean,
        // exp(0.4 + 0.18) = 1.786, the derivatives are 1.786 and 0.6 * 1.786 = 1.072, so the error
        // is hypot(0.01786, 0.02143), about 0.0279.
        const double expected = std::hypot(dMu * errorMu, dS * errorS);
        const double actual = which == 0 ? moments->mean[1] : which == 1 ? moments->variance[1] : moments->mode[1];
        EXPECT_TRUE(std::isfinite(actual));
        EXPECT_NEAR(actual, expected, 1e-7 * expected) << which;
    }

    const auto single = logNormalFloatMoments(std::vector<double>{2, mu, s}, std::vector<double>{0.1, errorMu, errorS});
    ASSERT_TRUE(single);
    // The 32-bit result must equal the 64-bit one after rounding, so precision is lost only in the
    // final conversion.
    EXPECT_EQ(single->variance[1], static_cast<float>(moments->variance[1]));
    const auto fromFloats = logNormalMoments(std::vector<float>{2, 0.4f, 0.6f}, std::vector<float>{0.1f, 0.01f, 0.02f});
    ASSERT_TRUE(fromFloats);
    EXPECT_NEAR(fromFloats->mean[0], moments->mean[0], 1e-6);
}

TEST(LinearFit, WeightedFitMatchesTheNormalEquationsAndTheGammaProbability) {
    std::vector<double> x, y, sigma;
    for (int i = 0; i < 8; ++i) {
        x.push_back(i);
        y.push_back(1.0 + 0.5 * i + 0.1 * std::sin(2.1 * i));
        sigma.push_back(0.05 + 0.01 * i);
    }
    const auto result = linearFit(x, y, sigma);
    // p[0] is the intercept and p[1] the slope, near the 1.0 and 0.5 that generated the data. The
    // small differences come from the sine term.
    EXPECT_NEAR(result.p[0], 1.01071092242955, 1e-12);
    EXPECT_NEAR(result.p[1], 0.4997497863932442, 1e-12);
    EXPECT_NEAR(result.pSigma[0], 0.03835466644856966, 1e-12);
    EXPECT_NEAR(result.pSigma[1], 0.01247929403709059, 1e-12);
    EXPECT_NEAR(result.chi2, 5.647486488824961, 1e-9);
    // q is the chance of a chi-square at least this large. With 8 - 2 = 6 degrees of freedom and
    // half of chi2, h = 2.8237, it is exp(-h) * (1 + h + h * h / 2), about 0.4638.
    EXPECT_NEAR(result.q, 0.4638131655154242, 1e-5); // computed in 32-bit floats

    std::vector<float> xf(x.begin(), x.end()), yf, sf;
    for (double v : y) yf.push_back(static_cast<float>(v));
    for (double v : sigma) sf.push_back(static_cast<float>(v));
    const auto single = linearFit(xf, yf, sf);
    EXPECT_NEAR(single.p[1], 0.49974979f, 1e-5);
    EXPECT_NEAR(single.q, 0.46381317f, 1e-4);
}

TEST(LinearFit, UnweightedEdgeCases) {
    // Textbook standard errors.
    const std::vector<double> x{0, 1, 2, 3, 5};
    const std::vector<double> y{1.1, 2.9, 5.2, 6.8, 11.1};
    const auto fit = linearFit(x, y, V{});
    // The mean of x is 2.2 and sxx comes to 14.8. Without given errors the scatter is estimated
    // from the residuals as chi2 / (5 - 2), which is where the 3.0 below comes from.
    const double m = 11.0 / 5.0;
    double sxx = 0;
    for (double v : x) sxx += (v - m) * (v - m);
    EXPECT_NEAR(fit.pSigma[1], std::sqrt(fit.chi2 / 3.0) / std::sqrt(sxx), 1e-12);
    // Without errors chi2 has no absolute scale, so no probability can be derived from it and q is
    // fixed at 1.
    EXPECT_EQ(fit.q, 1.0);

    // Three points on a line: exact, zero errors.
    const auto exact = linearFit(V{0, 1, 2}, V{1, 3, 5}, V{});
    EXPECT_NEAR(exact.p[0], 1.0, 1e-15);
    EXPECT_NEAR(exact.p[1], 2.0, 1e-15);
    EXPECT_EQ(exact.chi2, 0.0);
    EXPECT_EQ(exact.pSigma[0], 0.0);
    EXPECT_EQ(exact.pSigma[1], 0.0);
    EXPECT_EQ(exact.q, 1.0);

    // Two points: the line through them, non-finite errors; weighted q stays 1.
    const auto two = linearFit(V{1, 3}, V{2, 6}, V{});
    EXPECT_NEAR(two.p[1], 2.0, 1e-15);
    // Two points leave no degree of freedom, so an estimate of the scatter from the residuals has
    // nothing to divide by. The slope is still valid, so callers must test the errors on their
    // own.
    EXPECT_FALSE(std::isfinite(two.pSigma[0]));
    EXPECT_EQ(linearFit(V{1, 3}, V{2, 6}, V{0.1, 0.1}).q, 1.0);

    // A weighted perfect fit is certain.
    EXPECT_EQ(linearFit(V{0, 1, 2}, V{1, 3, 5}, V{0.1, 0.2, 0.1}).q, 1.0);

    // No points at all.
    const auto none = linearFit(V{}, V{}, V{});
    EXPECT_FALSE(std::isfinite(none.p[0]));
    EXPECT_FALSE(std::isfinite(none.p[1]));
    EXPECT_EQ(none.chi2, 0.0);
    EXPECT_EQ(none.q, 1.0);
}

// GoogleTest runs suites whose names end in DeathTest before the others, so the suffix matters.
// EXPECT_DEATH runs its statement in a child process and matches the pattern against what that
// process writes to standard error.
TEST(FitsDeathTest, InputsTooShortForTheAbscissaeStopWithAMessage) {
    // Reading past the end of the data or the parameters would be undefined.
    EXPECT_DEATH(linearFit(V{0, 1, 2}, V{1, 2}, V{}), "NumericalMethods/LinearFit");
    EXPECT_DEATH(linearFit(V{0, 1, 2}, V{1, 2, 3}, V{0.1, 0.1}), "NumericalMethods/LinearFit");
    EXPECT_DEATH(linearFit(std::vector<float>{0, 1}, std::vector<float>{1}, std::vector<float>{}),
                 "NumericalMethods/LinearFit");
    EXPECT_DEATH(logLog(V{1, 2}, V{1}), "NumericalMethods/LogLogFit");
    EXPECT_DEATH(logNormal(V{1, 2}, V{1, 0}), "NumericalMethods/LogNormalFit");

    // Longer data are read up to the abscissae; no abscissae need no parameters.
    EXPECT_NEAR(linearFit(V{0, 1, 2}, V{1, 3, 5, 100}, V{}).p[1], 2.0, 1e-15);
    // For empty abscissae the models return before they look at the parameter count; with one
    // abscissa or more the same short lists would stop the program.
    EXPECT_TRUE(logLog(V{}, V{}).empty());
    EXPECT_TRUE(logNormal(std::vector<float>{}, std::vector<float>{1}).empty());
}
