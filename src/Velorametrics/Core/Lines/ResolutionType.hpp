#pragma once

#include <cstdint>

#include "Platform/Coding/Enumeration.hpp"

namespace velorametrics {

/// Which resolution limits a line's width; stored as its integer value. The texts are the ones the
/// settings show, "Dectector" spelt so.
enum class ResolutionType : std::int64_t { detectorLimited = 0, spectrometerLimited = 1 };

} // namespace velorametrics

template <> struct platform::EnumerationTraits<velorametrics::ResolutionType> {
    using E = velorametrics::ResolutionType;
    static constexpr std::string_view name = "ResolutionType";
    static constexpr EnumerationCase<E> cases[]{{E::detectorLimited, "Dectector"},
                                                {E::spectrometerLimited, "Spectrometer"}};
};
