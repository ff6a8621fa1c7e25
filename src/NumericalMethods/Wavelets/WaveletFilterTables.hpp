#pragma once

#include <cstdint>
#include <span>

#include "NumericalMethods/Wavelets/WlWaveletType.hpp"

namespace numericalmethods::detail {

/// The stored coefficient list of a family member (Symmlets sum to 2, Battle lists are half filters
/// with the centre first); empty when the table has no such member. Beylkin and Vaidyanathan have one
/// member, whatever the parameter; Haar has no list.
std::span<const float> waveletFilterTable(WlWaveletType type, std::int64_t parameter);

} // namespace numericalmethods::detail
