/*
 * Tests the Levenberg-Marquardt fitter as a whole, from its input checks to the covariance of the
 * result. Small models go into an MPFit object, and the fit helper runs fitData with common
 * tolerances on data disturbed by sines instead of random numbers. Expected values come from
 * tabulated reference fits or from closed formulas that can be worked out by hand. Other tests
 * count or record the model calls to follow steps, limits and ties from outside. A fitter object
 * keeps state between fits, such as its status and progress, and several tests check what a failed
 * or repeated fit leaves there.
 */
#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "NumericalMethods/FitLogCapture.hpp"
#include "NumericalMethods/Fitting/MPFit.hpp"

using namespace numericalmethods;
using Status = MPFit::MPFitStatus;
using Kind = MPFitErrorKind;

namespace {

using Parameters = std::vector<std::shared_ptr<ParameterInfo>>;

// Without a name an error message has to fall back to the UUID of the parameter, which is why the
// name is optional here.
std::shared_ptr<ParameterInfo> parameter(double value, std::optional<std::string> name = std::nullopt) {
    auto p = std::make_shared<ParameterInfo>();
    p->setValue(value);
    p->setName(std::move(name));
    return p;
}

Parameters parameters(std::initializer_list<double> values) {
    Parameters result;
    for (double v : values) result.push_back(parameter(v));
    return result;
}

// The parameters are amplitude, centre, width and constant. A width of 0 would divide by zero, so
// the starting widths in these tests are positive.
std::vector<double> gauss4(const std::vector<double>& x, const std::vector<double>& a) {
    std::vector<double> result(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double z = (x[i] - a[1]) / a[2];
        result[i] = a[3] + a[0] * std::exp(-0.5 * z * z);
    }
    return result;
}

MPFit::Function gaussModel() {
    return [](const std::vector<double>& x, const std::vector<double>& a, const std::optional<std::vector<double>>&) {
        return gauss4(x, a);
    };
}

// y = a0 + a1·x (+ a2·x² when there is a third parameter).
MPFit::Function polynomialModel() {
    return [](const std::vector<double>& x, const std::vector<double>& a, const std::optional<std::vector<double>>&) {
        std::vector<double> result(x.size());
        for (std::size_t i = 0; i < x.size(); ++i) {
            result[i] = a[0] + a[1] * x[i];
            if (a.size() > 2) result[i] += a[2] * x[i] * x[i];
        }
        return result;
    };
}

// The Gaussian data of MPFitReference.py: a Gaussian on a constant with pseudo-noise.
struct GaussData {
    // x runs from 0 to 9.8 in 50 points and sigma cycles from 0.10 to 0.14. x has to be filled
    // before y because gauss4 sizes its result by x. The reference tables below hold only for
    // these exact numbers, so no constant here can change without new tables.
    std::vector<double> x, y, sigma;
    GaussData() {
        for (int i = 0; i < 50; ++i) x.push_back(0.2 * i);
        y = gauss4(x, {5.0, 4.3, 0.9, 0.7});
        for (int i = 0; i < 50; ++i) {
            y[static_cast<std::size_t>(i)] += 0.1 * std::sin(7.3 * i + 1.1);
            sigma.push_back(0.1 + 0.01 * (i % 5));
        }
    }
};

MPFitResult fit(MPFit& fitter, const std::vector<double>& x, const std::vector<double>& y, const Parameters& p,
                const std::optional<std::vector<double>>& errors = std::nullopt,
                const std::optional<std::vector<double>>& weights = std::nullopt) {
    // Fixes what most tests do not vary: no external values, the three tolerances at 1e-10 and a
    // progress unit count of 1. The errors come before the weights, and mixing them up would still
    // compile because both have the same type.
    return fitter.fitData(x, y, errors, weights, p, std::nullopt, false, 1e-10, 1e-10, 1e-10, 1);
}

} // namespace

TEST(MPFit, StartsWithTheDocumentedDefaults) {
    MPFit fitter(polynomialModel());
    EXPECT_EQ(fitter.ftolerance, 1e-10);
    EXPECT_EQ(fitter.factor, 100.0);
    EXPECT_EQ(fitter.maxIterations, 200);
    EXPECT_TRUE(fitter.fastNorm);
    EXPECT_FALSE(fitter.rescale);
    EXPECT_TRUE(fitter.verbose);
    EXPECT_EQ(fitter.fitStatus, Status::unknown);
    // Before the first fit the progress has no known total, which is expressed as -1.
    EXPECT_EQ(fitter.progress->totalUnitCount(), -1);
    EXPECT_EQ(description(Status::unknown), "Improper input parameters.");
    EXPECT_EQ(description(Status::successXTOL), "Relative error between two consecutive iterates is at most xtol.");
    // what() depends only on the kind of the error, while the text given to the constructor is
    // reached through message(). Callers that want the cause must read message().
    EXPECT_EQ(MPFit::MPFitError(Kind::canceled, "message").what(), std::string("Canceled fit"));
    EXPECT_EQ(MPFit::MPFitError(Kind::failedError, "message").message(), "message");
}

TEST(MPFit, MatchesSciPyOnNoisyWeightedAndUnweightedData) {
    const GaussData data;
    // The flag decides whether sigma is passed, and a negative chi2 marks a case without a
    // reference value for it. The expected parameter errors are taken from the diagonal of the
    // covariance table.
    struct Case {
        bool weighted;
        std::vector<double> p, perror;
        std::vector<std::vector<double>> covariance;
        double chi2;
    };
    const std::vector<Case> cases{
        {true,
         {5.002561873732403, 4.304346133595959, 0.8995609225739386, 0.7002270657992725},
         {0.05346620053725158, 0.01058430568658271, 0.01206197607837988, 0.02299315568631128},
         {{2.8586345998896008e-03, 9.5582159433668459e-07, -2.1477702634668439e-04, -3.7526486278528949e-04},
          {9.5582159433668459e-07, 1.1202752686702717e-04, -4.9204378382696643e-07, 4.0124132879239430e-07},
          {-2.1477702634668439e-04, -4.9204378382696643e-07, 1.4549126691540848e-04, -1.3400861685928622e-04},
          {-3.7526486278528949e-04, 4.0124132879239430e-07, -1.3400861685928622e-04, 5.2868520841494891e-04}},
         17.93675083833475},
        {false,
         {4.9987305663316945, 4.299996200561704, 0.8995940075393065, 0.7016928015047764},
         {},
         {{2.0731848644692841e-01, 3.5223645288660816e-08, -1.5673654526448498e-02, -2.7110430636285210e-02},
          {3.5223645288660816e-08, 8.1247901552669709e-03, 1.1781131713962453e-08, -4.7439898614550998e-08},
          {-1.5673654526448498e-02, 1.1781131713962453e-08, 1.0608059305306408e-02, -9.7573647378168468e-03},
          {-2.7110430636285210e-02, -4.7439898614550998e-08, -9.7573647378168468e-03, 3.8339044195291314e-02}},
         -1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.weighted ? "weighted" : "unweighted");
        MPFit fitter(gaussModel());
        const auto result = fit(fitter, data.x, data.y, parameters({4.0, 4.0, 1.0, 0.5}),
                                c.weighted ? std::optional(data.sigma) : std::nullopt);
        ASSERT_TRUE(result.covariance);
        // 50 points minus 4 free parameters.
        EXPECT_EQ(result.degreesOfFreedom, 46);
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_NEAR(result.p[i], c.p[i], 1e-7 * std::fabs(c.p[i]));
            EXPECT_NEAR(result.perror[i], std::sqrt(c.covariance[i][i]), 1e-4 * std::sqrt(c.covariance[i][i]));
            for (std::size_t j = 0; j < 4; ++j) {
                // Some covariances are almost zero, such as 3.5e-8 beside variances of 0.2 and
                // 0.008. A tolerance relative to the entry itself would ask for impossible
                // accuracy there, so the difference is measured against the product of the two
                // standard errors, which amounts to a tolerance on the correlation.
                const double scale = std::sqrt(c.covariance[i][i] * c.covariance[j][j]);
                EXPECT_NEAR((*result.covariance)[i][j], c.covariance[i][j], 1e-4 * scale);
            }
        }
        if (c.chi2 > 0) {
            EXPECT_NEAR(result.chi2, c.chi2, 1e-8 * c.chi2);
        }
        EXPECT_NE(fitter.fitStatus, Status::unknown);
    }
}

