/*
 * Finds the parity by splitting the permutation into cycles: a cycle of n elements equals n − 1
 * swaps, so one of even length flips the sign. The visited marks, shared across the calls, keep a
 * cycle from being counted twice.
 */
#include "SmilesDrawer/Geometry/Permutation.hpp"

#include "Platform/Foundation/Error.hpp"

namespace smilesdrawer {

namespace {

// Follows the cycle through `position`, marking it; returns the cycle's length.
std::size_t markCycle(const std::vector<std::int64_t>& permutation, std::vector<std::uint8_t>& visited,
                      std::size_t position) {
    if (visited[position]) return 0;
    visited[position] = 1;
    const std::int64_t next = permutation[position];
    if (next < 0 || static_cast<std::size_t>(next) >= permutation.size())
        platform::fatalError("permutationParity: entry out of range");
    return 1 + markCycle(permutation, visited, static_cast<std::size_t>(next));
}

} // namespace

int permutationParity(const std::vector<std::int64_t>& permutation) {
    std::vector<std::uint8_t> visited(permutation.size(), 0);
    std::size_t evenCycles = 0;
    for (std::size_t i = 0; i < permutation.size(); ++i) {
        if (visited[i]) continue;
        const std::size_t length = markCycle(permutation, visited, i);
        // Adds 1 for an even length, 0 for an odd one: {1, 0, 2} has cycles of 2 and 1, which
        // gives −1.
        evenCycles += 1 - length % 2;
    }
    return evenCycles % 2 == 1 ? -1 : 1;
}

} // namespace smilesdrawer
