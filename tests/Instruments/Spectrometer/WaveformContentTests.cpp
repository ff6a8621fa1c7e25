/*
 * Turns stored waveform records into waveforms and checks samples, time base, features and
 * conversion settings. Each test starts from `record`, a minimal valid record, and `definition`,
 * which says how raw data are converted, and then changes just the fields it is about. The pair
 * goes through one of three conversions: the full form `waveform`, the `gainStageWaveform` form or
 * the `plainWaveform` form. Problems surface in two ways, and the tests keep them apart:
 * undecodable sample blocks are collected in `RecordedIssues`, while missing required fields and
 * bad texts are thrown.
 */
#include <gtest/gtest.h>

#include "Instruments/Spectrometer/WaveformContent.hpp"

using namespace instruments;
namespace z = zorvikmodels;

namespace {

// Collects the reported texts in order, so a test can check how many there were as well as what
// they say. The definition concerned is not kept.
struct RecordedIssues : InstrumentImportIssues {
    std::vector<std::string> messages;
    void report(const WaveformDefinition&, const std::string& message) override { messages.push_back(message); }
};

// Fills in the id, start time and sampling time that the conversions require. The samples are
// packed with the same algorithm that the record names; the two must agree for the block to be
// read back.
z::ZorvikWaveformDTO record(const std::vector<float>& samples, z::CompressionAlgorithm compression = z::CompressionAlgorithm::none) {
    z::ZorvikWaveformDTO r;
    r.id = platform::UUID();
    r.startTime = std::vector<double>{0.0};
    r.samplingTime = std::vector<double>{1e-8};
    r.compression = compression;
    r.amplitudes = z::ZorvikWaveformDTO::amplitudesBuffer(samples, compression);
    return r;
}

WaveformDefinition definition(waveforms::RawDataConversionMethod method, float conversion) {
    WaveformDefinition d;
    d.shortName = "QT";
    d.rawDataConversionMethod = method;
    d.conversion = conversion;
    // Set whatever the method is, so `ConversionMethods` can show that the table name reaches the
    // waveform with the table method alone.
    d.conversionTable = "table";
    return d;
}

} // namespace

TEST(WaveformContent, EveryCompressionReadsBack) {
    // The samples are compared exactly, as compression must give back the same bits. The DN values
    // below include 65535, the largest that fits in 16 bits.
    const std::vector<float> samples{1.5f, -2.0f, 3.25f, 0.0f, 1e-3f};
    for (auto algorithm : {z::CompressionAlgorithm::none, z::CompressionAlgorithm::lzfse, z::CompressionAlgorithm::zlib,
                           z::CompressionAlgorithm::lz4, z::CompressionAlgorithm::lzma}) {
        auto r = record(samples, algorithm);
        r.amplitudesDN = z::ZorvikWaveformDTO::dnBuffer({1, 2, 65535}, algorithm);
        RecordedIssues issues;
        const auto w = waveform(r, definition(waveforms::RawDataConversionMethod::none, 1.0f), std::nullopt,
                                std::nullopt, false, issues);
        EXPECT_EQ(w->rawAmplitudesUnsafe(), samples) << platform::description(algorithm);
        EXPECT_EQ(w->amplitudeDN(), (std::vector<std::uint16_t>{1, 2, 65535}));
        EXPECT_TRUE(issues.messages.empty());
    }
}

TEST(WaveformContent, BlocksThatDoNotDecompressAreReported) {
    auto r = record({1, 2, 3}, z::CompressionAlgorithm::zlib);
    // Replaces the block after packing, so the record still says zlib but the three bytes are no
    // valid stream. The conversion goes on with an empty waveform and reports one issue instead of
    // throwing.
    r.amplitudes = platform::Data{0xff, 0xfe, 0xfd};
    RecordedIssues issues;
    const auto w = waveform(r, definition(waveforms::RawDataConversionMethod::none, 1.0f), std::nullopt, std::nullopt,
                            false, issues);
    EXPECT_TRUE(w->rawAmplitudesUnsafe().empty());
    ASSERT_EQ(issues.messages.size(), 1u);
    // Searching backwards from position 0 makes this a test of the beginning only. The part after
    // "error: " comes from the decompression and is left open; "QT" is the short name from the
    // definition.
    EXPECT_EQ(issues.messages[0].rfind("QT: Waveform uncompression failed zlib applied to Data(3 bytes) caused error: ", 0), 0u);

    // Beyond the size limit a block counts as one that does not decompress.
    const auto saved = maximumDecompressedBlockSize();
    // The 100 floats take 400 bytes once unpacked, far above a limit of 16, although the packed
    // block is intact. Called directly, `decompressSamples` throws; turning that into an issue is
    // left to its callers.
    setMaximumDecompressedBlockSize(16);
    try {
        decompressSamples(z::ZorvikWaveformDTO::amplitudesBuffer(std::vector<float>(100, 1.0f), z::CompressionAlgorithm::lz4),
                          z::CompressionAlgorithm::lz4);
        ADD_FAILURE();
    } catch (const ZorvikInstrumentError& error) {
        EXPECT_EQ(error.kind(), ZorvikInstrumentError::Kind::waveformUncompressionFailed);
    }
    // The limit holds for the whole process, so it is put back for the tests that follow.
    setMaximumDecompressedBlockSize(saved);
    // 256 shifted left by 20 bits is 268435456 bytes, or 256 MiB.
    EXPECT_EQ(saved, std::size_t(256) << 20);
    // An absent block is no error: it just yields no samples.
    EXPECT_FALSE(decompressSamples(std::nullopt, z::CompressionAlgorithm::lz4));
}

