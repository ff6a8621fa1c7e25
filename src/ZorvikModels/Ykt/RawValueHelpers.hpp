#pragma once

// Helpers of the constructors from the second service's raw values.

#include <cstdint>
#include <optional>
#include <vector>

namespace zorvikmodels::detail {

/// The present entries, in their order.
template <typename T> std::vector<T> compacted(const std::vector<std::optional<T>>& values) {
    std::vector<T> result;
    for (const auto& value : values)
        if (value) result.push_back(*value);
    return result;
}

/// True exactly when the code is present and 1.
inline bool isCodeOne(const std::optional<std::int64_t>& code) { return code && *code == 1; }

} // namespace zorvikmodels::detail
