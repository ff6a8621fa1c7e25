#include "Spice/Toolkit/SPK/SpkSegments.hpp"

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include <fmt/format.h>

#include "Spice/Toolkit/DAF/Daf.hpp"
#include "Spice/Toolkit/ErrorHandling.hpp"
#include "Spice/Toolkit/Geometry/Orbits.hpp"
#include "Spice/Toolkit/SPK/Chebyshev.hpp"

namespace spice::toolkit::spk {

namespace {

using daf::DafError;

constexpr double maximumDistance = 1e12; // km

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
// Epoch i of a segment: equally spaced, or listed.
struct Epochs {
    bool equal;
    double first, step;
    std::span<const double> listed;
    double operator()(std::int64_t i) const { return equal ? first + static_cast<double>(i) * step : listed[static_cast<std::size_t>(i)]; }
};

std::int64_t windowStart(const Epochs& epoch, std::int64_t count, std::int64_t size, double et) {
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
    thread_local std::vector<double> z, q;
    z.resize(m);
    q.resize(m);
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
    Epochs epoch{equal, 0, 0, {}};
    if (equal) {
        const auto head = f.array(s.last - 3, s.last - 2);
        epoch.first = head[0];
        epoch.step = head[1];
        if (!(epoch.step > 0) || !std::isfinite(epoch.first) || !std::isfinite(epoch.step)) corrupt(s, "its step is not positive");
    } else {
        epoch.listed = f.array(s.begin + 6 * count, s.begin + 7 * count - 1);
    }
    const std::int64_t first = windowStart(epoch, count, size, et);
    thread_local std::vector<double> x;
    x.resize(static_cast<std::size_t>(size));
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

// Two-body propagation of a state by dt seconds about a centre of GM mu.
State propagate(const Segment& s, const double* state, double mu, double dt) {
    const State start{state[0], state[1], state[2], state[3], state[4], state[5]};
    const auto elements = oscelt_c(start, 0.0, mu);
    const auto result = conics_c(elements, dt);
    if (failed_c()) corrupt(s, "a state lies on no conic");
    return result;
}

// Type 5: states at unequal epochs, each propagated as a two-body orbit; between two epochs the
// two propagations are blended with weights that fall smoothly from one to zero.
void discreteStates(const Segment& s, double et, State& state) {
    const auto& f = *s.file;
    const std::int64_t length = s.last - s.begin + 1;
    if (length < 2) corrupt(s, "it is shorter than its directory");
    const auto tail = f.array(s.last - 1, s.last);
    const double mu = tail[0];
    const std::int64_t count = integral(s, tail[1], 1, 1e12, "the state count");
    if (!(mu > 0) || !std::isfinite(mu)) corrupt(s, "its GM is not positive");
    if (7 * count + (count - 1) / 100 + 2 != length) corrupt(s, fmt::format("{} words do not hold {} states", length, count));
    const auto states = f.array(s.begin, s.begin + 6 * count - 1);
    const auto epochs = f.array(s.begin + 6 * count, s.begin + 7 * count - 1);
    const auto at = [&](std::int64_t i) { return states.data() + 6 * i; };
    const std::int64_t i = static_cast<std::int64_t>(std::upper_bound(epochs.begin(), epochs.end(), et) - epochs.begin()) - 1;
    if (i < 0 || i >= count - 1) {
        const std::int64_t k = i < 0 ? 0 : count - 1;
        state = propagate(s, at(k), mu, et - epochs[static_cast<std::size_t>(k)]);
        return;
    }
    const double t1 = epochs[static_cast<std::size_t>(i)], t2 = epochs[static_cast<std::size_t>(i + 1)];
    if (!(t2 > t1)) corrupt(s, "its epochs do not increase");
    const State s1 = propagate(s, at(i), mu, et - t1), s2 = propagate(s, at(i + 1), mu, et - t2);
    const double arg = 3.141592653589793 * (et - t1) / (t2 - t1);
    const double w = 0.5 + 0.5 * std::cos(arg);
    const double dw = -0.5 * 3.141592653589793 * std::sin(arg) / (t2 - t1);
    for (int c = 0; c < 3; ++c) {
        state[c] = w * s1[c] + (1 - w) * s2[c];
        state[c + 3] = w * s1[c + 3] + (1 - w) * s2[c + 3] + dw * (s1[c] - s2[c]);
    }
}

// Types 1 and 21: modified difference arrays. Each record holds a reference epoch TL, the step
// sizes G, a reference position and velocity (interleaved per component), a difference table
// DT (maxDim per component), KQMAX1 and the per-component orders KQ; the records are followed
// by their final epochs, a directory of every hundredth final epoch, (type 21: maxDim) and the
// count.
void differenceLines(const Segment& s, double et, State& state) {
    const auto& f = *s.file;
    const std::int64_t length = s.last - s.begin + 1;
    if (length < 2) corrupt(s, "it is shorter than its directory");
    std::int64_t maxDim = 15, count;
    if (s.type == 1) {
        count = integral(s, f.array(s.last, s.last)[0], 1, 1e12, "the record count");
    } else {
        const auto tail = f.array(s.last - 1, s.last);
        maxDim = integral(s, tail[0], 1, 1000, "the maximum difference-table size");
        count = integral(s, tail[1], 1, 1e12, "the record count");
    }
    const std::int64_t recordSize = 4 * maxDim + 11;
    // The directory holds every hundredth final epoch, the last one included: count / 100
    // entries (the directories of the state types stop short of their last epoch).
    if (count * (recordSize + 1) + count / 100 + (s.type == 1 ? 1 : 2) != length)
        corrupt(s, fmt::format("{} words do not hold {} records", length, count));
    const auto epochs = f.array(s.begin + count * recordSize, s.begin + count * recordSize + count - 1);
    // Record k holds from the final epoch of record k − 1 to its own; past the last one the
    // differences extrapolate without bound, whatever span the descriptor claims.
    const std::int64_t k = static_cast<std::int64_t>(std::lower_bound(epochs.begin(), epochs.end(), et) - epochs.begin());
    if (k >= count)
        corrupt(s, fmt::format("its {} records end at ET {:.6f}, their last final epoch, before ET {:.6f}, which its "
                               "descriptor covers up to {:.6f}",
                               count, epochs.back(), et, s.end));
    const auto r = f.array(s.begin + k * recordSize, s.begin + (k + 1) * recordSize - 1);
    const std::size_t m = static_cast<std::size_t>(maxDim);
    const double tl = r[0];
    const auto g = [&](std::int64_t j) { return r[static_cast<std::size_t>(j)]; }; // G(j), j from 1
    const auto refpos = [&](int i) { return r[m + 1 + 2 * static_cast<std::size_t>(i)]; };
    const auto refvel = [&](int i) { return r[m + 2 + 2 * static_cast<std::size_t>(i)]; };
    const auto dt = [&](std::int64_t j, int i) { return r[m + 7 + static_cast<std::size_t>(i) * m + static_cast<std::size_t>(j - 1)]; };
    const std::int64_t kqmax1 = integral(s, r[4 * m + 7], 2, static_cast<double>(maxDim + 1), "KQMAX1");
    std::int64_t kq[3];
    for (int i = 0; i < 3; ++i) kq[i] = integral(s, r[4 * m + 8 + static_cast<std::size_t>(i)], 0, static_cast<double>(kqmax1 - 1), "KQ");
    if (!std::isfinite(tl)) corrupt(s, fmt::format("the reference epoch of record {} is not finite", k + 1));
    // G(j) is the time from the reference epoch back to the j-th integration step before it: one
    // sign (the direction of the integration), a size that does not shrink, and the first step
    // apart from the epoch at its resolution.
    for (std::int64_t j = 1; j <= kqmax1 - 2; ++j) {
        const double step = g(j), previous = j == 1 ? 0.0 : g(j - 1);
        if (step == 0 || !std::isfinite(step)) corrupt(s, "a step size is zero");
        if (std::signbit(step) != std::signbit(g(1)) || std::fabs(step) < std::fabs(previous))
            corrupt(s, fmt::format("the step size G({}) = {} of record {} has the wrong sign or size after G({}) = {}", j,
                                   step, k + 1, j - 1, previous));
        if (j == 1 && tl - step == tl)
            corrupt(s, fmt::format("the step size G({}) = {} of record {} is below the resolution of its epoch", j, step, k + 1));
    }
    // The reference epoch is an integration step of the segment's own span, give or take the
    // steps of its table.
    const double reach = kqmax1 > 2 ? std::fabs(g(kqmax1 - 2)) : 0.0;
    if (!(tl >= s.start - reach && tl <= s.end + reach))
        corrupt(s, fmt::format("the reference epoch {} of record {} lies outside the segment's span", tl, k + 1));
    // 1-based work arrays as the difference-line formulas are written.
    std::vector<double> fc(static_cast<std::size_t>(kqmax1 + 1), 0.0), wc(static_cast<std::size_t>(kqmax1 + 1), 0.0),
        w(static_cast<std::size_t>(kqmax1 + 2), 0.0);
    const double delta = et - tl;
    double tp = delta;
    const std::int64_t mq2 = kqmax1 - 2;
    std::int64_t ks = kqmax1 - 1;
    fc[1] = 1;
    for (std::int64_t j = 1; j <= mq2; ++j) {
        fc[static_cast<std::size_t>(j + 1)] = tp / g(j);
        wc[static_cast<std::size_t>(j)] = delta / g(j);
        tp = delta + g(j);
    }
    for (std::int64_t j = 1; j <= kqmax1; ++j) w[static_cast<std::size_t>(j)] = 1.0 / static_cast<double>(j);
    std::int64_t jx = 0, ks1 = ks - 1;
    const auto wAt = [&](std::int64_t i) -> double& { return w[static_cast<std::size_t>(i)]; };
    while (ks >= 2) {
        ++jx;
        for (std::int64_t j = 1; j <= jx; ++j)
            wAt(j + ks) = fc[static_cast<std::size_t>(j + 1)] * wAt(j + ks1) - wc[static_cast<std::size_t>(j)] * wAt(j + ks);
        ks = ks1;
        --ks1;
    }
    for (int i = 0; i < 3; ++i) {
        double sum = 0;
        for (std::int64_t j = kq[i]; j >= 1; --j) sum += dt(j, i) * wAt(j + ks);
        state[i] = refpos(i) + delta * (refvel(i) + delta * sum);
    }
    for (std::int64_t j = 1; j <= jx; ++j)
        wAt(j + ks) = fc[static_cast<std::size_t>(j + 1)] * wAt(j + ks1) - wc[static_cast<std::size_t>(j)] * wAt(j + ks);
    --ks;
    for (int i = 0; i < 3; ++i) {
        double sum = 0;
        for (std::int64_t j = kq[i]; j >= 1; --j) sum += dt(j, i) * wAt(j + ks);
        state[i + 3] = refvel(i) + delta * sum;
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
            evaluateChebyshev(*segment.file, segment.begin, segment.last, 3, segment.type == 3, et, values, rates, segment.name);
            state = {values[0], values[1], values[2], rates[0], rates[1], rates[2]};
            break;
        }
        case 1:
        case 21:
            differenceLines(segment, et, state);
            break;
        case 5:
            discreteStates(segment, et, state);
            break;
        case 8:
        case 9:
        case 12:
        case 13:
            interpolateStates(segment, et, state);
            break;
        default:
            detail::signal("SPICE(UNKNOWNSPKTYPE)",
                           fmt::format("The SPK segment '{}' of body {} in '{}' has type {}, which this reader does not read.",
                                       segment.name, segment.target, segment.file->source(), segment.type));
            return false;
        }
        // A damaged coefficient or step gives no state; none is passed on as one. Nor is one that
        // no body can have: farther from its centre than any body of the solar system lies from
        // the Sun (the Oort cloud's 1e12 km), or moving faster than light.
        if (!std::all_of(state.begin(), state.end(), [](double v) { return std::isfinite(v); })) {
            state = {};
            corrupt(segment, fmt::format("its state at ET {:.6f} is not finite", et));
        }
        const double distance = std::hypot(state[0], state[1], state[2]), speed = std::hypot(state[3], state[4], state[5]);
        if (distance > maximumDistance || speed > clight_c()) {
            state = {};
            corrupt(segment, fmt::format("its state at ET {:.6f} lies {:.6g} km from its centre at {:.6g} km/s, beyond the "
                                         "reach of any body (farther than {:g} km or faster than light)",
                                         et, distance, speed, maximumDistance));
        }
        return true;
    } catch (const DafError& e) {
        detail::signal("SPICE(INVALIDSPKSEGMENT)", e.what());
        return false;
    }
}

} // namespace spice::toolkit::spk