TEST(MPFit, FitsNoiselessDataExactly) {
    GaussData data;
    // Replaces the disturbed values by the pure model, so the residuals can shrink to rounding
    // level.
    data.y = gauss4(data.x, {5.0, 4.3, 0.9, 0.7});
    MPFit fitter(gaussModel());
    const auto result = fit(fitter, data.x, data.y, parameters({4.0, 4.0, 1.2, 0.5}));
    const std::vector<double> expected{5.0, 4.3, 0.9, 0.7};
    for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(result.p[i], expected[i], 1e-9);
    // Spread over 50 points this allows a typical residual of about 1.4e-11.
    EXPECT_LT(result.chi2, 1e-20);
}

TEST(MPFit, CovarianceOfAProportionalModelIsTheInverseSumOfSquares) {
    const MPFit::Function model = [](const std::vector<double>& x, const std::vector<double>& a,
                                     const std::optional<std::vector<double>>&) {
        std::vector<double> r(x.size());
        for (std::size_t i = 0; i < x.size(); ++i) r[i] = a[0] * x[i];
        return r;
    };
    // The two data sets differ widely in how well a line through the origin fits them, yet the
    // same covariance is expected from both. It depends on the model and the given errors only and
    // is not scaled by chi2.
    for (const std::vector<double>& y : {std::vector<double>{2.0, 4.1, 5.9}, std::vector<double>{-1.0, 7.0, 0.5}}) {
        MPFit fitter(model);
        const auto result = fit(fitter, {1, 2, 3}, y, parameters({1.0}), std::vector<double>{1.0, 1.0, 1.0});
        // Within the accuracy of the finite-difference Jacobian.
        EXPECT_NEAR((*result.covariance)[0][0], 1.0 / 14.0, 1e-7 / 14.0);
        EXPECT_NEAR(result.perror[0], 1.0 / std::sqrt(14.0), 1e-7);
        // The closed solution is the sum of x·y over the sum of x². For the first data set it is
        // (2.0 + 8.2 + 17.7) / 14 = 1.9929, for the second 14.5 / 14 = 1.0357.
        EXPECT_NEAR(result.p[0], (y[0] + 2 * y[1] + 3 * y[2]) / 14.0, 1e-9);
    }
}

TEST(MPFit, ActiveLimitStopsTheParameterExactlyOnIt) {
    // Unconstrained the slope would be 2; with an upper limit of 1.5 it ends on the limit
    // and the intercept is the mean of y - 1.5·x.
    const std::vector<double> x{0, 1, 2, 3, 4, 5};
    std::vector<double> y;
    for (double v : x) y.push_back(1.0 + 2.0 * v);
    auto p = parameters({0.0, 1.0});
    // The flags are ordered lower, upper. Only the upper limit is active, so the 0.0 in the pair
    // of limits plays no part.
    p[1]->setLimited({false, true});
    p[1]->setLimits({0.0, 1.5});
    MPFit fitter(polynomialModel());
    const auto result = fit(fitter, x, y, p);
    // Exact equality: a parameter that reaches its limit has to be set to the limit itself, not
    // merely come close to it by steps.
    EXPECT_EQ(result.p[1], 1.5);
    // With the slope held at 1.5 the remainder is 1 + 0.5·x, and the mean of x is 2.5, so the
    // intercept becomes 2.25.
    EXPECT_NEAR(result.p[0], 1.0 + 0.5 * 2.5, 1e-7);
    EXPECT_EQ(p[1]->value(), 1.0); // the descriptions keep their start values

    // Lower limit likewise.
    auto q = parameters({0.0, 3.0});
    q[1]->setLimited({true, false});
    q[1]->setLimits({2.5, 0.0});
    MPFit lower(polynomialModel());
    EXPECT_EQ(fit(lower, x, y, q).p[1], 2.5);
}

TEST(MPFit, FixedParameterKeepsItsValueAndHasNoCovariance) {
    const std::vector<double> x{1, 2, 3, 4};
    const std::vector<double> y{3.1, 4.9, 7.2, 8.8};
    auto p = parameters({1.0, 0.0});
    p[0]->setFixed(true);
    MPFit fitter(polynomialModel());
    const auto result = fit(fitter, x, y, p);
    // With the intercept fixed at 1 the slope has a closed form. Here sxy = 59.7 and sxx = 30,
    // which gives 1.99 and, with unit errors, a standard error of 1 / sqrt(30) = 0.1826.
    double sxy = 0, sxx = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        sxy += x[i] * (y[i] - 1.0);
        sxx += x[i] * x[i];
    }
    EXPECT_EQ(result.p[0], 1.0);
    EXPECT_NEAR(result.p[1], sxy / sxx, 1e-9);
    EXPECT_EQ(result.perror[0], 0.0);
    EXPECT_NEAR(result.perror[1], 1.0 / std::sqrt(sxx), 1e-7);
    // The covariance keeps its full 2 by 2 size, so indices still match the parameter list. The
    // row and the column of the fixed parameter are filled with zeros.
    for (std::size_t k = 0; k < 2; ++k) {
        EXPECT_EQ((*result.covariance)[0][k], 0.0);
        EXPECT_EQ((*result.covariance)[k][0], 0.0);
    }
    // iFree lists the indices of the parameters that the fit may move, and only these reduce the
    // degrees of freedom: 4 - 1 = 3.
    EXPECT_EQ(fitter.iFree, std::vector<std::int64_t>{1});
    EXPECT_EQ(result.degreesOfFreedom, 3);
}

