#pragma once

// The SQLite column form of a small enumeration: declared "INTEGER", the raw value written, and
// a lenient read in which an integer that is no raw value gives the enumeration's fallback case.

#include <cstdint>
#include <string_view>

#include "Platform/Coding/Enumeration.hpp"

namespace chemistry {

template <platform::RawValueEnumeration E, E fallback> struct IntegerColumn {
    static constexpr std::string_view declaredType = "INTEGER";
    static std::int64_t value(E e) noexcept { return static_cast<std::int64_t>(platform::rawValue(e)); }
    /// Never fails: an unknown integer reads as the fallback case.
    static E read(std::int64_t stored) noexcept { return platform::enumFromRawValue<E>(stored).value_or(fallback); }
};

} // namespace chemistry
