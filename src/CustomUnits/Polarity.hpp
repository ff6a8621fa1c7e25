#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "Platform/Coding/Enumeration.hpp"

namespace customunits {

/// The signal polarity a spectrometer records. Stored as its raw value; other integers fail as
/// corrupted data. allCases: positive, negative, dual.
enum class Polarity : std::int64_t { negative = 0, positive = 1, dual = 2 };

using platform::description;
using platform::rawValue;

/// positive, negative, dual (the same list as allCases).
inline const std::vector<Polarity>& polarityCasesList();

} // namespace customunits

template <> struct platform::EnumerationTraits<customunits::Polarity> {
    using E = customunits::Polarity;
    static constexpr std::string_view name = "Polarity";
    static constexpr EnumerationCase<E> cases[]{
        {E::positive, "Positive Polarity"},
        {E::negative, "Negative Polarity"},
        {E::dual, "Dual Polarity"},
    };
};

inline const std::vector<customunits::Polarity>& customunits::polarityCasesList() {
    return platform::allCases<Polarity>();
}