TEST(MPFit, TiedParameterFollowsItsTargetInValueAndError) {
    // y = a0 + a1·x + a2·x² with a2 = 2·a1: effectively a0 + a1·(x + 2x²).
    const std::vector<double> x{0, 1, 2, 3, 4};
    std::vector<double> y;
    for (double v : x) y.push_back(0.5 + 0.3 * (v + 2 * v * v) + 0.01 * std::sin(3 * v));
    auto p = parameters({0.0, 1.0, 0.0});
    // The tie names its target by UUID, and fitData turns that into an index, which is checked
    // after the fit. The starting value 0.0 of the tied parameter has no influence, since its
    // value follows the target.
    p[2]->setTiedToUUID(p[1]->uuid());
    p[2]->setTieFactor(2.0);
    MPFit fitter(polynomialModel());
    const auto result = fit(fitter, x, y, p);
    EXPECT_EQ(p[2]->tiedToIndex(), 1);
    EXPECT_DOUBLE_EQ(result.p[2], 2.0 * result.p[1]);
    EXPECT_DOUBLE_EQ(result.perror[2], 2.0 * result.perror[1]);
    // The sine term in the data shifts the optimum slightly, hence the wide tolerance. The tie
    // itself is checked tightly in the lines above.
    EXPECT_NEAR(result.p[1], 0.3, 0.01);
}

TEST(MPFit, TieIndexOfAnEarlierFitIsNotReused) {
    // Once a parameter is untied, its tie index left from the earlier fit must not tie it again.
    const std::vector<double> x{0, 1, 2, 3, 4};
    std::vector<double> y;
    for (double v : x) y.push_back(0.5 + 0.3 * v - 0.7 * v * v);
    auto p = parameters({0.0, 1.0, 0.0});
    p[2]->setTiedToUUID(p[1]->uuid());
    MPFit fitter(polynomialModel());
    (void)fit(fitter, x, y, p);
    // Makes sure that the first fit really left an index behind, as otherwise the second fit would
    // prove nothing.
    ASSERT_EQ(p[2]->tiedToIndex(), 1);
    p[2]->setTiedToUUID(std::nullopt);
    const auto result = fit(fitter, x, y, p);
    // A surviving tie would force both coefficients to the same value, and then 0.3 and -0.7 could
    // not both be reached.
    EXPECT_NEAR(result.p[1], 0.3, 1e-6);
    EXPECT_NEAR(result.p[2], -0.7, 1e-6);
}

TEST(MPFit, PlainSettingsFitAsTheirDescriptionsDo) {
    // A limit, a fixed parameter, a tie and step controls: the plain path gives the same bits.
    const GaussData data;
    // Each parameter tries another setting. The amplitude is limited to 4.8, below its optimum
    // near 5, so the limit becomes active. The fourth parameter is tied to half of the third, and
    // the fifth stays fixed at 0.
    auto p = parameters({4.0, 4.0, 1.0, 0.5, 0.0});
    p[0]->setLimited({true, true});
    p[0]->setLimits({0.0, 4.8});
    p[1]->setSide(ParameterInfo::Side::twoSided);
    p[1]->setMaxStep(0.3);
    p[2]->setRelStep(1e-4);
    p[4]->setFixed(true);
    p[3]->setTiedToUUID(p[2]->uuid());
    p[3]->setTieFactor(0.5);
    const auto model = [](const std::vector<double>& x, const std::vector<double>& a,
                          const std::optional<std::vector<double>>&) {
        return gauss4(x, {a[0], a[1], a[2], a[3] + a[4]});
    };
    MPFit described(model), plain(model);
    const auto expected = fit(described, data.x, data.y, p, data.sigma);
    std::vector<ParameterInfo::FitSettings> settings;
    for (const auto& info : p) settings.push_back(info->fitSettings());
    const auto result =
        plain.fitData(data.x, data.y, data.sigma, std::nullopt, settings, std::nullopt, false, 1e-10, 1e-10, 1e-10, 1);
    // Both ways must run the same arithmetic, so the results are compared bit for bit; a tolerance
    // would hide a setting that got lost on the way.
    EXPECT_EQ(result.p, expected.p);
    EXPECT_EQ(result.perror, expected.perror);
    EXPECT_EQ(result.chi2, expected.chi2);
    EXPECT_EQ(result.p[0], 4.8);
    EXPECT_EQ(result.p[3], 0.5 * result.p[2]);

    // A failing check names the plain parameter by its uuid and carries no description.
    settings[1].limited = {true, false};
    settings[1].limits = {5.0, 0.0};
    try {
        plain.fitData(data.x, data.y, data.sigma, std::nullopt, settings, std::nullopt, false, 1e-10, 1e-10, 1e-10, 1);
        ADD_FAILURE() << "no error";
    } catch (const MPFit::MPFitError& error) {
        // The parameter has no name, so the message starts with its UUID, which the plain settings
        // must carry along for this purpose.
        EXPECT_EQ(error.message(), p[1]->uuid().uuidString() + " parameter info limits are not consistent -> " +
                                       "start value < limit 0 (4.0 < 5.0)");
        EXPECT_EQ(error.parameterInfo(), nullptr);
    }
}

TEST(MPFit, MaxStepShrinksTheWholeStep) {
    const MPFit::Function model = [](const std::vector<double>& x, const std::vector<double>& a,
                                     const std::optional<std::vector<double>>&) {
        std::vector<double> r(x.size());
        for (std::size_t i = 0; i < x.size(); ++i) r[i] = a[0] * x[i];
        return r;
    };
    auto p = parameters({1.0});
    // The model is linear, so the undamped step would go from 1 straight to the solution 2.
    // Limiting it to 0.1 ends the first step at 1.1.
    p[0]->setMaxStep(0.1);
    MPFit fitter(model);
    fitter.maxIterations = 1; // ends after the first trial step
    const auto result = fit(fitter, {1, 2, 3}, {2, 4, 6}, p);
    EXPECT_NEAR(result.p[0], 1.1, 1e-12);
    // The iteration limit counts as success, so callers have to look at the status to tell a
    // converged fit from one that was stopped.
    EXPECT_EQ(fitter.fitStatus, Status::successMaxIterations);
}

