#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Coding/Coding.hpp"
#include "Platform/Foundation/Error.hpp"
#include "Platform/Foundation/Data.hpp"
#include "Platform/Foundation/Date.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "ZorvikModels/Coding/Enumerations.hpp"
#include "ZorvikModels/Coding/ServiceOptionSets.hpp"

namespace zorvikmodels {

/// A sample buffer that could not be compressed or decompressed: "<algorithm> applied to
/// Data(<n> bytes) caused error: <reason>".
class SampleBufferError : public platform::Error {
public:
    SampleBufferError(CompressionAlgorithm algorithm, std::size_t byteCount, const std::string& reason);
};

/// One recorded waveform of an event. The sample buffers hold fixed-size little-endian
/// elements without header: `amplitudes` 32-bit floats and `amplitudesDN` unsigned 16-bit
/// integers, both compressed by `compression`, and `times` 64-bit floats, never compressed.
/// `changedGain` and `fitParametersInfo` are JSON texts of the waveform module's own values.
struct ZorvikWaveformDTO {
    std::optional<platform::UUID> id;
    platform::UUID eventID;
    platform::UUID definitionID;
    std::optional<std::vector<double>> samplingTime;
    std::optional<std::vector<double>> startTime;
    CompressionAlgorithm compression = CompressionAlgorithm::none;
    platform::Data amplitudes;
    std::optional<platform::Data> amplitudesDN;
    std::optional<platform::Data> times;
    std::optional<bool> isClipped;
    std::optional<bool> isInverted;
    std::optional<std::string> changedGain;
    std::optional<WaveformIssues> issues;
    std::optional<bool> isSelected;
    std::optional<double> riseTime;
    std::optional<double> maximumAmplitude;
    std::optional<std::int64_t> maximumAmplitudeDN;
    std::optional<double> maximumAmplitudeTime;
    std::optional<double> baseline;
    std::optional<double> rmsNoise;
    std::optional<std::int64_t> baselineDN;
    std::optional<std::int64_t> rmsNoiseDN;
    std::optional<double> impactFeatureAmplitude;
    std::optional<std::int64_t> impactFeatureAmplitudeDN;
    std::optional<double> impactFeatureTime;
    std::optional<double> gridFeatureAmplitude;
    std::optional<std::int64_t> gridFeatureAmplitudeDN;
    std::optional<double> gridFeatureTime;
    std::optional<std::map<std::string, double>> gridFeatureParameters;
    std::optional<double> dustFeatureAmplitude;
    std::optional<std::int64_t> dustFeatureAmplitudeDN;
    std::optional<double> dustFeatureTime;
    TrendingModel baselineTrendModel = TrendingModel::none;
    std::optional<std::vector<double>> baselineTrendModelParameters;
    WaveformModel fitModel = WaveformModel::none;
    std::optional<std::vector<double>> fitParameters;
    std::optional<std::vector<double>> fitParameterUncertainties;
    std::optional<double> fitChi2;
    std::optional<std::string> fitParametersInfo;
    std::optional<platform::Date> createdAt;
    std::optional<platform::Date> updatedAt;

    /// The amplitude samples: `amplitudes` decompressed, read as little-endian 32-bit floats;
    /// 1 to 3 trailing bytes are ignored. Throws SampleBufferError when decompression fails.
    std::vector<float> amplitudeSamples() const;
    /// The DN samples (unsigned 16-bit), nothing when `amplitudesDN` is absent.
    std::optional<std::vector<std::uint16_t>> dnSamples() const;
    /// The sample times of a waveform not sampled at equal intervals (`times`, never
    /// compressed); nothing for an equidistant waveform.
    std::optional<std::vector<double>> sampleTimes() const;
    bool isEquidistant() const { return !times.has_value(); }

    /// The bytes compressed as one block by `algorithm` (unchanged for `none`); SampleBufferError
    /// when that fails.
    static platform::Data compressBuffer(const platform::Data& bytes, CompressionAlgorithm algorithm);
    /// The bytes of a block compressed by `algorithm`; SampleBufferError when it is corrupt or
    /// decompresses to more than `maximumSize` bytes (a caller that knows the sample count passes
    /// count × element size; without it the platform's default limit holds). Bytes stored
    /// without compression are returned as they are.
    static platform::Data decompressBuffer(const platform::Data& bytes, CompressionAlgorithm algorithm,
                                           std::optional<std::size_t> maximumSize = std::nullopt);
    /// The buffer of amplitude samples, compressed by `algorithm`.
    static platform::Data amplitudesBuffer(const std::vector<float>& samples, CompressionAlgorithm algorithm);
    /// The buffer of DN samples, compressed by `algorithm`.
    static platform::Data dnBuffer(const std::vector<std::uint16_t>& samples, CompressionAlgorithm algorithm);
    /// The buffer of sample times (uncompressed).
    static platform::Data timesBuffer(const std::vector<double>& times);

    void encode(platform::Encoder& encoder) const;
    static ZorvikWaveformDTO decode(platform::Decoder& decoder);
};

} // namespace zorvikmodels
