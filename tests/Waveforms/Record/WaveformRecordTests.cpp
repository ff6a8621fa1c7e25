/*
 * Checks the small value types around a record and then the record itself: defaults, derived
 * values, constructors and copying. Many expectations concern fields that depend on each other,
 * such as the fit model and its results, the conversion method and the place where amplitudes are
 * kept, or the trend model and its parameters. For these the order of the setter calls matters.
 * Publisher tests install a test executor first, so that queued deliveries run when the test asks
 * for them.
 */
#include <gtest/gtest.h>

#include "Platform/Concurrency/TestExecutor.hpp"
#include "Platform/Coding/PropertyListCoding.hpp"
#include "Waveforms/Record/RegionOfInterest.hpp"
#include "Waveforms/Record/Waveform.hpp"

using namespace waveforms;

TEST(WaveformValueTypes, IssuesTextsNamesAndUnknownBits) {
    // 6 is 2 | 4, so the texts of both bits are joined in bit order. The unknown bit 128
    // contributes no text.
    EXPECT_EQ(WaveformIssues(6).description(), "Not includes maximum, Not includes T90");
    EXPECT_EQ(WaveformIssues(0).description(), "");
    EXPECT_EQ(WaveformIssues(128).description(), "");
    EXPECT_EQ(WaveformIssues(8).optionName(), "Late trigger");
    // An option name exists for exactly one known bit. 3 combines two and 0 has none, so both are
    // unknown.
    EXPECT_EQ(WaveformIssues(3).optionName(), "Unknown");
    EXPECT_EQ(WaveformIssues(0).optionName(), "Unknown");
    WaveformIssues issues(1 | 4);
    // The bit of value 1 is already set, so setting it again changes nothing. Clearing it then
    // leaves 5 - 1 = 4.
    issues.set(WaveformIssues(WaveformIssues::clipped), true);
    EXPECT_EQ(issues.rawValue, 5);
    issues.set(WaveformIssues(WaveformIssues::clipped), false);
    EXPECT_EQ(issues.rawValue, 4);
    EXPECT_EQ(WaveformIssues::allCases().size(), 7u);
    // Seven single-bit cases run from 1 to 64.
    EXPECT_EQ(WaveformIssues::allCases().back().rawValue, 64);
}

TEST(WaveformValueTypes, ChannelKindsCodesAndGains) {
    EXPECT_EQ(platform::enumFromRawValue<WaveformType>(100), WaveformType::other);
    EXPECT_EQ(platform::enumFromRawValue<WaveformType>(11), std::nullopt);
    // An unknown code gives no value in the plain conversion, but the database conversion maps it
    // to undefined.
    EXPECT_EQ(waveformTypeFromDatabase(11), WaveformType::undefined);
    EXPECT_EQ(platform::rawValue(WaveformType::other), 100);
    EXPECT_EQ(shortName(WaveformType::secondaryTargetWaveform), "QT2");
    EXPECT_EQ(platform::description(WaveformType::ionGridWaveform), "Ion Grid Waveform");
    EXPECT_TRUE(isTOFChannel(WaveformType::lowGainWaveform));
    EXPECT_FALSE(isChargeChannel(WaveformType::other));
    EXPECT_EQ(waveformTypePreferredOrder().size(), 12u);

    // The gains are deliberately unsorted: the rank by size decides, not the position. 1.2 is
    // matched to 1, the smallest, hence low gain.
    const std::vector<double> gains{10, 1, 100};
    EXPECT_EQ(waveformTypeFromGains(gains, 1.2), WaveformType::lowGainWaveform);
    EXPECT_EQ(waveformTypeFromGains(gains, 10.5), WaveformType::midGainWaveform);
    EXPECT_EQ(waveformTypeFromGains(gains, 100), WaveformType::highGainWaveform);
    // 50 is near none of the three gains. Four gains cannot be ranked as low, mid and high, so
    // they give no type even for an exact match.
    EXPECT_EQ(waveformTypeFromGains(gains, 50), std::nullopt);
    EXPECT_EQ(waveformTypeFromGains({1, 2, 3, 4}, 1), std::nullopt);
    // A single gain counts as high gain. A value 0.7 above it still matches, one 0.75 above does
    // not.
    EXPECT_EQ(waveformTypeFromGains({5}, 5.7), WaveformType::highGainWaveform);
    EXPECT_EQ(waveformTypeFromGains({5}, 5.75), std::nullopt);
    EXPECT_EQ(waveformTypeFromGains({}, 1), std::nullopt);
    // Repeated draws make a stray code such as 100 likely to show up.
    for (int i = 0; i < 200; ++i) EXPECT_LE(platform::rawValue(randomWaveformType()), 9);
}

