#pragma once

// The small value types of a waveform record: quality flags, noise model, channel kind and the
// keys of the physical amplitude parameters. All are stored by their integer code.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Coding/Enumeration.hpp"

namespace waveforms {

/// Quality flags of a record: an option set over a 64-bit integer. Bits without an option stay
/// in the value (and in its stored form) but have no text.
struct WaveformIssues {
    std::int64_t rawValue = 0;

    static constexpr std::int64_t clipped = 1;
    static constexpr std::int64_t notIncludesMaximum = 2;
    static constexpr std::int64_t notIncludesT90 = 4;
    static constexpr std::int64_t lateTrigger = 8;
    static constexpr std::int64_t nonMonotonic = 16;
    static constexpr std::int64_t nonImpact = 32;
    static constexpr std::int64_t lowResolution = 64;

    /// The seven options in bit order.
    static const std::vector<WaveformIssues>& allCases();

    constexpr WaveformIssues() = default;
    constexpr explicit WaveformIssues(std::int64_t raw) : rawValue(raw) {}

    constexpr bool contains(WaveformIssues option) const { return (rawValue & option.rawValue) == option.rawValue; }
    constexpr void insert(WaveformIssues option) { rawValue |= option.rawValue; }
    constexpr void remove(WaveformIssues option) { rawValue &= ~option.rawValue; }
    /// Inserts (true) or removes (false) the option; untouched when already in that state.
    constexpr void set(WaveformIssues option, bool on) {
        if (contains(option) != on) on ? insert(option) : remove(option);
    }
    constexpr WaveformIssues operator|(WaveformIssues other) const { return WaveformIssues(rawValue | other.rawValue); }
    constexpr WaveformIssues operator&(WaveformIssues other) const { return WaveformIssues(rawValue & other.rawValue); }
    constexpr WaveformIssues operator^(WaveformIssues other) const { return WaveformIssues(rawValue ^ other.rawValue); }
    constexpr bool isSubset(WaveformIssues other) const { return (rawValue & ~other.rawValue) == 0; }
    constexpr bool isEmpty() const { return rawValue == 0; }
    bool operator==(const WaveformIssues&) const = default;

    /// The texts of the contained options in bit order, joined by ", ".
    std::string description() const;
    /// The text of a value that is exactly one option, else "Unknown".
    std::string_view optionName() const;
};

enum class WaveformNoise : std::int64_t { gaussian = 0, poisson = 1 };

/// [gaussian, poisson].
const std::vector<WaveformNoise>& waveformNoisePreferredOrder();
/// The noise standard deviation at each amplitude: sigma everywhere for gaussian;
/// max(sqrt(|a| / scale), sigma) for poisson.
std::vector<double> standardDeviations(WaveformNoise noise, const std::vector<double>& amplitudes, double sigma,
                                       double scale);
std::vector<float> standardDeviations(WaveformNoise noise, const std::vector<float>& amplitudes, double sigma,
                                      double scale);

enum class WaveformType : std::int64_t {
    undefined = 0,
    highGainWaveform = 1,
    midGainWaveform = 2,
    lowGainWaveform = 3,
    velocityGridWaveform = 4,
    targetWaveform = 5,
    ionGridWaveform = 6,
    highGainTargetWaveform = 7,
    lowGainTargetWaveform = 8,
    accelerationGridWaveform = 9,
    secondaryTargetWaveform = 10,
    other = 100,
};

std::string_view name(WaveformType type) noexcept;
std::string_view shortName(WaveformType type) noexcept;
bool isTOFChannel(WaveformType type) noexcept;
bool isChargeChannel(WaveformType type) noexcept;
const std::vector<WaveformType>& waveformTypePreferredOrder();
/// The time-of-flight channel a gain belongs to among at most three stage gains.
std::optional<WaveformType> waveformTypeFromGains(std::vector<double> gains, double gain);
/// One of the kinds with codes 0 to 9, uniformly.
WaveformType randomWaveformType();
/// A database column value: a code, or undefined for any other integer.
WaveformType waveformTypeFromDatabase(std::int64_t value) noexcept;

/// Keys of a record's physical amplitude parameters (Waveform::Parameter).
enum class WaveformParameter : std::int64_t { baseline = 0, rmsNoise = 1, maximumAmplitude = 2 };

} // namespace waveforms

template <> struct platform::EnumerationTraits<waveforms::WaveformNoise> {
    using E = waveforms::WaveformNoise;
    static constexpr std::string_view name = "WaveformNoise";
    static constexpr EnumerationCase<E> cases[]{{E::gaussian, "Gaussian"}, {E::poisson, "Poisson"}};
};

template <> struct platform::EnumerationTraits<waveforms::WaveformType> {
    using E = waveforms::WaveformType;
    static constexpr std::string_view name = "WaveformType";
    static constexpr EnumerationCase<E> cases[]{
        {E::undefined, "Undefined"},
        {E::highGainWaveform, "High Gain Waveform"},
        {E::midGainWaveform, "Mid Gain Waveform"},
        {E::lowGainWaveform, "Low Gain Waveform"},
        {E::velocityGridWaveform, "Velocity Grid Waveform"},
        {E::targetWaveform, "Target Waveform"},
        {E::ionGridWaveform, "Ion Grid Waveform"},
        {E::highGainTargetWaveform, "High Gain Target Waveform"},
        {E::lowGainTargetWaveform, "Low Gain Target Waveform"},
        {E::accelerationGridWaveform, "Acceleration Grid Waveform"},
        {E::secondaryTargetWaveform, "Secondary Target Waveform"},
        {E::other, "Other"},
    };
};

template <> struct platform::EnumerationTraits<waveforms::WaveformParameter> {
    using E = waveforms::WaveformParameter;
    static constexpr std::string_view name = "Parameter";
    static constexpr EnumerationCase<E> cases[]{
        {E::baseline, "baseline"}, {E::rmsNoise, "rmsNoise"}, {E::maximumAmplitude, "maximumAmplitude"}};
};
