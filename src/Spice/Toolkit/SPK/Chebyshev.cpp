#include "Spice/Toolkit/SPK/Chebyshev.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include <fmt/format.h>

#include "Spice/Toolkit/DAF/Daf.hpp"

namespace spice::toolkit::spk {

void evaluateChebyshev(const daf::DafFile& file, std::int64_t begin, std::int64_t end, int components, bool withRates,
                       double et, double* values, double* rates, std::string_view segment) {
    // Made only on failure: lookups run millions of times.
    const auto array = [&] {
        return segment.empty() ? fmt::format("The Chebyshev array at {} to {} of '{}'", begin, end, file.source())
                               : fmt::format("The Chebyshev segment '{}' at {} to {} of '{}'", segment, begin, end, file.source());
    };
    const auto fail = [&](std::string_view what) { throw daf::DafError(fmt::format("{} is corrupt: {}.", array(), what)); };
    if (end - begin + 1 < 4) fail("it is shorter than its directory");
    if (!std::isfinite(et)) fail("the time is not finite");
    const auto dir = file.array(end - 3, end);
    const double init = dir[0], intlen = dir[1], rsize = dir[2], n = dir[3];
    const int seriesCount = withRates ? 2 * components : components;
    if (!std::isfinite(init) || !(intlen > 0) || !std::isfinite(intlen) || !(rsize >= 2 + seriesCount) || !(n >= 1) ||
        rsize != std::floor(rsize) || n != std::floor(n) || rsize > 1e9 || n > 1e12)
        fail("its directory is invalid");
    const auto recordSize = static_cast<std::int64_t>(rsize);
    const auto count = static_cast<std::int64_t>(n);
    if ((recordSize - 2) % seriesCount != 0) fail("its record size does not fit its components");
    // Divided, not multiplied: the product of a damaged count and size need not fit.
    if (count > (end - begin + 1 - 4) / recordSize) fail("its records exceed the array");
    const auto coefficientCount = static_cast<std::size_t>((recordSize - 2) / seriesCount);
    double position = std::floor((et - init) / intlen);
    auto index = static_cast<std::int64_t>(std::clamp(position, 0.0, static_cast<double>(count - 1)));
    const auto record = file.array(begin + index * recordSize, begin + index * recordSize + recordSize - 1);
    const double mid = record[0], radius = record[1];
    if (!(radius > 0) || !std::isfinite(radius) || !std::isfinite(mid)) fail("a record's interval is invalid");
    // Record k covers INIT + k·INTLEN to INIT + (k + 1)·INTLEN: its midpoint and radius follow from
    // the directory, and every writer's records give them to the rounding of that sum. Another
    // interval (a doubled radius) would scale the series' argument and give a wrong state.
    const double expectedMid = init + (static_cast<double>(index) + 0.5) * intlen;
    const double tolerance = 1e-9 * intlen + 4 * std::numeric_limits<double>::epsilon() * (std::fabs(init) + std::fabs(expectedMid));
    if (!(std::fabs(mid - expectedMid) <= tolerance) || !(std::fabs(radius - intlen / 2) <= tolerance))
        fail(fmt::format("record {} has the midpoint {} and radius {}, where its directory (INIT {}, INTLEN {}) gives {} and {}",
                         index + 1, mid, radius, init, intlen, expectedMid, intlen / 2));
    const double x = (et - mid) / radius;
    // The series hold only on their record's interval; beyond it they diverge fast, so a time
    // outside every record (a damaged segment or directory) is an error, not an extrapolation.
    // The slack covers the rounding of et − mid at the record ends.
    const double slack = 1e-12 + 8 * std::numeric_limits<double>::epsilon() * (std::fabs(et) + std::fabs(mid)) / radius;
    if (!(std::fabs(x) <= 1 + slack))
        throw daf::DafError(fmt::format("{} does not cover the time {:.6f}: it lies at {} of its record's "
                                        "half-interval about {:.6f}, outside [-1, 1].",
                                        array(), et, x, mid));
    // T_k(x) and T_k'(x) by their recurrences.
    double tPrev = 1, t = x, dPrev = 0, d = 1;
    // Reused per thread: lookups run millions of times and allocate nothing once warm.
    thread_local std::vector<double> tk, dk;
    tk.resize(coefficientCount);
    dk.resize(coefficientCount);
    for (std::size_t k = 0; k < coefficientCount; ++k) {
        if (k == 0) {
            tk[0] = 1;
            dk[0] = 0;
        } else if (k == 1) {
            tk[1] = x;
            dk[1] = 1;
        } else {
            const double tNext = 2 * x * t - tPrev;
            const double dNext = 2 * t + 2 * x * d - dPrev;
            tPrev = t;
            t = tNext;
            dPrev = d;
            d = dNext;
            tk[k] = t;
            dk[k] = d;
        }
    }
    for (int c = 0; c < components; ++c) {
        const double* a = record.data() + 2 + static_cast<std::size_t>(c) * coefficientCount;
        double v = 0, dv = 0;
        for (std::size_t k = 0; k < coefficientCount; ++k) {
            v += a[k] * tk[k];
            dv += a[k] * dk[k];
        }
        values[c] = v;
        if (withRates) {
            const double* b = record.data() + 2 + static_cast<std::size_t>(components + c) * coefficientCount;
            double r = 0;
            for (std::size_t k = 0; k < coefficientCount; ++k) r += b[k] * tk[k];
            rates[c] = r;
        } else {
            rates[c] = dv / radius;
        }
    }
}

} // namespace spice::toolkit::spk