TEST(WaveformValueTypes, NoiseStandardDeviations) {
    const std::vector<double> amplitudes{-4, 0.01, 9};
    // Poisson noise is the root of the absolute amplitude, with 0.5 as the floor: -4 gives 2, 0.01
    // gives 0.1 and is raised to 0.5, 9 gives 3. Gaussian noise is the floor value for each
    // sample.
    EXPECT_EQ(standardDeviations(WaveformNoise::poisson, amplitudes, 0.5, 1), (std::vector<double>{2, 0.5, 3}));
    EXPECT_EQ(standardDeviations(WaveformNoise::gaussian, amplitudes, 0.5, 1), (std::vector<double>{0.5, 0.5, 0.5}));
    // The last argument divides the amplitude under the root: sqrt(4 / 4) = 1, still above the
    // floor.
    EXPECT_DOUBLE_EQ(standardDeviations(WaveformNoise::poisson, amplitudes, 0.5, 4)[0], 1.0);
    EXPECT_EQ(standardDeviations(WaveformNoise::poisson, std::vector<float>{-4, 9}, 0.5, 1),
              (std::vector<float>{2, 3}));
    EXPECT_EQ(platform::enumFromRawValue<WaveformNoise>(2), std::nullopt);
}

TEST(WaveformRecord, InitialValues) {
    const Waveform w;
    EXPECT_EQ(w.id(), 0);
    EXPECT_FALSE(w.identifier());
    EXPECT_TRUE(w.isEquidistant());
    EXPECT_EQ(w.gain(), 1.0f);
    EXPECT_EQ(w.rawDataSource(), RawDataSource::waveform);
    EXPECT_EQ(w.rawDataConversionMethod(), RawDataConversionMethod::none);
    EXPECT_EQ(w.conversionFactor(), 1.0f);
    EXPECT_EQ(w.maximumDNvalue(), 65535);
    EXPECT_FALSE(w.amplitudeDN());
    EXPECT_FALSE(w.physicalAmplitudesUnsafe());
    EXPECT_TRUE(w.isSelected());
    EXPECT_FALSE(w.isFitted());
    EXPECT_EQ(w.trendingModel(), TrendingModel::none);
    EXPECT_EQ(w.fitModel(), WaveformModel());
    EXPECT_TRUE(w.times().empty());
    EXPECT_FALSE(w.timeRange());
    // A new record gets its own identity and its own progress object, even when nothing else
    // differs.
    EXPECT_NE(Waveform().uuid(), w.uuid());
    EXPECT_NE(Waveform().progress(), w.progress());
}

