// Raw samples (counts or raw amplitudes) and their physical amplitudes by method none, factor
// or table; baseline and rms noise in physical units; maxima.

#include <algorithm>
#include <cmath>
#include <limits>

#include "Platform/Foundation/Error.hpp"
#include "Waveforms/Record/Waveform.hpp"

namespace waveforms {

namespace {
// Both bounds are inclusive, so 2...4 gives three values. The caller must make sure that lo <= hi
// and hi < counts.size(), as nothing is checked here.
std::vector<float> widened(const std::vector<std::uint16_t>& counts, std::size_t lo, std::size_t hi) {
    std::vector<float> result;
    result.reserve(hi - lo + 1);
    for (std::size_t i = lo; i <= hi; ++i) result.push_back(static_cast<float>(counts[i]));
    return result;
}

// Elements lo...hi of a list; the list itself when they cover it; absent when outside it.
std::optional<std::vector<float>> slice(std::vector<float> values, IndexRange range) {
    // The comparison is signed so that a negative lo is refused instead of wrapping to a huge
    // index. With 5 values, 1...3 passes and gives three values, while hi = 5 is refused.
    if (range.lo < 0 || range.hi >= static_cast<std::int64_t>(values.size())) return std::nullopt;
    // The list was taken by value, so the full range hands it back by moving it rather than
    // copying the samples.
    if (range.lo == 0 && range.hi + 1 == static_cast<std::int64_t>(values.size())) return values;
    return std::vector<float>(values.begin() + range.lo, values.begin() + range.hi + 1);
}

// An empty list gives 0, since max_element would return the end iterator, which must not be
// dereferenced.
float maximum(const std::vector<float>& values) {
    return values.empty() ? 0.0f : *std::max_element(values.begin(), values.end());
}

// A raw amplitude as a count: rounded half away from zero, clamped to the counter's range, NaN 0.
std::uint16_t count(float value) {
    // NaN has to be caught first: it passes through clamp unchanged, and converting it to an
    // integer is undefined.
    if (std::isnan(value)) return 0;
    const float rounded = std::round(value);
    // Clamping comes before the cast because a float outside the target range has no defined
    // conversion. 2.5 becomes 3, -7 becomes 0 and 70000 becomes 65535.
    return static_cast<std::uint16_t>(std::clamp(rounded, 0.0f, 65535.0f));
}
} // namespace

// Reads from the counts or from the stored float samples, depending on the data source; counts are
// widened to float but not scaled. Without a time range all samples are returned. The result is
// absent when there is no data, or when the range has no indices or reaches outside the samples.
std::optional<std::vector<float>> Waveform::rawAmplitudes(const std::optional<std::vector<double>>& timeRange) const {
    if (isRawDataEmpty()) return std::nullopt;
    const bool counts = rawDataSource() == RawDataSource::dnSignal;
    if (!timeRange) {
        if (!counts) return rawAmplitudesUnsafe();
        const auto dn = amplitudeDN();
        // An empty list must leave here, because size() - 1 below would wrap around.
        if (!dn || dn->empty()) return std::nullopt;
        return widened(*dn, 0, dn->size() - 1);
    }
    const auto range = sampleIndexRange(*timeRange);
    if (!range) return std::nullopt;
    if (!counts) return slice(rawAmplitudesUnsafe(), *range);
    const auto dn = amplitudeDN();
    // The bounds are tested while still signed; after the casts below a negative lo would look
    // like a large index.
    if (!dn || range->lo < 0 || range->hi >= static_cast<std::int64_t>(dn->size())) return std::nullopt;
    return widened(*dn, static_cast<std::size_t>(range->lo), static_cast<std::size_t>(range->hi));
}

std::vector<float> Waveform::rawAmplitudes() const { return rawAmplitudes(std::nullopt).value_or(std::vector<float>{}); }

// When the record holds counts, the values are rounded and clamped on the way in, so reading them
// back can differ: 12.4 is stored as 12.
void Waveform::setRawAmplitudes(const std::vector<float>& amplitudes) {
    if (rawDataSource() == RawDataSource::waveform) {
        setRawAmplitudesUnsafe(amplitudes);
        return;
    }
    std::vector<std::uint16_t> counts(amplitudes.size());
    std::transform(amplitudes.begin(), amplitudes.end(), counts.begin(), count);
    setAmplitudeDN(std::move(counts));
}

// The factor argument replaces the record's own conversion factor for this call only, and has an
// effect only with method factor.
std::optional<std::vector<float>> Waveform::physicalAmplitudes(const std::optional<std::vector<double>>& timeRange,
                                                               std::optional<float> factor) const {
    if (isAmplitudeDataEmpty()) return std::nullopt;
    switch (rawDataConversionMethod()) {
    case RawDataConversionMethod::none: return rawAmplitudes(timeRange);
    case RawDataConversionMethod::factor: {
        auto raw = rawAmplitudes(timeRange);
        if (!raw) return std::nullopt;
        const float f = factor.value_or(conversionFactor());
        if (f == 1.0f) return raw;
        for (auto& value : *raw) value *= f;
        return raw;
    }
    case RawDataConversionMethod::table: {
        auto physical = physicalAmplitudesUnsafe();
        // With method table nothing is computed from the raw samples: the stored physical list is
        // the source, and it is absent until it has been set.
        if (!physical || !timeRange) return physical;
        const auto range = sampleIndexRange(*timeRange);
        if (!range) return std::nullopt;
        return slice(std::move(*physical), *range);
    }
    }
    return std::nullopt;
}

std::vector<float> Waveform::amplitudes() const {
    return physicalAmplitudes(std::nullopt).value_or(std::vector<float>{});
}

// Only method table keeps physical samples of their own. With the other methods they are derived
// from the raw samples on each read, so setting them is treated as a fatal error.
void Waveform::setAmplitudes(std::vector<float> amplitudes) {
    const auto method = rawDataConversionMethod();
    if (method != RawDataConversionMethod::table)
        platform::fatalError("Waveform.amplitudes:188 amplitudes property must not be set when "
                             "rawDataConversionMethod = " +
                             std::string(platform::description(method)));
    setPhysicalAmplitudesUnsafe(std::move(amplitudes));
}

// Converts a single raw value the way the samples are converted. With method table the raw
// argument is ignored and the value stored under key is used, 0 if there is none.
float Waveform::physicalValue(double raw, Parameter key) const {
    switch (rawDataConversionMethod()) {
    case RawDataConversionMethod::none: return static_cast<float>(raw);
    case RawDataConversionMethod::factor: return static_cast<float>(raw) * conversionFactor();
    case RawDataConversionMethod::table: {
        const auto parameters = physicalAmplitudeParametersUnsafe();
        const auto found = parameters.find(key);
        return found == parameters.end() ? 0.0f : found->second;
    }
    }
    return 0.0f;
}

// Inverse of physicalValue. With factor 0.5, a physical 3 is passed to setRaw as 6 and reads back
// as 3. With method table only the map entry changes and the raw value stays as it was.
void Waveform::setPhysicalValue(float value, Parameter key, void (Waveform::*setRaw)(double)) {
    switch (rawDataConversionMethod()) {
    case RawDataConversionMethod::none: (this->*setRaw)(static_cast<double>(value)); break;
    case RawDataConversionMethod::factor: (this->*setRaw)(static_cast<double>(value / conversionFactor())); break;
    case RawDataConversionMethod::table:
        modifyPhysicalAmplitudeParametersUnsafe([&](fieldtypes::PhysicalParameters& map) { map[key] = value; });
        break;
    }
}

float Waveform::physicalBaseLine() const { return physicalValue(baseLine(), Parameter::baseline); }
void Waveform::setPhysicalBaseLine(float value) { setPhysicalValue(value, Parameter::baseline, &Waveform::setBaseLine); }
float Waveform::physicalRmsNoise() const { return physicalValue(rmsNoise(), Parameter::rmsNoise); }
void Waveform::setPhysicalRmsNoise(float value) { setPhysicalValue(value, Parameter::rmsNoise, &Waveform::setRmsNoise); }

float Waveform::maximumRawAmplitude() const { return maximum(rawAmplitudes()); }

float Waveform::maximumPhysicalAmplitude() const {
    switch (rawDataConversionMethod()) {
    case RawDataConversionMethod::none: return maximumRawAmplitude();
    // Scaling the raw maximum spares a converted copy of all samples. It equals the maximum of the
    // converted samples as long as the factor is not negative.
    case RawDataConversionMethod::factor: return maximumRawAmplitude() * conversionFactor();
    case RawDataConversionMethod::table: return maximum(amplitudes());
    }
    return 0.0f;
}

std::array<float, 2> Waveform::amplitudeRange() const {
    const auto values = amplitudes();
    // Two NaN values mark a record without samples, which keeps it distinct from a flat record at
    // 0.
    if (values.empty()) return {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN()};
    const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
    return {*lo, *hi};
}

// Both values of the pair share one unit: physical with method table, raw with none and factor.
// The conversion factor is not applied here.
std::pair<float, float> Waveform::baselineAndMaximum() const {
    if (rawDataConversionMethod() == RawDataConversionMethod::table)
        return {physicalBaseLine(), maximum(physicalAmplitudesUnsafe().value_or(std::vector<float>{}))};
    return {static_cast<float>(baseLine()), maximumRawAmplitude()};
}

} // namespace waveforms
