#pragma once

// Time windows: ordered sets of disjoint closed intervals [left, right] of ephemeris time kept
// in a double-precision cell of fixed size (two values per interval, so a cell of size n holds
// n / 2 intervals). Intervals that overlap or touch are merged on insertion. A cell that would
// need more room than its size signals SPICE(WINDOWEXCESS) and keeps what it held.
// Callers hold Spice::cspiceLock.

#include <vector>

namespace spice::toolkit {

class SpiceDoubleCell {
public:
    /// A cell with room for `size` values (size / 2 intervals).
    explicit SpiceDoubleCell(int size);

    /// The room in values.
    int size() const noexcept { return size_; }
    /// The number of values held (twice the number of intervals).
    int card() const noexcept { return static_cast<int>(values_.size()); }
    /// The endpoints, ascending: left0, right0, left1, right1, …
    const std::vector<double>& values() const noexcept { return values_; }
    /// Empties the cell.
    void clear() noexcept { values_.clear(); }

private:
    friend void wninsd_c(double left, double right, SpiceDoubleCell& window);
    friend void wnfltd_c(double smlint, SpiceDoubleCell& window);
    int size_;
    std::vector<double> values_;
};

/// The number of intervals of the window.
int wncard_c(const SpiceDoubleCell& window);
/// Interval n (from 0); SPICE(NOINTERVAL) when there is none.
void wnfetd_c(const SpiceDoubleCell& window, int n, double& left, double& right);
/// Removes every interval not longer than `smlint`.
void wnfltd_c(double smlint, SpiceDoubleCell& window);
/// Inserts [left, right], merging it with the intervals it overlaps or touches;
/// SPICE(BADENDPOINTS) when left > right, SPICE(WINDOWEXCESS) when the cell is full.
void wninsd_c(double left, double right, SpiceDoubleCell& window);

} // namespace spice::toolkit
