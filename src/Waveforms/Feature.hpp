#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Coding/Coding.hpp"

namespace waveforms {

/// A named point of a waveform (time and amplitude), with optional series of times and
/// amplitudes that belong to it.
struct Feature {
    double time = 0;
    double amplitude = 0;
    std::vector<double> times;
    std::vector<double> amplitudes;
    std::string name;
    std::string symbol;

    Feature() = default;
    explicit Feature(std::string name) : name(std::move(name)) {}
    Feature(double time, double amplitude, std::vector<double> times, std::vector<double> amplitudes, std::string name,
            std::string symbol)
        : time(time), amplitude(amplitude), times(std::move(times)), amplitudes(std::move(amplitudes)),
          name(std::move(name)), symbol(std::move(symbol)) {}

    /// All six keys written; "times" and "amplitudes" read as empty when absent.
    void encode(platform::Encoder& encoder) const;
    static Feature decode(platform::Decoder& decoder);
    friend bool operator==(const Feature&, const Feature&) = default;
};

/// The gain-switch values of a spacecraft waveform as written into the data service's records.
struct ChangedGainContainer {
    std::optional<std::vector<double>> yktGainSwitchTimes;
    std::optional<std::vector<std::int64_t>> yktGainSwitchIndices;
    bool yktStagnatedSwitch = false;

    void encode(platform::Encoder& encoder) const;
    static ChangedGainContainer decode(platform::Decoder& decoder);
    friend bool operator==(const ChangedGainContainer&, const ChangedGainContainer&) = default;
};

/// Multiplier-correction values of a channel.
struct MPCorrect {
    std::vector<std::uint16_t> iMP = std::vector<std::uint16_t>(4, 0);
    std::uint16_t mpOffset = 0;
    std::vector<std::uint8_t> mpReplaced;
};

} // namespace waveforms