TEST(WaveformRecord, DerivedViews) {
    Waveform w;
    // The two factors are reciprocals: 4 gives 0.25, and a zero on either side gives infinity
    // instead of an error.
    w.setConversionFactor(0);
    EXPECT_EQ(w.convert2physicalUnit(), std::numeric_limits<double>::infinity());
    w.setConvert2physicalUnit(4.0);
    EXPECT_EQ(w.conversionFactor(), 0.25f);
    w.setConvert2physicalUnit(0.0);
    EXPECT_TRUE(std::isinf(w.conversionFactor()));

    w.setIsClipped(true);
    w.setIsLateTrigger(true);
    // The flags are views of the issue bits: 1 for clipped plus 8 for late trigger. Clearing one
    // leaves the other.
    EXPECT_EQ(w.issues().rawValue, 9);
    w.setIsClipped(false);
    EXPECT_EQ(w.issues().rawValue, 8);

    EXPECT_FALSE(w.hasUnshrunkDN());
    w.setAmplitudeDN(std::vector<std::uint16_t>(1000, 1));
    // No shrinking value, 0 and 1 all mean that the samples were not shrunk. From 2 on they count
    // as shrunk.
    for (const auto& [shrinking, expected] : std::vector<std::pair<std::optional<std::int64_t>, bool>>{
             {std::nullopt, true}, {0, true}, {1, true}, {2, false}, {5, false}}) {
        w.setPreProcessingShrinking(shrinking);
        EXPECT_EQ(w.hasUnshrunkDN(), expected);
    }
    // The raw data source decides which samples are counted: 1000 values of 16 bits give 2000
    // bytes, 1000 floats give 4000.
    EXPECT_EQ(w.rawDataByteCount(), 0); // source waveform without raw amplitudes
    w.setRawDataSource(RawDataSource::dnSignal);
    EXPECT_EQ(w.rawDataByteCount(), 2000);
    w.setRawDataSource(RawDataSource::waveform);
    w.setRawAmplitudesUnsafe(std::vector<float>(1000, 1));
    EXPECT_EQ(w.rawDataByteCount(), 4000);

    // A trend needs both a model and parameters, and either one alone is not enough. The
    // parameters are offset and slope, so times 0, 1, 2 give 1, 3, 5.
    w.setTrendingModelParameters(std::vector<float>{1, 2});
    EXPECT_FALSE(w.hasTrend());
    w.setTrendingModel(TrendingModel::linear);
    EXPECT_TRUE(w.hasTrend());
    EXPECT_EQ(w.trend({0, 1, 2}), (std::vector<float>{1, 3, 5}));
    w.setTrendingModelParameters(std::nullopt);
    EXPECT_FALSE(w.hasTrend());
    EXPECT_FALSE(w.trend({0}));
}

TEST(WaveformRecord, AssigningTheFitModelClearsTheResults) {
    Waveform w;
    // The second pass assigns the default model, so clearing must not depend on which model comes
    // in.
    for (const auto& model : {WaveformModel(WaveformModel::Kind::shielding), WaveformModel()}) {
        w.setFitParameters(std::vector<double>{1});
        w.setFitParameterUncertainties(std::vector<double>{1});
        w.setFitChi2(2.0);
        w.setIsFitted(true);
        // The descriptions are present but empty. They are input to a fit, not a result, and must
        // survive the assignment.
        w.setFitParametersInfo(fieldtypes::OptionalParameterInfos(std::in_place));
        w.setFitModel(model);
        EXPECT_FALSE(w.isFitted());
        EXPECT_FALSE(w.fitParameters());
        EXPECT_FALSE(w.fitParameterUncertainties());
        EXPECT_FALSE(w.fitChi2());
        EXPECT_TRUE(w.fitParametersInfo());
    }
}

TEST(WaveformRecord, SamplingPointsArePublishedOnTheMainQueue) {
    // Installed before the subscription, so the delivery waits in its queue and nothing arrives
    // until runUntilIdle().
    auto executor = platform::TestExecutor::install();
    auto w = std::make_shared<Waveform>();
    w->setRawAmplitudesUnsafe({1, 2, 3});
    std::vector<std::int64_t> received;
    auto subscription = w->samplingPointsPublished().sink([&](const std::int64_t& n) { received.push_back(n); });
    EXPECT_TRUE(received.empty());
    executor->runUntilIdle();
    EXPECT_EQ(received, (std::vector<std::int64_t>{3}));
    // Assigning the same method again still announces the count, so the 3 appears twice. Switching
    // to the table method then counts the single physical amplitude.
    w->setRawDataConversionMethod(RawDataConversionMethod::none);
    w->setPhysicalAmplitudesUnsafe(std::vector<float>{1});
    w->setRawDataConversionMethod(RawDataConversionMethod::table);
    executor->runUntilIdle();
    EXPECT_EQ(received, (std::vector<std::int64_t>{3, 3, 1}));
}

