#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "Platform/Coding/Enumeration.hpp"

namespace numericalmethods {

/// Wavelet-shrinkage rules; stored and coded as the raw value.
enum class WlThresholding : std::int64_t {
    visu = 0,
    sure = 1,
    hybrid = 2,
    minMax = 3,
    mad = 4,
};

} // namespace numericalmethods

/// allCases in raw-value order; any other integer is data corrupted.
template <> struct platform::EnumerationTraits<numericalmethods::WlThresholding> {
    using E = numericalmethods::WlThresholding;
    static constexpr std::string_view name = "WlThresholding";
    static constexpr EnumerationCase<E> cases[]{
        {E::visu, "Visually Adaptive"},
        {E::sure, "SURE"},
        {E::hybrid, "Hybrid"},
        {E::minMax, "MinMax"},
        {E::mad, "MAD"},
    };
};

namespace numericalmethods {

using platform::description;
using platform::rawValue;

constexpr std::int64_t id(WlThresholding rule) { return rawValue(rule); }
/// "Visually Adaptive", "SURE", "Hybrid", "MinMax", "MAD".
inline std::string_view name(WlThresholding rule) { return description(rule); }

} // namespace numericalmethods
