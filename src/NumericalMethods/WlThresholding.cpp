/*
 * Converts thresholding rules to and from plain values: stored integers 0 to 4 become rules and
 * other integers give nullopt, while each rule has a fixed display text.
 */
#include "NumericalMethods/WlThresholding.hpp"

namespace numericalmethods {

std::optional<WlThresholding> wlThresholdingFromRawValue(std::int64_t raw) {
    if (raw < 0 || raw > 4)
        return std::nullopt;
    return static_cast<WlThresholding>(raw);
}

std::string_view description(WlThresholding rule) {
    switch (rule) {
    case WlThresholding::visu: return "Visually Adaptive";
    case WlThresholding::sure: return "SURE";
    case WlThresholding::hybrid: return "Hybrid";
    case WlThresholding::minMax: return "MinMax";
    case WlThresholding::mad: return "MAD";
    }
    return "";
}

} // namespace numericalmethods