TEST(MPFit, JacobianCostsOneEvaluationPerParameterPlusOnePerTwoSidedOne) {
    // The counter is held by a shared pointer because std::function copies its target; the copies
    // still count into the same integer.
    auto calls = std::make_shared<int>(0);
    const MPFit::Function counting = [calls](const std::vector<double>& x, const std::vector<double>& a,
                                             const std::optional<std::vector<double>>& external) {
        ++*calls;
        // Checked inside the model, so the external values must arrive with each call, including
        // those made for the Jacobian.
        EXPECT_EQ(external, std::optional(std::vector<double>{42.0}));
        return gauss4(x, a);
    };
    GaussData data;
    auto p = parameters({4.0, 4.0, 1.0, 0.5});
    p[1]->setSide(ParameterInfo::Side::twoSided);
    MPFit fitter(counting);
    fitter.maxIterations = 0;
    const auto result = fitter.fitData(data.x, data.y, std::nullopt, std::nullopt, p, std::vector<double>{42.0}, false,
                                       1e-10, 1e-10, 1e-10, 1);
    // One call at the start, one for each of the four parameters and one more for the two-sided
    // one, 6 in all. With maxIterations at 0 no trial step is added.
    EXPECT_EQ(*calls, 1 + 4 + 1);
    EXPECT_EQ(fitter.fitStatus, Status::successMaxIterations);
    EXPECT_EQ(result.p, (std::vector<double>{4.0, 4.0, 1.0, 0.5}));
}

TEST(MPFit, StartAtTheExactMinimumEndsWithGradientTest) {
    const std::vector<double> x{0, 1, 2};
    MPFit fitter(polynomialModel());
    // The data are exactly 1 + 2x in small integers, so the residuals are exactly 0. The gradient
    // vanishes with them and the fit ends before it takes a step, which is why chi2 and the
    // parameters can be compared exactly.
    const auto result = fit(fitter, x, {1, 3, 5}, parameters({1.0, 2.0}));
    EXPECT_EQ(fitter.fitStatus, Status::successGTOL);
    EXPECT_EQ(result.chi2, 0.0);
    EXPECT_EQ(result.p, (std::vector<double>{1.0, 2.0}));
}

TEST(MPFit, ConvergedFitsEndWithTheirToleranceTestAndLogIt) {
    fittests::LogCapture log("MPFit");
    const GaussData data;
    MPFit fitter(gaussModel());
    // The fit has to replace this arbitrary total by its own scale of 100 and finish with all
    // units completed.
    fitter.progress->setTotalUnitCount(7);
    const auto result = fitter.fitData(data.x, data.y, data.sigma, std::nullopt, parameters({4.0, 4.0, 1.0, 0.5}),
                                       std::nullopt, true, 1e-10, 1e-10, 1e-10, 2);
    // Both tolerances are 1e-10, and which test is met first may depend on rounding, so either
    // status is accepted.
    EXPECT_TRUE(fitter.fitStatus == Status::successFTOL || fitter.fitStatus == Status::successXTOL);
    EXPECT_EQ(fitter.progress->totalUnitCount(), 100);
    EXPECT_EQ(fitter.progress->completedUnitCount(), 100);
    EXPECT_EQ(log.count("info|" + description(fitter.fitStatus)), 1u);
    // Values are logged with six decimals. At least one entry is asked for rather than exactly
    // one, because an iteration close to the end can print the same digits.
    EXPECT_GE(log.count("debug|  p[3] = " + fmt::format("{:f}", result.p[3])), 1u);
}

