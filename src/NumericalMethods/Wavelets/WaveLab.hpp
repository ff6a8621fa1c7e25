#pragma once

// Periodised orthonormal wavelet transforms and wavelet-shrinkage thresholding (after WaveLab).
// All arithmetic is in 32-bit floats; arrays are indexed from 0.
//
// Coefficient layout of a signal of n = 2^J values transformed down to the coarsest level L:
// w[0 … 2^L − 1] are the scaling coefficients, w[2^j … 2^(j+1) − 1] the details of level j
// (L ≤ j < J); level J − 1 is the finest and fills the second half.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "NumericalMethods/Wavelets/WlThresholding.hpp"
#include "NumericalMethods/Wavelets/WlWaveletType.hpp"

namespace numericalmethods {

// --- Transforms --------------------------------------------------------------------------------

/// J = ⌈log2 n⌉ for a non-empty signal (computed in single precision as log10(n)/0.30103).
std::int64_t dyadLength(const std::vector<float>& x);
/// The indices 2^j … 2^(j+1) − 1 of level j.
std::vector<std::int64_t> dyadIndices(std::int64_t j);
/// The high-pass filter g[i] = (−1)^i · h[i].
std::vector<float> mirrorFilter(const std::vector<float>& h);
/// x[i] placed at index i·s, zeros elsewhere.
std::vector<float> upSample(const std::vector<float>& x, std::int64_t s);
/// result[i] = Σ_k f[k] · x[(i − k) mod n].
std::vector<float> periodicConvolution(const std::vector<float>& x, const std::vector<float>& f);
/// result[i] = Σ_k f[k] · x[(i + k) mod n].
std::vector<float> periodicCorrelation(const std::vector<float>& x, const std::vector<float>& f);
/// The n/2 detail values: result[m] = Σ_k g[k] · x[(2m + 1 − k) mod n], g the mirror filter of h.
std::vector<float> downsampleHighPass(const std::vector<float>& x, const std::vector<float>& h);
/// The n/2 coarse values: result[m] = Σ_k h[k] · x[(2m + k) mod n].
std::vector<float> downsampleLowPass(const std::vector<float>& x, const std::vector<float>& h);

/// Forward periodised transform of x (length 2^J) with the low-pass filter h down to level L ≤ J.
std::vector<float> forwardWaveletTransform(const std::vector<float>& x, const std::vector<float>& h,
                                           std::int64_t L);
/// Inverse of `forwardWaveletTransform` for the same filter and level.
std::vector<float> inverseWaveletTransform(const std::vector<float>& w, const std::vector<float>& h,
                                           std::int64_t L);

namespace detail {

/// One term c·s[m] of a filter sum over a shifted source array.
struct WaveletTap {
    float coefficient;
    const float* source;
};

/// Buffers that repeated transforms reuse; any length, grown on demand and never shrunk (about three
/// quarters of the longest signal transformed).
struct WaveletWorkspace {
    std::vector<float> coarse[2], windows, wrapHead;
    std::vector<WaveletTap> taps;
};

/// The transforms on raw arrays of n = 2^J values (checked by the callers), with the filter non-empty
/// and 0 ≤ L ≤ J. The forward transform takes x circularly shifted by `shift` < n (sample i is
/// x[(i − shift) mod n]) and must not write over x; the inverse may write over w.
void forwardWaveletTransform(const float* x, std::size_t n, const std::vector<float>& h, std::int64_t L, float* w,
                             WaveletWorkspace& work, std::size_t shift = 0);
void inverseWaveletTransform(const float* w, std::size_t n, const std::vector<float>& h, std::int64_t L, float* y,
                             WaveletWorkspace& work);
/// `thresholdWavelet` in place.
void thresholdWavelet(std::vector<float>& w, std::int64_t L, WlThresholding rule);

} // namespace detail

// --- Thresholding ------------------------------------------------------------------------------

/// w with its detail coefficients shrunk by the rule; the scaling coefficients are left unchanged.
std::vector<float> thresholdWavelet(const std::vector<float>& w, std::int64_t L, WlThresholding rule);
/// y[i] where |y[i]| > t, otherwise 0.
std::vector<float> hardThreshold(const std::vector<float>& y, float t);
/// sign(y[i]) · max(|y[i]| − t, 0).
std::vector<float> softThreshold(const std::vector<float>& y, float t);
/// The threshold that minimises Stein's unbiased risk estimate (non-empty y).
float sureThreshold(const std::vector<float>& y);
/// y soft-thresholded by the hybrid choice of universal and SURE threshold (non-empty y).
std::vector<float> hybridThreshold(const std::vector<float>& y);
/// y hard-thresholded by the minimax threshold of its dyadic length. Lengths beyond the table
/// (more than 65536 values) use its last entry and log the fact; a single value uses the first.
std::vector<float> minMaxThreshold(const std::vector<float>& y);

} // namespace numericalmethods
