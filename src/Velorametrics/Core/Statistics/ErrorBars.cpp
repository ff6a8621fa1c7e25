/*
 * Turns values and their errors into bar ends by subtracting and adding each error; values 5 and 8
 * with the single error 1 give one row: 4, 6, none.
 */
#include "Velorametrics/Core/Statistics/ErrorBars.hpp"

#include <algorithm>

namespace velorametrics {

std::vector<std::vector<std::optional<double>>> errorBars(const std::vector<double>& values,
                                                          const std::vector<double>& errors) {
    const std::size_t count = std::min(values.size(), errors.size());
    std::vector<std::vector<std::optional<double>>> bars;
    bars.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        bars.push_back({values[i] - errors[i], values[i] + errors[i], std::nullopt});
    return bars;
}

} // namespace velorametrics