TEST(WaveformContent, RequiredFieldsInOrder) {
    // Starts with nothing set, so the error names the field that is asked for first. Once both
    // times are filled in, the gain stage form stops at the missing id.
    z::ZorvikWaveformDTO r;
    RecordedIssues issues;
    const auto d = definition(waveforms::RawDataConversionMethod::none, 1.0f);
    try {
        plainWaveform(r, issues, d);
        FAIL();
    } catch (const ZorvikInstrumentError& error) {
        EXPECT_STREQ(error.what(), "Undefined property: startTime");
    }
    r.startTime = std::vector<double>{0};
    r.samplingTime = std::vector<double>{1};
    try {
        gainStageWaveform(r, GainStageDefinition(), d, issues);
        FAIL();
    } catch (const ZorvikInstrumentError& error) {
        EXPECT_EQ(error.payload(), "id");
    }
}

TEST(WaveformContent, ConversionMethods) {
    using M = waveforms::RawDataConversionMethod;
    // The expected sample, conversion factor and table name for an input of 1.5 and a conversion
    // of 2.
    struct Case {
        M method;
        float sample, factor;
        std::string table;
    };
    // The factor method stores 1.5 * 2 = 3.0 as raw with factor 1 / 2 = 0.5, so raw times factor
    // gives 1.5 again. The table method keeps 1.5 and passes on the table name. The method none
    // also stores 3.0, but with factor 1.
    const Case cases[]{{M::factor, 3.0f, 0.5f, ""}, {M::table, 1.5f, 1.0f, "table"}, {M::none, 3.0f, 1.0f, ""}};
    for (const auto& c : cases) {
        auto r = record({1.5f});
        // Six bytes now hold one four-byte float and a rest of two, which must be dropped without
        // an issue or an extra sample.
        r.amplitudes.push_back(0); // trailing bytes that fill no sample
        r.amplitudes.push_back(0);
        RecordedIssues issues;
        const auto w = waveform(r, definition(c.method, 2.0f), std::nullopt, std::nullopt, false, issues);
        // With the table method the stored samples count as physical amplitudes; with the others
        // they are raw.
        const auto stored = c.method == M::table ? *w->physicalAmplitudesUnsafe() : w->rawAmplitudesUnsafe();
        EXPECT_EQ(stored, std::vector<float>{c.sample});
        EXPECT_EQ(w->conversionFactor(), c.factor);
        EXPECT_EQ(w->conversionTable(), c.table);
    }
}

TEST(WaveformContent, ExplicitSampleTimesAreKept) {
    auto r = record({1, 2, 3, 4, 5});
    // The steps are 1, 1, 2, 2, so the times split into two evenly spaced segments: one from 0.0
    // with step 1.0 and one from 2.0 with step 2.0. These replace the record's own sampling time
    // of 1e-8.
    const std::vector<double> times{0.0, 1.0, 2.0, 4.0, 6.0};
    r.times = z::ZorvikWaveformDTO::timesBuffer(times);
    RecordedIssues issues;
    const auto d = definition(waveforms::RawDataConversionMethod::none, 1.0f);
    const auto w = waveform(r, d, std::nullopt, std::nullopt, false, issues);
    EXPECT_FALSE(w->isEquidistant());
    EXPECT_EQ(w->sampleTimes(), times);
    EXPECT_EQ(w->t0(), (std::vector<double>{0.0, 2.0}));
    EXPECT_EQ(w->dt(), (std::vector<double>{1.0, 2.0}));
    EXPECT_EQ(w->times(), times);
    EXPECT_EQ(w->timeRange(), (std::array<double, 2>{0.0, 6.0}));

    // One time is kept, with the time base of the record.
    r.times = z::ZorvikWaveformDTO::timesBuffer({3.0});
    // No step can be derived from a single time, so `t0` stays at the record's start time 0.0 and
    // not at 3.0.
    const auto single = gainStageWaveform(r, GainStageDefinition(), d, issues);
    EXPECT_EQ(single->sampleTimes(), std::vector<double>{3.0});
    EXPECT_EQ(single->t0(), std::vector<double>{0.0});

    // The plain form ignores the times.
    EXPECT_TRUE(plainWaveform(r, issues, d)->isEquidistant());
}

