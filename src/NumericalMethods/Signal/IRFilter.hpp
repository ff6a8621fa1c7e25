#pragma once

#include <vector>

namespace numericalmethods {

/// Causal direct-form filter with zero initial state:
///   d0·y(i) = sum_k b(k)·x(i−k) − sum_{k≥1} d(k)·y(i−k).
/// With d = [1] this is a plain feed-forward (FIR) filter. An empty b or d, or d[0] = 0, stops the
/// program as a violated precondition.
std::vector<float> IRFilter(const std::vector<float>& x, const std::vector<float>& b, const std::vector<float>& d);

} // namespace numericalmethods
