// Edits of a waveform's samples and time base in place: explicit sample times, time shifts,
// cutting samples off, resampling by block means, inversion and a new gain.

#include <algorithm>
#include <cmath>

#include "Waveforms/Record/Waveform.hpp"

namespace waveforms {

namespace {
// The count is limited to 0...size: a negative one removes nothing, and one beyond the end empties
// the list.
template <typename T> void dropFront(std::vector<T>& values, std::int64_t count) {
    const auto n = std::min<std::size_t>(values.size(), static_cast<std::size_t>(std::max<std::int64_t>(0, count)));
    values.erase(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(n));
}

// Only ever shortens: a list with count values or fewer is left alone, not padded. The count must
// not be negative.
template <typename T> void keepFront(std::vector<T>& values, std::int64_t count) {
    if (static_cast<std::int64_t>(values.size()) > count) values.resize(static_cast<std::size_t>(count));
}

// Means of consecutive blocks of f values (m blocks), each summed in single precision.
std::vector<float> blockMeans(const std::vector<float>& values, std::size_t f, std::size_t m) {
    // Values after the last full block are ignored: 7 values with f = 3 and m = 2 give the means
    // of values 0...2 and 3...5, and the seventh is dropped.
    std::vector<float> means(m);
    for (std::size_t j = 0; j < m; ++j) {
        float sum = 0;
        for (std::size_t k = j * f; k < j * f + f && k < values.size(); ++k) sum += values[k];
        means[j] = sum / static_cast<float>(f);
    }
    return means;
}
} // namespace

// Switches the record to explicit times. The start list is reduced to the first time, or 0 when
// there is none, and the interval list to a single 0.
void Waveform::setSampleTimes(std::optional<std::vector<double>> times) {
    setIsEquidistant(false);
    // Read before the list is moved away below.
    const double first = times && !times->empty() ? times->front() : 0.0;
    setSampleTimesField(std::move(times));
    setT0({first});
    setDt({0.0});
}

void Waveform::shiftTime(double offset) {
    if (offset == 0) return;
    // Moving the segment starts is enough here, since the intervals between samples do not change.
    // Without equidistant sampling every stored time has to move.
    if (isEquidistant()) {
        auto starts = t0();
        for (auto& t : starts) t += offset;
        setT0(std::move(starts));
        return;
    }
    auto times = sampleTimes();
    if (!times) return;
    for (auto& t : *times) t += offset;
    setSampleTimesField(std::move(times));
}

// Adapts the trend parameters to a time axis moved by offset. Other models, and parameter lists
// too short for their model, are left unchanged.
void Waveform::shiftTrend(double offset) {
    auto parameters = trendingModelParameters();
    if (!parameters) return;
    const auto s = static_cast<float>(offset);
    auto& p = *parameters;
    switch (trendingModel()) {
    case TrendingModel::sine:
        if (p.size() < 4) return;
        // Keeps p[2] * t + p[3] the same when t grows by s: with p[2] = 2, p[3] = 1 and s = 0.5
        // the new p[3] is 0, and 2 * (t + 0.5) + 0 equals 2 * t + 1.
        p[3] = p[3] - p[2] * s;
        break;
    case TrendingModel::sineLinear:
        if (p.size() < 6) return;
        p[3] = p[3] - p[2] * s;
        // p[5] moves along with the time axis, so the difference t - p[5] is preserved.
        p[5] = p[5] + s;
        break;
    default: return;
    }
    setTrendingModelParameters(std::move(parameters));
}

// Drops the same number of samples from each stored list, then moves the time base to match.
// Nothing happens when the record has no start or already starts at or after the given time.
void Waveform::removeSamplesBefore(double time) {
    const auto starts = t0();
    if (starts.empty() || starts[0] >= time) return;
    // Looked up once, before anything is changed, so that raw, physical and count lists lose the
    // same samples and stay aligned.
    const auto found = nearestSample(time);
    if (auto raw = rawAmplitudesUnsafe(); !raw.empty()) {
        dropFront(raw, found.index);
        setRawAmplitudesUnsafe(std::move(raw));
    }
    if (auto physical = physicalAmplitudesUnsafe(); physical && !physical->empty()) {
        dropFront(*physical, found.index);
        setPhysicalAmplitudesUnsafe(std::move(physical));
    }
    if (auto counts = amplitudeDN()) {
        dropFront(*counts, found.index);
        setAmplitudeDN(std::move(counts));
    }
    if (isEquidistant()) {
        // One segment at a time, as subscribers of the time base expect each removal announced.
        for (std::int64_t k = 0; k < found.segment; ++k) {
            auto s = t0();
            auto d = dt();
            // At least one start and one interval are kept, which also guarantees that s[0] exists
            // after the loop.
            if (s.size() <= 1 || d.size() <= 1) break;
            s.erase(s.begin());
            setT0(std::move(s));
            d.erase(d.begin());
            setDt(std::move(d));
        }
        auto s = t0();
        // The new start is the time of the sample found, not the time asked for, so the remaining
        // samples keep their times.
        s[0] = found.time;
        setT0(std::move(s));
    } else if (auto times = sampleTimes()) {
        dropFront(*times, found.index);
        setSampleTimesField(std::move(times));
    }
}

void Waveform::removeSamplesAfter(double time) {
    // Number of samples to keep; the sample at the index found stays. Index 9 keeps 10 samples.
    const auto k = sampleIndex(time) + 1;
    if (k >= samplingPoints()) return;
    if (auto raw = rawAmplitudesUnsafe(); !raw.empty()) {
        keepFront(raw, k);
        setRawAmplitudesUnsafe(std::move(raw));
    }
    if (auto physical = physicalAmplitudesUnsafe(); physical && !physical->empty()) {
        keepFront(*physical, k);
        setPhysicalAmplitudesUnsafe(std::move(physical));
    }
    if (auto counts = amplitudeDN()) {
        keepFront(*counts, k);
        setAmplitudeDN(std::move(counts));
    }
    // Explicit times are one per sample and must be cut with them; the start and interval lists
    // are left as they are.
    if (!isEquidistant()) {
        if (auto times = sampleTimes()) {
            keepFront(*times, k);
            setSampleTimesField(std::move(times));
        }
    }
}

void Waveform::crop(const std::vector<double>& timeRange) {
    if (timeRange.size() < 2) return;
    // The end first: its index is found before the start moves the indices.
    removeSamplesAfter(timeRange[1]);
    removeSamplesBefore(timeRange[0]);
}

void Waveform::crop(const Durations& timeRange) {
    std::vector<double> values;
    for (const auto& t : timeRange) values.push_back(t.value());
    crop(values);
}

// Replaces each block of f samples by its mean. With interval 4, a first interval of 1 and 10
// samples, f is 4 and m is 2: two means remain, the last two samples are dropped and the start
// moves by 2.
void Waveform::resample(double interval) {
    if (!isEquidistant()) return;
    auto intervals = dt();
    if (intervals.empty()) return;
    const double dt0 = intervals[0];
    // A non-positive first interval or an infinite ratio gives no block length.
    if (!(dt0 > 0)) return;
    const double ratio = interval / dt0;
    if (!std::isfinite(ratio)) return;
    // From a ratio of 1.95 upwards f rounds to at least 2, so a block of one sample is never
    // resampled.
    if (dt0 * 1.95 > interval) return;
    const double f = std::round(ratio);
    const auto n = samplingPoints();
    // A block longer than the record leaves no block (and f may not fit an integer then).
    const auto m =
        f > static_cast<double>(n) ? std::size_t(0) : static_cast<std::size_t>(n / static_cast<std::int64_t>(f));
    // With no block the length is unused, and 1 avoids converting an f that may be too large.
    const auto block = m == 0 ? std::size_t(1) : static_cast<std::size_t>(f);
    if (rawDataSource() == RawDataSource::waveform) {
        setRawAmplitudesUnsafe(blockMeans(rawAmplitudesUnsafe(), block, m));
    } else {
        const auto counts = amplitudeDN();
        // Nothing has been changed up to here, so samples and time base still agree on leaving.
        if (!counts) return;
        const std::vector<float> widened(counts->begin(), counts->end());
        const auto means = blockMeans(widened, block, m);
        std::vector<std::uint16_t> rounded(m);
        for (std::size_t j = 0; j < m; ++j) rounded[j] = static_cast<std::uint16_t>(std::round(means[j]));
        setAmplitudeDN(std::move(rounded));
    }
    auto starts = t0();
    if (!starts.empty()) {
        starts[0] = starts[0] + dt0 * f * 0.5;
        setT0(std::move(starts));
    }
    intervals[0] = interval;
    setDt(std::move(intervals));
}

void Waveform::invert() {
    if (rawDataSource() == RawDataSource::waveform) {
        auto raw = rawAmplitudesUnsafe();
        for (auto& value : raw) value = -value;
        setRawAmplitudesUnsafe(std::move(raw));
    } else {
        if (auto counts = amplitudeDN()) {
            const auto top = maximumDNvalue();
            // A count above the maximum would wrap around to a huge count; it becomes 0 instead.
            for (auto& c : *counts) c = c > top ? std::uint16_t(0) : static_cast<std::uint16_t>(top - c);
            setAmplitudeDN(std::move(counts));
        }
        // The stored physical samples belonged to the old counts, so they are discarded.
        setPhysicalAmplitudesUnsafe(std::nullopt);
    }
    setIsInverted(!isInverted());
}

// Brings the physical features in line with a new gain, taking the conversion factor as 1 / gain.
// With factor 0.5 and gain 4 the ratio is 2 / 4 = 0.5, and the new factor 0.25 is half the old one
// too. Both gain and old factor must be non-zero.
void Waveform::applyGain(double gain, const std::function<void(Waveform&, double)>& handler) {
    const double ratio = (1.0 / static_cast<double>(conversionFactor())) / gain;
    scalePhysicalFeatureAmplitudes(ratio);
    // The handler runs before the new factor is stored, so it still sees the old one and gets the
    // ratio to apply to values of its own.
    if (handler) handler(*this, ratio);
    setConversionFactor(1.0f / static_cast<float>(gain));
}

} // namespace waveforms
