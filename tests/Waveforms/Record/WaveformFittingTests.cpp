/*
 * Builds records from known model parameters, fits them and checks that parameters, derived times
 * and stored descriptions come back as expected. synthetic() supplies the samples and startNear()
 * the model and start values, which must be in place before fit() is called without arguments.
 * Parameter lists are addressed by position: here 0 is the signal amplitude, 3 the baseline and 4
 * a time that moves with the time axis. The later tests cover concurrent fits, refused input,
 * cancellation, trends and time offsets, including the state a failed call leaves behind.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "LogCapture.hpp"
#include "Waveforms/ProcessingErrorOf.hpp"
#include "NumericalMethods/Fitting/ParameterInfo.hpp"
#include "Platform/Concurrency/Task.hpp"
#include "Primitives/Executors/PoolExecutor.hpp"
#include "Waveforms/DataProcessingError.hpp"
#include "Waveforms/Record/Waveform.hpp"
#include "Waveforms/Record/WaveformBatch.hpp"

using namespace waveforms;
using waveformtests::processingErrorOf;
using Kind = WaveformModel::Kind;

namespace {
constexpr double dt = 2.5e-7;
constexpr double noise = 1e-3;

// Samples of the model at times -2e-5 + k dt with a small deterministic disturbance of rms ~noise.
std::shared_ptr<Waveform> synthetic(const WaveformModel& model, const std::vector<double>& p, int n = 600,
                                    double scale = 1) {
    // Sample 80 lies at time 0, so 80 samples come before it, and the default 600 samples end at
    // 1.2975e-4. The sine makes the disturbance repeatable, so the tolerances in the tests do not
    // depend on chance.
    std::vector<double> times;
    for (int k = 0; k < n; ++k) times.push_back(-2e-5 + k * dt);
    const auto clean = model.evaluate(times, p);
    std::vector<float> values;
    for (int k = 0; k < n; ++k)
        values.push_back(static_cast<float>(scale * (clean[static_cast<std::size_t>(k)] + noise * std::sin(k * 2.3))));
    auto w = std::make_shared<Waveform>();
    w->setRawAmplitudesUnsafe(std::move(values));
    w->setT0({-2e-5});
    w->setDt({dt});
    // The noise is stored unscaled. Tests with a scale of 1e-15 therefore take just the amplitudes
    // and the time base from this record and build a second one.
    w->setRmsNoise(noise);
    return w;
}

// Descriptions started 10 % off the true values.
void startNear(Waveform& w, const WaveformModel& model, const std::vector<double>& p) {
    // Start values are 1.1 times the true ones, so 2e-6 starts at 2.2e-6. A true value of 0 stays
    // 0 and starts exactly on the answer.
    auto infos = model.defaultParameterInfo(false);
    std::vector<double> start;
    for (const double v : p) start.push_back(v * 1.1);
    model.adaptParameterInfo(infos, start, 0, 0);
    // Assigning the model also drops the results of an earlier fit, so a record leaves this helper
    // unfitted but ready for fit().
    w.setFitModel(model);
    w.setFitParametersInfo(infos);
}

} // namespace

TEST(WaveformFitting, RecoversKnownSignalsOfEveryModel) {
    // One model kind with its true parameters. The length of p must suit the kind: five values for
    // the plain models, eleven for three pulses.
    struct Case {
        Kind kind;
        std::vector<double> p;
    };
    const std::vector<Case> cases{
        {Kind::noShielding, {1, 2e-6, 3e-5, 0.01, 5e-6}},
        {Kind::shielding, {1, 2e-6, 3e-5, 0.01, 5e-6}},
        {Kind::noShieldingImageCharge, {1, 2e-6, 3e-5, 0.01, 5e-6, -0.05, 3e-6}},
        {Kind::noShieldingImageChargeFlatTarget, {1, 2e-6, 3e-5, 0.01, 5e-6, -0.05, 3e-6}},
        {Kind::shieldingImageCharge, {1, 2e-6, 3e-5, 0.01, 5e-6, -0.05, 3e-6}},
        // The baseline cancels in the diffuse curve: it stays fixed at 0.
        {Kind::diffuse, {1, 2e-6, 3e-5, 0, 5e-6, -1e-5}},
        {Kind::onePulseDiffuse, {1, 2e-6, 3e-5, 0.01, 0, 0.5, 4e-6, 3e-6}},
        {Kind::twoPulsesDiffuse, {0.5, 1e-6, 3e-5, 0.01, 2e-6, 3e-6, 1.2e-5, 5e-6, 6e-6}},
        {Kind::threePulsesDiffuse, {0.5, 1e-6, 3e-5, 0.01, 2e-6, 3e-6, 1e-5, 2e-6, 1.6e-5, 5e-6, 6e-6}},
    };
    for (const auto& c : cases) {
        const WaveformModel model(c.kind);
        // Names the model in a failure message, since all kinds run through the same assertions.
        SCOPED_TRACE(std::string(model.description()));
        auto w = synthetic(model, c.p);
        startNear(*w, model, c.p);
        // The start value is 1.1 * 0 = 0, so the parameter is held at its true value.
        if (c.kind == Kind::diffuse) (*w->fitParametersInfo())[3]->setFixed(true);
        ASSERT_NO_THROW(w->fit());
        ASSERT_TRUE(w->isFitted());
        const auto fitted = *w->fitParameters();
        for (std::size_t i = 0; i < c.p.size(); ++i) {
            // The baseline gets an absolute tolerance. The others get 1 % of their size, but at
            // least 0.01 * 5e-6 = 5e-8: an amplitude of 1 may be off by 0.01, a time of 2e-6 by
            // 5e-8, and a true 0 still has a usable margin.
            const double tolerance = i == 3 ? 2e-4 : 0.01 * std::max(std::fabs(c.p[i]), 5e-6);
            EXPECT_NEAR(fitted[i], c.p[i], tolerance) << "parameter " << i;
        }
        // The mean of a squared sine is 0.5, so residuals of amplitude `noise` divided by a
        // standard deviation of `noise` give a reduced chi-square near 0.5, not 1.
        EXPECT_NEAR(*w->fitChi2(), 0.5, 0.2); // the disturbance is a sine of amplitude `noise`
        EXPECT_EQ(w->fitParameterUncertainties()->size(), c.p.size());
        // The fit also writes its result into the descriptions, as exactly the same number.
        EXPECT_EQ((*w->fitParametersInfo())[0]->value(), fitted[0]);

        // A maximum is optional. The fitted record must have one exactly when the model finds one
        // for the true parameters, and the ASSERT keeps the dereferences below from reaching an
        // empty value.
        const auto trueMaximum = model.signalMaximum(c.p);
        const auto maximum = w->fittedMaximum();
        ASSERT_EQ(maximum.has_value(), trueMaximum.has_value());
        if (trueMaximum) {
            EXPECT_NEAR(maximum->first, trueMaximum->first, 5e-8);
            EXPECT_NEAR(maximum->second, trueMaximum->second, 5e-3);
        }
        // The same rule holds for the pair of rise times. The tolerance of 5e-8 is a fifth of the
        // sample spacing.
        const auto trueRise = model.risePoints(c.p);
        const auto rise = w->fittedLevelTimes();
        ASSERT_EQ(rise.has_value(), trueRise.has_value());
        if (trueRise) {
            EXPECT_NEAR(rise->first, trueRise->first, 5e-8);
            EXPECT_NEAR(rise->second, trueRise->second, 5e-8);
        }
        // Both sides derive the time from the same fitted numbers, so exact equality is right
        // here, unlike in the comparisons with c.p.
        EXPECT_EQ(w->fittedTimeOfImpact(), model.timeOfImpact(fitted));
        const auto curve = w->fittedCurve({5e-6, 1e-5});
        ASSERT_TRUE(curve);
        EXPECT_NEAR((*curve)[1], model.value(1e-5, c.p), 5e-3);
    }
}

TEST(WaveformFitting, PhysicalAmplitudesAreFittedInFemtocoulombs) {
    const WaveformModel model(Kind::noShieldingImageCharge);
    const std::vector<double> p{1, 2e-6, 3e-5, 0.01, 5e-6, -0.05, 3e-6};
    // A scale of 1e-15 turns amplitudes of order 1 into amplitudes of order 1 fC, expressed in
    // coulombs.
    const auto source = synthetic(model, p, 600, 1e-15);
    // With the table conversion the constructor stores the samples as physical amplitudes instead
    // of raw ones, which selects the fit in femtocoulombs.
    auto w = std::make_shared<Waveform>(source->rawAmplitudesUnsafe(), std::nullopt, source->t0(), source->dt(),
                                        platform::UUID::random(), 0, "", RawDataSource::waveform,
                                        RawDataConversionMethod::table, "", 1.0f);
    w->setPhysicalRmsNoise(2e-16f);
    std::vector<double> coulombs = p;
    // Positions 0, 3 and 5 are amplitudes and change unit with the samples. The remaining values
    // are times and stay in seconds.
    for (const auto k : {0, 3, 5}) coulombs[static_cast<std::size_t>(k)] *= 1e-15;
    startNear(*w, model, coulombs);
    w->fit();
    ASSERT_TRUE(w->isFitted());
    const auto fitted = *w->fitParameters();
    EXPECT_NEAR(fitted[0], 1e-15, 1e-17);
    EXPECT_NEAR(fitted[5], -0.05e-15, 1e-18);
    EXPECT_NEAR(fitted[1], 2e-6, 2e-8);
    // An uncertainty left in femtocoulombs would be larger by a factor of 1e15 and miss this upper
    // bound. The lower bound catches a conversion applied twice.
    EXPECT_LT((*w->fitParameterUncertainties())[0], 1e-15); // back in coulombs
    EXPECT_GT((*w->fitParameterUncertainties())[0], 1e-17);
    const auto infos = *w->fitParametersInfo();
    EXPECT_EQ(infos[0]->value(), fitted[0]);
    // The limits must return to coulombs together with the value: the upper one is five times the
    // start value of 1.1e-15, so 5.5e-15.
    EXPECT_NEAR(infos[0]->limits1(), 5 * 1.1e-15, 1e-20);
    // The noise floor of 1 fC: the reduced chi-square reflects a noise of 1, not 0.2.
    EXPECT_LT(*w->fitChi2(), 0.01);
}

TEST(WaveformFitting, RecordsFittedConcurrentlyMatchSerialFitsInTheirOrder) {
    const WaveformModel model(Kind::shielding);
    std::vector<std::shared_ptr<Waveform>> serial, parallel;
    for (int i = 0; i < 8; ++i) {
        const std::vector<double> p{1 + 0.1 * i, 2e-6, 3e-5, 0.01, 5e-6};
        // Both lists get separate but identical records, because a fit changes the record it runs
        // on.
        for (auto* list : {&serial, &parallel}) {
            list->push_back(synthetic(model, p));
            list->back()->setFitModel(model);
            list->back()->prepareFitParameters(false);
        }
    }
    // One record without descriptions and one missing record fail on their own.
    parallel[5]->setFitParametersInfo(std::nullopt);
    // The missing record goes last, so positions 0 to 7 still line up with the serial list.
    parallel.push_back(nullptr);
    for (const auto& w : serial) w->fit();
    const auto executor = primitives::PoolExecutor::shared();
    // Outcomes come back by position, one for each record: an empty exception pointer means
    // success, a filled one holds that record's error.
    const auto outcomes = fitConcurrently(parallel, std::nullopt, std::nullopt, false, 0, {}, executor);
    ASSERT_EQ(outcomes.size(), parallel.size());
    for (std::size_t i = 0; i < serial.size(); ++i) {
        if (i == 5) {
            // rethrow_exception needs a non-null pointer, so this has to be an ASSERT.
            ASSERT_TRUE(outcomes[i]);
            EXPECT_EQ(processingErrorOf([&] { std::rethrow_exception(outcomes[i]); }).kind(),
                      DataProcessingError::Case::invalidFitParameters);
            EXPECT_FALSE(parallel[i]->isFitted());
            continue;
        }
        EXPECT_FALSE(outcomes[i]) << i;
        ASSERT_TRUE(parallel[i]->isFitted());
        // Exact equality shows that running side by side does not alter the arithmetic of a fit.
        EXPECT_EQ(parallel[i]->fitParameters(), serial[i]->fitParameters()) << i;
    }
    EXPECT_THROW(std::rethrow_exception(outcomes.back()), std::invalid_argument);

    // Records not started when the stop comes are skipped.
    std::stop_source stop;
    // The stop is requested before the call, so no record can have started and each outcome must
    // be a cancellation.
    stop.request_stop();
    for (const auto& outcome : fitConcurrently(serial, std::nullopt, std::nullopt, false, 0, stop.get_token(), executor))
        EXPECT_THROW(std::rethrow_exception(outcome), platform::CancellationError);
}

TEST(WaveformFitting, StopsAndFailures) {
    const WaveformModel model(Kind::noShielding);
    const std::vector<double> p{1, 2e-6, 3e-5, 0.01, 5e-6};

    // Fitting with the default model clears old fit parameters without running a fit, and the
    // baseline set beforehand survives.
    auto none = synthetic(model, p);
    none->setFitParameters(std::vector<double>{1});
    none->setBaseLine(3);
    none->fit(WaveformModel());
    EXPECT_FALSE(none->fitParameters());
    EXPECT_EQ(none->baseLine(), 3);

    auto w = synthetic(model, p);
    startNear(*w, model, p);
    // The range 0 to 8 dt spans nine sample positions and is refused, while the range of 9 dt
    // further down spans ten and is accepted.
    EXPECT_EQ(processingErrorOf([&] { w->fit(std::nullopt, std::vector<double>{0, 8 * dt}); }),
              DataProcessingError::invalidData("Insufficient number of data points for fitting waveform"));
    // The start lies after the end, so no sample is selected. This is reported differently from a
    // range with too few samples.
    EXPECT_EQ(processingErrorOf([&] { w->fit(std::nullopt, std::vector<double>{2e-5, 1e-5}); }),
              DataProcessingError::invalidData("No time stamps for the requested time range"));
    EXPECT_NO_THROW(w->fit(std::nullopt, std::vector<double>{5e-6, 5e-6 + 9 * dt}));

    // A model alone is not enough: without descriptions the fit has no start values.
    auto noInfos = synthetic(model, p);
    noInfos->setFitModel(model);
    EXPECT_EQ(processingErrorOf([&] { noInfos->fit(); }),
              DataProcessingError::invalidFitParameters("No fit parameters have been provided."));

    // The time base is removed after the setup, so the requested range can no longer be matched to
    // samples.
    auto noTimeBase = synthetic(model, p);
    startNear(*noTimeBase, model, p);
    noTimeBase->setT0({});
    EXPECT_EQ(processingErrorOf([&] { noTimeBase->fit(std::nullopt, std::vector<double>{0, 1e-5}); }),
              DataProcessingError::invalidTimeRange());
}

TEST(WaveformFitting, NonFiniteNoiseFailsInsteadOfStoringTheStartValues) {
    const WaveformModel model(Kind::noShielding);
    const std::vector<double> p{1, 2e-6, 3e-5, 0.01, 5e-6};
    // Both a NaN and an infinite noise must be refused before they reach the weights of the fit.
    for (const double bad : {std::nan(""), HUGE_VAL}) {
        auto w = synthetic(model, p);
        startNear(*w, model, p);
        w->setRmsNoise(bad);
        EXPECT_EQ(processingErrorOf([&] { w->fit(); }), DataProcessingError::invalidData("Noise level must be finite"));
        // The error alone is not enough: the record must not look fitted with its start values as
        // the result.
        EXPECT_FALSE(w->isFitted());
        EXPECT_FALSE(w->fitParameters());

        // Repeats the check for physical amplitudes, where the noise comes from another field and
        // is a float.
        auto table = std::make_shared<Waveform>(w->rawAmplitudesUnsafe(), std::nullopt, w->t0(), w->dt(),
                                                platform::UUID::random(), 0, "", RawDataSource::waveform,
                                                RawDataConversionMethod::table, "", 1.0f);
        startNear(*table, model, p);
        table->setPhysicalRmsNoise(static_cast<float>(bad));
        const double before = (*table->fitParametersInfo())[0]->value();
        EXPECT_EQ(processingErrorOf([&] { table->fit(); }), DataProcessingError::invalidData("Noise level must be finite"));
        // Exact equality: the refused fit must leave the start value in the caller's unit.
        EXPECT_EQ((*table->fitParametersInfo())[0]->value(), before);
    }
}

TEST(WaveformFitting, CancelledFitRestoresTheDescriptions) {
    const WaveformModel model(Kind::noShielding);
    const std::vector<double> p{1, 2e-6, 3e-5, 0.01, 5e-6};
    const auto source = synthetic(model, p, 600, 1e-15);
    auto w = std::make_shared<Waveform>(source->rawAmplitudesUnsafe(), std::nullopt, source->t0(), source->dt(),
                                        platform::UUID::random(), 0, "", RawDataSource::waveform,
                                        RawDataConversionMethod::table, "", 1.0f);
    std::vector<double> coulombs = p;
    coulombs[0] *= 1e-15;
    coulombs[3] *= 1e-15;
    startNear(*w, model, coulombs);
    const double before = (*w->fitParametersInfo())[0]->value();
    // Cancelling before the call makes the outcome independent of timing.
    w->progress()->cancel();
    const auto error = processingErrorOf([&] { w->fit(); });
    EXPECT_EQ(error, DataProcessingError::failedFit("The fit failed with error: Canceled fit"));
    // A value left in femtocoulombs would read 1.1 instead of 1.1e-15. The tolerance of 1e-30
    // allows a few rounding steps of the conversion there and back.
    EXPECT_NEAR((*w->fitParametersInfo())[0]->value(), before, 1e-30);
    EXPECT_FALSE(w->isFitted());
    // A cancelled fit still completes its progress, so an observer waiting for the end is not left
    // hanging.
    EXPECT_EQ(w->progress()->completedUnitCount(), w->progress()->totalUnitCount());
}

TEST(WaveformFitting, PreparationAndResults) {
    const WaveformModel model(Kind::noShielding);
    const std::vector<double> p{1, 2e-6, 3e-5, 0.01, 5e-6};
    auto w = synthetic(model, p);
    w->setFitModel(model);
    // Passing true fixes the baseline, and the start amplitude is taken from the largest raw
    // sample.
    w->prepareFitParameters(true);
    auto infos = *w->fitParametersInfo();
    EXPECT_TRUE(infos[3]->fixed());
    EXPECT_NEAR(infos[0]->value(), w->maximumRawAmplitude(), 1e-6);
    w->fit();
    ASSERT_TRUE(w->isFitted());
    EXPECT_EQ((*w->fitParameters())[3], 0); // the fixed baseline

    // A fitted record adapts its descriptions to the fit's values.
    w->prepareFitParameters(true);
    EXPECT_EQ((*w->fitParametersInfo())[1]->value(), (*w->fitParameters())[1]);

    const auto values = *w->fitParameters();
    // A factor of 1 must leave the values bit for bit unchanged.
    w->scaleFittedAmplitudes(1);
    EXPECT_EQ(w->fitParameters(), values);
    w->scaleFittedTimes(2);
    // Doubling is exact in binary floating point, so EXPECT_EQ works. The amplitude at position 0
    // is not a time and stays.
    EXPECT_EQ((*w->fitParameters())[1], 2 * values[1]);
    EXPECT_EQ((*w->fitParameters())[0], values[0]);
    w->shiftFittedTimes(1e-6);
    // The shift acts on the already doubled time: about 2 * 5e-6 + 1e-6 = 1.1e-5.
    EXPECT_EQ((*w->fitParameters())[4], 2 * values[4] + 1e-6);

    auto fitted = *w->fitParameters();
    fitted[3] = 0.25;
    w->setFitParameters(fitted);
    // The call returns the baseline it took out and leaves 0 in its place.
    EXPECT_EQ(w->removeFittedBaseline(), 0.25);
    EXPECT_EQ((*w->fitParameters())[3], 0);
    // Assigning a model clears the results, so the fitted flag and the parameters have to be set
    // again afterwards.
    w->setFitModel(WaveformModel(Kind::shieldingImageCharge));
    w->setIsFitted(true);
    fitted.insert(fitted.end(), {-0.05, 3e-6});
    w->setFitParameters(fitted);
    // For this model the call returns nothing and must leave the parameters alone, including the
    // 0.25 still at position 3.
    EXPECT_FALSE(w->removeFittedBaseline());
    EXPECT_EQ(w->fitParameters(), fitted);
    // The pair joins the time at position 4 with the amplitude at position 5.
    EXPECT_EQ(w->fittedDustAmplitude(), (std::pair{fitted[4], -0.05}));

    w->resetFit();
    // A reset drops the results but keeps the descriptions, so the record can be fitted again.
    EXPECT_FALSE(w->isFitted() || w->fitParameters() || w->fitChi2() || w->fitParameterUncertainties());
    EXPECT_TRUE(w->fitParametersInfo());
    EXPECT_FALSE(w->fittedMaximum());
}

TEST(WaveformFitting, TrendIsRemovedBeforeTheFit) {
    const WaveformModel model(Kind::noShielding);
    const std::vector<double> p{1, 2e-6, 3e-5, 0, 5e-6};
    auto w = synthetic(model, p);
    auto values = w->rawAmplitudesUnsafe();
    const auto times = w->times();
    // A linear drift on top of the signal, known to the record as its trend.
    for (std::size_t i = 0; i < values.size(); ++i) values[i] += static_cast<float>(0.2 + 1e4 * times[i]);
    w->setRawAmplitudesUnsafe(values);
    w->setTrendingModel(TrendingModel::linear);
    w->setTrendingModelParameters(std::vector<float>{0.2f, 1e4f});
    // The baseline starts at 1.1 * 0.01 = 0.011, because scaling the true 0 would start it on the
    // answer.
    startNear(*w, model, {1, 2e-6, 3e-5, 0.01, 5e-6});
    w->fit();
    ASSERT_TRUE(w->isFitted());
    EXPECT_NEAR((*w->fitParameters())[0], 1, 0.01);
    // An offset of 0.2 left in the samples would show up here.
    EXPECT_NEAR((*w->fitParameters())[3], 0, 2e-4);
}

TEST(WaveformFitting, TimeOffsetShiftsTheFittedTimes) {
    const WaveformModel model(Kind::noShielding);
    const std::vector<double> p{1, 2e-6, 3e-5, 0.01, 5e-6};
    auto w = synthetic(model, p);
    startNear(*w, model, {1, 2e-6, 3e-5, 0.01, 6e-6});
    w->fit(std::nullopt, std::nullopt, false, 1e-6);
    ASSERT_TRUE(w->isFitted());
    // The true time 5e-6 plus the offset 1e-6 gives 6e-6. Position 1 is a duration, so the offset
    // must not change it.
    EXPECT_NEAR((*w->fitParameters())[4], 6e-6, 5e-9);
    EXPECT_NEAR((*w->fitParameters())[1], 2e-6, 2e-8);
    EXPECT_EQ(w->t0(), (std::vector<double>{-2e-5})); // the record's own time base is untouched
}

TEST(WaveformFitting, TrendFitExcludesAClosedInterval) {
    auto w = std::make_shared<Waveform>();
    std::vector<float> values;
    // A slow drift 1e-5 per sample on the baseline 0.501, and a spike on samples 100 ... 150.
    for (int k = 0; k < 400; ++k)
        values.push_back(0.501f + 1e-5f * static_cast<float>(k) + (k >= 100 && k <= 150 ? 50.0f : 0.0f) +
                         1e-4f * static_cast<float>(std::sin(k * 2.3)));
    w->setRawAmplitudesUnsafe(values);
    w->setT0({0});
    w->setDt({1});
    w->setRmsNoise(1e-3);
    w->setBaseLine(0.5);
    // Both ends of the excluded interval count. A single spike sample of 50 among about 350 would
    // lift the mean by roughly 0.14, far beyond the tolerances below.
    w->fitTrendingModel(TrendingModel::linear, {0, 399}, {100, 150});
    ASSERT_TRUE(w->trendingModelParameters());
    EXPECT_EQ(w->trendingModel(), TrendingModel::linear);
    // The constant part of the line moves into the baseline, which goes from 0.5 to 0.501, so the
    // stored offset is exactly 0 and just the slope remains.
    EXPECT_EQ((*w->trendingModelParameters())[0], 0);
    EXPECT_NEAR((*w->trendingModelParameters())[1], 1e-5, 1e-6);
    EXPECT_NEAR(w->baseLine(), 0.501, 1e-4);

    // Too few samples: no parameters, the baseline stays.
    w->fitTrendingModel(std::nullopt, {0, 50}, {});
    EXPECT_FALSE(w->trendingModelParameters());
    EXPECT_NEAR(w->baseLine(), 0.501, 1e-4);
    // A range with a single entry is not usable, so the sine model is not adopted and the linear
    // one stays.
    w->fitTrendingModel(TrendingModel::sine, {0}, {});
    EXPECT_EQ(w->trendingModel(), TrendingModel::linear);
}
