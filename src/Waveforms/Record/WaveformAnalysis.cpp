// Convenience range accessors, the baseline and noise estimate from a stretch of samples, and
// the regularised derivative of the physical amplitudes with its own time base.

#include <algorithm>
#include <cmath>
#include <span>

#include "NumericalMethods/Statistics/Moment.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "Platform/Foundation/NumberText.hpp"
#include "Waveforms/DataProcessingError.hpp"
#include "Waveforms/Record/Waveform.hpp"

namespace waveforms {

namespace {
// The logger is built on the first call and then shared by the functions here that report a bad
// range.
const platform::Logger& log() {
    static const platform::Logger logger("com.Tolvo.WaveformInfo", "Waveform");
    return logger;
}

// Equal bounds fail, and so does a NaN bound, because the comparison is then false.
bool isIncreasingPair(const std::optional<std::vector<double>>& range) {
    return range && range->size() == 2 && (*range)[0] < (*range)[1];
}

std::vector<double> values(const Waveform::Durations& durations) {
    std::vector<double> result;
    result.reserve(durations.size());
    for (const auto& d : durations) result.push_back(d.value());
    return result;
}

// Keeps an absent range absent, so the Durations overloads can pass their argument straight to the
// overloads that take optional seconds.
std::optional<std::vector<double>> values(const std::optional<Waveform::Durations>& durations) {
    if (!durations) return std::nullopt;
    return values(*durations);
}

// The times of a range and the amplitudes `amplitudes` gives for it; both absent unless both exist.
template <typename Amplitudes>
Waveform::TimesAndAmplitudes timesAnd(const Waveform& w, const std::optional<std::vector<double>>& timeRange,
                                      Amplitudes amplitudes) {
    // Only the number of bounds is checked here, not their order. The size test comes first so
    // that neither lookup runs on a malformed range.
    if (!timeRange || timeRange->size() != 2) return {};
    auto t = w.times(*timeRange);
    if (!t) return {};
    auto a = amplitudes(*timeRange);
    if (!a) return {};
    return {std::move(t), std::move(a)};
}

// Values lo ... hi of a list, clamped to it.
template <typename T> std::vector<T> slice(const std::vector<T>& list, std::int64_t lo, std::int64_t hi) {
    // Both ends are inclusive: lo = -3 and hi = 2 on five values become 0 and 2 and give three
    // values. The size is made signed before 1 is subtracted, so an empty list gives hi = -1 and
    // an empty result instead of a wrapped huge bound.
    lo = std::max<std::int64_t>(lo, 0);
    hi = std::min<std::int64_t>(hi, static_cast<std::int64_t>(list.size()) - 1);
    if (hi < lo) return {};
    return std::vector<T>(list.begin() + lo, list.begin() + hi + 1);
}
} // namespace

// Returns the index of the derived value at or before the time, and that value's own time. With
// start 1.0, interval 0.5 and five values, 2.2 gives floor(2.4) = 2 and the pair {2, 2.0}, while
// 9.0 is past the end and gives {4, 3.0}. With no values the index is still 0, so a caller must
// check the list before indexing it.
std::pair<std::int64_t, double> Waveform::derivativeSample(double time) const {
    const double start = diffT0();
    const double interval = diffDt();
    // Written as a negation so that a NaN time also lands on the first value, as does a time
    // before the start.
    if (!(start <= time)) return {0, start};
    const double quotient = std::floor((time - start) / interval);
    const auto last = static_cast<std::int64_t>(diffAmplitude().size()) - 1;
    // An interval of 0 (no derived signal yet) gives an infinite quotient: the last value.
    const auto k = std::isfinite(quotient) && quotient < static_cast<double>(last)
                       ? std::max<std::int64_t>(0, static_cast<std::int64_t>(quotient))
                       : std::max<std::int64_t>(0, last);
    return {k, start + static_cast<double>(k) * interval};
}

// Stricter than times() on the bare vector: a missing, wrongly sized or non-increasing range gives
// no result before any lookup.
std::optional<std::vector<double>> Waveform::timesInRange(const std::optional<std::vector<double>>& timeRange) const {
    if (!isIncreasingPair(timeRange)) return std::nullopt;
    return times(*timeRange);
}

std::optional<std::vector<double>> Waveform::times(const Durations& timeRange) const {
    return timesInRange(values(timeRange));
}

// The explicit optional selects the overload that takes seconds. Unlike the Durations forms of
// times and physicalAmplitudes, this one does not test here that the range increases.
std::optional<std::vector<float>> Waveform::rawAmplitudes(const Durations& timeRange) const {
    return rawAmplitudes(std::optional<std::vector<double>>(values(timeRange)));
}

std::optional<std::vector<float>>
Waveform::physicalAmplitudesInRange(const std::optional<std::vector<double>>& timeRange) const {
    if (!isIncreasingPair(timeRange)) return std::nullopt;
    return physicalAmplitudes(timeRange, std::nullopt);
}

std::optional<std::vector<float>> Waveform::physicalAmplitudes(const Durations& timeRange) const {
    return physicalAmplitudesInRange(values(timeRange));
}

Waveform::TimesAndAmplitudes
Waveform::timesAndRawAmplitudes(const std::optional<std::vector<double>>& timeRange) const {
    return timesAnd(*this, timeRange, [&](const std::vector<double>& range) { return rawAmplitudes(range); });
}

Waveform::TimesAndAmplitudes Waveform::timesAndRawAmplitudes(const std::optional<Durations>& timeRange) const {
    return timesAndRawAmplitudes(values(timeRange));
}

Waveform::TimesAndAmplitudes
Waveform::timesAndPhysicalAmplitudes(const std::optional<std::vector<double>>& timeRange) const {
    return timesAnd(*this, timeRange,
                    [&](const std::vector<double>& range) { return physicalAmplitudes(range, std::nullopt); });
}

Waveform::TimesAndAmplitudes Waveform::timesAndPhysicalAmplitudes(const std::optional<Durations>& timeRange) const {
    return timesAndPhysicalAmplitudes(values(timeRange));
}

// Evaluates the current trending model at the sample times of the range. The amplitudes are
// fetched only to see that they exist; their values do not enter the result.
std::optional<std::vector<float>> Waveform::trendInRange(const std::vector<double>& timeRange) const {
    if (timeRange.size() != 2) return std::nullopt;
    const auto t = times(timeRange);
    if (!t) return std::nullopt;
    if (!physicalAmplitudes(timeRange, std::nullopt)) return std::nullopt;
    return trending::evaluate(trendingModel(), *t, trendingModelParameters());
}

// Turns times into sample indices for the overload below. Elements after the second are ignored.
void Waveform::estimateBaselineAndNoise(const std::vector<double>& timeRange) {
    if (timeRange.empty()) throw DataProcessingError::invalidIntervalBoundaries("[]");
    const double start = timeRange.front();
    // A single time serves as both start and end, so both indices agree and the check below
    // throws. Two different times that fall on the same sample are rejected as well.
    const double end = timeRange.size() > 1 ? timeRange[1] : timeRange.front();
    const auto i0 = sampleIndex(start);
    const auto i1 = sampleIndex(end);
    if (!(i0 < i1))
        throw DataProcessingError::invalidIntervalBoundaries(platform::numberText(start) + ", " +
                                                             platform::numberText(end));
    estimateBaselineAndNoise(i0, i1);
}

// Stores the result in the physical baseline and noise for table conversion, and in the raw ones
// for the other methods. The sample at i1 is included, so 2 and 5 average four samples. Nothing is
// stored until the moments exist, so a throw leaves the earlier estimate in place.
void Waveform::estimateBaselineAndNoise(std::int64_t i0, std::int64_t i1) {
    if (rawDataConversionMethod() == RawDataConversionMethod::table) {
        const auto physical = physicalAmplitudesUnsafe();
        if (!physical) throw DataProcessingError::unconvertedDnAmplitudes();
        const auto part = slice(*physical, i0, i1);
        const auto m = numericalmethods::moment(std::span<const float>(part));
        if (!m) throw DataProcessingError::failedAlgorithm("Numerics.moment(_:)");
        setPhysicalBaseLine((*m)[0]);
        // The lower limit keeps a perfectly flat stretch from storing a noise of 0.
        setPhysicalRmsNoise(std::max((*m)[1], 1.1920929e-07f));
        return;
    }
    // Absent raw amplitudes become an empty list, so that case is left to the moment check below.
    const auto part = slice(rawAmplitudes(std::nullopt).value_or(std::vector<float>{}), i0, i1);
    const auto m = numericalmethods::moment(std::span<const float>(part));
    if (!m) throw DataProcessingError::failedAlgorithm("Numerics.moment(_:)");
    setBaseLine(static_cast<double>((*m)[0]));
    setRmsNoise(std::max(static_cast<double>((*m)[1]), 2.220446049250313e-16));
}

// Replaces the stored derivative and its time base. A given alpha is kept in the waveform and
// stays set even if the range turns out to be unusable.
void Waveform::differentiate(const std::vector<double>& timeRange, numericalmethods::TvRegDiff::Scale scale,
                             std::optional<double> alpha, std::int64_t iterations) {
    if (alpha) setAlpha(*alpha);
    // The old result is cleared before any check, so each early return leaves an empty derivative
    // and not one that belongs to another range.
    setDiffAmplitude({});
    setDiffT0(0);
    setDiffDt(0);
    if (timeRange.size() != 2) {
        log().error("between must have 2 elements!");
        return;
    }
    const auto t = times(timeRange);
    const auto physical = physicalAmplitudes(timeRange, std::nullopt);
    // Fewer than two sample times define no interval for the derived signal.
    if (!t || !physical || t->size() < 2) {
        log().error(fmt::format("No waveform data between {:f} and {:f}µs!", timeRange[0] * 1e6, timeRange[1] * 1e6));
        return;
    }
    numericalmethods::TvRegDiff differentiator(iterations, this->alpha(), 1e-6, true);
    const std::vector<double> data(physical->begin(), physical->end());
    const auto derivative = differentiator.differentiate(data, {}, scale);
    // The computation runs in double; the result is narrowed to float for storage.
    setDiffAmplitude(std::vector<float>(derivative.begin(), derivative.end()));
    setDiffT0((*t)[0]);
    // One interval describes the whole derivative, taken from the first two sample times, so
    // derivativeSample relies on even spacing. The check for two times above makes the second
    // element available.
    setDiffDt((*t)[1] - (*t)[0]);
}

std::optional<std::pair<std::vector<double>, std::vector<float>>>
Waveform::derivative(const std::vector<double>& timeRange) const {
    // A copy or reference is taken once and used for both the bounds check and the slices below.
    const auto values = diffAmplitude();
    if (values.empty() || timeRange.size() != 2) return std::nullopt;
    // Both bounds snap down to a derived value and are clamped to the list. With start 1.0 and
    // interval 0.5, the range 1.2 to 2.2 gives indices 0 and 2, hence the three times 1.0, 1.5 and
    // 2.0.
    const auto [i0, tau0] = derivativeSample(timeRange[0]);
    const auto [i1, tau1] = derivativeSample(timeRange[1]);
    const auto m = static_cast<std::int64_t>(values.size());
    if (i0 >= m || i1 >= m) {
        log().error("start or end index is invalid");
        return std::nullopt;
    }
    // A range that falls within one interval still yields one point, placed at the time of that
    // value and not at the requested time.
    if (i0 == i1) return std::pair{std::vector<double>{tau0}, std::vector<float>{values[static_cast<std::size_t>(i0)]}};
    if (i1 < i0) return std::nullopt;
    const auto count = i1 - i0 + 1;
    const double interval = diffDt();
    // The times are computed from the index and not from the requested bounds, so they line up
    // with the values cut out below, whose end iterator needs the + 1 to include i1.
    auto t = rampTimes(count, diffT0() + interval * static_cast<double>(i0), interval);
    return std::pair{std::move(t), std::vector<float>(values.begin() + i0, values.begin() + i1 + 1)};
}

} // namespace waveforms