TEST(WaveformConstruction, Initialisers) {
    const auto uuid = platform::UUID::random();
    for (const auto method : {RawDataConversionMethod::table, RawDataConversionMethod::factor}) {
        const Waveform w({1, 2}, std::nullopt, {0}, {1}, uuid, -1, "", RawDataSource::dnSignal, method, "T", 2.0f);
        EXPECT_TRUE(w.isEquidistant());
        EXPECT_EQ(w.uuid(), uuid);
        // The conversion method decides where the samples go: table values are already physical,
        // factor values stay raw and no physical ones are stored.
        if (method == RawDataConversionMethod::table) {
            EXPECT_EQ(w.physicalAmplitudesUnsafe(), (std::vector<float>{1, 2}));
            EXPECT_TRUE(w.rawAmplitudesUnsafe().empty());
        } else {
            EXPECT_EQ(w.rawAmplitudesUnsafe(), (std::vector<float>{1, 2}));
            EXPECT_FALSE(w.physicalAmplitudesUnsafe());
        }
    }
    // Time stamps with equal steps are reduced to a start and a step: 0, 1, 2, 3 become 0 and 1.
    const Waveform timed({1, 2, 3, 4}, std::vector<float>{0, 1, 2, 3}, uuid, 7, "n", RawDataConversionMethod::table,
                         "", 1.0f);
    EXPECT_EQ(timed.t0(), (std::vector<double>{0}));
    EXPECT_EQ(timed.dt(), (std::vector<double>{1}));
    EXPECT_EQ(timed.rawDataSource(), RawDataSource::waveform);
    EXPECT_EQ(timed.id(), 7);

    // The type of the second argument selects whether the id or the name is set.
    EXPECT_EQ(Waveform(uuid, std::int64_t{4}, RawDataSource::dnSignal, RawDataConversionMethod::factor, "", 3).id(), 4);
    EXPECT_EQ(Waveform(uuid, std::string("x"), RawDataSource::dnSignal, RawDataConversionMethod::factor, "", 3).name(),
              "x");
}

TEST(WaveformConstruction, AllFieldsInitialiser) {
    Waveform::Contents contents;
    contents.issues = WaveformIssues(4 | 8);
    // The saturated flag is merged into the issues as bit 1, so 4 | 8 becomes 1 | 4 | 8. Without
    // the flag the bits stay as given.
    contents.saturated = true;
    contents.fitModel = WaveformModel(WaveformModel::Kind::diffuse);
    contents.fitParameters = std::vector<double>{1, 2};
    contents.isFitted = true;
    contents.scopeChannel = 3;
    const Waveform w(contents);
    EXPECT_EQ(w.issues().rawValue, 1 | 4 | 8);
    EXPECT_EQ(w.fitModel(), contents.fitModel);
    // The results must survive although a model is set as well, unlike with setFitModel().
    EXPECT_EQ(w.fitParameters(), contents.fitParameters);
    EXPECT_TRUE(w.isFitted());
    // This constructor does not take over the scope channel, whereas copy() does.
    EXPECT_FALSE(w.scopeChannel());
    contents.saturated = false;
    EXPECT_EQ(Waveform(contents).issues().rawValue, 4 | 8);
}