TEST(WaveformContent, FullFormFeaturesFitAndGainSwitches) {
    auto r = record({1, 2});
    r.riseTime = 2e-6;
    r.maximumAmplitude = 5.0;
    r.maximumAmplitudeTime = 1e-6;
    r.maximumAmplitudeDN = 400;
    r.impactFeatureAmplitude = 2.0; // no time: no feature
    r.baseline = 0.5;
    r.fitModel = z::WaveformModel::diffuse;
    r.fitParameters = std::vector<double>{1, 2};
    r.fitParametersInfo = "[]";
    // The first gain entry is a pair of numbers, of which the second, 2.5, becomes the feature's
    // amplitude. The flag becomes a feature too, with true stored as time 1.0.
    r.changedGain = R"({"yktGainSwitchTimes":[1.5,2.5],"yktStagnatedSwitch":true})";
    r.baselineTrendModel = z::TrendingModel::linear;
    r.baselineTrendModelParameters = std::vector<double>{0.25};
    auto d = definition(waveforms::RawDataConversionMethod::factor, 2.0f);
    // With an undefined channel the id does not come from a channel number: it is 998 in this call
    // and -1 in the later one, which passes no denoising value and is not selected.
    d.channel = AuxiliaryChannel::undefined;
    // The gain text is decoded only for recordings without fixed gain, which the last part of this
    // test relies on.
    d.fixedGainRecording = false;
    RecordedIssues issues;
    const auto w = waveform(r, d, 3, std::nullopt, true, issues);
    EXPECT_EQ(w->id(), 998);
    EXPECT_EQ(w->preProcessingDenoising(), 3);
    EXPECT_TRUE(w->isSelected());
    EXPECT_TRUE(w->isFitted());
    EXPECT_TRUE(w->changedGain());
    EXPECT_EQ(w->trendingModelParameters(), std::vector<float>{0.25f});
    const auto features = w->features();
    EXPECT_EQ(features.at("trise").time, 2e-6);
    EXPECT_EQ(features.at("Q").amplitude, 5.0);
    // Baseline and maximum are added before the conversion is applied: (0.5 + 5.0) * 2.0 = 11.0.
    EXPECT_EQ(features.at("V").amplitude, (0.5 + 5.0) * 2.0); // raw from the physical value
    EXPECT_FALSE(features.contains("Qi"));
    EXPECT_EQ(features.at("yktGainSwitchTimes").amplitude, 2.5);
    EXPECT_EQ(features.at("yktStagnatedSwitch").time, 1.0);
    EXPECT_TRUE(w->fitParametersInfo());

    // A DN source takes the raw feature from the DN value; without it only the physical one.
    d.rawDataSource = waveforms::RawDataSource::dnSignal;
    EXPECT_EQ(waveform(r, d, std::nullopt, std::nullopt, false, issues)->features().at("V").amplitude, 400.0);
    // Without the DN maximum no raw feature is worked out from the physical value, unlike with the
    // first source: "Q" stays and "V" disappears.
    r.maximumAmplitudeDN.reset();
    const auto noDN = waveform(r, d, std::nullopt, std::nullopt, false, issues);
    EXPECT_TRUE(noDN->features().contains("Q"));
    EXPECT_FALSE(noDN->features().contains("V"));
    EXPECT_EQ(noDN->id(), -1);

    // Texts that do not decode are thrown; a gain text without the flag is incomplete.
    r.changedGain = R"({"yktGainSwitchTimes":[1.5,2.5]})";
    EXPECT_THROW(waveform(r, d, std::nullopt, std::nullopt, false, issues), platform::DecodingError);
    // The same incomplete gain text is now harmless, because with fixed gain it is not decoded.
    d.fixedGainRecording = true;
    EXPECT_NO_THROW(waveform(r, d, std::nullopt, std::nullopt, false, issues));
    // Without a fit model the fit text is not decoded either, so "not json" gives an empty result
    // and no exception.
    r.fitModel = z::WaveformModel::none;
    r.fitParametersInfo = "not json";
    EXPECT_FALSE(waveform(r, d, std::nullopt, std::nullopt, false, issues)->fitParametersInfo());
}

TEST(WaveformContent, GainStageForm) {
    auto r = record({2.0f});
    r.isClipped = true;
    // With a DN source the baseline is taken from this field; the record's physical baseline is
    // left unset.
    r.baselineDN = 100;
    GainStageDefinition stage;
    // The stage number supplies both the name "stage3" and the id 3, and the waveform's identifier
    // comes from the stage, not from the record.
    stage.nr = 3;
    stage.gain = 10;
    auto d = definition(waveforms::RawDataConversionMethod::none, 4.0f);
    d.rawDataSource = waveforms::RawDataSource::dnSignal;
    RecordedIssues issues;
    const auto w = gainStageWaveform(r, stage, d, issues);
    EXPECT_EQ(w->name(), "stage3");
    EXPECT_EQ(w->id(), 3);
    EXPECT_EQ(w->identifier(), stage.identifier);
    EXPECT_EQ(w->gain(), 10.0f);
    EXPECT_TRUE(w->isClipped());
    EXPECT_EQ(w->baseLine(), 100.0);
    // This form records the inverse of the conversion, 1 / 4 = 0.25, and reports the factor method
    // even though the definition says none. The full form gives factor 1 for that method.
    EXPECT_EQ(w->conversionFactor(), 0.25f);
    EXPECT_EQ(w->rawDataConversionMethod(), waveforms::RawDataConversionMethod::factor);
}
