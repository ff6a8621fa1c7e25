#pragma once

// The named values derived from a waveform's signal and the keys they are stored under in the
// record's feature dictionary.

#include <optional>
#include <string_view>
#include <vector>

namespace waveforms {

/// How a feature keeps its values in a `Feature`:
///   point       [time, amplitude] in `time` and `amplitude`
///   pointList   pairs in `times` and `amplitudes`; `time` and `amplitude` NaN
///   time        a time in `time`, `amplitude` 0
///   indexPair   two integers stored as floats in `time` and `amplitude`
///   flag        `time` 1 or 0, `amplitude` 0
enum class WaveformFeature {
    physicalMaximumAmplitude,
    physical10PercentAmplitude,
    physical50PercentAmplitude,
    physical90PercentAmplitude,
    physicalImpactValue,
    physicalGridValue,
    physicalGridsValue,
    physicalDustValue,
    rawMaximumAmplitude,
    raw10PercentAmplitude,
    raw50PercentAmplitude,
    raw90PercentAmplitude,
    rawImpactValue,
    rawDustValue,
    rawGridValue,
    rawGridsValue,
    rawBulgeValue,
    riseTime,
    yktGainSwitchTimes,
    yktGainSwitchIndices,
    yktStagnatedSwitch,
};

/// The stored key ("Q", "Qt10", ..., "yktStagnatedSwitch").
std::string_view rawValue(WaveformFeature feature) noexcept;
/// The case of a stored key; exact, case-sensitive match.
std::optional<WaveformFeature> waveformFeature(std::string_view rawValue) noexcept;
/// The 21 cases in declaration order.
const std::vector<WaveformFeature>& allWaveformFeatures();

} // namespace waveforms
