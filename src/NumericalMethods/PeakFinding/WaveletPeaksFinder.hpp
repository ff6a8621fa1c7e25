#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace numericalmethods {

/// Finds peaks by following ridge lines of the continuous wavelet transform
/// (Mexican hat) from the largest scale down to the smallest.
struct WaveletPeaksFinder {
    /// Smallest and largest accepted width (unit of x); the largest also sets the largest scale.
    std::array<double, 2> peakWidthRange{0, 0};
    std::int64_t numberOfScales = 2;
    std::int64_t maxNumberOfGaps = 0;
    std::int64_t minRidgeLength = 0;
    /// Half-width (unit of x) of the window of the local noise estimate.
    double noiseWindow = 0;
    double minS2N = 0;

    /// One ridge line during a search.
    struct ridge {
        std::vector<std::int64_t> ix;
        std::vector<std::int64_t> iy;
        std::vector<double> amplitude;
        double maxAmplitude = 0;
        std::array<double, 3> width{0, 0, 0};
        double noise = 0;
        double s2n = 0;
        double center = 0;
        std::int64_t numberOfGaps = 0;

        ridge(std::int64_t sample, std::int64_t scale) : ix{sample}, iy{scale} {}
    };

    /// The centre of every ridge that passes all tests; absent when none does.
    /// `y` holds the samples, `x` their abscissae, `dt` the positive sampling
    /// interval.
    std::optional<std::vector<double>> findPeaks(const std::vector<double>& x, const std::vector<float>& y,
                                                 double dt) const;

    /// The ridge search on a given transform: `coefficients[j]` are the real
    /// parts at scale j (smallest scale first, one per sample), `scales` and
    /// `periods` the scales and Fourier periods in the unit of x.
    std::optional<std::vector<double>> findPeaksInTransform(const std::vector<double>& x,
                                                            const std::vector<std::vector<double>>& coefficients,
                                                            const std::vector<double>& scales,
                                                            const std::vector<double>& periods, double dt) const;

    /// The value at 95 % of the sorted values, the index clamped to the last
    /// element; absent for no values.
    static std::optional<double> percentile95(std::vector<double> values);
};

} // namespace numericalmethods
