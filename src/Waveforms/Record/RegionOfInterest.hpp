#pragma once

// A region of a record in time and mass with the integrals over it; kept for its stored form.
// No lock: its holder serialises writers.

#include <vector>

#include "Platform/Coding/Coding.hpp"

namespace waveforms {

class RegionOfInterest {
public:
    std::vector<double> timeRange{0, 0};
    std::vector<double> massRange{0, 0};
    double timeIntegral = 0;
    double massIntegral = 0;

    RegionOfInterest() = default;
    /// Every key is required.
    explicit RegionOfInterest(platform::Decoder& decoder);
    void encode(platform::Encoder& encoder) const;
    bool operator==(const RegionOfInterest&) const = default;
};

} // namespace waveforms
