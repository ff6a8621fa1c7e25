/*
 * Peaks are located on a filtered copy of the signal but measured on the raw one. `findPeaks`
 * correlates `y` with a zero-sum Gaussian, keeps the samples whose response reaches the threshold,
 * and picks local maxima among these. Each candidate is mapped back to its sample, where raw area
 * and height give a width estimate. Height and width must both pass before the matching `x` is
 * returned.
 */
#include "NumericalMethods/PeakFinding/LocalMaximaPeaksFinder.hpp"

#include <cmath>
#include <cstdint>

#include "NumericalMethods/Signal/FFT.hpp"
#include "NumericalMethods/SpecialFunctions/SpecialFunctions.hpp"
#include "NumericalMethods/Signal/VectorOperations.hpp"
#include "Platform/Foundation/Error.hpp"

namespace numericalmethods {

std::optional<std::vector<double>> LocalMaximaPeaksFinder::findPeaks(const std::vector<double>& x,
                                                                     const std::vector<float>& y, float rmsNoise,
                                                                     double dt) const {
    // The negated comparisons also refuse NaN, which a plain `dt <= 0` would let through. A longer
    // `x` is accepted because it is read only at indices of `y`.
    if (!(dt > 0) || !std::isfinite(dt) || !(peakWidth >= 0) || x.size() < y.size()) {
        platform::fatalError("NumericalMethods/LocalMaximaPeaksFinder: needs dt > 0, peakWidth ≥ 0 and x as long as y");
    }
    const auto n = static_cast<std::int64_t>(y.size());
    const auto w = static_cast<float>(std::round(peakWidth / dt));

    // Zero-mean matched filter: a unit-area Gaussian of the expected width, shifted
    // to zero sum and scaled so that it returns the amplitude of a matching peak.
    auto kernel = SpecialFunctions::gaussKernel(w, true, false);
    const auto m = static_cast<float>(kernel.size());
    float s1 = 0;
    float s2 = 0;
    for (float k : kernel) {
        s1 += k;
        s2 += k * k;
    }
    // The entries now sum to zero, so a constant baseline adds nothing to the response. For a
    // kernel {1, 2, 1}, s1 = 4, s2 = 6 and the divisor is 2/3, giving {-0.5, 1, -0.5}; applied to
    // {1, 2, 1} this yields 1.
    for (float& k : kernel) k = (k - s1 / m) / (s2 - s1 * s1 / m);
    const auto filtered = FFT::convolDSP(y, kernel);

    const float threshold = static_cast<float>(minS2N) * rmsNoise;
    std::vector<std::int64_t> indices;
    std::vector<float> values;
    for (std::int64_t i = 0; i < n; ++i) {
        if (filtered[static_cast<std::size_t>(i)] >= threshold) {
            indices.push_back(i);
            values.push_back(filtered[static_cast<std::size_t>(i)]);
        }
    }
    if (indices.empty()) return std::nullopt;
    // The window runs over the compacted above-threshold values.
    const auto candidates = findLocalMaxima(values, static_cast<std::int64_t>(w));
    if (candidates.empty()) return std::nullopt;

    const auto h = static_cast<std::int64_t>(std::round(0.637f * w));
    constexpr double sqrtTwoPi = 2.5066282746310002;
    std::vector<double> peaks;
    for (auto c : candidates) {
        // A candidate is a position in the compacted list: with indices {10, 11, 50}, candidate 2
        // is sample 50.
        const std::int64_t j = indices[static_cast<std::size_t>(c)];
        // The area needs all 2h + 1 samples, so peaks nearer than h to either end are dropped; w =
        // 10 gives h = 6 and 13 samples.
        if (j - h < 0 || j + h >= n) continue;
        double area = 0;
        for (std::int64_t i = j - h; i <= j + h; ++i) area += y[static_cast<std::size_t>(i)];
        const float height = y[static_cast<std::size_t>(j)];
        // Twice the standard deviation of a Gaussian of this height and area·dt.
        const double width = area * ((2 * dt / height) / sqrtTwoPi);
        // The width bounds are inclusive. The raw height must reach the threshold too, which with
        // a positive threshold rejects zero or negative heights whatever the division above gave.
        if (width < peakWidthRange[0] || peakWidthRange[1] < width || height < threshold) continue;
        peaks.push_back(x[static_cast<std::size_t>(j)]);
    }
    if (peaks.empty()) return std::nullopt;
    return peaks;
}

} // namespace numericalmethods
