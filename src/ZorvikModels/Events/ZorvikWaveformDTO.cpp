#include "ZorvikModels/Events/ZorvikWaveformDTO.hpp"

#include <bit>
#include <limits>

#include "Platform/Compression/Compression.hpp"

#include "ZorvikModels/Coding/RecordCoding.hpp"

namespace zorvikmodels {

namespace {

using Record = ZorvikWaveformDTO;
#define ZORVIK_FIELD(name) detail::field(#name, &Record::name)
constexpr auto fields = std::make_tuple(
    ZORVIK_FIELD(id), ZORVIK_FIELD(eventID), ZORVIK_FIELD(definitionID), ZORVIK_FIELD(samplingTime),
    ZORVIK_FIELD(startTime), ZORVIK_FIELD(compression), ZORVIK_FIELD(amplitudes), ZORVIK_FIELD(amplitudesDN),
    ZORVIK_FIELD(times), ZORVIK_FIELD(isClipped), ZORVIK_FIELD(isInverted), ZORVIK_FIELD(changedGain),
    ZORVIK_FIELD(issues), ZORVIK_FIELD(isSelected), ZORVIK_FIELD(riseTime), ZORVIK_FIELD(maximumAmplitude),
    ZORVIK_FIELD(maximumAmplitudeDN), ZORVIK_FIELD(maximumAmplitudeTime), ZORVIK_FIELD(baseline),
    ZORVIK_FIELD(rmsNoise), ZORVIK_FIELD(baselineDN), ZORVIK_FIELD(rmsNoiseDN), ZORVIK_FIELD(impactFeatureAmplitude),
    ZORVIK_FIELD(impactFeatureAmplitudeDN), ZORVIK_FIELD(impactFeatureTime), ZORVIK_FIELD(gridFeatureAmplitude),
    ZORVIK_FIELD(gridFeatureAmplitudeDN), ZORVIK_FIELD(gridFeatureTime), ZORVIK_FIELD(gridFeatureParameters),
    ZORVIK_FIELD(dustFeatureAmplitude), ZORVIK_FIELD(dustFeatureAmplitudeDN), ZORVIK_FIELD(dustFeatureTime),
    ZORVIK_FIELD(baselineTrendModel), ZORVIK_FIELD(baselineTrendModelParameters), ZORVIK_FIELD(fitModel),
    ZORVIK_FIELD(fitParameters), ZORVIK_FIELD(fitParameterUncertainties), ZORVIK_FIELD(fitChi2),
    ZORVIK_FIELD(fitParametersInfo), ZORVIK_FIELD(createdAt), ZORVIK_FIELD(updatedAt));
#undef ZORVIK_FIELD

} // namespace

void ZorvikWaveformDTO::encode(platform::Encoder& encoder) const { detail::encodeRecord(encoder, *this, fields); }

ZorvikWaveformDTO ZorvikWaveformDTO::decode(platform::Decoder& decoder) {
    return detail::decodeRecord<ZorvikWaveformDTO>(decoder, fields);
}

SampleBufferError::SampleBufferError(CompressionAlgorithm algorithm, std::size_t byteCount, const std::string& reason)
    : platform::Error(fmt::format("{} applied to Data({} bytes) caused error: {}", zorvikmodels::description(algorithm),
                                  byteCount, reason)) {}

namespace {

static_assert(std::numeric_limits<float>::is_iec559 && std::numeric_limits<double>::is_iec559);

std::optional<platform::CompressionAlgorithm> platformAlgorithm(CompressionAlgorithm algorithm) {
    switch (algorithm) {
    case CompressionAlgorithm::none:
        return std::nullopt;
    case CompressionAlgorithm::lzfse:
        return platform::CompressionAlgorithm::lzfse;
    case CompressionAlgorithm::zlib:
        return platform::CompressionAlgorithm::zlib;
    case CompressionAlgorithm::lz4:
        return platform::CompressionAlgorithm::lz4;
    case CompressionAlgorithm::lzma:
        return platform::CompressionAlgorithm::lzma;
    }
    return std::nullopt;
}

} // namespace

platform::Data ZorvikWaveformDTO::compressBuffer(const platform::Data& bytes, CompressionAlgorithm algorithm) {
    const auto platformCode = platformAlgorithm(algorithm);
    if (!platformCode) return bytes;
    try {
        return platform::compressedData(bytes, *platformCode);
    } catch (const platform::CompressionError& error) {
        throw SampleBufferError(algorithm, bytes.size(), error.what());
    }
}

platform::Data ZorvikWaveformDTO::decompressBuffer(const platform::Data& bytes, CompressionAlgorithm algorithm,
                                                   std::optional<std::size_t> maximumSize) {
    const auto platformCode = platformAlgorithm(algorithm);
    if (!platformCode) return bytes;
    try {
        return platform::decompressedData(bytes, *platformCode, maximumSize);
    } catch (const platform::CompressionError& error) {
        throw SampleBufferError(algorithm, bytes.size(), error.what());
    }
}

namespace {

// Fixed-size little-endian elements; a trailing partial element is ignored.
template <typename T, typename Bits> std::vector<T> readElements(const platform::Data& bytes) {
    static_assert(sizeof(T) == sizeof(Bits));
    std::vector<T> values(bytes.size() / sizeof(T));
    for (std::size_t i = 0; i < values.size(); ++i) {
        Bits bits = 0;
        for (std::size_t b = 0; b < sizeof(T); ++b)
            bits |= Bits(bytes[i * sizeof(T) + b]) << (8 * b);
        values[i] = std::bit_cast<T>(bits);
    }
    return values;
}

template <typename T, typename Bits> platform::Data writeElements(const std::vector<T>& values) {
    platform::Data bytes;
    bytes.reserve(values.size() * sizeof(T));
    for (const T& value : values) {
        const auto bits = std::bit_cast<Bits>(value);
        for (std::size_t b = 0; b < sizeof(T); ++b)
            bytes.push_back(std::uint8_t(bits >> (8 * b)));
    }
    return bytes;
}

} // namespace

std::vector<float> ZorvikWaveformDTO::amplitudeSamples() const {
    return readElements<float, std::uint32_t>(decompressBuffer(amplitudes, compression));
}

std::optional<std::vector<std::uint16_t>> ZorvikWaveformDTO::dnSamples() const {
    if (!amplitudesDN) return std::nullopt;
    return readElements<std::uint16_t, std::uint16_t>(decompressBuffer(*amplitudesDN, compression));
}

std::optional<std::vector<double>> ZorvikWaveformDTO::sampleTimes() const {
    if (!times) return std::nullopt;
    return readElements<double, std::uint64_t>(*times);
}

platform::Data ZorvikWaveformDTO::amplitudesBuffer(const std::vector<float>& samples, CompressionAlgorithm algorithm) {
    return compressBuffer(writeElements<float, std::uint32_t>(samples), algorithm);
}

platform::Data ZorvikWaveformDTO::dnBuffer(const std::vector<std::uint16_t>& samples, CompressionAlgorithm algorithm) {
    return compressBuffer(writeElements<std::uint16_t, std::uint16_t>(samples), algorithm);
}

platform::Data ZorvikWaveformDTO::timesBuffer(const std::vector<double>& times) {
    return writeElements<double, std::uint64_t>(times);
}

} // namespace zorvikmodels
