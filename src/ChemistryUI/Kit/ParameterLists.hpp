#pragma once

// Reading and writing the first two entries of a parameter list (model parameters, thresholds)
// as two separate values, as the chemistry editors show them.

#include <vector>

namespace chemistryui {

/// Entry 0; 0 for an empty list.
inline double firstParameter(const std::vector<double>& list) { return list.empty() ? 0.0 : list.front(); }
/// Entry 0 becomes `value`; an empty list becomes [value].
inline void setFirstParameter(std::vector<double>& list, double value) {
    if (list.empty()) list.push_back(value);
    else list.front() = value;
}
/// Entry 1 becomes `value`: [] → [0, value], [a] → [a, value], the rest unchanged.
inline void setSecondParameter(std::vector<double>& list, double value) {
    if (list.empty()) list.push_back(0.0);
    if (list.size() == 1) list.push_back(value);
    else list[1] = value;
}

} // namespace chemistryui
