#pragma once

#include <cstdint>
#include <vector>

namespace smilesdrawer {

/// +1 for an even permutation of 0 … n−1, −1 for an odd one (+1 for none). An entry outside
/// 0 … n−1 is a programming error. Follows each cycle recursively, one call per element.
int permutationParity(const std::vector<std::int64_t>& permutation);

} // namespace smilesdrawer
