// Timing our code beside an anchor library in one process: the calls alternate in rounds, and
// each keeps its fastest round, so that a busy machine slows both alike and neither is measured
// on a quieter moment than the other.
#pragma once

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <functional>
#include <string>

#include <fmt/format.h>

namespace bench {

/// The fastest time of one call of each function, in seconds: `rounds` rounds, each timing
/// `repeats` calls of every function in turn.
template <std::size_t N>
std::array<double, N> sideBySide(const std::array<std::function<void()>, N>& calls, int repeats, int rounds = 31) {
    using Clock = std::chrono::steady_clock;
    std::array<double, N> best;
    best.fill(HUGE_VAL);
    for (int r = 0; r < rounds; ++r)
        for (std::size_t f = 0; f < N; ++f) {
            const auto start = Clock::now();
            for (int i = 0; i < repeats; ++i) calls[f]();
            best[f] = std::min(best[f], std::chrono::duration<double>(Clock::now() - start).count() / repeats);
        }
    return best;
}

/// Repeats of a call taking about `seconds` that make a timing of a few milliseconds.
inline int repeatsFor(double seconds) {
    return std::clamp(static_cast<int>(3e-3 / std::max(seconds, 1e-9)), 1, 100000);
}

/// The time of one call of each, with the repeats chosen from a first call of the slower one.
template <std::size_t N>
std::array<double, N> sideBySide(const std::array<std::function<void()>, N>& calls) {
    double slowest = 0;
    for (const auto& call : calls) {
        const auto start = std::chrono::steady_clock::now();
        call();
        slowest = std::max(slowest, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return sideBySide(calls, repeatsFor(slowest));
}

/// "ours 12.3 us, IsoSpec 15.0 us, ours/IsoSpec 0.82"
inline std::string ratioLabel(const char* anchor, double ours, double theirs) {
    return fmt::format("ours {:.1f} us, {} {:.1f} us, ours/{} {:.2f}", 1e6 * ours, anchor, 1e6 * theirs, anchor,
                       ours / theirs);
}

} // namespace bench
