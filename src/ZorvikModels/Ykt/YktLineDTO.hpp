#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Coding/Coding.hpp"
#include "Platform/Foundation/Data.hpp"
#include "Platform/Foundation/Date.hpp"
#include "Platform/Foundation/UUID.hpp"

namespace zorvikmodels {

/// One line of a second-service event. `amplitude` and `amplitudeAtPeak` are single precision.
struct YktLineDTO {
    std::optional<std::int64_t> id;
    std::optional<std::string> lineType;
    std::optional<double> timeAtPeak;
    std::optional<double> timesAtLeftFWHM;
    std::optional<double> timesAtRightFWHM;
    std::optional<float> amplitude;
    std::optional<double> machNumber;
    std::optional<float> amplitudeAtPeak;
    std::optional<std::int64_t> quality;
    std::optional<double> area;

    /// The arguments of the constructor from the second service's raw values, in its order.
    struct RawValues {
        std::int64_t id = 0;
        std::optional<std::string> lineType;
        std::optional<float> timeAtPeak;
        std::optional<float> timesAtLeftFWHM;
        std::optional<float> timesAtRightFWHM;
        std::optional<float> amplitude;
        std::optional<float> machNumber;
        std::optional<float> amplitudeAtPeak;
        std::optional<std::int64_t> quality;
        std::optional<float> area;
    };
    /// Widens the single-precision times, Mach number and area exactly; `id` is always set.
    static YktLineDTO fromRawValues(const RawValues& raw);

    void encode(platform::Encoder& encoder) const;
    static YktLineDTO decode(platform::Decoder& decoder);
};

} // namespace zorvikmodels
