/*
 * Checks the conversion of a waveform record into the transfer object of the Zorvik service, and
 * the mapping of enumerations between the two sides. Most tests start from a record of integer
 * counts, set features, noise or fit results on it, convert it and compare the fields. The full
 * conversion carries the sample buffers, while the metadata conversion leaves them out. Several
 * cases concern values that cannot be represented on the other side and must drop out alone,
 * without spoiling the rest.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "NumericalMethods/Fitting/ParameterInfo.hpp"
#include "Platform/Coding/JSONCoding.hpp"
#include "Waveforms/Service/ZorvikWaveformConversion.hpp"

using namespace waveforms;
using zorvikmodels::CompressionAlgorithm;
using zorvikmodels::ZorvikWaveformDTO;
using F = WaveformFeature;

namespace {
// The record does not hold these two identifiers; the caller passes them to the conversion. They
// are random per run, so tests compare against the constants and not against literals.
const platform::UUID event = platform::UUID::random();
const platform::UUID definition = platform::UUID::random();

// Builds a record whose samples exist only as counts, with the factor 0.5 to turn them into
// physical values. The counts wrap below 4096: sample 110 is 4070 and sample 111 is 4107 - 4096 =
// 11. The features are set unevenly on purpose of the later checks: the maximum has a raw and a
// physical value, the impact only a raw one and the dust only a physical one.
std::shared_ptr<Waveform> countsRecord() {
    std::vector<std::uint16_t> counts;
    for (int i = 0; i < 500; ++i) counts.push_back(static_cast<std::uint16_t>((i * 37) % 4096));
    auto w = std::make_shared<Waveform>(std::vector<float>{}, counts, std::vector<double>{0}, std::vector<double>{1e-8},
                                        platform::UUID::random(), 1, "HG", RawDataSource::dnSignal,
                                        RawDataConversionMethod::factor, "", 0.5f);
    w->setBaseLine(10.4);
    w->setRmsNoise(2.5);
    w->setRawMaximumAmplitude(std::vector<double>{1e-6, 2.5});
    w->setRawImpactValue(std::vector<double>{1e-6, -2.5});
    w->setPhysicalMaximumAmplitude(std::vector<double>{1e-6, 1.25});
    w->setPhysicalDustValue(std::vector<double>{2e-6, 0.5});
    w->setIsClipped(true);
    w->setTrendingModel(TrendingModel::linear);
    w->setTrendingModelParameters(std::vector<float>{0, 0.5f});
    return w;
}

// Sends the object through its JSON text, so the sample buffers are compared after transport and
// not just after conversion.
ZorvikWaveformDTO throughJSON(const ZorvikWaveformDTO& dto) {
    return platform::JSONDecoder().decode<ZorvikWaveformDTO>(platform::JSONEncoder().encode(dto));
}
} // namespace

TEST(ZorvikWaveformConversion, SamplesBothWaysWithEveryCompression) {
    const auto w = countsRecord();
    for (const auto algorithm : {CompressionAlgorithm::none, CompressionAlgorithm::lzfse, CompressionAlgorithm::zlib,
                                 CompressionAlgorithm::lz4, CompressionAlgorithm::lzma}) {
        SCOPED_TRACE(static_cast<int>(algorithm));
        // The factor 0.25 passed here takes precedence over the record's own 0.5, so the expected
        // amplitudes are computed with it too.
        const auto dto = throughJSON(zorvikWaveformDTO(*w, event, definition, 0.25f, algorithm));
        EXPECT_EQ(dto.compression, algorithm);
        EXPECT_EQ(dto.amplitudeSamples(), *w->physicalAmplitudes(std::nullopt, 0.25f));
        EXPECT_EQ(dto.dnSamples(), w->amplitudeDN());
        EXPECT_FALSE(dto.times);
        // The samples would also match if a requested compression were skipped. Comparing with the
        // uncompressed buffer rules that out.
        const auto plain = ZorvikWaveformDTO::dnBuffer(*w->amplitudeDN(), CompressionAlgorithm::none);
        if (algorithm == CompressionAlgorithm::none) EXPECT_EQ(dto.amplitudesDN, plain);
        else EXPECT_NE(dto.amplitudesDN, plain);
    }
}

TEST(ZorvikWaveformConversion, FieldsOfACountsRecord) {
    const auto w = countsRecord();
    const auto dto = zorvikWaveformDTO(*w, event, definition, std::nullopt, CompressionAlgorithm::zlib);
    EXPECT_EQ(dto.id, w->uuid());
    EXPECT_EQ(dto.eventID, event);
    EXPECT_EQ(dto.definitionID, definition);
    EXPECT_EQ(dto.samplingTime, (std::vector<double>{1e-8}));
    EXPECT_EQ(dto.startTime, (std::vector<double>{0}));
    EXPECT_EQ(dto.isClipped, true);
    EXPECT_EQ(dto.issues->rawValue, w->issues().rawValue);
    EXPECT_EQ(dto.maximumAmplitude, 1.25);
    EXPECT_EQ(dto.maximumAmplitudeTime, 1e-6);
    // Counts are rounded to the nearest integer, halves away from zero: 2.5 becomes 3, -2.5
    // becomes -3 and 10.4 becomes 10.
    EXPECT_EQ(dto.maximumAmplitudeDN, 3);
    EXPECT_EQ(dto.impactFeatureAmplitudeDN, -3);
    // A feature with only a raw value fills only the DN field, and one with only a physical value
    // fills only the physical field. Neither is derived from the other.
    EXPECT_FALSE(dto.impactFeatureAmplitude);
    EXPECT_EQ(dto.dustFeatureAmplitude, 0.5);
    EXPECT_FALSE(dto.dustFeatureAmplitudeDN);
    EXPECT_EQ(dto.baselineDN, 10);
    EXPECT_EQ(dto.rmsNoiseDN, 3);
    // The product is formed in float and then widened. Comparing with the double 5.2 would fail,
    // since 10.4f is not exactly 10.4.
    EXPECT_EQ(dto.baseline, static_cast<double>(10.4f * 0.5f));
    EXPECT_EQ(dto.rmsNoise, 1.25);
    EXPECT_EQ(dto.baselineTrendModel, zorvikmodels::TrendingModel::linear);
    EXPECT_EQ(dto.baselineTrendModelParameters, (std::vector<double>{0, 0.5}));
    EXPECT_FALSE(dto.changedGain);
    EXPECT_FALSE(dto.fitParametersInfo);
    EXPECT_FALSE(dto.createdAt || dto.updatedAt);

    // One value without an integer form leaves that field absent, the rest of the record stays.
    w->setRawMaximumAmplitude(std::vector<double>{1e-6, std::nan("")});
    // 1e300 is finite but beyond the range of any integer type, so it needs the same guard as the
    // NaN above.
    w->setRmsNoise(1e300);
    const auto guarded = zorvikWaveformDTO(*w, event, definition, std::nullopt, CompressionAlgorithm::none);
    EXPECT_FALSE(guarded.maximumAmplitudeDN);
    EXPECT_FALSE(guarded.rmsNoiseDN);
    EXPECT_EQ(guarded.baselineDN, 10);
    EXPECT_EQ(guarded.impactFeatureAmplitudeDN, -3);
}

// A record that holds physical samples has no counts, so every DN field stays absent even though a
// raw maximum and a baseline are set.
TEST(ZorvikWaveformConversion, RawSourceTimesFitAndMetadata) {
    auto w = std::make_shared<Waveform>();
    w->setRawAmplitudesUnsafe({1, 2, 3});
    w->setRawMaximumAmplitude(std::vector<double>{0, 3});
    w->setBaseLine(1);
    w->setSampleTimes(std::vector<double>{0, 1, 3});
    w->setFitModel(WaveformModel(WaveformModel::Kind::triangularGridFeature));
    w->setFitParameters(std::vector<double>{1, 2});
    w->setFitChi2(1.5);
    const auto dto = zorvikWaveformDTO(*w, event, definition, std::nullopt, CompressionAlgorithm::lz4);
    EXPECT_FALSE(dto.maximumAmplitudeDN || dto.baselineDN || dto.rmsNoiseDN || dto.impactFeatureAmplitudeDN ||
                 dto.gridFeatureAmplitudeDN || dto.dustFeatureAmplitudeDN || dto.amplitudesDN);
    ASSERT_TRUE(dto.times);
    // Three sample times at 8 bytes per double.
    EXPECT_EQ(dto.times->size(), 24u);
    EXPECT_EQ(dto.sampleTimes(), (std::vector<double>{0, 1, 3}));
    EXPECT_EQ(dto.amplitudeSamples(), (std::vector<float>{1, 2, 3}));
    // The service has no counterpart for this model, so it is sent as none, and the parameters and
    // chi-squared set above stay out too.
    EXPECT_EQ(dto.fitModel, zorvikmodels::WaveformModel::none);
    EXPECT_FALSE(dto.fitParameters || dto.fitParameterUncertainties || dto.fitChi2);

    w->setFitModel(WaveformModel(WaveformModel::Kind::diffuse));
    w->setFitParameters(std::vector<double>{1, 2});
    w->setFitParameterUncertainties(std::vector<double>{0.1, 0.2});
    w->setFitChi2(1.5);
    // The record is now marked as fitted, which the first half did not do, and the fit results
    // appear in the object.
    w->setIsFitted(true);
    // The parameter descriptions are stored apart from the model: here a diffuse fit carries the
    // default list of noShielding.
    w->setFitParametersInfo(WaveformModel(WaveformModel::Kind::noShielding).defaultParameterInfo(false));
    // The metadata form leaves out the sample times as well, although the record still has its
    // explicit list.
    const auto fitted = zorvikWaveformMetadataDTO(*w, event, definition);
    EXPECT_EQ(fitted.compression, CompressionAlgorithm::none);
    EXPECT_TRUE(fitted.amplitudes.empty());
    EXPECT_FALSE(fitted.amplitudesDN || fitted.times);
    EXPECT_EQ(fitted.fitModel, zorvikmodels::WaveformModel::diffuse);
    EXPECT_EQ(fitted.fitParameters, (std::vector<double>{1, 2}));
    EXPECT_EQ(fitted.fitChi2, 1.5);
    ASSERT_TRUE(fitted.fitParametersInfo);
    // The descriptions travel as JSON nested inside the object, so they need a decode of their
    // own.
    const auto infos = platform::JSONDecoder().decode<std::vector<std::shared_ptr<numericalmethods::ParameterInfo>>>(
        *fitted.fitParametersInfo);
    ASSERT_EQ(infos.size(), 5u);
    EXPECT_EQ(infos[2]->value(), 6e-5);
}

TEST(ZorvikWaveformConversion, ChangedGainContainer) {
    auto w = countsRecord();
    w->setChangedGain(true);
    // Dereferences the field unchecked, so the record must be marked as having changed gain first;
    // without that mark the field is absent.
    const auto decode = [](const ZorvikWaveformDTO& dto) {
        return platform::JSONDecoder().decode<ChangedGainContainer>(*dto.changedGain);
    };
    // The mark alone already produces a container, with every member at its default.
    EXPECT_EQ(decode(zorvikWaveformMetadataDTO(*w, event, definition)), ChangedGainContainer{});
    w->setYktGainSwitchTimes(std::vector<double>{1e-6, 2e-6});
    // The two switch indices are kept as the two numbers of one feature. They are rounded on
    // conversion, so 10.5 and 20 arrive as 11 and 20.
    w->setFeature(F::yktGainSwitchIndices, 10.5, 20, "");
    w->setYktStagnatedSwitch(true);
    EXPECT_EQ(decode(zorvikWaveformMetadataDTO(*w, event, definition)),
              (ChangedGainContainer{std::vector<double>{1e-6, 2e-6}, std::vector<std::int64_t>{11, 20}, true}));
    // 1e30 does not fit a 64-bit integer. The whole index pair is dropped, not just the bad half,
    // because a single remaining index could not be assigned to its switch.
    w->setFeature(F::yktGainSwitchIndices, 1e30, 20, "");
    EXPECT_FALSE(decode(zorvikWaveformMetadataDTO(*w, event, definition)).yktGainSwitchIndices);
}

TEST(ZorvikWaveformConversion, EnumerationMappings) {
    using K = WaveformModel::Kind;
    using Z = zorvikmodels::WaveformModel;
    // Models map to the case of the same name, with two special cases: a user model loses its
    // identifier, since the result is a plain enumeration value, and triangularGridFeature becomes
    // none.
    const std::vector<std::pair<WaveformModel, Z>> models{
        {WaveformModel(K::none), Z::none},
        {WaveformModel(K::noShielding), Z::noShielding},
        {WaveformModel(K::noShieldingImageCharge), Z::noShieldingImageCharge},
        {WaveformModel(K::shielding), Z::shielding},
        {WaveformModel(K::shieldingImageCharge), Z::shieldingImageCharge},
        {WaveformModel(K::noShieldingImageChargeFlatTarget), Z::noShieldingImageChargeFlatTarget},
        {WaveformModel::userModel(platform::UUID::random()), Z::userModel},
        {WaveformModel(K::diffuse), Z::diffuse},
        {WaveformModel(K::onePulseDiffuse), Z::onePulseDiffuse},
        {WaveformModel(K::twoPulsesDiffuse), Z::twoPulsesDiffuse},
        {WaveformModel(K::threePulsesDiffuse), Z::threePulsesDiffuse},
        {WaveformModel(K::triangularGridFeature), Z::none}};
    for (const auto& [model, expected] : models) EXPECT_EQ(zorvikWaveformModel(model), expected) << model.description();
    // Waveform types are mapped in the other direction, from the service to the record.
    EXPECT_EQ(waveformType(zorvikmodels::WaveformType::lowGainTargetWaveform), WaveformType::lowGainTargetWaveform);
    EXPECT_EQ(waveformType(zorvikmodels::WaveformType::other), WaveformType::other);
}