TEST(MPFit, EveryInputCheckFailsWithItsMessage) {
    const std::vector<double> x{0, 1, 2, 3};
    const std::vector<double> y{1, 2, 3, 4};
    auto named = [](double value, const char* name) { return parameter(value, std::string(name)); };
    // One row per check. The members from errors onward have defaults, so a row names them only
    // when it needs them.
    struct Case {
        const char* title;
        std::function<Parameters()> parameters;
        std::string message;
        int attached; // index of the attached parameter, -1 for none
        std::vector<double> x, y;
        std::optional<std::vector<double>> errors = std::nullopt;
        std::optional<std::vector<double>> weights = std::nullopt;
        std::int64_t progressUnitCount = 1;
        double ftolerance = 1e-10;
    };
    // A fresh random UUID that belongs to none of the parameters, so the tie cannot be resolved.
    const auto unknownTarget = platform::UUID::random();
    // The builders are called once per case and create new parameters each time, so no setting
    // made for one row can leak into another.
    auto ampTied = [&] {
        auto p = Parameters{named(1, "a"), named(1, "amp")};
        p[1]->setTiedToUUID(unknownTarget);
        return p;
    };
    auto unnamedTied = [&] {
        auto p = Parameters{named(1, "a"), parameter(1)};
        p[1]->setTiedToUUID(unknownTarget);
        return p;
    };
    auto steps = [&] {
        auto p = Parameters{named(1, "a"), named(1, "amp")};
        p[1]->setMinStep(1.0);
        p[1]->setMaxStep(0.5);
        return p;
    };
    auto allFixed = [&] {
        auto p = Parameters{named(1, "a"), named(1, "b")};
        p[0]->setFixed(true);
        p[1]->setFixed(true);
        return p;
    };
    // Returns a builder that runs later, after this call has ended. The inner lambda therefore
    // copies bounds, value and named; references to the arguments would dangle by then.
    auto limits = [&](std::array<double, 2> bounds, double value) {
        return [=] {
            auto p = Parameters{named(1, "a"), named(value, "amp")};
            p[1]->setLimited({true, true});
            p[1]->setLimits(bounds);
            return p;
        };
    };
    auto two = [&] { return Parameters{named(1, "a"), named(1, "b")}; };
    // Several rows break more than one rule and so fix the order of the checks. With limits {5, 1}
    // and start 0 the start is also below limit 0, yet the reversed limits are reported. Empty x
    // is reported before the unequal lengths, and in the weights row the wrong weights are named
    // although the errors are too short as well.
    const std::vector<Case> cases{
        {"empty parameters", [] { return Parameters{}; }, "No parameter info provided", -1, x, y},
        {"empty x", two, "No parameter info provided", -1, {}, y},
        {"missing tie target", ampTied, "tied parameter amp does not exist", 1, x, y},
        {"minStep above maxStep", steps, "parameter amp's minStep is greater than maxStep", 1, x, y},
        {"all fixed", allFixed, "Model has no free parameters", -1, x, y},
        {"start below", limits({1, 5}, 0),
         "amp parameter info limits are not consistent -> start value < limit 0 (0.0 < 1.0)", 1, x, y},
        {"limits reversed", limits({5, 1}, 0),
         "amp parameter info limits are not consistent -> limit 1 < limit 0 (1.0 < 5.0)", 1, x, y},
        {"start above", limits({1, 5}, 7.5),
         "amp parameter info limits are not consistent -> start value > limit 1 (7.5 > 5.0)", 1, x, y},
        {"tolerance", two, "tolerances are inconsistent", -1, x, y, std::nullopt, std::nullopt, 1, 0.0},
        {"lengths", two, "x and y must have the same length (3 != 4)", -1, {0, 1, 2}, y},
        {"errors", two, "errors must have one entry per data point (2 != 4)", -1, x, y, std::vector<double>{1, 1}},
        {"weights", two, "weights must have one entry per data point (3 != 4)", -1, x, y, std::vector<double>{1, 1},
         std::vector<double>{1, 1, 1}},
        {"too few points", two, "fewer data points than free parameters (1 < 2)", -1, {0}, {1}},
        {"unit count", two, "progressUnitCount must be at least 1, got 0", -1, x, y, std::nullopt, std::nullopt, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        fittests::LogCapture log("MPFit");
        MPFit fitter(polynomialModel());
        // A status that a previous fit could have left. It must still be there after the failure,
        // so a rejected call cannot be recognised by fitStatus and has to be caught as an
        // exception.
        fitter.fitStatus = Status::successFTOL;
        const Parameters p = c.parameters();
        try {
            fitter.fitData(c.x, c.y, c.errors, c.weights, p, std::nullopt, false, c.ftolerance, 1e-10, 1e-10,
                           c.progressUnitCount);
            ADD_FAILURE() << "no error";
        } catch (const MPFit::MPFitError& error) {
            EXPECT_EQ(error.kind(), Kind::failedImproperInputParameters);
            EXPECT_EQ(error.message(), c.message);
            EXPECT_EQ(error.what(), std::string("Improper input parameters"));
            // Compares pointers, so the error must carry the caller's own parameter object and not
            // a copy with equal contents.
            EXPECT_EQ(error.parameterInfo(), c.attached < 0 ? nullptr : p[static_cast<std::size_t>(c.attached)]);
        }
        EXPECT_EQ(log.count("error|" + c.message), 1u);
        // A failed fit still completes its progress units, otherwise an observer of the progress
        // would wait for an end that does not come.
        EXPECT_EQ(fitter.progress->completedUnitCount(), fitter.progress->totalUnitCount());
        EXPECT_EQ(fitter.fitStatus, Status::successFTOL);
    }

    // Without a name the UUID text stands in its place.
    MPFit fitter(polynomialModel());
    const auto p = unnamedTied();
    try {
        fit(fitter, x, y, p);
        ADD_FAILURE() << "no error";
    } catch (const MPFit::MPFitError& error) {
        EXPECT_EQ(error.message(), "tied parameter " + p[1]->uuid().uuidString() + " does not exist");
    }
}

TEST(MPFit, FixedParameterWithInconsistentSettingsPassesTheChecks) {
    // The third parameter breaks three rules at once: its start 9 lies above the upper limit, the
    // limits are reversed and the minimum step exceeds the maximum step. Being fixed, it is never
    // stepped, so none of this matters.
    auto p = parameters({1.0, 0.0, 9.0});
    p[2]->setFixed(true);
    p[2]->setLimited({true, true});
    p[2]->setLimits({5.0, 1.0});
    p[2]->setMinStep(2.0);
    p[2]->setMaxStep(1.0);
    const MPFit::Function model = [](const std::vector<double>& x, const std::vector<double>& a,
                                     const std::optional<std::vector<double>>&) {
        std::vector<double> r(x.size());
        for (std::size_t i = 0; i < x.size(); ++i) r[i] = a[0] + a[1] * x[i];
        return r;
    };
    MPFit fitter(model);
    // Three points are enough because only two of the three parameters are free.
    EXPECT_NO_THROW(fit(fitter, {0, 1, 2}, {1, 2, 3}, p));
}

TEST(MPFit, ModelAnswerShorterThanTheDataIsRejectedLongerIsCut) {
    // Returns a single value whatever the length of x. The length can be checked only after the
    // first model call, unlike the checks on the arguments.
    const MPFit::Function shortModel = [](const std::vector<double>&, const std::vector<double>& a,
                                          const std::optional<std::vector<double>>&) {
        return std::vector<double>{a[0]};
    };
    MPFit fitter(shortModel);
    try {
        fit(fitter, {0, 1, 2}, {1, 2, 3}, parameters({1.0}));
        ADD_FAILURE() << "no error";
    } catch (const MPFit::MPFitError& error) {
        EXPECT_EQ(error.kind(), Kind::failedImproperInputParameters);
        EXPECT_EQ(error.message(), "model function returned 1 values for 3 data points");
    }

    // Values beyond the data points are not read.
    const MPFit::Function longModel = [](const std::vector<double>& x, const std::vector<double>& a,
                                         const std::optional<std::vector<double>>&) {
        std::vector<double> r;
        for (double v : x) r.push_back(a[0] * v);
        // A NaN read by mistake would spread into the norm of the residuals and spoil the fit, so
        // a good result shows that the surplus value is left alone.
        r.push_back(std::numeric_limits<double>::quiet_NaN());
        return r;
    };
    MPFit longer(longModel);
    EXPECT_NEAR(fit(longer, {1, 2, 3}, {2, 4, 6}, parameters({1.0})).p[0], 2.0, 1e-9);
}

TEST(MPFit, NonFiniteValuesEndTheFitWithTheirErrors) {
    // A zero error gives an infinite scale and a non-finite Jacobian.
    {
        fittests::LogCapture log("MPFit");
        MPFit fitter(polynomialModel());
        try {
            // The middle point has the error 0, and 1 / 0 is infinite. It gets past the input
            // checks, which look at the number of errors, and shows up only in the Jacobian.
            fit(fitter, {0, 1, 2}, {1, 2, 4}, parameters({0.0, 1.0}), std::vector<double>{1.0, 0.0, 1.0});
            ADD_FAILURE() << "no error";
        } catch (const MPFit::MPFitError& error) {
            EXPECT_EQ(error.kind(), Kind::failedError);
            EXPECT_EQ(error.what(), std::string("Method failed"));
            EXPECT_EQ(error.message(), "Parameter or function value(s) have become infinite check model function for "
                                       "over- and underflow");
        }
        EXPECT_EQ(log.count("error|Parameter or function value(s) have become infinite check model function for "
                            "over- and underflow"),
                  1u);
        // The status still has its initial value, as a fit that ends with an error does not store
        // one.
        EXPECT_EQ(fitter.fitStatus, Status::unknown);
    }
    // An accepted step that overflows: the model meets the data only at an infinite value.
    {
        const std::vector<double> x{0.1, 0.2, 0.3};
        std::vector<double> y;
        // The product is evaluated from the left, so 0.3 gives 0.6 * 1e308 = 6e307, which is
        // finite. Computing 2.0 * 1e308 first would already overflow.
        for (double v : x) y.push_back(v * 2.0 * 1e308);
        const MPFit::Function saturating = [y](const std::vector<double>& x, const std::vector<double>& a,
                                               const std::optional<std::vector<double>>&) {
            std::vector<double> r(x.size());
            // The ideal slope of 2e308 cannot be represented. The step from 1e308 ends at
            // infinity, and there the model returns the data themselves. The residuals become 0,
            // so the step is accepted, which leads to the check for infinite parameters after a
            // step.
            for (std::size_t i = 0; i < x.size(); ++i) r[i] = std::isfinite(a[0]) ? x[i] * a[0] : y[i];
            return r;
        };
        MPFit fitter(saturating);
        // The careful norm is needed to get that far: residuals near 1e307 have squares near
        // 1e614, and the fast norm would be infinite from the start.
        fitter.fastNorm = false; // the squares of these residuals overflow
        try {
            fit(fitter, x, y, parameters({1e308}));
            ADD_FAILURE() << "no error";
        } catch (const MPFit::MPFitError& error) {
            EXPECT_EQ(error.kind(), Kind::failedInfiniteParameter);
            EXPECT_EQ(error.what(), std::string("Failed due to infinite parameter"));
            EXPECT_EQ(error.message(), "parameter or function value(s) have become infinite; check model function "
                                       "for over- and underflow");
        }
    }
}

TEST(MPFit, RejectedNotANumberTrialStepIsRetriedWithASmallerStep) {
    // y = a²·x is undefined beyond a = 3 here; the first Gauss-Newton step from 0.5 goes to 4.25.
    auto undefinedCalls = std::make_shared<int>(0);
    // At the start the residual is 4 - 0.25 = 3.75 for x = 1 and the derivative is 2 * 0.5 = 1,
    // hence the step of 3.75. NaN compares false with everything, so a fitter that only asked
    // whether the norm had grown could take such a step as good.
    const MPFit::Function model = [undefinedCalls](const std::vector<double>& x, const std::vector<double>& a,
                                                   const std::optional<std::vector<double>>&) {
        if (a[0] > 3.0) ++*undefinedCalls;
        std::vector<double> r(x.size());
        for (std::size_t i = 0; i < x.size(); ++i)
            r[i] = a[0] > 3.0 ? std::numeric_limits<double>::quiet_NaN() : a[0] * a[0] * x[i];
        return r;
    };
    MPFit fitter(model);
    const auto result = fit(fitter, {1, 2, 3}, {4, 8, 12}, parameters({0.5}));
    // Shows that the forbidden region was really entered; without this a more cautious first step
    // would let the test pass without testing the retry.
    EXPECT_GT(*undefinedCalls, 0);
    EXPECT_NEAR(result.p[0], 2.0, 1e-8);
}

TEST(MPFit, CancelledProgressEndsTheFitAtTheFirstInnerIteration) {
    fittests::LogCapture log("MPFit");
    MPFit fitter(polynomialModel());
    fitter.fitStatus = Status::successXTOL;
    // Cancelled before the fit begins, so the request is found at the first place where the inner
    // loop looks for it. The input checks and the first Jacobian come before that.
    fitter.progress->cancel();
    try {
        fitter.fitData({0, 1, 2}, {1, 2, 4}, std::nullopt, std::nullopt, parameters({0.0, 1.0}), std::nullopt, true,
                       1e-10, 1e-10, 1e-10, 1);
        ADD_FAILURE() << "no error";
    } catch (const MPFit::MPFitError& error) {
        EXPECT_EQ(error.kind(), Kind::canceled);
        EXPECT_EQ(error.message(), "MPFit.fitData(): Canceled after 1 iterations");
    }
    // As with other failures, the earlier status is kept and the progress is still completed.
    EXPECT_EQ(fitter.fitStatus, Status::successXTOL);
    EXPECT_EQ(fitter.progress->completedUnitCount(), fitter.progress->totalUnitCount());
    EXPECT_EQ(log.count("info|Fit got canceled"), 1u);
    EXPECT_EQ(log.count("error|MPFit.fitData(): Canceled after 1 iterations"), 1u);
}

TEST(MPFit, WeightsWinOverErrors) {
    const std::vector<double> x{0, 1, 2, 3};
    const std::vector<double> y{1.0, 2.5, 2.9, 4.2};
    const std::vector<double> weights{1.0, 4.0, 0.25, 9.0};
    std::vector<double> errors;
    // A weight w corresponds to an error of 1 / sqrt(w), for instance 4 to 0.5, so both fits
    // describe the same problem.
    for (double w : weights) errors.push_back(1.0 / std::sqrt(w));
    MPFit byWeights(polynomialModel()), byErrors(polynomialModel());
    // The errors of 5 would give every point the weight 0.04. Chi2 and the parameter errors could
    // not agree with the second fit if they were used in place of the weights or combined with
    // them.
    const auto a = fit(byWeights, x, y, parameters({0.0, 1.0}), std::vector<double>{5, 5, 5, 5}, weights);
    const auto b = fit(byErrors, x, y, parameters({0.0, 1.0}), errors);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_NEAR(a.p[i], b.p[i], 1e-10);
        EXPECT_NEAR(a.perror[i], b.perror[i], 1e-8);
    }
    EXPECT_NEAR(a.chi2, b.chi2, 1e-10);
}

