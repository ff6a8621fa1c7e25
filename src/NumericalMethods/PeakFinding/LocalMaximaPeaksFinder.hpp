#pragma once

#include <array>
#include <optional>
#include <vector>

namespace numericalmethods {

/// Finds peaks as local maxima of the signal correlated with a zero-mean
/// Gaussian matched filter of the expected peak width, keeping those above a
/// signal-to-noise threshold whose estimated width lies within a range.
struct LocalMaximaPeaksFinder {
    double minS2N = 0;
    /// Smallest and largest accepted width, in the unit of x.
    std::array<double, 2> peakWidthRange{0, 0};
    /// Expected full width at half maximum of a peak, in the unit of x.
    double peakWidth = 0;

    /// The x of every accepted peak in ascending order; absent when there is
    /// none. `y` holds the samples (x at least as long), `rmsNoise` the noise
    /// in the unit of y, `dt` the positive sampling interval.
    std::optional<std::vector<double>> findPeaks(const std::vector<double>& x, const std::vector<float>& y,
                                                 float rmsNoise, double dt) const;
};

} // namespace numericalmethods
