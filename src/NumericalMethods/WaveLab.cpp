/*
 * Transforms a float signal of power-of-two length into periodic wavelet coefficients and back,
 * and shrinks such coefficients by several threshold rules. The forward transform repeatedly
 * splits the current coarse values into a coarse and a detail half; the inverse merges them again
 * from the coarsest level up. Both share one layout with the thresholding: the first 2^L entries
 * are coarse values, and the details of level j fill indices 2^j to 2^(j+1) − 1. A round trip
 * therefore needs the same L in every step and the same filter in both transforms.
 */
#include "NumericalMethods/WaveLab.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

#include <fmt/format.h>

#include "NumericalMethods/VectorOperations.hpp"
#include "Platform/Error.hpp"
#include "Platform/Logger.hpp"

namespace numericalmethods {

namespace {

const platform::Logger& wavelabLog() {
    static const platform::Logger logger("NumericalMethods", "Wavelab");
    return logger;
}

// Does not return, so the callers carry on below their checks without a branch for the failed
// case.
[[noreturn]] void precondition(std::string_view what) {
    platform::fatalError(fmt::format("NumericalMethods/WaveLab: {}", what));
}

// Signed, because index expressions such as i - k drop below zero before they are wrapped.
std::int64_t size(const std::vector<float>& v) { return static_cast<std::int64_t>(v.size()); }

/// Non-negative remainder of i modulo n (n > 0).
inline std::int64_t wrap(std::int64_t i, std::int64_t n) {
    // The remainder takes the sign of i: −1 modulo 8 comes out as −1 and is lifted to 7.
    const std::int64_t r = i % n;
    return r < 0 ? r + n : r;
}

/// Periodic indexing modulo n; a mask replaces the division for the power-of-two lengths of the
/// transforms.
struct Period {
    // n = 8 gives mask 7, and −1 & 7 is 7, so negative indices wrap as well. n = 6 gives −1, which
    // selects the division.
    explicit Period(std::int64_t n) : n(n), mask((n & (n - 1)) == 0 ? n - 1 : -1) {}
    std::size_t operator()(std::int64_t i) const {
        return static_cast<std::size_t>(mask >= 0 ? (i & mask) : wrap(i, n));
    }
    std::int64_t n;
    std::int64_t mask;
};

inline std::int64_t pow2(std::int64_t j) { return std::int64_t{1} << j; }

/// Checks the shape that the transforms and the thresholding rely on and gives J.
std::int64_t checkedLevels(const std::vector<float>& x, std::int64_t L, const char* operation) {
    // Clearing the lowest set bit leaves zero for a power of two, but also for zero itself, hence
    // the separate test for empty.
    if (x.empty() || (x.size() & (x.size() - 1)) != 0)
        precondition(fmt::format("{}: the signal length {} is not a power of two", operation, x.size()));
    const std::int64_t J = dyadLength(x);
    // L = J is allowed and means that no level is split at all.
    if (L < 0 || L > J)
        precondition(fmt::format("{}: the coarsest level {} is outside 0…{}", operation, L, J));
    return J;
}

void checkFilter(const std::vector<float>& h, const char* operation) {
    if (h.empty())
        precondition(fmt::format("{}: the filter is empty", operation));
}

// The four filtering steps of one level, each a closed form of the periodic filtering followed by
// down- or upsampling, so that no intermediate arrays are needed.

std::vector<float> upsampleLowPass(const std::vector<float>& c, const std::vector<float>& h) {
    // periodicConvolution(upSample(c, 2), h): only even positions of the upsampled signal are non-zero.
    const std::int64_t n2 = 2 * size(c);
    const std::int64_t p = size(h);
    const Period period(n2);
    std::vector<float> y(static_cast<std::size_t>(n2));
    for (std::int64_t i = 0; i < n2; ++i) {
        float sum = 0.0f;
        std::int64_t k = p - 1;
        // Only taps with the parity of i meet a non-zero sample. With p = 4, i = 0 uses k = 2, 0
        // and i = 1 uses k = 3, 1. i - k is then even, so halving the wrapped index is exact.
        if ((k - i) % 2 != 0)
            --k;
        for (; k >= 0; k -= 2)
            sum += h[static_cast<std::size_t>(k)] * c[period(i - k) / 2];
        y[static_cast<std::size_t>(i)] = sum;
    }
    return y;
}

// Expects y to hold the low-pass part already, and d to point at half as many details as y has
// values.
void addUpsampleHighPass(std::vector<float>& y, const float* d, const std::vector<float>& h) {
    // periodicCorrelation(circularShift(upSample(d, 2), +1), mirrorFilter(h)), added to y.
    const std::int64_t n2 = size(y);
    const std::int64_t p = size(h);
    const Period period(n2);
    const std::vector<float> g = mirrorFilter(h);
    for (std::int64_t i = 0; i < n2; ++i) {
        float sum = 0.0f;
        // After the shift the details sit at odd positions, so i + k must be odd: i = 0 starts at
        // k = 1 and i = 1 at k = 0, and both read d[0] first.
        for (std::int64_t k = (i + 1) % 2; k < p; k += 2)
            sum += g[static_cast<std::size_t>(k)] * d[period(i + k - 1) / 2];
        y[static_cast<std::size_t>(i)] += sum;
    }
}

} // namespace

// --- Transforms --------------------------------------------------------------------------------

std::int64_t dyadLength(const std::vector<float>& x) {
    if (x.empty())
        precondition("dyadLength: the signal is empty");
    const float l = static_cast<float>(std::log10(static_cast<float>(x.size())));
    // Rounds up, so a length between two powers counts as the larger: 5 gives 2.32 and hence 3. A
    // single value gives 0.
    return static_cast<std::int64_t>(std::ceil(l / 0.30103f));
}

std::vector<std::int64_t> dyadIndices(std::int64_t j) {
    // 2^62 is the largest power of two that the signed 64-bit indices can hold.
    if (j < 0 || j > 62)
        precondition(fmt::format("dyadIndices: level {} is out of range", j));
    std::vector<std::int64_t> indices(static_cast<std::size_t>(pow2(j)));
    // Level 3 yields 8 to 15, the positions of that level's details in a transformed array.
    std::iota(indices.begin(), indices.end(), pow2(j));
    return indices;
}

std::vector<float> mirrorFilter(const std::vector<float>& h) {
    std::vector<float> g(h);
    // Only the signs change: {a, b, c, d} becomes {a, −b, c, −d}. The time reversal between low
    // and high pass comes from the callers, which step through the samples in opposite directions.
    for (std::size_t i = 1; i < g.size(); i += 2)
        g[i] = -g[i];
    return g;
}

std::vector<float> upSample(const std::vector<float>& x, std::int64_t s) {
    if (s < 1)
        precondition(fmt::format("upSample: factor {} is below 1", s));
    // The zeros also follow the last sample: {1, 2} with factor 3 becomes {1, 0, 0, 2, 0, 0}.
    std::vector<float> y(x.size() * static_cast<std::size_t>(s), 0.0f);
    for (std::size_t i = 0; i < x.size(); ++i)
        y[i * static_cast<std::size_t>(s)] = x[i];
    return y;
}

// Works for lengths that are not powers of two and for filters longer than x, which wrap
// repeatedly. {1, 2, 3, 4} with {1, 1} gives {5, 3, 5, 7}.
std::vector<float> periodicConvolution(const std::vector<float>& x, const std::vector<float>& f) {
    const std::int64_t n = size(x);
    const std::int64_t p = size(f);
    std::vector<float> y(x.size());
    if (n == 0)
        return y;
    for (std::int64_t i = 0; i < n; ++i) {
        float sum = 0.0f;
        // Oldest sample first, as a causal filter accumulates.
        for (std::int64_t k = p - 1; k >= 0; --k)
            sum += f[static_cast<std::size_t>(k)] * x[static_cast<std::size_t>(wrap(i - k, n))];
        y[static_cast<std::size_t>(i)] = sum;
    }
    return y;
}

// Looks forward where the convolution looks back, so {1, 2, 3, 4} with {1, 1} gives {3, 5, 7, 5}.
// i + k is never negative, which is why a plain remainder suffices.
std::vector<float> periodicCorrelation(const std::vector<float>& x, const std::vector<float>& f) {
    const std::int64_t n = size(x);
    const std::int64_t p = size(f);
    std::vector<float> y(x.size());
    if (n == 0)
        return y;
    for (std::int64_t i = 0; i < n; ++i) {
        float sum = 0.0f;
        for (std::int64_t k = 0; k < p; ++k)
            sum += f[static_cast<std::size_t>(k)] * x[static_cast<std::size_t>((i + k) % n)];
        y[static_cast<std::size_t>(i)] = sum;
    }
    return y;
}

// Equals the periodic convolution with the mirror filter, evaluated at the odd positions 2m + 1
// alone. {1, 2, 3, 4} with h = {1, 1} gives {1, 1}.
std::vector<float> downsampleHighPass(const std::vector<float>& x, const std::vector<float>& h) {
    const std::int64_t n = size(x);
    const std::int64_t p = size(h);
    const Period period(n);
    const std::vector<float> g = mirrorFilter(h);
    std::vector<float> d(static_cast<std::size_t>(n / 2));
    for (std::int64_t m = 0; m < n / 2; ++m) {
        float sum = 0.0f;
        for (std::int64_t k = p - 1; k >= 0; --k)
            sum += g[static_cast<std::size_t>(k)] * x[period(2 * m + 1 - k)];
        d[static_cast<std::size_t>(m)] = sum;
    }
    return d;
}

// Equals the periodic correlation with h at the even positions 2m. {1, 2, 3, 4} with {1, 1} gives
// {3, 7}.
std::vector<float> downsampleLowPass(const std::vector<float>& x, const std::vector<float>& h) {
    const std::int64_t n = size(x);
    const std::int64_t p = size(h);
    const Period period(n);
    std::vector<float> c(static_cast<std::size_t>(n / 2));
    for (std::int64_t m = 0; m < n / 2; ++m) {
        float sum = 0.0f;
        for (std::int64_t k = 0; k < p; ++k)
            sum += h[static_cast<std::size_t>(k)] * x[period(2 * m + k)];
        c[static_cast<std::size_t>(m)] = sum;
    }
    return c;
}

std::vector<float> forwardWaveletTransform(const std::vector<float>& x, const std::vector<float>& h,
                                           std::int64_t L) {
    const std::int64_t J = checkedLevels(x, L, "forwardWaveletTransform");
    checkFilter(h, "forwardWaveletTransform");
    std::vector<float> w(x.size(), 0.0f);
    std::vector<float> beta = x;
    // For length 8 and L = 1, level 2 fills w[4…7], level 1 fills w[2…3], and the two remaining
    // coarse values go to w[0…1].
    for (std::int64_t j = J - 1; j >= L; --j) {
        const auto detail = downsampleHighPass(beta, h);
        std::copy(detail.begin(), detail.end(), w.begin() + pow2(j));
        // Must follow the high-pass step, which needs the same beta before it is halved.
        beta = downsampleLowPass(beta, h);
    }
    std::copy(beta.begin(), beta.begin() + pow2(L), w.begin());
    return w;
}

std::vector<float> inverseWaveletTransform(const std::vector<float>& w, const std::vector<float>& h,
                                           std::int64_t L) {
    const std::int64_t J = checkedLevels(w, L, "inverseWaveletTransform");
    checkFilter(h, "inverseWaveletTransform");
    // Undoes the forward transform, up to rounding, for an orthonormal filter. With h = {1, 1}
    // instead, each level would double the values.
    std::vector<float> c(w.begin(), w.begin() + pow2(L));
    for (std::int64_t j = L; j < J; ++j) {
        // The low-pass step creates the array of 2^(j+1) values and the high-pass step adds into
        // it, so their order is fixed.
        auto next = upsampleLowPass(c, h);
        addUpsampleHighPass(next, w.data() + pow2(j), h);
        c = std::move(next);
    }
    return c;
}

// --- Thresholding ------------------------------------------------------------------------------

std::vector<float> hardThreshold(const std::vector<float>& y, float t) {
    // The comparison is strict: a value whose magnitude equals t becomes zero, and so does NaN.
    std::vector<float> out(y.size());
    for (std::size_t i = 0; i < y.size(); ++i)
        out[i] = std::fabs(y[i]) > t ? y[i] : 0.0f;
    return out;
}

std::vector<float> softThreshold(const std::vector<float>& y, float t) {
    std::vector<float> out(y.size());
    for (std::size_t i = 0; i < y.size(); ++i) {
        const float v = y[i];
        if (v >= 0.0f) {
            const float r = v - t;
            // (r + |r|) / 2 is r when positive and zero otherwise: with t = 1, 3 becomes 2 and 0.5
            // becomes 0.
            out[i] = (r + std::fabs(r)) / 2.0f;
        } else {
            // Mirrors the branch above, turning −3 into −2 for t = 1. NaN also lands here and
            // stays NaN.
            const float r = -v - t;
            out[i] = -((r + std::fabs(r)) / 2.0f);
        }
    }
    return out;
}

// Tries each magnitude in y as the threshold and returns the one with the smallest estimated risk
// (Stein's unbiased estimate). The formula presumes noise of unit variance.
float sureThreshold(const std::vector<float>& y) {
    if (y.empty())
        precondition("sureThreshold: the vector is empty");
    const std::int64_t n = size(y);
    std::vector<float> a(y.size());
    std::transform(y.begin(), y.end(), a.begin(), [](float v) { return std::fabs(v); });
    std::sort(a.begin(), a.end());
    for (float& v : a)
        v = v * v;
    const std::vector<float> b = cumulativeSum(a);
    float best = 1e33f;
    std::int64_t bestIndex = 0; // kept for input that is not finite, where no risk beats the bound
    for (std::int64_t i = 0; i < n; ++i) {
        const auto k = static_cast<std::size_t>(i);
        // Entries up to i count as shrunk to zero and add their squares; the others each add the
        // squared threshold. For {0.5, 3} the risks are 0 + 0.25 + 0.25 = 0.5 and −2 + 9.25 + 0 =
        // 7.25, so 0.5 is returned.
        const float risk =
            static_cast<float>(n - 2 * (i + 1)) + b[k] + static_cast<float>(n - 1 - i) * a[k];
        // On a tie the smaller threshold stays, since the candidates ascend.
        if (risk < best) {
            best = risk;
            bestIndex = i;
        }
    }
    return std::sqrt(a[static_cast<std::size_t>(bestIndex)]);
}

std::vector<float> hybridThreshold(const std::vector<float>& y) {
    if (y.empty())
        precondition("hybridThreshold: the vector is empty");
    const float n = static_cast<float>(y.size());
    const float J = static_cast<float>(dyadLength(y));
    const float universal = std::sqrt(2.0f * std::log(n));
    float sumOfSquares = 0.0f;
    for (float v : y)
        sumOfSquares += v * v;
    // The mean square in excess of unit noise. For 16 values crit is 8 / 4 = 2, so the sum of
    // squares must reach 48 before the risk-based threshold is considered; sparser data use the
    // universal one, about 2.35.
    const float eta = (sumOfSquares - n) / n;
    const float crit = std::pow(J, 1.5f) / std::sqrt(n);
    float threshold = universal;
    if (!(eta < crit)) {
        const float sure = sureThreshold(y);
        threshold = universal < sure ? universal : sure;
    }
    return softThreshold(y, threshold);
}

std::vector<float> minMaxThreshold(const std::vector<float>& y) {
    static constexpr float lamlist[16] = {0.0f,  0.0f,  0.0f,  0.0f,  0.0f,  1.27f, 1.47f, 1.67f,
                                          1.86f, 2.05f, 2.23f, 2.41f, 2.60f, 2.77f, 2.95f, 3.13f};
    // Has to come before dyadLength, which treats an empty vector as fatal.
    if (y.empty())
        return {};
    std::int64_t J = dyadLength(y);
    if (J > 16) {
        wavelabLog().error("j({}) >= lengths of lamlist", J);
        J = 16;
    }
    // A single value has J = 0, which would index before the table. J = 8 reads 1.67, while J up
    // to 5 reads zero and so keeps the values as they are.
    J = std::max<std::int64_t>(J, 1);
    return hardThreshold(y, lamlist[J - 1]);
}

std::vector<float> thresholdWavelet(const std::vector<float>& w, std::int64_t L, WlThresholding rule) {
    const std::int64_t J = checkedLevels(w, L, "thresholdWavelet");
    std::vector<float> out = w;
    if (L == J)
        return out;
    // Stays valid throughout, because out is overwritten in place and never resized.
    const auto first = out.begin() + pow2(L);

    auto replaceRange = [](auto begin, const std::vector<float>& values) {
        std::copy(values.begin(), values.end(), begin);
    };

    switch (rule) {
    case WlThresholding::visu: {
        // One threshold serves all details together. With 1024 coefficients and L = 5, m is 992
        // and the threshold about 3.71.
        const std::vector<float> detail(first, out.end());
        const float m = static_cast<float>(detail.size());
        replaceRange(first, softThreshold(detail, std::sqrt(2.0f * std::log(m))));
        break;
    }
    case WlThresholding::minMax: {
        const std::vector<float> detail(first, out.end());
        replaceRange(first, minMaxThreshold(detail));
        break;
    }
    case WlThresholding::sure:
    case WlThresholding::hybrid:
    case WlThresholding::mad:
        // The levels do not overlap, and each gets a threshold from its own 2^j values.
        for (std::int64_t j = J - 1; j >= L; --j) {
            const auto begin = out.begin() + pow2(j);
            const std::vector<float> d(begin, begin + pow2(j));
            if (rule == WlThresholding::sure) {
                // The chosen threshold is itself a magnitude of d, and the strict comparison
                // removes that coefficient too: {0.5, 3} becomes {0, 3}.
                replaceRange(begin, hardThreshold(d, sureThreshold(d)));
            } else if (rule == WlThresholding::hybrid) {
                replaceRange(begin, hybridThreshold(d));
            } else {
                std::vector<float> magnitudes(d.size());
                std::transform(d.begin(), d.end(), magnitudes.begin(), [](float v) { return std::fabs(v); });
                // Normal noise has a median magnitude of about 0.6745 standard deviations, so this
                // estimates the noise level, and a few large coefficients hardly affect it.
                const float sigma = median(magnitudes) / 0.6745f;
                // A level without noise estimate (most magnitudes zero) has nothing to scale by:
                // leave it as it is rather than divide by zero.
                if (!(sigma > 0.0f) || !std::isfinite(sigma))
                    continue;
                std::vector<float> scaled(d.size());
                std::transform(d.begin(), d.end(), scaled.begin(), [sigma](float v) { return v / sigma; });
                // Dividing by sigma, shrinking and multiplying back amounts to a threshold of
                // sigma times the universal one: 256 values with sigma = 2 are shrunk by about
                // 6.66.
                auto shrunk = softThreshold(scaled, std::sqrt(2.0f * std::log(static_cast<float>(d.size()))));
                for (float& v : shrunk)
                    v *= sigma;
                replaceRange(begin, shrunk);
            }
        }
        break;
    }
    return out;
}

} // namespace numericalmethods