TEST(MPFit, DerivativeStepsFollowTheParameterSettings) {
    // Records the parameter lists of the Jacobian evaluations (maxIterations 0: start + Jacobian).
    auto lists = std::make_shared<std::vector<std::vector<double>>>();
    const MPFit::Function recording = [lists](const std::vector<double>& x, const std::vector<double>& a,
                                              const std::optional<std::vector<double>>&) {
        lists->push_back(a);
        std::vector<double> r(x.size());
        for (std::size_t i = 0; i < x.size(); ++i) r[i] = a[0] + a[1] * x[i] + a[2] * x[i] * x[i] + a[3] * a[4] * x[i];
        return r;
    };
    auto p = parameters({0.0, 2.0, 3.0, 4.0, 1.0});
    p[0]->setRelStep(0.01);                     // relative step of 0 falls back to 2^-26
    p[1]->setStep(0.5);                         // absolute step
    p[2]->setSide(ParameterInfo::Side::rightSided); // always negated
    p[3]->setLimited({false, true});            // on its upper limit: negated
    p[3]->setLimits({0.0, 4.0});
    p[4]->setSide(ParameterInfo::Side::twoSided);
    MPFit fitter(recording);
    fitter.maxIterations = 0;
    fit(fitter, {0, 1, 2, 3, 4, 5}, {1, 2, 3, 4, 5, 6}, p);
    // Entry 0 is the start, entries 1 to 5 change one parameter each and entry 6 is the second
    // side of the last one. The ASSERT has to come first because the lines below index into the
    // list.
    ASSERT_EQ(lists->size(), 1u + 5u + 1u);
    const auto& start = (*lists)[0];
    // A relative step times the value 0 would be no step at all, and the difference quotient would
    // divide by zero. The fallback is 2^-26, the square root of the machine precision.
    EXPECT_EQ((*lists)[1][0] - start[0], 1.4901161193847656e-08);
    EXPECT_EQ((*lists)[2][1] - start[1], 0.5);
    // The default step is 2^-26 times the size of the value, here 3, and its sign is turned.
    EXPECT_EQ((*lists)[3][2] - start[2], -3.0 * 1.4901161193847656e-08);
    // A forward step from the limit 4 would evaluate the model outside the allowed range, so the
    // step goes inward.
    EXPECT_LT((*lists)[4][3], 4.0);
    const double h = 1.4901161193847656e-08;
    // Both sides are taken from the same start value 1, first upward and then downward, so the
    // difference spans 2h.
    EXPECT_EQ((*lists)[5][4], 1.0 + h);
    EXPECT_EQ((*lists)[6][4], 1.0 - h);
}

