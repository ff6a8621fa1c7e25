#include "Spice/Toolkit/SPK/SpkSegments.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include <fmt/format.h>

#include "Spice/Toolkit/DAF/Daf.hpp"
#include "Spice/Toolkit/ErrorHandling.hpp"
#include "Spice/Toolkit/SPK/Chebyshev.hpp"

namespace spice::toolkit::spk {

namespace {

using daf::DafError;

struct Trailer {
    std::int64_t count;
    std::int64_t windowSize;
};

[[noreturn]] void corrupt(const Segment& s, const std::string& what) {
    throw DafError(fmt::format("The SPK segment '{}' (type {}) of '{}' is corrupt: {}.", s.name, s.type, s.file->source(), what));
}

std::int64_t integral(const Segment& s, double value, double low, double high, const char* what) {
    if (!std::isfinite(value) || value != std::floor(value) || value < low || value > high) corrupt(s, fmt::format("{} is {}", what, value));
    return static_cast<std::int64_t>(value);
}

// First index of a window of `size` nodes about et among `count` sorted epochs.
std::int64_t windowStart(const std::function<double(std::int64_t)>& epoch, std::int64_t count, std::int64_t size, double et) {
    // The last epoch at or before et (0 when et precedes them all).
    std::int64_t lo = 0, hi = count - 1;
    if (et <= epoch(0)) hi = 0;
    while (lo < hi) {
        const std::int64_t mid = (lo + hi + 1) / 2;
        if (epoch(mid) <= et) lo = mid;
        else hi = mid - 1;
    }
    std::int64_t first;
    if (size % 2 == 0) {
        first = lo - size / 2 + 1;
    } else {
        std::int64_t nearest = lo;
        if (lo + 1 < count && std::abs(epoch(lo + 1) - et) < std::abs(et - epoch(lo))) nearest = lo + 1;
        first = nearest - size / 2;
    }
    return std::clamp<std::int64_t>(first, 0, count - size);
}

// Lagrange polynomial through (x[i], y[i]) at t.
double lagrange(const double* x, const double* y, std::int64_t n, std::int64_t stride, double t) {
    double sum = 0;
    for (std::int64_t i = 0; i < n; ++i) {
        double w = 1;
        for (std::int64_t j = 0; j < n; ++j)
            if (j != i) w *= (t - x[j]) / (x[i] - x[j]);
        sum += w * y[i * stride];
    }
    return sum;
}

// Hermite polynomial matching values and derivatives at the nodes: value and derivative at t.
void hermite(const double* x, const double* f, const double* df, std::int64_t n, std::int64_t stride, double t,
             double& value, double& derivative) {
    const std::size_t m = static_cast<std::size_t>(2 * n);
    std::vector<double> z(m), q(m);
    for (std::size_t i = 0; i < m; ++i) {
        z[i] = x[i / 2];
        q[i] = f[static_cast<std::int64_t>(i / 2) * stride];
    }
    // Divided differences in place; q[k] becomes the k-th Newton coefficient.
    for (std::size_t order = 1; order < m; ++order)
        for (std::size_t i = m - 1; i >= order; --i) {
            if (order == 1 && i % 2 == 1) q[i] = df[static_cast<std::int64_t>(i / 2) * stride];
            else q[i] = (q[i] - q[i - 1]) / (z[i] - z[i - order]);
        }
    value = q[m - 1];
    derivative = 0;
    for (std::size_t k = m - 1; k-- > 0;) {
        derivative = derivative * (t - z[k]) + value;
        value = value * (t - z[k]) + q[k];
    }
}

// Types 8, 9, 12, 13: N states, optional epochs, directory, then (W − 1) and N, or for the
// equally spaced types (first epoch, step, W − 1, N).
void interpolateStates(const Segment& s, double et, State& state) {
    const auto& f = *s.file;
    const std::int64_t length = s.last - s.begin + 1;
    if (length < 4) corrupt(s, "it is shorter than its directory");
    const bool equal = s.type == 8 || s.type == 12;
    const auto tail = f.array(s.last - 1, s.last);
    const std::int64_t count = integral(s, tail[1], 1, 1e12, "the state count");
    const std::int64_t size = integral(s, tail[0], 0, 1e4, "the window size − 1") + 1;
    if (size > count) corrupt(s, "its window is larger than its states");
    const std::int64_t directory = (count - 1) / 100;
    const std::int64_t expected = equal ? 6 * count + 4 : 7 * count + directory + 2;
    if (expected != length) corrupt(s, fmt::format("{} words do not hold {} states", length, count));
    const auto states = f.array(s.begin, s.begin + 6 * count - 1);
    std::vector<double> epochStore;
    std::function<double(std::int64_t)> epoch;
    if (equal) {
        const auto head = f.array(s.last - 3, s.last - 2);
        const double first = head[0], step = head[1];
        if (!(step > 0) || !std::isfinite(first)) corrupt(s, "its step is not positive");
        epoch = [first, step](std::int64_t i) { return first + static_cast<double>(i) * step; };
    } else {
        const auto epochs = f.array(s.begin + 6 * count, s.begin + 7 * count - 1);
        epoch = [epochs](std::int64_t i) { return epochs[static_cast<std::size_t>(i)]; };
    }
    const std::int64_t first = windowStart(epoch, count, size, et);
    std::vector<double> x(static_cast<std::size_t>(size));
    for (std::int64_t i = 0; i < size; ++i) x[static_cast<std::size_t>(i)] = epoch(first + i);
    for (std::size_t i = 1; i < x.size(); ++i)
        if (!(x[i] > x[i - 1])) corrupt(s, "its epochs do not increase");
    const double* base = states.data() + 6 * first;
    if (s.type == 8 || s.type == 9) {
        for (int c = 0; c < 6; ++c) state[c] = lagrange(x.data(), base + c, size, 6, et);
    } else {
        for (int c = 0; c < 3; ++c) hermite(x.data(), base + c, base + c + 3, size, 6, et, state[c], state[c + 3]);
    }
}

} // namespace

bool evaluate(const Segment& segment, double et, State& state) {
    state = {};
    try {
        switch (segment.type) {
        case 2:
        case 3: {
            double values[3], rates[3];
            evaluateChebyshev(*segment.file, segment.begin, segment.last, 3, segment.type == 3, et, values, rates);
            state = {values[0], values[1], values[2], rates[0], rates[1], rates[2]};
            return true;
        }
        case 8:
        case 9:
        case 12:
        case 13:
            interpolateStates(segment, et, state);
            return true;
        default:
            detail::signal("SPICE(UNKNOWNSPKTYPE)",
                           fmt::format("The SPK segment '{}' of body {} in '{}' has type {}, which this reader does not read.",
                                       segment.name, segment.target, segment.file->source(), segment.type));
            return false;
        }
    } catch (const DafError& e) {
        detail::signal("SPICE(INVALIDSPKSEGMENT)", e.what());
        return false;
    }
}

} // namespace spice::toolkit::spk
