/*
 * Keeps a window as one flat vector of endpoints, left ends at even indices and right ends at odd
 * ones, ascending and disjoint. Insertion is the step here that adds values, and it merges
 * whatever it meets; filtering drops whole pairs, so the order that reading by index relies on
 * survives both. Reading, filtering and inserting do nothing once return_c() is true, which leaves
 * outputs and window as they were.
 */
#include "Spice/Toolkit/Geometry/Windows.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "Spice/Toolkit/ErrorHandling.hpp"

namespace spice::toolkit {

SpiceDoubleCell::SpiceDoubleCell(int size) : size_(std::max(0, size)) {
    values_.reserve(static_cast<std::size_t>(size_));
}

int wncard_c(const SpiceDoubleCell& window) { return window.card() / 2; }

void wnfetd_c(const SpiceDoubleCell& window, int n, double& left, double& right) {
    if (return_c()) return;
    if (n < 0 || n >= wncard_c(window)) {
        detail::signal("SPICE(NOINTERVAL)", fmt::format("The window has {} intervals; interval {} was asked for.", wncard_c(window), n));
        return;
    }
    left = window.values()[static_cast<std::size_t>(2 * n)];
    right = window.values()[static_cast<std::size_t>(2 * n + 1)];
}

// The comparison is strict: with smlint 0 the single point [5, 5] goes and [5, 6] stays.
void wnfltd_c(double smlint, SpiceDoubleCell& window) {
    if (return_c()) return;
    std::vector<double> kept;
    kept.reserve(window.values_.size());
    for (std::size_t i = 0; i + 1 < window.values_.size(); i += 2)
        if (window.values_[i + 1] - window.values_[i] > smlint) kept.insert(kept.end(), {window.values_[i], window.values_[i + 1]});
    window.values_ = std::move(kept);
}

void wninsd_c(double left, double right, SpiceDoubleCell& window) {
    if (return_c()) return;
    // Written negated so that a NaN endpoint is refused too; it would break the ordering.
    if (!(left <= right)) {
        detail::signal("SPICE(BADENDPOINTS)", fmt::format("The left endpoint {} is not at or before the right endpoint {}.", left, right));
        return;
    }
    auto& v = window.values_;
    // First interval whose right end reaches `left`, and the first whose left end lies beyond `right`.
    std::size_t first = 0;
    while (first < v.size() && v[first + 1] < left) first += 2;
    // The pairs in [first, last) are those to merge. Inserting [3, 6] into 1, 3, 5, 7, 10, 12
    // gives first = 0 and last = 4, and the result 1, 7, 10, 12.
    std::size_t last = first;
    while (last < v.size() && v[last] <= right) last += 2;
    if (first == last) {
        // Room matters only here, since a merge never adds a pair.
        if (static_cast<int>(v.size()) + 2 > window.size_) {
            detail::signal("SPICE(WINDOWEXCESS)",
                           fmt::format("The window has room for {} intervals; inserting [{}, {}] would need one more.",
                                       window.size_ / 2, left, right));
            return;
        }
        v.insert(v.begin() + static_cast<std::ptrdiff_t>(first), {left, right});
        return;
    }
    const double newLeft = std::min(left, v[first]), newRight = std::max(right, v[last - 1]);
    v.erase(v.begin() + static_cast<std::ptrdiff_t>(first), v.begin() + static_cast<std::ptrdiff_t>(last));
    v.insert(v.begin() + static_cast<std::ptrdiff_t>(first), {newLeft, newRight});
}

} // namespace spice::toolkit
