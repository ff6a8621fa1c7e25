#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "Platform/Coding/Enumeration.hpp"

namespace customunits {

/// Whether something concerns positive ions, negative ions or neither. Stored as its raw value;
/// other integers fail as corrupted data. allCases: anion, cation, undefined (the order of the
/// pickers).
enum class IonType : std::int64_t { cation = 0, anion = 1, undefined = 2 };

using platform::description;
using platform::rawValue;

/// cation, anion, undefined.
const std::vector<IonType>& ionTypeCasesList();

} // namespace customunits

template <> struct platform::EnumerationTraits<customunits::IonType> {
    using E = customunits::IonType;
    static constexpr std::string_view name = "IonType";
    static constexpr EnumerationCase<E> cases[]{
        {E::anion, "Anion"},
        {E::cation, "Cation"},
        {E::undefined, "Undefined"},
    };
};
