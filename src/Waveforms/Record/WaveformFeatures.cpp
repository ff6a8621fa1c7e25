// The named features of a waveform in typed form. Every write reads the whole dictionary from
// its box, changes it and stores it back.

#include <cmath>
#include <limits>

#include "Waveforms/Record/Waveform.hpp"

namespace waveforms {

namespace {
// The position of a key is the numeric value of its case, so this list and the enumeration must
// keep the same order and length. Changing a key makes features stored under the old one
// unreachable.
constexpr std::string_view rawValues[] = {
    "Q",  "Qt10", "Qt50", "Qt90", "Qi",  "Qg",  "Qgs", "Qd", "V",  "Vt10", "Vt50", "Vt90", "Vi", "Vd", "Vg",
    "Vgs", "Vb", "trise", "yktGainSwitchTimes", "yktGainSwitchIndices", "yktStagnatedSwitch"};

// A blank feature: zero time and amplitude, no lists, no symbol, and the key as its name.
Feature newFeature(WaveformFeature feature) { return Feature(0, 0, {}, {}, std::string(rawValue(feature)), ""); }

// A stored float as an integer, rounded half away from zero; absent outside the 64-bit range.
std::optional<std::int64_t> integer(double value) {
    // NaN and infinities have no integer value and are refused before rounding. -2.5 gives -3.
    if (!std::isfinite(value)) return std::nullopt;
    const double rounded = std::round(value);
    // 2^63 itself is out of range; every double below it converts exactly.
    if (rounded < -9223372036854775808.0 || rounded >= 9223372036854775808.0) return std::nullopt;
    return static_cast<std::int64_t>(rounded);
}
} // namespace

// Indexes without a bounds check, which relies on an entry for every case.
std::string_view rawValue(WaveformFeature feature) noexcept { return rawValues[static_cast<std::size_t>(feature)]; }

// Inverse of rawValue: the index of the matching key is cast back to the case, so "Vb" at index 16
// gives rawBulgeValue. Unknown text gives no case.
std::optional<WaveformFeature> waveformFeature(std::string_view text) noexcept {
    for (std::size_t i = 0; i < std::size(rawValues); ++i)
        if (rawValues[i] == text) return static_cast<WaveformFeature>(i);
    return std::nullopt;
}

const std::vector<WaveformFeature>& allWaveformFeatures() {
    // Built on the first call and shared afterwards, so the returned reference stays valid.
    // Initialisation of a local static is thread-safe.
    static const std::vector<WaveformFeature> all = [] {
        std::vector<WaveformFeature> cases;
        for (std::size_t i = 0; i < std::size(rawValues); ++i) cases.push_back(static_cast<WaveformFeature>(i));
        return cases;
    }();
    return all;
}

// Hands out a copy of the entry; changing it does not change the record until it is written back
// through one of the setters.
std::optional<Feature> Waveform::featureForKey(const std::string& key) const {
    const auto all = features();
    const auto found = all.find(key);
    if (found == all.end()) return std::nullopt;
    return found->second;
}

std::optional<Feature> Waveform::feature(WaveformFeature f) const { return featureForKey(std::string(rawValue(f))); }

// Does not check how the feature was stored: one written as a point list gives a pair of NaN here,
// not an absent result.
std::optional<std::vector<double>> Waveform::featurePoint(WaveformFeature f) const {
    const auto stored = feature(f);
    if (!stored) return std::nullopt;
    return std::vector<double>{stored->time, stored->amplitude};
}

// Without a point the entry is erased. A point with fewer than two values is ignored and the old
// entry stays. Otherwise the whole feature is replaced, including its lists and symbol.
void Waveform::setFeaturePoint(WaveformFeature f, const std::optional<std::vector<double>>& point) {
    const std::string key(rawValue(f));
    if (!point) {
        modifyFeatures([&](Features& all) { all.erase(key); });
        return;
    }
    if (point->size() < 2) return;
    modifyFeatures([&](Features& all) { all[key] = Feature((*point)[0], (*point)[1], {}, {}, key, ""); });
}

std::optional<std::vector<std::vector<double>>> Waveform::featurePoints(WaveformFeature f) const {
    const auto stored = feature(f);
    if (!stored) return std::nullopt;
    std::vector<std::vector<double>> points;
    // Lists of unequal length are read up to the shorter one. A feature stored as a single point
    // has empty lists and gives an empty result, not an absent one.
    const auto n = std::min(stored->times.size(), stored->amplitudes.size());
    for (std::size_t i = 0; i < n; ++i) points.push_back({stored->times[i], stored->amplitudes[i]});
    return points;
}

// Points with fewer than two values are skipped. An empty list still stores a feature without
// pairs, whereas an absent one erases the entry.
void Waveform::setFeaturePoints(WaveformFeature f, const std::optional<std::vector<std::vector<double>>>& points) {
    const std::string key(rawValue(f));
    if (!points) {
        modifyFeatures([&](Features& all) { all.erase(key); });
        return;
    }
    std::vector<double> times, amplitudes;
    for (const auto& point : *points) {
        if (point.size() < 2) continue;
        times.push_back(point[0]);
        amplitudes.push_back(point[1]);
    }
    const double nan = std::numeric_limits<double>::quiet_NaN();
    modifyFeatures(
        [&](Features& all) { all[key] = Feature(nan, nan, std::move(times), std::move(amplitudes), key, ""); });
}

std::optional<std::vector<std::int64_t>> Waveform::featureIndexPair(WaveformFeature f) const {
    const auto stored = feature(f);
    if (!stored) return std::nullopt;
    const auto first = integer(stored->time);
    const auto second = integer(stored->amplitude);
    // A pair counts only as a whole: one value that does not fit makes both absent.
    if (!first || !second) return std::nullopt;
    return std::vector<std::int64_t>{*first, *second};
}

// The integers pass through double, which is exact up to 2^53 in magnitude; larger ones may be
// rounded.
void Waveform::setFeatureIndexPair(WaveformFeature f, const std::optional<std::vector<std::int64_t>>& pair) {
    if (!pair) return setFeaturePoint(f, std::nullopt);
    if (pair->size() < 2) return;
    setFeaturePoint(f, std::vector<double>{static_cast<double>((*pair)[0]), static_cast<double>((*pair)[1])});
}

std::optional<bool> Waveform::featureFlag(WaveformFeature f) const {
    const auto stored = feature(f);
    if (!stored) return std::nullopt;
    // Tolerates small deviations around 1. Anything outside the interval, such as 0, 2 or NaN,
    // reads as false.
    return 0.5 <= stored->time && stored->time < 1.5;
}

void Waveform::setFeatureFlag(WaveformFeature f, std::optional<bool> flag) {
    if (!flag) return setFeaturePoint(f, std::nullopt);
    setFeaturePoint(f, std::vector<double>{*flag ? 1.0 : 0.0, 0.0});
}

// Changes a copy and stores it afterwards, starting from a blank feature when there is no entry
// yet.
void Waveform::modifyFeature(WaveformFeature f, const std::function<void(Feature&)>& change) {
    const std::string key(rawValue(f));
    auto all = features();
    const auto found = all.find(key);
    Feature value = found == all.end() ? newFeature(f) : found->second;
    change(value); // a throwing change leaves the record as it was
    // Filed under the key of f even if the change altered the name inside the value.
    all[key] = std::move(value);
    setFeatures(std::move(all));
}

void Waveform::modifyExistingFeature(WaveformFeature f, const std::function<void(Feature&)>& change) {
    const std::string key(rawValue(f));
    auto all = features();
    const auto found = all.find(key);
    // Unlike modifyFeature, a missing entry is not created: the change is not called and nothing
    // is stored.
    if (found == all.end()) return;
    Feature value = found->second;
    change(value);
    found->second = std::move(value);
    setFeatures(std::move(all));
}

// Overwrites an existing entry with a blank one; the caller gets a copy of what was stored.
Feature Waveform::resetFeature(WaveformFeature f) {
    auto value = newFeature(f);
    modifyFeatures([&](Features& all) { all[value.name] = value; });
    return value;
}

// A read that may write: if the feature is missing, a blank one is stored in the record first.
Feature Waveform::featureCreatingIfNeeded(WaveformFeature f) {
    if (auto stored = feature(f)) return *stored;
    return resetFeature(f);
}

Feature Waveform::setFeature(WaveformFeature f, double time, double amplitude, std::string symbol) {
    Feature value(time, amplitude, {}, {}, std::string(rawValue(f)), std::move(symbol));
    modifyFeatures([&](Features& all) { all[value.name] = value; });
    return value;
}

// Arguments left out keep the stored value, or 0 and an empty symbol for a new feature. The lists
// are always cleared, so a point list becomes a single point, whose time and amplitude remain NaN
// unless both are given.
Feature Waveform::updateFeature(WaveformFeature f, std::optional<double> time, std::optional<double> amplitude,
                                std::optional<std::string> symbol) {
    Feature value = feature(f).value_or(newFeature(f));
    if (time) value.time = *time;
    if (amplitude) value.amplitude = *amplitude;
    if (symbol) value.symbol = std::move(*symbol);
    value.times.clear();
    value.amplitudes.clear();
    value.name = std::string(rawValue(f));
    modifyFeatures([&](Features& all) { all[value.name] = value; });
    return value;
}

std::optional<double> Waveform::storedRiseTime() const {
    const auto stored = feature(WaveformFeature::riseTime);
    if (!stored) return std::nullopt;
    return stored->time;
}

// A stored rise time wins. Otherwise it is the time from the 10% to the 90% point, so points at 12
// and 20 give 8, and 0 if either is missing. The derived value is not stored.
double Waveform::riseTime() const {
    if (const auto stored = storedRiseTime()) return *stored;
    const auto t10 = physical10PercentAmplitude();
    const auto t90 = physical90PercentAmplitude();
    if (t10 && t90) return (*t90)[0] - (*t10)[0];
    return 0;
}

// Multiplies amplitudes only; the times stay, so a rise time derived from them is unaffected.
// Features that are not stored are skipped rather than created.
void Waveform::scalePhysicalFeatureAmplitudes(double factor) {
    for (const auto f : {WaveformFeature::physicalMaximumAmplitude, WaveformFeature::physical10PercentAmplitude,
                         WaveformFeature::physical50PercentAmplitude, WaveformFeature::physical90PercentAmplitude,
                         WaveformFeature::physicalImpactValue, WaveformFeature::physicalDustValue,
                         WaveformFeature::physicalGridValue}) {
        if (auto point = featurePoint(f)) {
            (*point)[1] *= factor;
            setFeaturePoint(f, point);
        }
    }
}

} // namespace waveforms