TEST(MPFit, ParameterOnALimitLeavesItOnlyInward) {
    // y = a·x with data for a = 2: from the upper limit 3 the gradient points inward.
    const MPFit::Function model = [](const std::vector<double>& x, const std::vector<double>& a,
                                     const std::optional<std::vector<double>>&) {
        std::vector<double> r(x.size());
        for (std::size_t i = 0; i < x.size(); ++i) r[i] = a[0] * x[i];
        return r;
    };
    // Starts exactly on the upper limit. A fitter that froze every parameter found on a limit
    // would stay at 3 and never reach 2.
    auto inward = parameters({3.0});
    inward[0]->setLimited({true, true});
    inward[0]->setLimits({1.0, 3.0});
    MPFit a(model);
    EXPECT_NEAR(fit(a, {1, 2, 3}, {2, 4, 6}, inward).p[0], 2.0, 1e-8);

    // From the upper limit 1.5 the optimum lies outside: the parameter stays there.
    auto outward = parameters({1.5});
    outward[0]->setLimited({true, true});
    outward[0]->setLimits({1.0, 1.5});
    MPFit b(model);
    // Nothing may move here, not even by rounding, so the start value has to come back exactly.
    EXPECT_EQ(fit(b, {1, 2, 3}, {2, 4, 6}, outward).p[0], 1.5);
}

TEST(MPFit, ModelIgnoringEveryParameterEndsWithTheGradientTest) {
    const MPFit::Function constant = [](const std::vector<double>& x, const std::vector<double>&,
                                        const std::optional<std::vector<double>>&) {
        return std::vector<double>(x.size(), 1.0);
    };
    MPFit fitter(constant);
    // All derivatives are 0, so the gradient test is met at once although the residuals 0, 1 and 2
    // remain. Success by this test does not mean that the model describes the data.
    const auto result = fit(fitter, {0, 1, 2}, {1, 2, 3}, parameters({1.0, 2.0}));
    EXPECT_EQ(fitter.fitStatus, Status::successGTOL);
    ASSERT_TRUE(result.covariance);
    // The covariance exists but cannot be used: callers have to check that its entries are finite,
    // not only that the optional holds a value.
    EXPECT_FALSE(std::isfinite((*result.covariance)[0][0]));
}

TEST(MPFit, RescaleAndCarefulNormReachTheSameFit) {
    const GaussData data;
    MPFit plain(gaussModel());
    MPFit tuned(gaussModel());
    // Rescaling changes the shape of the trust region and the careful norm changes the rounding,
    // so the two fits take different paths. They are compared within 1e-6 instead of bit by bit.
    tuned.rescale = true;
    tuned.fastNorm = false;
    const auto a = fit(plain, data.x, data.y, parameters({4.0, 4.0, 1.0, 0.5}), data.sigma);
    const auto b = fit(tuned, data.x, data.y, parameters({4.0, 4.0, 1.0, 0.5}), data.sigma);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(a.p[i], b.p[i], 1e-6);
}

TEST(MPFit, FitWithoutErrorsAfterAWeightedOneIsUnweighted) {
    const std::vector<double> x{0, 1, 2, 3};
    const std::vector<double> y{1.0, 2.5, 2.9, 4.2};
    MPFit reused(polynomialModel()), fresh(polynomialModel());
    // The first fit uses six points with small errors, the second four points without any. Scales
    // left over from the first would have another length and weight the second fit.
    fit(reused, {0, 1, 2, 3, 4, 5}, {1, 2, 3, 4, 5, 7}, parameters({0.0, 1.0}),
        std::vector<double>{0.1, 0.2, 0.3, 0.4, 0.5, 0.6});
    const auto a = fit(reused, x, y, parameters({0.0, 1.0}));
    const auto b = fit(fresh, x, y, parameters({0.0, 1.0}));
    // The unused fitter provides the expected numbers. Equality is exact because nothing of the
    // earlier fit may remain.
    EXPECT_EQ(a.p, b.p);
    EXPECT_EQ(a.chi2, b.chi2);
}

namespace {

// The decay data of MPFitReference.py: a·exp(-t/τ) + c with pseudo-noise.
struct DecayData {
    // 40 times from 0 to 9.75, with errors cycling through 0.05, 0.055 and 0.06. The reference
    // numbers in the two tests below depend on every constant used here.
    std::vector<double> t, y, sigma;
    DecayData() {
        for (int i = 0; i < 40; ++i) {
            const double ti = 0.25 * i;
            t.push_back(ti);
            y.push_back(3.0 * std::exp(-ti / 1.7) + 0.4 + 0.05 * std::cos(5.1 * i + 0.3));
            sigma.push_back(0.05 + 0.005 * (i % 3));
        }
    }
};

MPFit::Function decayModel() {
    return [](const std::vector<double>& t, const std::vector<double>& a, const std::optional<std::vector<double>>&) {
        std::vector<double> r(t.size());
        for (std::size_t i = 0; i < t.size(); ++i) r[i] = a[0] * std::exp(-t[i] / a[1]) + a[2];
        return r;
    };
}

// Values within `accuracy` of their errors; errors and covariances within 1e-5.
void expectResult(const MPFitResult& result, const std::vector<double>& p, const std::vector<double>& perror,
                  const std::vector<std::vector<double>>& covariance, double accuracy = 1e-5) {
    // A failing ASSERT leaves only this helper, not the test that called it; the checks after the
    // call still run.
    ASSERT_TRUE(result.covariance);
    ASSERT_EQ(result.p.size(), p.size());
    for (std::size_t i = 0; i < p.size(); ++i) {
        SCOPED_TRACE(i);
        // The extra 1e-12 keeps the tolerance above zero for a parameter whose error is 0, such as
        // one held on its limit.
        EXPECT_NEAR(result.p[i], p[i], accuracy * perror[i] + 1e-12);
        EXPECT_NEAR(result.perror[i], perror[i], 1e-5 * perror[i]);
        for (std::size_t j = 0; j < p.size(); ++j) {
            // For a parameter with zero variance the tolerance is 0 as well, so its row and column
            // have to match the expected zeros exactly.
            EXPECT_NEAR((*result.covariance)[i][j], covariance[i][j],
                        1e-5 * std::sqrt(covariance[i][i] * covariance[j][j]));
        }
    }
}

} // namespace

