#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "DataPlot/PlotMarker.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "Support/Color.hpp"

namespace velorametrics {

/// The cumulative curve of one line in line-profile mode: the baseline plus this line and every
/// line drawn before it, over the plot's sampled times (µs).
struct LinePlotData {
    platform::UUID id;
    std::int64_t integerMass = 0;
    std::vector<double> x;
    std::vector<double> y;
    double yMax = 0;
    std::optional<support::Color> color;
    std::vector<dataplot::PlotMarker> markers;

    /// Field 0 gives x, field 1 y at the record; other fields nothing. The record must lie
    /// inside the arrays.
    std::optional<double> value(std::uint64_t field, std::uint64_t record) const {
        if (field == 0) return x.at(record);
        if (field == 1) return y.at(record);
        return std::nullopt;
    }
};

} // namespace velorametrics
