/*
 * Turns a waveform record into a Waveform in three variants that share their first steps: check
 * the required keys, decompress and scale the samples, then build the object and add its levels.
 * The full variant goes on to features, trend, fit, time base and gain switches, while the other
 * two stop earlier. Problems with a sample block go to the issues object and the conversion
 * continues, but missing keys and unreadable JSON texts end it with an exception. The size limit
 * for decompression is the one piece of state shared between calls.
 */
#include "Instruments/Spectrometer/WaveformContent.hpp"

#include <atomic>
#include <exception>

#include "Instruments/Spectrometer/WaveformDefinitionContent.hpp"
#include "NumericalMethods/Fitting/ParameterInfo.hpp"
#include "Platform/Coding/JSONCoding.hpp"
#include "Waveforms/Feature.hpp"

namespace instruments {

namespace {

namespace z = zorvikmodels;

// The limit is atomic because it can be set on one thread while another converts. The
// function-local static is ready at its first use, whatever the order in which other globals
// start.
std::atomic<std::size_t>& blockLimit() {
    static std::atomic<std::size_t> limit{std::size_t(256) << 20};
    return limit;
}

// The feature keys of the waveform's feature dictionary (its stored form).
namespace key {
// Names starting with Q hold physical values and those starting with V raw ones. A physical name
// and its raw partner must differ, since setFeature would otherwise overwrite the first with the
// second.
constexpr const char* physicalMaximumAmplitude = "Q";
constexpr const char* physicalImpactValue = "Qi";
constexpr const char* physicalGridValue = "Qg";
constexpr const char* physicalDustValue = "Qd";
constexpr const char* rawMaximumAmplitude = "V";
constexpr const char* rawImpactValue = "Vi";
constexpr const char* rawDustValue = "Vd";
constexpr const char* rawGridValue = "Vg";
constexpr const char* riseTime = "trise";
constexpr const char* yktGainSwitchTimes = "yktGainSwitchTimes";
constexpr const char* yktGainSwitchIndices = "yktGainSwitchIndices";
constexpr const char* yktStagnatedSwitch = "yktStagnatedSwitch";
} // namespace key

// The name serves both as the dictionary key and as the feature's own name. Setting the same name
// again replaces the earlier feature.
void setFeature(waveforms::Waveform& w, const char* name, double time, double amplitude) {
    w.modifyFeatures([&](waveforms::fieldtypes::Features& features) {
        features.insert_or_assign(name, waveforms::Feature(time, amplitude, {}, {}, name, ""));
    });
}

// Must run before the three fields are dereferenced in the constructor calls below, as reading an
// empty optional is undefined. If several are missing, the first in this order is the one named.
void requireKeys(const z::ZorvikWaveformDTO& r) {
    if (!r.startTime) throw ZorvikInstrumentError::undefinedProperty("startTime");
    if (!r.samplingTime) throw ZorvikInstrumentError::undefinedProperty("samplingTime");
    if (!r.id) throw ZorvikInstrumentError::undefinedProperty("id");
}

// Empty amplitudes can mean a failed block. An absent dn means that it was not asked for, not in
// the record, or failed to decompress.
struct Samples {
    std::vector<float> amplitudes;
    std::optional<std::vector<std::uint16_t>> dn;
};

// A block that does not decompress is reported, and the waveform goes on without those samples.
Samples readSamples(const z::ZorvikWaveformDTO& r, float factor, bool withDN, const WaveformDefinition& definition,
                    InstrumentImportIssues& issues) {
    Samples samples;
    try {
        samples.amplitudes = waveforms::floatArray(*decompressSamples(r.amplitudes, r.compression));
        // Scales from the record's unit to the raw one: with a factor of 4, a stored 0.5 becomes
        // 2. The waveform then receives 1/4 as its own factor, which leads back to 0.5.
        for (auto& x : samples.amplitudes) x *= factor;
    } catch (const ZorvikInstrumentError& error) {
        issues.report(definition, definition.shortName + ": " + error.what());
        samples.amplitudes.clear();
    }
    if (!withDN) return samples;
    // The second block has its own try, so a failure in one leaves the samples of the other in
    // place. A record without this block is no problem and is not reported.
    try {
        if (auto block = decompressSamples(r.amplitudesDN, r.compression)) samples.dn = waveforms::uint16Array(*block);
    } catch (const ZorvikInstrumentError& error) {
        issues.report(definition, definition.shortName + ": " + error.what());
        samples.dn.reset();
    }
    return samples;
}

// Explicit sample times are kept as the record's times; the segments follow from them.
void setTimeBase(waveforms::Waveform& w, const z::ZorvikWaveformDTO& r) {
    const auto times = r.sampleTimes();
    if (!times) {
        w.setIsEquidistant(true);
        return;
    }
    w.setIsEquidistant(false);
    // The plain field: the time base comes from the segments below (or stays the record's).
    w.setSampleTimesField(*times);
    // A segment needs an interval, hence at least two times. With fewer, t0 and dt keep what the
    // constructor got from startTime and samplingTime.
    if (times->size() >= 2) {
        auto [t0, dt] = waveforms::segments(*times);
        w.setT0(std::move(t0));
        w.setDt(std::move(dt));
    }
}

void setPhysicalLevels(waveforms::Waveform& w, const z::ZorvikWaveformDTO& r) {
    w.setPhysicalBaseLine(static_cast<float>(r.baseline.value_or(0.0)));
    w.setPhysicalRmsNoise(static_cast<float>(r.rmsNoise.value_or(0.0)));
}

} // namespace

std::size_t maximumDecompressedBlockSize() { return blockLimit().load(); }
void setMaximumDecompressedBlockSize(std::size_t bytes) { blockLimit().store(bytes); }

std::optional<platform::Data> decompressSamples(const std::optional<platform::Data>& block,
                                                z::CompressionAlgorithm algorithm) {
    if (!block) return std::nullopt;
    try {
        // The limit is read for each block, so a change affects later blocks and not one in
        // progress. The library's error is translated because readSamples catches
        // ZorvikInstrumentError and would let a SampleBufferError end the whole conversion.
        return z::ZorvikWaveformDTO::decompressBuffer(*block, algorithm, maximumDecompressedBlockSize());
    } catch (const z::SampleBufferError& error) {
        throw ZorvikInstrumentError::waveformUncompressionFailed(error.what());
    }
}

std::shared_ptr<waveforms::Waveform> waveform(const z::ZorvikWaveformDTO& r, const WaveformDefinition& definition,
                                              std::optional<std::int64_t> denoising,
                                              std::optional<std::int64_t> shrinking, bool isAuxiliary,
                                              InstrumentImportIssues& issues) {
    using Method = waveforms::RawDataConversionMethod;
    requireKeys(r);
    const auto method = definition.rawDataConversionMethod;
    // With a conversion table the samples stay as recorded and the table's name goes to the
    // waveform instead. Otherwise they are multiplied by the conversion, and for the factor method
    // the constructor below gets its reciprocal; the two must change together.
    const float factor = method == Method::table ? 1.0f : definition.conversion;
    auto samples = readSamples(r, factor, true, definition, issues);

    auto w = std::make_shared<waveforms::Waveform>(
        std::move(samples.amplitudes), std::move(samples.dn), *r.startTime, *r.samplingTime, *r.id, -1, "",
        definition.rawDataSource, method, method == Method::table ? definition.conversionTable : "",
        method == Method::factor ? 1.0f / definition.conversion : 1.0f);
    w->setIsInverted(r.isInverted.value_or(false));
    w->setIssues(waveforms::WaveformIssues(r.issues ? r.issues->rawValue : 0));
    w->setIsSelected(r.isSelected.value_or(true));
    w->setPreProcessingDenoising(denoising);
    w->setPreProcessingShrinking(shrinking);
    // An auxiliary waveform takes its channel's index as id, and it alone gets the rise time,
    // stored in the time part of a feature with amplitude 0.
    if (isAuxiliary) {
        w->setId(index(definition.channel));
        if (r.riseTime) setFeature(*w, key::riseTime, *r.riseTime, 0);
    }

    // The members are references into the record, so the rows copy nothing and must not outlive
    // it.
    struct Row {
        const std::optional<double>& amplitude;
        const std::optional<std::int64_t>& dn;
        const std::optional<double>& time;
        const char* physical;
        const char* raw;
    };
    const Row rows[]{
        {r.maximumAmplitude, r.maximumAmplitudeDN, r.maximumAmplitudeTime, key::physicalMaximumAmplitude,
         key::rawMaximumAmplitude},
        {r.impactFeatureAmplitude, r.impactFeatureAmplitudeDN, r.impactFeatureTime, key::physicalImpactValue,
         key::rawImpactValue},
        {r.gridFeatureAmplitude, r.gridFeatureAmplitudeDN, r.gridFeatureTime, key::physicalGridValue, key::rawGridValue},
        {r.dustFeatureAmplitude, r.dustFeatureAmplitudeDN, r.dustFeatureTime, key::physicalDustValue, key::rawDustValue},
    };
    const bool dnSource = w->rawDataSource() == waveforms::RawDataSource::dnSignal;
    for (const auto& row : rows) {
        // A feature needs both amplitude and time; if either is missing, neither its physical nor
        // its raw form is set.
        if (!row.amplitude || !row.time) continue;
        setFeature(*w, row.physical, *row.time, *row.amplitude);
        if (dnSource) {
            // For a digital source the raw value is the recorded integer. Without it the physical
            // feature stands alone, and no raw value is computed in its place.
            if (row.dn) setFeature(*w, row.raw, *row.time, static_cast<double>(*row.dn));
        } else {
            // The amplitude is relative to the baseline, so the baseline is added before scaling.
            // Baseline 0.1, amplitude 0.4 and conversion 4 give a raw value of 2, while the
            // physical feature keeps 0.4.
            setFeature(*w, row.raw, *row.time, (r.baseline.value_or(0.0) + *row.amplitude) * definition.conversion);
        }
    }

    setPhysicalLevels(*w, r);
    w->setTrendingModel(detail::sameCase<waveforms::TrendingModel>(r.baselineTrendModel));
    if (r.baselineTrendModelParameters)
        w->setTrendingModelParameters(
            std::vector<float>(r.baselineTrendModelParameters->begin(), r.baselineTrendModelParameters->end()));
    else
        w->setTrendingModelParameters(std::nullopt);

    w->setFitModel(detail::waveformModel(r.fitModel));
    w->setFitParameters(r.fitParameters);
    w->setFitParameterUncertainties(r.fitParameterUncertainties);
    w->setFitChi2(r.fitChi2);
    // Being fitted depends on the presence of parameters, not on the model, so this must follow
    // the setting of the parameters.
    w->setIsFitted(w->fitParameters().has_value());
    // The parameter descriptions are decoded when there is a model to describe. A malformed text
    // throws and no waveform is returned.
    if (!w->fitModel().isNone() && r.fitParametersInfo)
        w->setFitParametersInfo(
            platform::JSONDecoder().decode<std::vector<std::shared_ptr<numericalmethods::ParameterInfo>>>(
                *r.fitParametersInfo));

    setTimeBase(*w, r);

    // Gain switches are read for definitions without fixed gain. Those built by waveformDefinition
    // have the fixed-gain flag set, so they skip this block unless the caller clears it.
    if (!definition.fixedGainRecording && r.changedGain) {
        const auto gain = platform::JSONDecoder().decode<waveforms::ChangedGainContainer>(*r.changedGain);
        w->setChangedGain(true);
        if (gain.yktGainSwitchTimes) {
            const auto& t = *gain.yktGainSwitchTimes;
            // Two switch times are packed into one feature, the first as its time and the second
            // as its amplitude: 3.5 and 7 become time 3.5, amplitude 7. A missing one becomes 0,
            // and values after the second are dropped. The indices below use the same packing.
            setFeature(*w, key::yktGainSwitchTimes, t.size() > 0 ? t[0] : 0, t.size() > 1 ? t[1] : 0);
        }
        if (gain.yktGainSwitchIndices) {
            const auto& i = *gain.yktGainSwitchIndices;
            setFeature(*w, key::yktGainSwitchIndices, i.size() > 0 ? static_cast<double>(i[0]) : 0,
                       i.size() > 1 ? static_cast<double>(i[1]) : 0);
        }
        // The flag sits in the time part as 1 or 0. It is written for either value, so a missing
        // key means that no gain change was read.
        setFeature(*w, key::yktStagnatedSwitch, gain.yktStagnatedSwitch ? 1 : 0, 0);
    }
    return w;
}

// Uses the factor method whatever the definition says: samples are multiplied by the conversion
// and the waveform gets the reciprocal. The identity (identifier, number, name and gain) comes
// from the stage, the scaling from the shared definition.
std::shared_ptr<waveforms::Waveform> gainStageWaveform(const z::ZorvikWaveformDTO& r,
                                                       const GainStageDefinition& gainStage,
                                                       const WaveformDefinition& definition,
                                                       InstrumentImportIssues& issues) {
    requireKeys(r);
    auto samples = readSamples(r, definition.conversion, true, definition, issues);
    auto w = std::make_shared<waveforms::Waveform>(
        std::move(samples.amplitudes), std::move(samples.dn), *r.startTime, *r.samplingTime, *r.id, -1, "",
        definition.rawDataSource, waveforms::RawDataConversionMethod::factor, definition.conversionTable,
        1.0f / definition.conversion);
    w->setIsClipped(r.isClipped.value_or(false));
    w->setIsInverted(r.isInverted.value_or(false));
    setPhysicalLevels(*w, r);
    // Baseline and noise in digital units have meaning for a digital source alone. If the record
    // lacks one, the waveform's own value is left untouched.
    if (w->rawDataSource() == waveforms::RawDataSource::dnSignal) {
        if (r.baselineDN) w->setBaseLine(static_cast<double>(*r.baselineDN));
        if (r.rmsNoiseDN) w->setRmsNoise(static_cast<double>(*r.rmsNoiseDN));
    }
    w->setIdentifier(gainStage.identifier);
    w->setId(gainStage.nr);
    // The name follows from the number, so stage 2 is called "stage2".
    w->setName("stage" + std::to_string(gainStage.nr));
    w->setGain(gainStage.gain);
    setTimeBase(*w, r);
    return w;
}

// Samples keep the record's unit, as both the read factor and the waveform's factor are 1. The
// definition serves to label reported issues and has no influence on the values.
std::shared_ptr<waveforms::Waveform> plainWaveform(const z::ZorvikWaveformDTO& r, InstrumentImportIssues& issues,
                                                   const WaveformDefinition& definition) {
    requireKeys(r);
    auto samples = readSamples(r, 1.0f, false, definition, issues);
    auto w = std::make_shared<waveforms::Waveform>(std::move(samples.amplitudes), std::nullopt, *r.startTime,
                                                   *r.samplingTime, *r.id, -1, "", waveforms::RawDataSource::waveform,
                                                   waveforms::RawDataConversionMethod::factor, "", 1.0f);
    w->setIsClipped(r.isClipped.value_or(false));
    w->setIsInverted(r.isInverted.value_or(false));
    setPhysicalLevels(*w, r);
    // Explicit sample times in the record are not consulted here; the time base is startTime and
    // samplingTime.
    w->setIsEquidistant(true);
    return w;
}

} // namespace instruments
