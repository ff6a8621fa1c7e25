#pragma once

#include <cstdint>

#include "Platform/Coding/Enumeration.hpp"
#include "Platform/Foundation/PlatformColor.hpp"

namespace velorametrics {

/// Where a line's values came from; stored as its raw value (0 to 4).
enum class LineDataSource : std::int64_t { unknown = 0, data = 1, computed = 2, fitted = 3, predicted = 4 };

/// The colour the line table shows a source in: label colour, system green, yellow, orange, blue.
platform::PlatformColor color(LineDataSource source);

} // namespace velorametrics

template <> struct platform::EnumerationTraits<velorametrics::LineDataSource> {
    using E = velorametrics::LineDataSource;
    static constexpr std::string_view name = "LineDataSource";
    static constexpr EnumerationCase<E> cases[]{{E::unknown, "Unknown"},
                                                {E::data, "Data"},
                                                {E::computed, "Computed"},
                                                {E::fitted, "Fitted"},
                                                {E::predicted, "Predicted"}};
};
