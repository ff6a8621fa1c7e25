#pragma once

// The material class of a target.

#include <cstdint>
#include <string_view>

#include "Chemistry/Storage/IntegerColumn.hpp"
#include "Platform/Coding/Enumeration.hpp"

namespace chemistry {

enum class TargetType : std::int64_t { metal = 0, ice = 1 };

} // namespace chemistry

template <> struct platform::EnumerationTraits<chemistry::TargetType> {
    using E = chemistry::TargetType;
    static constexpr std::string_view name = "TargetType";
    static constexpr EnumerationCase<E> cases[]{{E::metal, "Metal"}, {E::ice, "Ice"}};
};

namespace chemistry {

/// "Type: Metal" or "Type: Ice".
inline std::string_view debugDescription(TargetType type) noexcept {
    return type == TargetType::ice ? "Type: Ice" : "Type: Metal";
}

/// 1 reads as ice, every other integer as metal.
using TargetTypeColumn = IntegerColumn<TargetType, TargetType::metal>;

} // namespace chemistry
