#pragma once

// The physical quantity on which an effect in an impact spectrum depends.

#include <cstdint>
#include <string_view>
#include <vector>

#include "Chemistry/Storage/IntegerColumn.hpp"
#include "Platform/Coding/Enumeration.hpp"

namespace chemistry {

enum class ControlParameter : std::int64_t { none = 0, speed = 1, energy = 2, energyDensity = 3 };

} // namespace chemistry

template <> struct platform::EnumerationTraits<chemistry::ControlParameter> {
    using E = chemistry::ControlParameter;
    static constexpr std::string_view name = "ControlParameter";
    static constexpr EnumerationCase<E> cases[]{
        {E::none, "Fixed"}, {E::speed, "Speed"}, {E::energy, "Energy"}, {E::energyDensity, "Energy Density"}};
};

namespace chemistry {

/// "v", "E", "ρ"; empty for none.
std::string_view symbol(ControlParameter parameter) noexcept;
/// "km/s" for speed, "eV" for energy, otherwise empty.
std::string_view unit(ControlParameter parameter) noexcept;
/// The four descriptions in case order.
const std::vector<std::string_view>& allControlParameterDescriptions();

/// Integers other than 0...3 read as none.
using ControlParameterColumn = IntegerColumn<ControlParameter, ControlParameter::none>;

} // namespace chemistry
