/*
 * Thins a curve for display and repeats the same thinning on further y arrays. The constructor
 * turns lengths and counts into a stride (`pointsPerInterval`) and a number of intervals
 * (`nCulled`); `simplify` records the method and runs its routine, which leaves 1-based `keys` or
 * relies on the stride alone. `apply` reads that state back, so a thinning has to come first, and
 * a later one replaces what `apply` repeats.
 */
#include "NumericalMethods/Signal/SimplifyPolyline.hpp"

#include <algorithm>
#include <cmath>

#include "Platform/Foundation/Logger.hpp"
#include "Platform/Foundation/UserDefaults.hpp"

namespace numericalmethods {

namespace {

const platform::Logger& logger() {
    static const platform::Logger instance("NumericalMethods", "SimplifyPolylines");
    return instance;
}

// Takes elements 0, stride, 2·stride and so on, at most `count` of them, ending early where v
// does: count 3 and stride 4 pick 0, 4 and 8 from ten elements, but 0 and 4 from six.
template <typename T>
std::vector<T> stridedCopy(const std::vector<T>& v, std::int64_t count, std::int64_t stride) {
    std::vector<T> out;
    if (count <= 0 || stride <= 0)
        return out;
    out.reserve(static_cast<std::size_t>(count));
    for (std::int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<std::size_t>(i * stride);
        if (index >= v.size())
            break;
        out.push_back(v[index]);
    }
    return out;
}

} // namespace

std::optional<SimplifyPolyline::Method> SimplifyPolyline::storedMethod(const platform::UserDefaults& defaults) {
    const auto value = defaults.object(userDefaultsKey);
    if (!value || !value->isInteger())
        return std::nullopt;
    return platform::enumFromRawValue<Method>(value->asInteger());
}

void SimplifyPolyline::storeMethod(platform::UserDefaults& defaults, Method method) {
    defaults.set(userDefaultsKey, platform::PlistValue(static_cast<std::int64_t>(method)));
}

SimplifyPolyline::SimplifyPolyline(double xLength_, double xShowLength_, float yLength_, std::int64_t nPoints_,
                                   std::int64_t nShow_)
    : xLength(xLength_), xShowLength(xShowLength_), yLength(yLength_), nPoints(nPoints_), nShow(nShow_) {
    double intervals = static_cast<double>(std::min(nPoints, nShow));
    // When only a part is shown, the whole curve needs proportionally more intervals: length 10,
    // shown 2 and nShow 500 give 2500.
    if (xShowLength != 0 && xShowLength != xLength)
        intervals = std::round(xLength / xShowLength * static_cast<double>(nShow));
    // No intervals (an empty curve or display) would divide by zero: keep every sample instead.
    const auto count = intervals >= 1 && std::isfinite(intervals) ? static_cast<std::int64_t>(intervals) : 1;
    // Rounding down errs towards too many points: 1000 samples in 300 intervals give a stride of 3
    // and 333 kept. More intervals than samples would give 0, by which the next line divides,
    // hence the floor of 1.
    pointsPerInterval = std::max<std::int64_t>(nPoints / count, 1);
    nCulled = nPoints / pointsPerInterval;
    scale = static_cast<float>(xShowLength != 0 ? xShowLength : xLength) / yLength;
}

SimplifyPolyline::Curve SimplifyPolyline::simplify(Method method_, const std::vector<double>& x,
                                                   const std::vector<float>& y) {
    method = method_;
    switch (method) {
    case Method::radialDistance:
        // The x width of one shown point: a length of 10 over 500 points gives 0.02.
        tolerance = static_cast<float>(xShowLength != 0 ? xShowLength : xLength) / static_cast<float>(nShow);
        return radialDistance(x, y, tolerance);
    case Method::nthPoint: return nthPoint(x, y);
    case Method::maxInWindow: return maxInWindow(x, y);
    case Method::absoluteMaxInWindow: return absoluteMaxInWindow(x, y);
    default: return {x, y};
    }
}

std::future<SimplifyPolyline::Curve> SimplifyPolyline::simplifyAsync(Method method_, std::vector<double> x,
                                                                     std::vector<float> y) {
    // The task owns its arrays but reaches this object through a bare pointer, so the object must
    // outlive it. A future from std::async waits in its destructor, so dropping it blocks the
    // caller.
    return std::async(std::launch::async, [this, method_, x = std::move(x), y = std::move(y)] {
        return simplify(method_, x, y);
    });
}

// Measures each sample from the last one kept and drops it while it lies nearer than tol. With tol
// 1, y all 0 and x = 0, 0.4, 0.9, 1.5, 2, the samples at 0, 1.5 and 2 stay and the keys are 1, 4,
// 5.
SimplifyPolyline::Curve SimplifyPolyline::radialDistance(const std::vector<double>& x, const std::vector<float>& y,
                                                         float tol) {
    const std::size_t n = x.size();
    if (n < 3 || y.size() < 3 || !(tol > 0))
        return {x, y};
    // A y array shorter than x cannot be followed beyond its end.
    const std::size_t count = std::min(n, y.size());
    keys.clear();
    keys.reserve(static_cast<std::size_t>(2 * std::max<std::int64_t>(nCulled, 0)));
    std::vector<double> xs{x[0]};
    std::vector<float> ys{y[0]};
    keys.push_back(1);
    double refX = x[0];
    float refY = y[0];
    const float tol2 = tol * tol;
    for (std::size_t k = 1; k + 1 < count; ++k) {
        const auto dx = static_cast<float>(refX - x[k]);
        const float dy = refY - y[k];
        // Comparing squares spares a root. A NaN distance fails the test, so that sample is kept.
        if (dx * dx + dy * dy < tol2)
            continue;
        xs.push_back(x[k]);
        ys.push_back(y[k]);
        keys.push_back(k + 1);
        refX = x[k];
        refY = y[k];
    }
    // The end point is kept whatever its distance, so the thinned curve still reaches its end.
    xs.push_back(x[count - 1]);
    ys.push_back(y[count - 1]);
    keys.push_back(count);
    canApply = true;
    return {std::move(xs), std::move(ys)};
}

std::vector<double> SimplifyPolyline::strided(const std::vector<double>& v) const {
    return stridedCopy(v, nCulled, pointsPerInterval);
}

std::vector<float> SimplifyPolyline::strided(const std::vector<float>& v) const {
    return stridedCopy(v, nCulled, pointsPerInterval);
}

// Writes no keys: `apply` repeats this method from the stride and count that the constructor set.
SimplifyPolyline::Curve SimplifyPolyline::nthPoint(const std::vector<double>& x, const std::vector<float>& y) {
    canApply = true;
    return {strided(x), strided(y)};
}

// Keeps the largest y of each window, paired with the x at the window's start. With s = 3, nCulled
// = 2 and y = 1, 5, 2, 4, 0, −7, 6 the keys are 2 and 7; by magnitude they are 2 and 6, and the
// second value stays −7.
SimplifyPolyline::Curve SimplifyPolyline::windowMaxima(const std::vector<double>& x, const std::vector<float>& y,
                                                       bool magnitude) {
    const std::int64_t s = pointsPerInterval;
    if (s == 1) {
        // One sample per interval: every sample is kept, and the keys say so, so that `apply`
        // reproduces the same arrays.
        std::vector<float> ys = y;
        if (!magnitude && ys.size() > x.size())
            ys.resize(x.size());
        keys.resize(ys.size());
        for (std::size_t i = 0; i < keys.size(); ++i)
            keys[i] = i + 1;
        canApply = true;
        return {x, std::move(ys)};
    }
    keys.clear();
    const auto len = static_cast<std::int64_t>(y.size());
    // Windows that start past the end of y do not exist.
    const std::int64_t c = std::min<std::int64_t>(nCulled, (len + s - 1) / s);
    keys.reserve(static_cast<std::size_t>(std::max<std::int64_t>(c, 0)));
    for (std::int64_t w = 0; w < c; ++w) {
        const std::int64_t start = w * s;
        // The last window runs to the end of y and so takes in the samples left over by the
        // division in the constructor.
        const std::int64_t end = w == c - 1 ? len : std::min(start + s, len);
        std::int64_t best = start;
        float bestValue = magnitude ? std::fabs(y[static_cast<std::size_t>(start)]) : y[static_cast<std::size_t>(start)];
        for (std::int64_t i = start + 1; i < end; ++i) {
            const float v = magnitude ? std::fabs(y[static_cast<std::size_t>(i)]) : y[static_cast<std::size_t>(i)];
            // The strict comparison keeps the earliest of equal values. A NaN never displaces the
            // best, but one at the window's start stays.
            if (v > bestValue) {
                best = i;
                bestValue = v;
            }
        }
        keys.push_back(static_cast<std::uint64_t>(best + 1));
    }
    canApply = true;
    std::vector<double> xs = stridedCopy(x, c, s);
    std::vector<float> ys;
    ys.reserve(keys.size());
    for (auto key : keys)
        ys.push_back(y[key - 1]);
    return {std::move(xs), std::move(ys)};
}

SimplifyPolyline::Curve SimplifyPolyline::maxInWindow(const std::vector<double>& x, const std::vector<float>& y) {
    return windowMaxima(x, y, false);
}

SimplifyPolyline::Curve SimplifyPolyline::absoluteMaxInWindow(const std::vector<double>& x,
                                                              const std::vector<float>& y) {
    return windowMaxima(x, y, true);
}

std::vector<float> SimplifyPolyline::apply(const std::vector<float>& y) const {
    if (!canApply) {
        logger().error("You need to simplify the polyline first!");
        return y;
    }
    switch (method) {
    case Method::radialDistance:
    case Method::maxInWindow:
    case Method::absoluteMaxInWindow: {
        std::vector<float> out;
        out.reserve(keys.size());
        for (auto key : keys) {
            // One key out of range gives up the whole result, so the caller gets y unthinned
            // rather than cut short.
            if (key == 0 || key > y.size()) {
                logger().error("The array is shorter than the simplified polyline ({} < {})", y.size(), key);
                return y;
            }
            out.push_back(y[key - 1]);
        }
        return out;
    }
    case Method::nthPoint: return strided(y);
    default: return y;
    }
}

} // namespace numericalmethods
