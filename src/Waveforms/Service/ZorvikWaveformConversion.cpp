/*
 * Turns a waveform record into the data service's record. Both public builders end in the same
 * record() helper, so derived values are filled identically with or without samples. The sample
 * path first converts the buffers to bytes and compresses the amplitudes, then hands them over by
 * move. Compression failures surface as this module's own error, while a number that fits no
 * integer field is logged and left out without stopping the conversion.
 */
#include "Waveforms/Service/ZorvikWaveformConversion.hpp"

#include <cmath>
#include <cstring>

#include "Platform/Coding/JSONCoding.hpp"
#include "Platform/Foundation/Logger.hpp"

namespace waveforms {

namespace {
const platform::Logger& log() {
    static const platform::Logger logger("com.Tolvo.WaveformInfo", "Waveform");
    return logger;
}

// Rounded half away from zero; nothing (logged) for a value with no 64-bit integer form.
std::optional<std::int64_t> rounded(double value, std::string_view field) {
    const double r = std::round(value);
    // The upper bound is strict because 2^63 is one more than the largest 64-bit integer, while
    // -2^63 is itself representable. The cast is undefined outside this range, so the test must
    // come first.
    if (std::isfinite(r) && r >= -9223372036854775808.0 && r < 9223372036854775808.0)
        return static_cast<std::int64_t>(r);
    log().error(fmt::format("{} has no integer form: {}", field, value));
    return std::nullopt;
}

// Copies the samples' memory as it stands, so three floats become 12 bytes. The assertion stops
// the build on a big-endian machine, where the same copy would give the wrong byte order.
template <typename T> platform::Data littleEndianBytes(const std::vector<T>& values) {
    static_assert(std::endian::native == std::endian::little, "sample buffers are written in machine order");
    platform::Data bytes(values.size() * sizeof(T));
    // An empty vector may return a null data pointer, which memcpy must not receive even for zero
    // bytes.
    if (!values.empty()) std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

// A feature point is a pair with the time at index 0 and the amplitude at index 1; timeOf() reads
// the other half. A missing point stays absent and does not become 0.
std::optional<double> amplitudeOf(const Waveform& w, WaveformFeature f) {
    const auto point = w.featurePoint(f);
    if (!point) return std::nullopt;
    return (*point)[1];
}

std::optional<double> timeOf(const Waveform& w, WaveformFeature f) {
    const auto point = w.featurePoint(f);
    if (!point) return std::nullopt;
    return (*point)[0];
}

std::optional<std::int64_t> dnAmplitudeOf(const Waveform& w, WaveformFeature f) {
    const auto amplitude = amplitudeOf(w, f);
    if (!amplitude) return std::nullopt;
    // The feature's raw value serves as the field name in the log entry if rounding fails.
    return rounded(*amplitude, rawValue(f));
}

std::string changedGainText(const Waveform& w) {
    ChangedGainContainer container;
    container.yktGainSwitchTimes = w.featurePoint(WaveformFeature::yktGainSwitchTimes);
    // This feature keeps two sample indices in its time and amplitude slots, stored as
    // floating-point numbers. They are written as a pair or not at all, so a reader never finds a
    // list with a single index.
    if (const auto stored = w.feature(WaveformFeature::yktGainSwitchIndices)) {
        const auto first = rounded(stored->time, "yktGainSwitchIndices");
        const auto second = rounded(stored->amplitude, "yktGainSwitchIndices");
        if (first && second) container.yktGainSwitchIndices = std::vector<std::int64_t>{*first, *second};
    }
    container.yktStagnatedSwitch = w.featureFlag(WaveformFeature::yktStagnatedSwitch).value_or(false);
    return platform::JSONEncoder().encode(container);
}

// Expects buffers that are already in their final form: `compression` is only noted in the result
// and not applied here. The buffers are taken by value and moved on, which avoids copying the
// samples.
zorvikmodels::ZorvikWaveformDTO record(const Waveform& w, const platform::UUID& eventID,
                                       const platform::UUID& definitionID,
                                       zorvikmodels::CompressionAlgorithm compression, platform::Data amplitudes,
                                       std::optional<platform::Data> amplitudesDN,
                                       std::optional<platform::Data> times) {
    const bool dn = w.rawDataSource() == RawDataSource::dnSignal;
    zorvikmodels::ZorvikWaveformDTO r;
    r.id = w.uuid();
    r.eventID = eventID;
    r.definitionID = definitionID;
    r.samplingTime = w.dt();
    r.startTime = w.t0();
    r.compression = compression;
    r.amplitudes = std::move(amplitudes);
    r.amplitudesDN = std::move(amplitudesDN);
    r.times = std::move(times);
    const auto issues = w.issues();
    // Repeats one bit of the issues below as a separate field; an issue value of 5 gives true, 4
    // gives false.
    r.isClipped = issues.contains(WaveformIssues(WaveformIssues::clipped));
    r.isInverted = w.isInverted();
    if (w.changedGain()) r.changedGain = changedGainText(w);
    // Passes on the full bit pattern, including bits that have no named option.
    r.issues = zorvikmodels::WaveformIssues(issues.rawValue);
    r.isSelected = w.isSelected();
    r.riseTime = w.riseTime();
    r.maximumAmplitude = amplitudeOf(w, WaveformFeature::physicalMaximumAmplitude);
    r.maximumAmplitudeTime = timeOf(w, WaveformFeature::physicalMaximumAmplitude);
    r.baseline = static_cast<double>(w.physicalBaseLine());
    r.rmsNoise = static_cast<double>(w.physicalRmsNoise());
    r.impactFeatureAmplitude = amplitudeOf(w, WaveformFeature::physicalImpactValue);
    r.impactFeatureTime = timeOf(w, WaveformFeature::physicalImpactValue);
    r.gridFeatureAmplitude = amplitudeOf(w, WaveformFeature::physicalGridValue);
    r.gridFeatureTime = timeOf(w, WaveformFeature::physicalGridValue);
    r.gridFeatureParameters = w.gridFeatureParameters();
    r.dustFeatureAmplitude = amplitudeOf(w, WaveformFeature::physicalDustValue);
    r.dustFeatureTime = timeOf(w, WaveformFeature::physicalDustValue);
    // Integer amplitudes are filled only for a record whose raw data are DN signals; for other
    // sources these fields keep their defaults.
    if (dn) {
        r.maximumAmplitudeDN = dnAmplitudeOf(w, WaveformFeature::rawMaximumAmplitude);
        r.baselineDN = rounded(w.baseLine(), "baselineDN");
        r.rmsNoiseDN = rounded(w.rmsNoise(), "rmsNoiseDN");
        r.impactFeatureAmplitudeDN = dnAmplitudeOf(w, WaveformFeature::rawImpactValue);
        r.gridFeatureAmplitudeDN = dnAmplitudeOf(w, WaveformFeature::rawGridValue);
        r.dustFeatureAmplitudeDN = dnAmplitudeOf(w, WaveformFeature::rawDustValue);
    }
    // The cast carries the number over without a check, so the trending model codes of both
    // enumerations have to match.
    r.baselineTrendModel = static_cast<zorvikmodels::TrendingModel>(w.trendingModel());
    if (const auto parameters = w.trendingModelParameters())
        r.baselineTrendModelParameters = std::vector<double>(parameters->begin(), parameters->end());
    r.fitModel = zorvikWaveformModel(w.fitModel());
    // The fit model above is set in any case, but results are written only for a fitted waveform,
    // so a chosen but unfitted model carries no parameters.
    if (w.isFitted()) {
        r.fitParameters = w.fitParameters();
        r.fitParameterUncertainties = w.fitParameterUncertainties();
        r.fitChi2 = w.fitChi2();
    }
    // Sits outside the fitted test: parameter information is written whenever it exists, even
    // before a fit.
    if (const auto infos = w.fitParametersInfo()) r.fitParametersInfo = platform::JSONEncoder().encode(*infos);
    return r;
}
} // namespace

// The base class is initialised first and copies the payload into its message, so moving the
// payload into the member afterwards is sound.
ZorvikWaveformError::ZorvikWaveformError(Case kind, std::string payload)
    : platform::Error("Waveform compression failed: " + payload), kind_(kind), payload_(std::move(payload)) {}

// Translates only the sample buffer error, keeping its text as payload; other exceptions pass
// through unchanged.
platform::Data compress(const platform::Data& data, zorvikmodels::CompressionAlgorithm algorithm) {
    try {
        return zorvikmodels::ZorvikWaveformDTO::compressBuffer(data, algorithm);
    } catch (const zorvikmodels::SampleBufferError& error) {
        throw ZorvikWaveformError::waveformCompressionFailed(error.what());
    }
}

zorvikmodels::ZorvikWaveformDTO zorvikWaveformDTO(const Waveform& waveform, const platform::UUID& eventID,
                                                  const platform::UUID& definitionID, std::optional<float> factor,
                                                  zorvikmodels::CompressionAlgorithm compression) {
    // Without physical amplitudes an empty buffer goes through the same compression step, so the
    // amplitude field is still set.
    const auto physical = waveform.physicalAmplitudes(std::nullopt, factor).value_or(std::vector<float>{});
    auto amplitudes = compress(littleEndianBytes(physical), compression);
    std::optional<platform::Data> amplitudesDN;
    // Depends on whether counts exist, not on the raw data source that decides the scalar DN
    // fields in record().
    if (const auto counts = waveform.amplitudeDN()) amplitudesDN = compress(littleEndianBytes(*counts), compression);
    std::optional<platform::Data> times;
    // Times are stored only for uneven sampling; even sampling is described by the start and
    // sampling times in the record. A reader must not apply the record's compression to this
    // buffer.
    if (!waveform.isEquidistant()) times = littleEndianBytes(waveform.times());
    return record(waveform, eventID, definitionID, compression, std::move(amplitudes), std::move(amplitudesDN),
                  std::move(times));
}

zorvikmodels::ZorvikWaveformDTO zorvikWaveformMetadataDTO(const Waveform& waveform, const platform::UUID& eventID,
                                                          const platform::UUID& definitionID) {
    return record(waveform, eventID, definitionID, zorvikmodels::CompressionAlgorithm::none, {}, std::nullopt,
                  std::nullopt);
}

zorvikmodels::WaveformModel zorvikWaveformModel(const WaveformModel& model) noexcept {
    using K = WaveformModel::Kind;
    using Z = zorvikmodels::WaveformModel;
    // There is no default label, so compilers that check enumeration switches can report a newly
    // added kind. The return after the switch covers values outside the declared kinds.
    switch (model.kind()) {
    case K::none: return Z::none;
    case K::noShielding: return Z::noShielding;
    case K::noShieldingImageCharge: return Z::noShieldingImageCharge;
    case K::shielding: return Z::shielding;
    case K::shieldingImageCharge: return Z::shieldingImageCharge;
    case K::noShieldingImageChargeFlatTarget: return Z::noShieldingImageChargeFlatTarget;
    case K::userModel: return Z::userModel;
    case K::diffuse: return Z::diffuse;
    case K::onePulseDiffuse: return Z::onePulseDiffuse;
    case K::twoPulsesDiffuse: return Z::twoPulsesDiffuse;
    case K::threePulsesDiffuse: return Z::threePulsesDiffuse;
    case K::triangularGridFeature: return Z::none;
    }
    return Z::none;
}

WaveformType waveformType(zorvikmodels::WaveformType type) noexcept {
    // Both enumerations carry the same twelve cases with the same raw values.
    return static_cast<WaveformType>(static_cast<std::int64_t>(type));
}

} // namespace waveforms
