/*
 * Generates line profiles from known parameters, adds reproducible noise and checks that the fit
 * finds the parameters again within its own error estimates. The parameter descriptions are shared
 * objects: a fit reads its start values from them and writes the result back, so tests compare
 * them with the returned parameters, or check that a failed fit left them alone. The remaining
 * tests cover rejected input, cancellation, the noise model, limits, logging and the text
 * summaries.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "Chemistry/LineShapes/LineShapeModel.hpp"
#include "Platform/Coding/JSONCoding.hpp"
#include "LogCapture.hpp"

using namespace chemistry;

namespace {

using Infos = std::vector<std::shared_ptr<numericalmethods::ParameterInfo>>;

// Each point is computed from its index and not by adding the step repeatedly, so rounding errors
// don't build up along the axis. With 400 points from 0.96e-6 in steps of 2e-10 the last one is
// 1.0398e-6.
std::vector<double> timeAxis(std::size_t count, double start, double step) {
    std::vector<double> x(count);
    for (std::size_t i = 0; i < count; ++i) x[i] = start + static_cast<double>(i) * step;
    return x;
}

// Start descriptions of `components` lines of `model`, each from its own guesses.
Infos startInfos(const LineShapeModel& model, const std::vector<std::array<double, 2>>& guesses,
                 std::array<double, 2> limits) {
    // The components are laid end to end in the order of the guesses, which is the layout the fit
    // expects: two lines of a model with three parameters give six entries, the second line
    // starting at index 3.
    Infos result;
    for (const auto& [tof, amplitude] : guesses) {
        const auto infos = *model.getParameterInfoForInternalModels(tof, limits, amplitude);
        // The argument is a new vector, but its elements are shared pointers, so the setup reaches
        // the same objects that are appended to the result next.
        model.setupParameterInfos({infos.begin(), infos.end()});
        result.insert(result.end(), infos.begin(), infos.end());
    }
    return result;
}

std::vector<double> values(const Infos& infos) {
    std::vector<double> result;
    for (const auto& info : infos) result.push_back(info->value());
    return result;
}

} // namespace

// The noise has a standard deviation of 0.002 and the fit is told the same value, so the reduced
// chi-square should come out near 1 and the errors should be realistic.
TEST(LineShapeFit, GaussianNoiseRecoversAnEmgLine) {
    const std::vector<double> truth{1.0e-6, 4e-9, 6e-9, 0.08};
    const auto x = timeAxis(400, 0.96e-6, 2e-10);
    auto y = LineShapeModel::emg.profile(x, truth);
    // A fixed seed keeps the noise the same from run to run, so the statistical bounds below can't
    // fail now and then by chance.
    std::mt19937_64 random(7);
    std::normal_distribution<double> noise(0.0, 0.002);
    for (double& v : y) v += noise(random);

    const auto infos = startInfos(LineShapeModel::emg, {{1.003e-6, 0.06}}, {0.98e-6, 1.02e-6});
    EXPECT_EQ(infos[1]->name(), "σ");
    const auto progress = platform::Progress::make(100);
    const auto result = LineShapeModel::emg.fit(x, y, LineShapeNoiseModel::gaussian, infos, std::nullopt, false,
                                                progress, 0.002, 1.0);
    ASSERT_EQ(result.parameters.size(), 4u);
    for (std::size_t i = 0; i < truth.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_GT(result.errors[i], 0.0);
        EXPECT_NEAR(result.parameters[i], truth[i], 5 * result.errors[i]);
    }
    // With 400 samples and 4 parameters there are 396 degrees of freedom, so the reduced
    // chi-square scatters by about √(2/396) ≈ 0.07. The bound of 0.25 is roughly three and a half
    // times that.
    EXPECT_NEAR(result.reducedChiSquare, 1.0, 0.25);
    EXPECT_EQ(values(infos), result.parameters);
    EXPECT_EQ(progress->completedUnitCount(), 100); // one child of 100 pending units, finished
}

TEST(LineShapeFit, PoissonReweightingRecoversTwoOverlappingLines) {
    // Counts of 1 mV each: a sample of y volts carries √(y·1000) counts of noise.
    const double scale = 1000;
    // Two lines of three parameters each, 12 ns apart with widths of 3 and 4 ns, so their flanks
    // overlap. Their heights of 0.15 and 0.08 correspond to 150 and 80 counts.
    const std::vector<double> truth{1.0e-6, 3e-9, 0.15, 1.012e-6, 4e-9, 0.08};
    const auto x = timeAxis(500, 0.97e-6, 1e-10);
    // The extra parameter is the number of lines, given as a double; 2.0 makes the model read the
    // six values as two groups of three.
    const auto expected = LineShapeModel::gs.profile(x, truth, std::vector{2.0});
    std::mt19937_64 random(11);
    std::vector<double> y;
    // The sample is drawn in counts and scaled back to volts: a mean of 0.15 becomes 150 counts
    // with a scatter of √150 ≈ 12, or about 0.012 V.
    for (const double v : expected) y.push_back(static_cast<double>(std::poisson_distribution<int>(v * scale)(random)) / scale);

    const auto infos = startInfos(LineShapeModel::gs, {{1.001e-6, 0.1}, {1.011e-6, 0.1}}, {0.98e-6, 1.03e-6});
    const auto progress = platform::Progress::make(100);
    // Both captures have to exist before the fit starts, and at info level, because the pass and
    // summary lines checked below are logged while it runs.
    testsupport::LogCapture passes("Chemistry", "LineShapeNoiseModel", spdlog::level::info);
    testsupport::LogCapture fitLog("Chemistry", "LineShapeModel", spdlog::level::info);
    // The smallest uncertainty, 1 / scale = 0.001 V, is that of a single count. It keeps samples
    // with zero counts from getting an uncertainty of zero and with it an infinite weight.
    const auto result = LineShapeModel::gs.fit(x, y, LineShapeNoiseModel::poisson, infos, std::vector{2.0}, false,
                                               progress, 1 / scale, scale);
    ASSERT_EQ(result.parameters.size(), 6u);
    for (std::size_t i = 0; i < truth.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(result.parameters[i], truth[i], 5 * result.errors[i]);
    }
    // Empty tail samples (0 counts, σ = σmin) add almost nothing: chi-square stays below 1.
    EXPECT_GT(result.reducedChiSquare, 0.3);
    EXPECT_LT(result.reducedChiSquare, 1.3);
    EXPECT_EQ(values(infos), result.parameters); // every component written back
    EXPECT_EQ(progress->completedUnitCount(), 100); // five children of 20 units each
    const auto passLines = passes.messages();
    // Each reweighting pass logs one line, numbered from 1. The check rfind(text, 0) == 0 looks at
    // position 0 alone, so it tests for a prefix and leaves the chi-square value after it open.
    ASSERT_EQ(passLines.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(passLines[i].rfind(" iteration " + std::to_string(i + 1) + ": chi2: ", 0), 0u) << passLines[i];
    // The summary line, then the slots of the first component only.
    const auto lines = fitLog.messages();
    ASSERT_EQ(lines.size(), 4u);
    // The degrees of freedom are the 500 samples less the 6 fitted parameters.
    EXPECT_EQ(lines[0].rfind("    G DOF: 494  chi2: ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("  --- TOF: ", 0), 0u) << lines[1];
    EXPECT_NE(lines[1].find(" ns ± 0."), std::string::npos) << lines[1];
    EXPECT_EQ(lines[3].rfind("  --- y: ", 0), 0u) << lines[3];

    // The asynchronous form gives the same fit when nothing stops it.
    const auto again = startInfos(LineShapeModel::gs, {{1.001e-6, 0.1}, {1.011e-6, 0.1}}, {0.98e-6, 1.03e-6});
    // The new start descriptions matter here, because the first fit has already overwritten its
    // own with the solution. The empty last argument is a stop token that can't request a stop.
    const auto async = LineShapeModel::gs.fitAsync(x, y, LineShapeNoiseModel::poisson, again, std::vector{2.0}, false,
                                                   platform::Progress::make(100), 1 / scale, scale, {});
    for (std::size_t i = 0; i < truth.size(); ++i) EXPECT_NEAR(async.parameters[i], result.parameters[i], 1e-3 * result.errors[i]);
}

TEST(LineShapeFit, Hemg33WeightsComeBackNormalised) {
    // Slots 5 to 7 and 11 to 13 are two groups of weights, and each sums to 1 here. The profile
    // depends on the ratios within a group, so the fit has to fix the sum itself for the result to
    // be unique.
    const std::vector<double> truth{1e-6, 5e-9, 4e-9, 1e-8, 3e-8, 0.5, 0.3, 0.2, 3e-9, 8e-9, 2e-8, 0.6, 0.3, 0.1, 0.3, 0.1};
    const auto x = timeAxis(600, 0.9e-6, 5e-10);
    auto y = LineShapeModel::hemg33.profile(x, truth);
    std::mt19937_64 random(5);
    std::normal_distribution<double> noise(0.0, 0.001);
    for (double& v : y) v += noise(random);
    const auto infos = startInfos(LineShapeModel::hemg33, {{1.001e-6, 0.08}}, {0.98e-6, 1.02e-6});
    const auto result = LineShapeModel::hemg33.fit(x, y, LineShapeNoiseModel::gaussian, infos, std::nullopt, false,
                                                   nullptr, 0.001, 1);
    const auto& p = result.parameters;
    EXPECT_NEAR(p[5] + p[6] + p[7], 1.0, 1e-12);
    EXPECT_NEAR(p[11] + p[12] + p[13], 1.0, 1e-12);
    // The normalised weights are also what is written back, not the raw values from the optimiser.
    EXPECT_EQ(values(infos), p);
    // Of the individual parameters, the position alone is compared with the truth, to within 2 ns.
    EXPECT_NEAR(p[0], truth[0], 2e-9);
}

TEST(LineShapeFit, ParameterCountMustMatch) {
    struct Case {
        LineShapeModel model;
        std::size_t count;
        std::optional<std::vector<double>> ext;
        const char* message;
    };
    // The required number is the parameters per line times the number of lines: gs needs 3 × 2 = 6
    // here and fs 4 × 1. The none model and a user model without known parameters need 0, so a
    // single entry is already too many.
    const std::vector<Case> cases{
        {LineShapeModel::gs, 3, std::vector{2.0}, "Incorrect parameterInfo dimension: have 3, need: 6"},
        {LineShapeModel::fs, 3, std::nullopt, "Incorrect parameterInfo dimension: have 3, need: 4"},
        {LineShapeModel::none, 1, std::nullopt, "Incorrect parameterInfo dimension: have 1, need: 0"},
        {LineShapeModel::user(platform::UUID()), 1, std::nullopt, "Incorrect parameterInfo dimension: have 1, need: 0"},
    };
    const auto x = timeAxis(50, 1e-6, 1e-10);
    const std::vector<double> y(50, 0.0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        Infos infos;
        // Default-built descriptions will do, because the count is checked before their contents
        // matter.
        for (std::size_t i = 0; i < c.count; ++i) infos.push_back(std::make_shared<ShapeInfo>());
        try {
            (void)c.model.fit(x, y, LineShapeNoiseModel::gaussian, infos, c.ext, false, platform::Progress::make(), 1, 1);
            ADD_FAILURE() << "fitted";
        } catch (const LineShapeModelError& error) {
            EXPECT_EQ(error, LineShapeModelError::inproperProfileFitParameters(c.message));
        }
    }
}

TEST(LineShapeFit, BrokenPreconditionsAreReportedBeforeFitting) {
    const auto x = timeAxis(50, 1e-6, 1e-10);
    const std::vector<double> y(50, 0.01);
    const auto infos = startInfos(LineShapeModel::gs, {{1.002e-6, 0.01}}, {0.99e-6, 1.01e-6});
    // Runs one faulty call and checks the kind of error and a fragment of its message. It also
    // checks that the start value in infos is unchanged, since the three gs calls share these
    // objects and an early write would show up.
    const auto expectBreach = [&](auto&& call, const char* text) {
        try {
            call();
            ADD_FAILURE() << "no error";
        } catch (const LineShapeModelError& error) {
            EXPECT_EQ(error.kind(), LineShapeModelError::Kind::inproperProfileFitParameters);
            EXPECT_NE(error.message().find(text), std::string::npos) << error.message();
        }
        EXPECT_EQ(infos[0]->value(), 1.002e-6);
    };
    expectBreach([&] { (void)LineShapeModel::gs.fit(x, y, LineShapeNoiseModel::gaussian, infos, std::vector{std::nan("")}, false, nullptr, 0.01, 1); },
                 "not a whole number");
    // An empty vector isn't the same as std::nullopt: with nullopt the model is taken as a single
    // line, while a vector that is present must contain the number of lines.
    expectBreach([&] { (void)LineShapeModel::gs.fit(x, y, LineShapeNoiseModel::gaussian, infos, std::vector<double>{}, false, nullptr, 0.01, 1); },
                 "missing");
    // The 2e8 is passed as the smallest uncertainty and exceeds the upper bound of 1e8 that the
    // message names. The asynchronous form makes the same kind of check.
    expectBreach([&] { (void)LineShapeModel::gs.fitAsync(x, y, LineShapeNoiseModel::poisson, infos, std::nullopt, false, nullptr, 2e8, 1, {}); },
                 "above 1e8");
    const auto ringing = startInfos(LineShapeModel::gsRinging, {{1e-6, 0.01}}, {0.99e-6, 1.01e-6});
    expectBreach([&] { (void)LineShapeModel::gsRinging.fit({1e-6}, {0.0}, LineShapeNoiseModel::gaussian, ringing, std::nullopt, false, nullptr, 0.01, 1); },
                 "at least 2");
}

// A fit can be stopped in two ways, through its Progress object or through a stop token, and each
// has its own message. Both requests are made before the call, so the outcome doesn't depend on
// timing.
TEST(LineShapeFit, CancellationEndsTheFitWithoutWritingBack) {
    const auto x = timeAxis(200, 0.98e-6, 2e-10);
    const auto y = LineShapeModel::gs.profile(x, std::vector{1e-6, 4e-9, 0.05});
    const auto infos = startInfos(LineShapeModel::gs, {{1.002e-6, 0.04}}, {0.99e-6, 1.01e-6});

    const auto cancelled = platform::Progress::make(100);
    cancelled->cancel();
    try {
        (void)LineShapeModel::gs.fit(x, y, LineShapeNoiseModel::poisson, infos, std::nullopt, false, cancelled, 1e-3, 1000);
        ADD_FAILURE() << "fitted";
    } catch (const LineShapeModelError& error) {
        EXPECT_EQ(error, LineShapeModelError::failedProfileFit("Fit to Gaussian has failed: Canceled fit"));
    }
    // The start value must survive a cancelled fit, so that the caller can start again from the
    // same descriptions.
    EXPECT_EQ(infos[0]->value(), 1.002e-6);

    std::stop_source stop;
    stop.request_stop();
    try {
        (void)LineShapeModel::gs.fitAsync(x, y, LineShapeNoiseModel::gaussian, infos, std::nullopt, false,
                                          platform::Progress::make(100), 1e-3, 1000, stop.get_token());
        ADD_FAILURE() << "fitted";
    } catch (const LineShapeModelError& error) {
        EXPECT_EQ(error, LineShapeModelError::failedProfileFit("Fit to Gaussian has failed: The fit was cancelled"));
    }
    EXPECT_EQ(infos[0]->value(), 1.002e-6);
}

TEST(LineShapeFit, NoiseModel) {
    const std::vector<double> y{0.0, 4.0, -9.0, 1e-8};
    EXPECT_EQ(uncertainties(LineShapeNoiseModel::gaussian, y, 0.002, 4), std::vector<double>(4, 0.002));
    // The Poisson uncertainty is √(|y| / scale), but at least the given minimum. With scale 4, y =
    // 4 gives 1 and y = -9 gives √(9/4) = 1.5; 1e-8 would give 0.00005 and is raised to 0.002, as
    // is 0.
    EXPECT_EQ(uncertainties(LineShapeNoiseModel::poisson, y, 0.002, 4), (std::vector{0.002, 1.0, 1.5, 0.002}));
    const std::vector<float> yf{0.0f, 4.0f};
    EXPECT_EQ(uncertainties(LineShapeNoiseModel::poisson, yf, 0.5f, 4), (std::vector{0.5f, 1.0f}));
    // The raw values are 0 and 1, so 2 and -1 lie just outside on either side. The same raw value
    // is the JSON form, where an unknown number is a decoding error and not an empty result.
    EXPECT_EQ(platform::enumFromRawValue<LineShapeNoiseModel>(2), std::nullopt);
    EXPECT_EQ(platform::enumFromRawValue<LineShapeNoiseModel>(-1), std::nullopt);
    EXPECT_EQ(platform::description(LineShapeNoiseModel::poisson), "Poisson");
    EXPECT_EQ(platform::allCases<LineShapeNoiseModel>(),
              (std::vector{LineShapeNoiseModel::gaussian, LineShapeNoiseModel::poisson}));
    EXPECT_EQ(platform::JSONEncoder().encode(LineShapeNoiseModel::poisson), "1");
    EXPECT_THROW(platform::JSONDecoder().decode<LineShapeNoiseModel>("2"), platform::DecodingError);
}

TEST(LineShapeFit, SetLimits) {
    // Holds a start value with its present limits, the limits to be set, and the limits and value
    // expected afterwards.
    struct Case {
        double value;
        std::array<double, 2> present;
        std::array<double, 2> next;
        std::array<double, 2> limits;
        double after;
    };
    const std::vector<Case> cases{
        {5, {0, 10}, {20, 30}, {0, 10}, 5},   // strictly inside: kept, even though the new ones exclude it
        {10, {0, 10}, {2, 12}, {2, 12}, 10},  // on a limit counts as outside
        {15, {0, 10}, {20, 30}, {20, 30}, 25}, // outside and below the new lower limit: centred
        {15, {0, 10}, {0, 20}, {0, 20}, 15},
    };
    // The present limits decide first: a value strictly inside them blocks the change altogether.
    // Otherwise the new limits are adopted, and the value moves to their centre if it lies outside
    // them, as 15 does for {20, 30}, giving (20 + 30) / 2 = 25. In the last case 15 already fits
    // into {0, 20} and stays.
    for (const auto& c : cases) {
        ShapeInfo info(c.value, false, {true, true}, c.present, nullptr, 1, std::nullopt, std::nullopt, std::nullopt,
                       numericalmethods::ParameterInfo::Side::oneSidedAutomatic, std::nullopt, nullptr);
        LineShapeModel::setLimits(c.next, info);
        EXPECT_EQ(info.limits(), c.limits);
        EXPECT_EQ(info.value(), c.after);
    }
}

TEST(LineShapeFit, LoggedMisuse) {
    testsupport::LogCapture log("Chemistry", "LineShapeModel");
    // Two entries fit neither model: gs needs three for one line and none needs an empty list.
    // Both calls log an error and return without throwing.
    Infos two{std::make_shared<ShapeInfo>(), std::make_shared<ShapeInfo>()};
    LineShapeModel::gs.setupParameterInfos(two);
    LineShapeModel::none.setupParameterInfos(two);
    EXPECT_EQ(two[0]->name(), std::nullopt); // a list that does not fit the model is left alone
    (void)LineShapeModel::fs.computeTime(0.1, std::vector{1e-6, 1e-8, 0.3, 0.2});
    (void)LineShapeModel::lte.temperature(std::vector{2e-6, 150.0, 0.7}, std::nan(""), 56);
    // The entries are compared as a complete list in the order of the calls, so an additional or
    // missing message fails the test as well.
    EXPECT_EQ(log.entries(), (std::vector<std::string>{
                                 "error|Dimension of parametersInfo array is incorrect! Have 2 need: 3",
                                 "error|In case of the <none> model, parametersInfo should be empty",
                                 "error|computeTime(at:, parameters:) is not yet supporting Fraser-Suzuki",
                                 "error|temperature is NaN"}));
}

TEST(LineShapeFit, ParameterObjectHelpers) {
    auto ringing = startInfos(LineShapeModel::gsRinging, {{1e-6, 0.01}}, {0.99e-6, 1.01e-6});
    EXPECT_EQ(ringing[3]->name(), "f");
    EXPECT_EQ(ringing[3]->valueFormatted(), "16 MHz");
    // The setters find the slot by its role in the model: here the amplitude is slot 2 and the
    // position slot 0. For a user model the amplitude goes to slot 1, as the check further down
    // shows.
    LineShapeModel::gsRinging.setAmplitudeValue(0.2, ringing);
    LineShapeModel::gsRinging.setTofValue(1.001e-6, ringing);
    EXPECT_EQ(ringing[2]->value(), 0.2);
    EXPECT_EQ(ringing[0]->value(), 1.001e-6);
    Infos user{std::make_shared<ShapeInfo>(), std::make_shared<ShapeInfo>()};
    LineShapeModel::user(platform::UUID()).setAmplitudeValue(0.3, user);
    EXPECT_EQ(user[1]->value(), 0.3);
    // The list has two entries while gs keeps its amplitude in slot 2, so the call throws instead
    // of writing past the end.
    EXPECT_THROW(LineShapeModel::gs.setAmplitudeValue(0.3, user), LineShapeModelError); // no slot 2
}

TEST(LineShapeFit, NormaliseWeightsAndSummaries) {
    // 32 values are two lines of 16 parameters, so the weights of the second line sit 16 slots
    // further on: slots 5 to 7 become 21 to 23.
    std::vector<double> p(32, 1.0), e(32, 0.1);
    // The groups sum to 4 and 8, so 1, 1, 2 and 2, 2, 4 both become 0.25, 0.25, 0.5.
    p[5] = 1, p[6] = 1, p[7] = 2, p[11] = 2, p[12] = 2, p[13] = 4;
    p[21] = 0.2, p[22] = 0.2, p[23] = 0.1;
    const auto before = LineShapeModel::hemg33.profile(std::vector{0.99e-6, 1e-6, 1.02e-6}, p, std::vector{2.0});
    LineShapeModel::hemg33.normaliseWeights(p, e);
    EXPECT_EQ((std::vector{p[5], p[6], p[7], p[11], p[12], p[13]}), (std::vector{0.25, 0.25, 0.5, 0.25, 0.25, 0.5}));
    EXPECT_DOUBLE_EQ(p[21] + p[22] + p[23], 1.0);
    // Errors are divided by the same sum as their weights: 0.1 / 4 = 0.025 in the first line, and
    // 0.1 / 0.5 = 0.2 in the second, where the weights 0.2, 0.2 and 0.1 sum to 0.5.
    EXPECT_DOUBLE_EQ(e[7], 0.025);
    EXPECT_DOUBLE_EQ(e[21], 0.2);
    const auto after = LineShapeModel::hemg33.profile(std::vector{0.99e-6, 1e-6, 1.02e-6}, p, std::vector{2.0});
    // Normalising must not change the curve. The tolerance is relative to each sample because the
    // values can differ widely in size between the flank and the peak.
    for (std::size_t i = 0; i < after.size(); ++i) EXPECT_NEAR(after[i], before[i], 1e-12 * std::abs(before[i]));

    // Values are converted from seconds to nanoseconds and from volts to millivolts, so 1.5e-6
    // reads as 1500 ns and 0.013 as 13 mV.
    const auto summary = LineShapeModel::gs.parameterSummary(std::vector{1.5e-6, 2e-9, 0.013});
    EXPECT_EQ(summary, "G: TOF = 1500 ns σ = 2 ns y = 13 mV");
    // A summary describes exactly one line, so six values for a model with three parameters give
    // no text at all.
    EXPECT_EQ(LineShapeModel::gs.parameterSummary(std::vector{1.5e-6, 2e-9, 0.0125, 1.6e-6, 2e-9, 0.01}), std::nullopt);
    // The shape summary leaves out the position and the amplitude and keeps the two slots between
    // them.
    EXPECT_EQ(LineShapeModel::fs.shapeParameterSummary(std::vector{1.5e-6, 2e-9, 0.25, 0.01}), "σ = 2 ns  α = 0.25");
    EXPECT_EQ(LineShapeModel::none.parameterSummary(std::vector<double>{}), ":");
    EXPECT_EQ(LineShapeModel::none.parameterSummary(std::vector{1.0}), std::nullopt);
}
