// The time base of a waveform: sample times of equidistant segments or of an explicit list,
// lookups of samples by time and the selection of the samples inside a time range.
//
// A segmented time base is only used within its limits: as many dt as t0 entries, at least one
// segment, every dt finite and non-zero, every segment count between 0 and the sample count.
// Outside them the operations give absent results, empty lists or index 0 instead of dividing
// by dt or reading past a list.

#include <algorithm>
#include <cmath>
#include <limits>

#include "Platform/Foundation/Logger.hpp"
#include "Primitives/Locking/Locked.hpp"
#include "Waveforms/Record/Waveform.hpp"

namespace waveforms {

namespace {
// Turns t0, dt and the sample count, or an explicit time list, into sample times, and turns times
// back into sample indices. segmentsChecked() validates a segmented time base and works out how
// many samples each segment holds; the lookups and the time lists build on it. nearestSample() is
// the central lookup, used by the range selections, so that times and indices chosen for one range
// agree. Time lists are computed from a shared ramp 0, 1, 2, ... that is kept behind a lock and
// replaced when it is too short.
const platform::Logger& log() {
    static const platform::Logger logger("com.Tolvo.WaveformInfo", "Waveform");
    return logger;
}

using Ramp = std::shared_ptr<const std::vector<double>>;
// The box starts with an empty ramp, never a null pointer, so readers can dereference it at once.
primitives::Locked<Ramp>& rampBox() {
    static primitives::Locked<Ramp> box{std::make_shared<const std::vector<double>>()};
    return box;
}

// A ramp at least `count` long; the check and the growth are one step under the lock.
Ramp rampOfAtLeast(std::int64_t count) {
    // Growth swaps in a new vector and leaves the old one unchanged. A caller that still holds the
    // earlier pointer can go on reading it without the lock.
    return rampBox().modify([count](Ramp& ramp) {
        if (static_cast<std::int64_t>(ramp->size()) < count) {
            auto grown = std::make_shared<std::vector<double>>(static_cast<std::size_t>(count));
            for (std::size_t i = 0; i < grown->size(); ++i) (*grown)[i] = static_cast<double>(i);
            ramp = std::move(grown);
        }
        return ramp;
    });
}

// The ramp must have at least count entries and count must not be negative. Count 3, start 5 and
// interval 0.5 append 5, 5.5 and 6.
void appendRamp(std::vector<double>& out, const std::vector<double>& ramp, std::int64_t count, double start,
                double interval) {
    const auto first = out.size();
    out.resize(first + static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i) out[first + i] = ramp[i] * interval + start;
}

// Round half away from zero to an integer; 0 for a quotient that is no finite number.
std::int64_t roundedIndex(double quotient) {
    if (!std::isfinite(quotient)) return 0;
    // The limit lies below the largest 64-bit integer, about 9.2e18, so the cast is always
    // defined.
    constexpr double limit = 4.0e18;
    return static_cast<std::int64_t>(std::round(std::clamp(quotient, -limit, limit)));
}

// Negative intervals pass; the test is there to prevent a division by zero or by a value that is
// not finite.
bool usableInterval(double dt) { return std::isfinite(dt) && dt != 0.0; }
} // namespace

// Counts are derived for each segment but the last, which takes what remains. With t0 {0, 10}, dt
// {1, 0.5} and 30 samples, counts is {10} and remaining is 20.
std::optional<Waveform::Segments> Waveform::segmentsChecked() const {
    Segments s{t0(), dt(), {}, samplingPoints(), 0};
    if (s.t0.empty() || s.t0.size() != s.dt.size()) return std::nullopt;
    if (!std::all_of(s.dt.begin(), s.dt.end(), usableInterval)) return std::nullopt;
    s.remaining = s.n;
    for (std::size_t k = 0; k + 1 < s.t0.size(); ++k) {
        const double quotient = (s.t0[k + 1] - s.t0[k]) / s.dt[k];
        // Tested before rounding, since roundedIndex() turns such a quotient into 0, which would
        // pass as a valid count.
        if (!std::isfinite(quotient)) return std::nullopt;
        const auto count = roundedIndex(quotient);
        if (count < 0 || count > s.n) return std::nullopt;
        s.counts.push_back(count);
        s.remaining -= count;
    }
    return s;
}

std::vector<double> Waveform::times() const {
    if (hasNoSamples()) return {};
    if (!isEquidistant()) return sampleTimes().value_or(std::vector<double>{});
    const auto n = samplingPoints();
    const auto starts = t0();
    const auto intervals = dt();
    if (starts.size() == 1) {
        if (intervals.empty()) return {};
        return rampTimes(n, starts[0], intervals[0]);
    }
    const auto s = segmentsChecked();
    if (!s) return {};
    // One ramp of n entries serves all segments, because no single count exceeds n.
    const auto ramp = rampOfAtLeast(n);
    std::vector<double> result;
    result.reserve(static_cast<std::size_t>(n));
    for (std::size_t k = 0; k < s->counts.size(); ++k) appendRamp(result, *ramp, s->counts[k], s->t0[k], s->dt[k]);
    // The last segment may have no samples left, and appendRamp() must not get a negative count.
    if (s->remaining >= 1) appendRamp(result, *ramp, s->remaining, s->t0.back(), s->dt.back());
    return result;
}

// Stores the segment starts and intervals found in the list, not the list itself.
void Waveform::setTimes(const std::vector<double>& times) {
    if (times.size() < 2) return; // no interval to segment by
    auto [starts, intervals] = segments(times);
    setT0(std::move(starts));
    setDt(std::move(intervals));
}

// Both ends are sample times, hence the n - 1: start 0, interval 0.5 and 5 samples give {0, 2}. An
// explicit list has to be ascending, as its first and last entries are taken unchecked.
std::optional<std::array<double, 2>> Waveform::timeRange() const {
    if (!isEquidistant()) {
        const auto times = sampleTimes();
        if (!times || times->empty()) return std::nullopt;
        return std::array<double, 2>{times->front(), times->back()};
    }
    const auto starts = t0();
    if (starts.empty()) return std::nullopt;
    const auto n = samplingPoints();
    if (starts.size() == 1) {
        const auto intervals = dt();
        if (intervals.empty()) return std::nullopt;
        return std::array<double, 2>{starts[0], starts[0] + intervals[0] * static_cast<double>(n - 1)};
    }
    const auto s = segmentsChecked();
    if (!s) return std::nullopt;
    return std::array<double, 2>{s->t0[0], s->t0.back() + s->dt.back() * static_cast<double>(s->remaining - 1)};
}

bool Waveform::hasSeveralSegments() const { return isEquidistant() && t0().size() > 1; }

// Times outside the record give its first or last sample. The result carries the index in the
// whole record, the segment and the exact time of the sample found.
SampleLookup Waveform::nearestSample(double t) const {
    const auto n = samplingPoints();
    if (!isEquidistant()) {
        const auto times = sampleTimes();
        if (!times || times->empty()) return {};
        // The binary search relies on an ascending list.
        const auto found = std::lower_bound(times->begin(), times->end(), t);
        if (found == times->end()) return {static_cast<std::int64_t>(times->size()) - 1, 0, times->back()};
        auto i = found - times->begin();
        // Steps back when the earlier neighbour is strictly closer. Between samples at 1 and 2, a
        // time of 1.4 gives 1, while the tie at 1.5 gives 2.
        if (i > 0 && t - (*times)[static_cast<std::size_t>(i - 1)] < (*times)[static_cast<std::size_t>(i)] - t) --i;
        return {i, 0, (*times)[static_cast<std::size_t>(i)]};
    }
    const auto starts = t0();
    if (starts.empty()) return {};
    if (t < starts[0]) return {0, 0, starts[0]};
    if (starts.size() == 1) {
        const auto intervals = dt();
        if (intervals.empty() || !usableInterval(intervals[0])) return {0, 0, starts[0]};
        // Limited to 0 to n - 1. With start 0 and interval 0.5, a time of 1.3 gives 2.6, rounded
        // to sample 3 at 1.5.
        const auto k = std::max<std::int64_t>(0, std::min(roundedIndex((t - starts[0]) / intervals[0]), n - 1));
        return {k, 0, starts[0] + static_cast<double>(k) * intervals[0]};
    }
    const auto s = segmentsChecked();
    if (!s) return {0, 0, starts[0]};
    // Number of samples in the segments already passed; it turns an index within a segment into
    // one for the whole record.
    std::int64_t base = 0;
    const auto S = s->t0.size();
    for (std::size_t j = 0; j < S; ++j) {
        if (j + 1 >= S) {
            const auto k = std::min(roundedIndex((t - s->t0[j]) / s->dt[j]), n - 1 - base);
            return {base + k, static_cast<std::int64_t>(j), s->t0[j] + static_cast<double>(k) * s->dt[j]};
        }
        if (s->t0[j + 1] > t) {
            const auto k = roundedIndex((t - s->t0[j]) / s->dt[j]);
            const double tau = s->t0[j] + static_cast<double>(k) * s->dt[j];
            // Rounding up near a border can land on the next segment's first sample. With t0 {0,
            // 10} and dt {1, 0.5}, a time of 9.7 gives index 10 at time 10, which is assigned to
            // segment 1. The tolerance of a tenth of dt absorbs rounding errors.
            const auto segment = std::fabs(tau - s->t0[j + 1]) <= s->dt[j] / 10 ? j + 1 : j;
            return {base + k, static_cast<std::int64_t>(segment), tau};
        }
        base += s->counts[j];
    }
    return {};
}

std::int64_t Waveform::sampleIndex(double t) const {
    const auto range = timeRange();
    if (!range) return 0;
    if (t <= (*range)[0]) return 0;
    const auto starts = t0();
    const auto intervals = dt();
    if (starts.empty() || intervals.empty()) return 0;
    // With both ends handled before this point, the times that go on to the division lie strictly
    // inside the range.
    if (t >= (*range)[1]) return samplingPoints() - 1;
    if (!isEquidistant()) return nearestSample(t).index;
    if (starts.size() == 1) {
        if (!(intervals[0] > 0) || !std::isfinite(intervals[0])) return 0;
        return roundedIndex((t - starts[0]) / intervals[0]);
    }
    const auto s = segmentsChecked();
    if (!s) return 0;
    std::int64_t base = 0;
    for (std::size_t j = 0; j < s->t0.size(); ++j) {
        // No border correction is needed here, as a time rounded up to the border already yields
        // the index of the next segment's first sample.
        if (j + 1 >= s->t0.size() || s->t0[j + 1] > t) return base + roundedIndex((t - s->t0[j]) / s->dt[j]);
        base += s->counts[j];
    }
    return 0;
}

double Waveform::samplingInterval(double t) const {
    const auto found = nearestSample(t);
    if (isEquidistant()) {
        const auto intervals = dt();
        const auto segment = static_cast<std::size_t>(found.segment);
        return segment < intervals.size() ? intervals[segment] : 0.0;
    }
    const auto times = sampleTimes();
    if (!times || times->size() < 2) return 0.0;
    const auto i = static_cast<std::size_t>(found.index);
    // The gap to the preceding sample, or to the following one for the first. For times {0, 1, 3}
    // the last sample gives 2 and the first gives 1.
    return i == 0 ? (*times)[1] - (*times)[0] : (*times)[i] - (*times)[i - 1];
}

// Returns inclusive indices. An explicit list selects the samples inside the range, while an
// equidistant base takes the samples nearest to both ends, which can lie slightly outside.
std::optional<IndexRange> Waveform::sampleIndexRange(const std::vector<double>& timeRange) const {
    if (timeRange.size() != 2) return std::nullopt;
    const double start = timeRange[0], end = timeRange[1];
    if (!isEquidistant()) {
        const auto times = sampleTimes();
        if (!times || times->empty()) return std::nullopt;
        const auto lo = std::find_if(times->begin(), times->end(), [start](double x) { return start <= x; });
        const auto hi = std::find_if(times->rbegin(), times->rend(), [end](double x) { return x <= end; });
        if (lo == times->end() || hi == times->rend()) return std::nullopt;
        const auto loIndex = lo - times->begin();
        // Converts the distance from the end into a forward index: with 5 samples and a distance
        // of 2 it is 2.
        const auto hiIndex = static_cast<std::int64_t>(times->size()) - 1 - (hi - times->rbegin());
        // Happens when the range falls between two samples: for {0, 1, 2} and the range 1.2 to
        // 1.8, lo is 2 and hi is 1.
        if (hiIndex < loIndex) return std::nullopt;
        return IndexRange{loIndex, hiIndex};
    }
    const auto n = samplingPoints();
    if (n == 0 || !std::isfinite(start) || !std::isfinite(end)) return std::nullopt;
    if (t0().size() > 1 ? !segmentsChecked() : (t0().empty() || dt().empty() || !usableInterval(dt()[0])))
        return std::nullopt;
    const auto i0 = nearestSample(start).index;
    const auto i1 = nearestSample(end).index;
    if (i0 >= n || i1 >= n) {
        log().error("start or end index is invalid");
        return std::nullopt;
    }
    if (i0 == i1) return IndexRange{i0, i0};
    const auto hi = std::min(i1, n - 1);
    if (hi < i0) return std::nullopt;
    return IndexRange{i0, hi};
}

std::optional<std::vector<double>> Waveform::times(const std::vector<double>& timeRange) const {
    if (timeRange.size() != 2) return std::nullopt;
    const double start = timeRange[0], end = timeRange[1];
    if (!std::isfinite(start) || !std::isfinite(end) || !(start < end)) return std::nullopt;
    if (t0().empty() || dt().empty()) return std::nullopt;
    if (!isEquidistant()) {
        const auto times = sampleTimes();
        if (!times) return std::nullopt;
        std::vector<double> result;
        // The result can be an empty list rather than an absent one, so callers have to test for
        // both.
        std::copy_if(times->begin(), times->end(), std::back_inserter(result),
                     [&](double x) { return start <= x && x <= end; });
        return result;
    }
    const auto n = samplingPoints();
    if (n == 0) return std::nullopt;
    const auto starts = t0();
    const auto intervals = dt();
    if (starts.size() > 1 ? !segmentsChecked() : !usableInterval(intervals[0])) return std::nullopt;
    const auto first = nearestSample(start);
    const auto last = nearestSample(end);
    if (first.index >= n || last.index >= n) {
        log().error("start or end index is invalid");
        return std::nullopt;
    }
    if (first.index == last.index) return std::vector<double>{first.time};
    // Both end samples belong to the selection.
    const auto count = last.index - first.index + 1;
    if (count < 1) return std::nullopt;
    // Inside one segment the times form a single ramp that starts at the first selected sample.
    if (first.segment >= last.segment) {
        const auto segment = static_cast<std::size_t>(first.segment);
        if (segment >= intervals.size()) return std::nullopt;
        return rampTimes(count, first.time, intervals[segment]);
    }
    const auto ramp = rampOfAtLeast(count);
    std::vector<double> result;
    result.reserve(static_cast<std::size_t>(count));
    auto remaining = count;
    for (std::size_t j = 0; j + 1 < starts.size() && remaining > 0; ++j) {
        // Skips segments that end before the first selected sample. With t0 {0, 10}, dt {1, 0.5}
        // and the range 8 to 11, the loop adds 8 and 9, and the last segment adds 10, 10.5 and 11.
        if (starts[j + 1] < first.time) continue;
        const double b = std::max(first.time, starts[j]);
        const auto nj = std::max<std::int64_t>(0, roundedIndex((starts[j + 1] - b) / intervals[j]));
        // The selection may end before this segment does, so no more than the remaining count is
        // taken.
        const auto taken = std::min(nj, remaining);
        appendRamp(result, *ramp, taken, b, intervals[j]);
        remaining -= taken;
    }
    if (remaining >= 1) appendRamp(result, *ramp, remaining, std::max(first.time, starts.back()), intervals.back());
    return result;
}

std::pair<std::vector<double>, std::vector<double>> segments(const std::vector<double>& x) {
    if (x.size() < 2) return {};
    std::vector<double> starts{x[0]};
    std::vector<double> intervals{x[1] - x[0]};
    for (std::size_t i = 0; i + 1 < x.size(); ++i) {
        const double d = x[i + 1] - x[i];
        // Each gap is compared with the first gap of the current segment, and ratios from 0.5 to
        // just below 1.5 count as equal. For {0, 1, 2, 2.25, 2.5} the ratio 0.25 opens a segment
        // at 2, giving starts {0, 2} and intervals {1, 0.25}.
        if (std::round(d / intervals.back()) != 1.0) {
            starts.push_back(x[i]);
            intervals.push_back(d);
        }
    }
    return {std::move(starts), std::move(intervals)};
}

// Returns a copy, so changing it does not affect the shared ramp.
std::vector<double> indexRamp() { return *rampBox().wrappedValue(); }

// Each entry should equal its own position: appendRamp() multiplies the entries by the interval,
// and rampOfAtLeast() checks nothing but the length.
void setIndexRamp(std::vector<double> ramp) {
    rampBox().setWrappedValue(std::make_shared<const std::vector<double>>(std::move(ramp)));
}

// Replaces the ramp with one of exactly count entries, even if the present one is longer; a
// negative count gives an empty ramp. Later requests extend it again when needed.
void growIndexRamp(std::int64_t count) {
    auto grown = std::make_shared<std::vector<double>>(static_cast<std::size_t>(std::max<std::int64_t>(0, count)));
    for (std::size_t i = 0; i < grown->size(); ++i) (*grown)[i] = static_cast<double>(i);
    rampBox().setWrappedValue(std::move(grown));
}

std::vector<double> rampTimes(std::int64_t count, double start, double interval) {
    // Also keeps a negative count from being cast to a huge unsigned size.
    if (count <= 0) return {};
    const auto ramp = rampOfAtLeast(count);
    std::vector<double> result;
    appendRamp(result, *ramp, count, start, interval);
    return result;
}

} // namespace waveforms