TEST(MPFit, MatchesSciPyOnAWeightedExponentialDecay) {
    const DecayData data;
    MPFit fitter(decayModel());
    // The start lies well away from the generating values 3.0, 1.7 and 0.4, so the fit has to find
    // its way over several iterations.
    const auto result = fit(fitter, data.t, data.y, parameters({1.0, 1.0, 0.0}), data.sigma);
    expectResult(result, {3.020205393740435, 1.6764266246652415, 0.4047615919905587},
                 {std::sqrt(1.2766227266552102e-03), std::sqrt(1.7433507758540467e-03),
                  std::sqrt(2.0938491974579056e-04)},
                 {{1.2766227266552102e-03, -5.3860468242639624e-04, -7.4514612385801247e-05},
                  {-5.3860468242639624e-04, 1.7433507758540467e-03, -4.1423545207679174e-04},
                  {-7.4514612385801247e-05, -4.1423545207679174e-04, 2.0938491974579056e-04}});
    EXPECT_NEAR(result.chi2, 16.262136956578466, 1e-9 * 16.26);
    EXPECT_EQ(result.degreesOfFreedom, 37);
}

TEST(MPFit, MatchesSciPyWithTheConstantPeggedOnItsLowerLimit) {
    // The free optimum of the constant, 0.40, lies below the limit 0.6: the constant ends
    // exactly on the limit with no error, the others as in a fit with the constant fixed.
    const DecayData data;
    auto p = parameters({3.0, 1.5, 0.8});
    // Only the lower limit is active; the start at 0.8 is above it, so the parameter first has to
    // travel to the limit.
    p[2]->setLimited({true, false});
    p[2]->setLimits({0.6, 0.0});
    MPFit fitter(decayModel());
    const auto result = fit(fitter, data.t, data.y, p, data.sigma);
    EXPECT_EQ(result.p[2], 0.6);
    // The fit stops by its function tolerance 1e-10, which on this slowly converging
    // problem leaves the values within 1e-4 of their errors (MINPACK's lm does the same).
    expectResult(result, {2.925659415609921, 1.351353748547302, 0.6},
                 {std::sqrt(0.00143476752412695), std::sqrt(0.00076561287855559), 0.0},
                 {{0.00143476752412695, -0.00065104542229984, 0.0},
                  {-0.00065104542229984, 0.00076561287855559, 0.0},
                  {0.0, 0.0, 0.0}},
                 1e-4);
    // The same data reach 16.26 without the limit, so this large value is the price of holding the
    // constant at 0.6 and not a sign of a failed fit.
    EXPECT_NEAR(result.chi2, 226.57965385928748, 1e-9 * 226.6);
}

TEST(MPFit, MatchesSciPyOnTwoGaussiansSharingTheirWidthThroughATie) {
    std::vector<double> x, y;
    // Parameters 0 to 2 describe the first peak and 3 to 5 the second. The model below captures
    // this lambda by value, so it does not depend on the local variable.
    const auto twoGaussians = [](double xi, const std::vector<double>& a) {
        const double z1 = (xi - a[1]) / a[2];
        const double z2 = (xi - a[4]) / a[5];
        return a[0] * std::exp(-0.5 * z1 * z1) + a[3] * std::exp(-0.5 * z2 * z2);
    };
    for (int i = 0; i < 100; ++i) {
        x.push_back(0.1 * i);
        y.push_back(twoGaussians(x.back(), {4.0, 3.0, 0.6, 2.5, 6.5, 0.6}) + 0.08 * std::sin(3.7 * i + 0.2));
    }
    const MPFit::Function model = [twoGaussians](const std::vector<double>& x, const std::vector<double>& a,
                                                 const std::optional<std::vector<double>>&) {
        std::vector<double> r(x.size());
        for (std::size_t i = 0; i < x.size(); ++i) r[i] = twoGaussians(x[i], a);
        return r;
    };
    auto p = parameters({3.5, 3.2, 0.8, 2.0, 6.3, 0.5});
    // No tie factor is set, and the second width is expected to equal the first. Its own start of
    // 0.5 has no effect on the result.
    p[5]->setTiedToUUID(p[2]->uuid());
    MPFit fitter(model);
    const auto result = fit(fitter, x, y, p);
    const double w = 0.5999999917786895;
    // The tied width has no covariance of its own; its error is that of its target.
    const std::vector<std::vector<double>> covariance{
        {1.2731301308658582e-01, 5.4851293539374489e-05, -9.9631064462694773e-03, 2.0851413430357676e-02,
         -1.1414586970424903e-04, 0.0},
        {5.4851293539374489e-05, 4.2315592203754637e-03, -1.6403015205243581e-05, 1.7735298419499708e-05,
         2.1675590886567220e-05, 0.0},
        {-9.9631064462694773e-03, -1.6403015205243581e-05, 2.9825565212420815e-03,
         -6.2477691320298664e-03, 4.2133813277996778e-05, 0.0},
        {2.0851413430357676e-02, 1.7735298419499708e-05, -6.2477691320298664e-03, 1.0711930418915680e-01,
         -8.8350275217498835e-05, 0.0},
        {-1.1414586970424903e-04, 2.1675590886567220e-05, 4.2133813277996778e-05, -8.8350275217498835e-05,
         1.0833155863724006e-02, 0.0},
        {0.0, 0.0, 0.0, 0.0, 0.0, 0.0}};
    std::vector<double> perror;
    for (std::size_t i = 0; i < 5; ++i) perror.push_back(std::sqrt(covariance[i][i]));
    // The error of the tied width is copied from index 2, since the last diagonal entry of the
    // covariance is 0 and would give a zero error.
    perror.push_back(perror[2]);
    expectResult(result, {4.000000025754541, 3.000000002612779, w, 2.500000017216993, 6.500000000287701, w}, perror,
                 covariance);
    // 100 points minus all 6 parameters. Counting only the independent ones would give 95.
    EXPECT_EQ(result.degreesOfFreedom, 94); // the tied width counts as free
    EXPECT_NEAR(result.chi2, 0.3225434226022206, 1e-9);
}
