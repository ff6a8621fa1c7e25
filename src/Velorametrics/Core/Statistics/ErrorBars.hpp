#pragma once

// The error bars of a scatter series as the plot draws them: one line through every bar, broken
// after each one.

#include <optional>
#include <vector>

namespace velorametrics {

/// For each pair (v, e) of the two lists side by side, up to the end of the shorter one, the
/// entries v − e, v + e and none (the break before the next bar).
std::vector<std::vector<std::optional<double>>> errorBars(const std::vector<double>& values,
                                                          const std::vector<double>& errors);

} // namespace velorametrics