TEST(WaveformConstruction, CopySharesNothingMutableButTheParameterDescriptions) {
    auto a = std::make_shared<Waveform>();
    a->setName("a");
    a->setT0({1});
    a->setDt({2});
    a->setAmplitudeDN(std::vector<std::uint16_t>{1, 2});
    a->setScopeChannel(2);
    a->setIssues(WaveformIssues(16));
    // The model comes first, because assigning it later would clear the parameters and the fitted
    // flag.
    a->setFitModel(WaveformModel(WaveformModel::Kind::noShielding));
    a->setFitParameters(std::vector<double>{1, 2, 3, 4, 5});
    a->setIsFitted(true);
    auto info = std::make_shared<numericalmethods::ParameterInfo>();
    a->setFitParametersInfo(fieldtypes::OptionalParameterInfos(std::in_place, 1, info));
    a->setArtifacts({std::make_shared<ArtefactDefinition>(platform::UUID::random(), "art", 1, 2, 3.0f)});
    a->setFeatures({{"max", Feature("max")}});

    auto executor = platform::TestExecutor::install();
    Waveform b;
    const auto uuid = b.uuid();
    const auto progress = b.progress();
    int announced = 0;
    auto s1 = b.t0Publisher().sink([&](const auto&) { ++announced; });
    auto s2 = b.rawDataConversionMethodPublisher().sink([&](const auto&) { ++announced; });
    // Discards anything counted while subscribing, so that just the announcements of the copy
    // remain.
    announced = 0;
    b.copy(*a);
    // One announcement from each of the two publishers, delivered during the call without running
    // the executor.
    EXPECT_EQ(announced, 2);
    // Identity and progress belong to the target and are not overwritten.
    EXPECT_EQ(b.uuid(), uuid);
    EXPECT_EQ(b.progress(), progress);
    EXPECT_EQ(b.name(), "a");
    EXPECT_EQ(b.t0(), a->t0());
    EXPECT_EQ(b.amplitudeDN(), a->amplitudeDN());
    EXPECT_EQ(b.scopeChannel(), 2);
    EXPECT_EQ(b.issues(), a->issues());
    EXPECT_EQ(b.fitModel(), a->fitModel());
    EXPECT_EQ(b.fitParameters(), a->fitParameters());
    EXPECT_TRUE(b.isFitted());
    EXPECT_EQ(b.features(), a->features());
    ASSERT_EQ(b.artifacts().size(), 1u);
    // The artifacts are new objects with equal content, so changing one record's artifact does not
    // reach the other.
    EXPECT_NE(b.artifacts()[0], a->artifacts()[0]);
    EXPECT_EQ(b.artifacts()[0]->name(), "art");
    // The descriptions are shared pointers to the same objects, so a value set through the source
    // shows in the copy.
    info->setValue(42);
    EXPECT_EQ((*b.fitParametersInfo())[0]->value(), 42);

    announced = 0;
    // Copying a record onto itself does nothing and announces nothing.
    b.copy(b);
    EXPECT_EQ(announced, 0);

    const auto c = a->copy();
    // The copy that creates a new record also gives it a new identity.
    EXPECT_NE(c->uuid(), a->uuid());
    EXPECT_EQ(c->name(), "a");
}

TEST(WaveformValueTypes, RegionOfInterestStoredForm) {
    RegionOfInterest region;
    EXPECT_EQ(region.timeRange, (std::vector<double>{0, 0}));
    region.timeRange = {1e-6, 2e-6};
    region.massIntegral = 4.5;
    const auto stored = platform::PropertyListEncoder().encodeToValue(region);
    EXPECT_EQ(platform::PropertyListDecoder().decode<RegionOfInterest>(stored), region);
    auto incomplete = stored;
    // A missing key is a decoding error and is not replaced by a default.
    incomplete.asDictionary().erase("massIntegral");
    EXPECT_THROW(platform::PropertyListDecoder().decode<RegionOfInterest>(incomplete), platform::DecodingError);
}
