#include "NumericalMethods/Wavelets/WaveLab.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <numeric>

#include <fmt/format.h>

#include "NumericalMethods/Signal/VectorOperations.hpp"
#include "Platform/Foundation/Error.hpp"
#include "Platform/Foundation/Logger.hpp"

namespace numericalmethods {

namespace {

const platform::Logger& wavelabLog() {
    static const platform::Logger logger("NumericalMethods", "Wavelab");
    return logger;
}

[[noreturn]] void precondition(std::string_view what) {
    platform::fatalError(fmt::format("NumericalMethods/WaveLab: {}", what));
}

std::int64_t size(const std::vector<float>& v) { return static_cast<std::int64_t>(v.size()); }

/// Non-negative remainder of i modulo n (n > 0).
inline std::int64_t wrap(std::int64_t i, std::int64_t n) {
    const std::int64_t r = i % n;
    return r < 0 ? r + n : r;
}

/// Periodic indexing modulo n; a mask replaces the division for the power-of-two lengths of the
/// transforms.
struct Period {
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
    if (x.empty() || (x.size() & (x.size() - 1)) != 0)
        precondition(fmt::format("{}: the signal length {} is not a power of two", operation, x.size()));
    const std::int64_t J = dyadLength(x);
    if (L < 0 || L > J)
        precondition(fmt::format("{}: the coarsest level {} is outside 0…{}", operation, L, J));
    return J;
}

void checkFilter(const std::vector<float>& h, const char* operation) {
    if (h.empty())
        precondition(fmt::format("{}: the filter is empty", operation));
}

// Filtering of one level. The output at m is a sum of taps c_t · s_t[m] over a few shifted source
// arrays, accumulated from zero in a fixed tap order. A level is computed in blocks of outputs: for
// each block the samples it needs, extended periodically, are copied into small windows that stay in
// the first-level cache (the forward transform splits them into even and odd samples on the way), and
// all outputs of the block are computed from there. So every level reads its input once and writes
// its output once, and the inner loops read contiguous memory without index wrapping. Vectorising
// across m keeps every output's own order of additions, so the results are those of the plain sums
// bit for bit.

typedef float Floats4 __attribute__((vector_size(16)));

inline Floats4 load4(const float* p) {
    Floats4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline void store4(float* p, Floats4 v) { std::memcpy(p, &v, sizeof v); }

using Tap = detail::WaveletTap;

/// A group of filter taps: the sum over [begin, split) plus, when split < end, the sum over
/// [split, end), each accumulated from zero in tap order.
struct TapGroups {
    const Tap* begin;
    const Tap* split;
    const Tap* end;
};

/// Outputs summed together, in eight vector registers.
constexpr std::size_t lanes = 32;

/// out[i] = Σ_t c_t · s_t[m + i] for i < 32, over the taps [first, last) in order. The accumulators are
/// named one by one so that they stay in registers.
inline void sums32(float* out, const Tap* first, const Tap* last, std::size_t m) {
    Floats4 a0{}, a1{}, a2{}, a3{}, a4{}, a5{}, a6{}, a7{};
    for (const Tap* t = first; t != last; ++t) {
        const Floats4 c = {t->coefficient, t->coefficient, t->coefficient, t->coefficient};
        const float* s = t->source + m;
        a0 += c * load4(s);
        a1 += c * load4(s + 4);
        a2 += c * load4(s + 8);
        a3 += c * load4(s + 12);
        a4 += c * load4(s + 16);
        a5 += c * load4(s + 20);
        a6 += c * load4(s + 24);
        a7 += c * load4(s + 28);
    }
    store4(out, a0);
    store4(out + 4, a1);
    store4(out + 8, a2);
    store4(out + 12, a3);
    store4(out + 16, a4);
    store4(out + 20, a5);
    store4(out + 24, a6);
    store4(out + 28, a7);
}

/// The sums of outputs m … m + 31 into out[0 … 31].
inline void groupSums32(float* out, const TapGroups& g, std::size_t m) {
    sums32(out, g.begin, g.split, m);
    if (g.split != g.end) {
        float second[lanes];
        sums32(second, g.split, g.end, m);
        for (std::size_t i = 0; i < lanes; i += 4)
            store4(out + i, load4(out + i) + load4(second + i));
    }
}

/// The sum of output m alone, in the same order as `groupSums32`.
inline float singleSum(const TapGroups& g, std::size_t m) {
    float a = 0.0f;
    for (const Tap* t = g.begin; t != g.split; ++t)
        a += t->coefficient * t->source[m];
    if (g.split != g.end) {
        float b = 0.0f;
        for (const Tap* t = g.split; t != g.end; ++t)
            b += t->coefficient * t->source[m];
        a += b;
    }
    return a;
}

/// out[m] for m < count.
void weightedSums(float* out, std::size_t count, const TapGroups& g) {
    std::size_t m = 0;
    for (; m + lanes <= count; m += lanes)
        groupSums32(out + m, g, m);
    for (; m < count; ++m)
        out[m] = singleSum(g, m);
}

/// out[2m] from the even groups and out[2m + 1] from the odd groups, for m < count.
void interleavedSums(float* out, std::size_t count, const TapGroups& even, const TapGroups& odd) {
    std::size_t m = 0;
    for (; m + lanes <= count; m += lanes) {
        float e[lanes], o[lanes];
        groupSums32(e, even, m);
        groupSums32(o, odd, m);
        float* y = out + 2 * m;
        for (std::size_t i = 0; i < lanes; i += 4) {
            const Floats4 ev = load4(e + i), ov = load4(o + i);
            store4(y + 2 * i, __builtin_shufflevector(ev, ov, 0, 4, 1, 5));
            store4(y + 2 * i + 4, __builtin_shufflevector(ev, ov, 2, 6, 3, 7));
        }
    }
    for (; m < count; ++m) {
        out[2 * m] = singleSum(even, m);
        out[2 * m + 1] = singleSum(odd, m);
    }
}

/// The buffer's storage, at least `size` values long; it only grows, so that a workspace reused for
/// the levels of many transforms stops allocating after the first.
float* storage(std::vector<float>& buffer, std::size_t size) {
    if (buffer.size() < size)
        buffer.resize(size);
    return buffer.data();
}

/// The block size of a level of `half` outputs and its two windows in the workspace, each holding the
/// block's samples extended by `pad` = p/2 on both sides. Outside the smallest levels a block is a
/// power of two, so that the blocks tile the level, and at least the filter's length, which the
/// in-place inverse relies on.
struct BlockWindows {
    std::size_t block;
    std::size_t pad;
    float* first;
    float* second;
};

BlockWindows blockWindows(std::size_t half, std::size_t p, detail::WaveletWorkspace& work) {
    const std::size_t block = std::min(half, std::bit_ceil(std::max<std::size_t>(64, p)));
    const std::size_t pad = p / 2;
    const std::size_t width = block + 2 * pad;
    float* first = storage(work.windows, 2 * width);
    return {block, pad, first, first + width};
}

/// even[t] = s[2(first + t)] and odd[t] = s[2(first + t) + 1] for t < length, where s[i] is
/// x[(i + start) mod n] (n a power of two; `first` may be negative).
void splitPeriodically(float* even, float* odd, const float* x, std::size_t n, std::size_t start,
                       std::ptrdiff_t first, std::size_t length) {
    const std::size_t mask = n - 1;
    const std::size_t r = (static_cast<std::size_t>(2 * first) + start) & mask;
    if (r + 2 * length <= n) {
        const float* from = x + r;
        std::size_t t = 0;
        for (; t + 4 <= length; t += 4) {
            const Floats4 v0 = load4(from + 2 * t), v1 = load4(from + 2 * t + 4);
            store4(even + t, __builtin_shufflevector(v0, v1, 0, 2, 4, 6));
            store4(odd + t, __builtin_shufflevector(v0, v1, 1, 3, 5, 7));
        }
        for (; t < length; ++t) {
            even[t] = from[2 * t];
            odd[t] = from[2 * t + 1];
        }
    } else {
        for (std::size_t t = 0; t < length; ++t) {
            even[t] = x[(r + 2 * t) & mask];
            odd[t] = x[(r + 2 * t + 1) & mask];
        }
    }
}

/// out[t] = x[(first + t) mod n] for t < length (n a power of two; `first` may be negative). Indices
/// past the end, first + t ≥ n, read `head` in place of x (the caller's copy of x's first values when
/// x is being overwritten).
void extendPeriodically(float* out, const float* x, const float* head, std::size_t n, std::ptrdiff_t first,
                        std::size_t length) {
    const auto sn = static_cast<std::ptrdiff_t>(n);
    if (first >= 0 && first + static_cast<std::ptrdiff_t>(length) <= sn) {
        std::copy(x + first, x + first + static_cast<std::ptrdiff_t>(length), out);
        return;
    }
    const std::size_t mask = n - 1;
    for (std::size_t t = 0; t < length; ++t) {
        const std::ptrdiff_t i = first + static_cast<std::ptrdiff_t>(t);
        out[t] = (i >= sn ? head : x)[static_cast<std::size_t>(i) & mask];
    }
}

/// One level of the forward transform of s (n values, n even, s[i] = x[(i + start) mod n]): the n/2
/// coarse values Σ_{k=0…p−1} h[k]·s[2m + k] into `coarse` and the n/2 details
/// Σ_{k=p−1…0} g[k]·s[2m + 1 − k] into `detail` (g the mirror filter of h).
void analyseLevel(const float* x, std::size_t n, std::size_t start, const std::vector<float>& h, float* coarse,
                  float* detail, detail::WaveletWorkspace& work) {
    const std::size_t half = n / 2;
    const std::size_t p = h.size();
    const auto [block, pad, evenWindow, oddWindow] = blockWindows(half, p, work);
    // Within a block starting at m0, even[t] = s[2(m0 + t)] and odd[t] = s[2(m0 + t) + 1], t ≥ −pad.
    const float* even = evenWindow + pad;
    const float* odd = oddWindow + pad;
    auto& taps = work.taps;
    taps.clear();
    for (std::size_t k = 0; k < p; ++k)
        taps.push_back({h[k], (k % 2 == 0 ? even : odd) + k / 2});
    for (std::size_t k = p; k-- > 0;) {
        const float g = k % 2 == 0 ? h[k] : -h[k];
        taps.push_back({g, (k % 2 == 0 ? odd : even) - static_cast<std::ptrdiff_t>(k / 2)});
    }
    const Tap* t = taps.data();
    for (std::size_t m0 = 0; m0 < half; m0 += block) {
        const std::size_t count = std::min(block, half - m0);
        splitPeriodically(evenWindow, oddWindow, x, n, start,
                          static_cast<std::ptrdiff_t>(m0) - static_cast<std::ptrdiff_t>(pad), count + 2 * pad);
        weightedSums(coarse + m0, count, {t, t + p, t + p});
        weightedSums(detail + m0, count, {t + p, t + 2 * p, t + 2 * p});
    }
}

/// One level of the inverse transform: from `half` coarse values c and details d the 2·half values
/// y[i] = Σ_{k ≡ i mod 2, k descending} h[k]·c[((i − k)/2) mod half]
///      + Σ_{k ≢ i mod 2, k ascending} g[k]·d[((i + k − 1)/2) mod half].
/// y may be the array that holds d (at the same place): the blocks are computed in increasing order,
/// each at least pad = p/2 outputs long, so that the writes of a block never reach the details that
/// later blocks read (2·m0 ≤ half + m0 − pad), except for the first details, which the last block
/// reads after wrapping around: it takes them from `dHead`.
void synthesiseLevel(const float* c, const float* d, const float* dHead, std::size_t half, const std::vector<float>& h,
                     float* y, detail::WaveletWorkspace& work) {
    const std::size_t p = h.size();
    const auto [block, pad, cWindow, dWindow] = blockWindows(half, p, work);
    const float* cs = cWindow + pad;
    const float* ds = dWindow + pad;
    auto& taps = work.taps;
    taps.clear();
    std::size_t splits[2];
    for (std::size_t parity = 0; parity < 2; ++parity) {
        for (std::size_t k = p; k-- > 0;)
            if (k % 2 == parity)
                taps.push_back({h[k], cs - static_cast<std::ptrdiff_t>(k / 2)});
        splits[parity] = taps.size();
        for (std::size_t k = 1 - parity; k < p; k += 2)
            taps.push_back({k % 2 == 0 ? h[k] : -h[k], ds + (k + parity - 1) / 2});
    }
    const Tap* t = taps.data();
    const std::size_t evenEnd = p; // (p + 1)/2 even and p/2 odd indices
    const TapGroups even{t, t + splits[0], t + evenEnd}, odd{t + evenEnd, t + splits[1], t + taps.size()};
    for (std::size_t m0 = 0; m0 < half; m0 += block) {
        const std::size_t count = std::min(block, half - m0);
        const auto first = static_cast<std::ptrdiff_t>(m0) - static_cast<std::ptrdiff_t>(pad);
        extendPeriodically(cWindow, c, c, half, first, count + 2 * pad);
        extendPeriodically(dWindow, d, dHead, half, first, count + 2 * pad);
        interleavedSums(y + 2 * m0, count, even, odd);
    }
}

} // namespace

// --- Transforms --------------------------------------------------------------------------------

std::int64_t dyadLength(const std::vector<float>& x) {
    if (x.empty())
        precondition("dyadLength: the signal is empty");
    const float l = static_cast<float>(std::log10(static_cast<float>(x.size())));
    return static_cast<std::int64_t>(std::ceil(l / 0.30103f));
}

std::vector<std::int64_t> dyadIndices(std::int64_t j) {
    if (j < 0 || j > 62)
        precondition(fmt::format("dyadIndices: level {} is out of range", j));
    std::vector<std::int64_t> indices(static_cast<std::size_t>(pow2(j)));
    std::iota(indices.begin(), indices.end(), pow2(j));
    return indices;
}

std::vector<float> mirrorFilter(const std::vector<float>& h) {
    std::vector<float> g(h);
    for (std::size_t i = 1; i < g.size(); i += 2)
        g[i] = -g[i];
    return g;
}

std::vector<float> upSample(const std::vector<float>& x, std::int64_t s) {
    if (s < 1)
        precondition(fmt::format("upSample: factor {} is below 1", s));
    std::vector<float> y(x.size() * static_cast<std::size_t>(s), 0.0f);
    for (std::size_t i = 0; i < x.size(); ++i)
        y[i * static_cast<std::size_t>(s)] = x[i];
    return y;
}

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

void detail::forwardWaveletTransform(const float* x, std::size_t n, const std::vector<float>& h, std::int64_t L,
                                     float* w, WaveletWorkspace& work, std::size_t shift) {
    const auto J = static_cast<std::int64_t>(std::countr_zero(n));
    if (L >= J) {
        std::rotate_copy(x, x + (n - shift), x + n, w);
        return;
    }
    // Sample i of the shifted signal is x[(i + start) mod n]. The coarse values of the levels go to
    // the two workspace buffers in turn, those of the last level straight into w.
    std::size_t start = (n - shift) % n;
    const float* beta = x;
    for (std::int64_t j = J - 1; j >= L; --j) {
        const auto half = static_cast<std::size_t>(pow2(j));
        float* coarse = j == L ? w : storage(work.coarse[(J - 1 - j) % 2], half);
        analyseLevel(beta, 2 * half, start, h, coarse, w + half, work);
        beta = coarse;
        start = 0;
    }
}

void detail::inverseWaveletTransform(const float* w, std::size_t n, const std::vector<float>& h, std::int64_t L,
                                     float* y, WaveletWorkspace& work) {
    const auto J = static_cast<std::int64_t>(std::countr_zero(n));
    if (L >= J) {
        if (y != w)
            std::copy(w, w + n, y);
        return;
    }
    // The values of the levels before the last go to the two workspace buffers in turn, starting
    // with a copy of the scaling coefficients, which y may be about to overwrite.
    float* c = storage(work.coarse[0], static_cast<std::size_t>(pow2(L)));
    std::copy(w, w + pow2(L), c);
    for (std::int64_t j = L; j < J; ++j) {
        const auto half = static_cast<std::size_t>(pow2(j));
        const float* d = w + half;
        const float* dHead = d;
        float* out = y;
        if (j < J - 1) {
            out = storage(work.coarse[(j - L + 1) % 2], 2 * half);
        } else if (y == w) {
            const std::size_t kept = std::min(h.size() / 2, half);
            dHead = std::copy(d, d + kept, storage(work.wrapHead, kept)) - kept;
        }
        synthesiseLevel(c, d, dHead, half, h, out, work);
        c = out;
    }
}

namespace {

/// The workspace of the transforms that return new arrays: one per thread, as large as the largest
/// transform that thread has run.
detail::WaveletWorkspace& threadWorkspace() {
    thread_local detail::WaveletWorkspace work;
    return work;
}

} // namespace

std::vector<float> forwardWaveletTransform(const std::vector<float>& x, const std::vector<float>& h,
                                           std::int64_t L) {
    checkedLevels(x, L, "forwardWaveletTransform");
    checkFilter(h, "forwardWaveletTransform");
    std::vector<float> w(x.size());
    detail::forwardWaveletTransform(x.data(), x.size(), h, L, w.data(), threadWorkspace());
    return w;
}

std::vector<float> inverseWaveletTransform(const std::vector<float>& w, const std::vector<float>& h,
                                           std::int64_t L) {
    checkedLevels(w, L, "inverseWaveletTransform");
    checkFilter(h, "inverseWaveletTransform");
    std::vector<float> y(w.size());
    detail::inverseWaveletTransform(w.data(), w.size(), h, L, y.data(), threadWorkspace());
    return y;
}

// --- Thresholding ------------------------------------------------------------------------------

std::vector<float> hardThreshold(const std::vector<float>& y, float t) {
    std::vector<float> out(y.size());
    for (std::size_t i = 0; i < y.size(); ++i)
        out[i] = std::fabs(y[i]) > t ? y[i] : 0.0f;
    return out;
}

namespace {

/// sign(v) · max(|v| − t, 0) over [begin, end), in place; −shrunk where v is negative or not a number.
void softThresholdInPlace(float* begin, float* end, float t) {
    typedef std::int32_t Ints4 __attribute__((vector_size(16)));
    const auto count = static_cast<std::size_t>(end - begin);
    const Floats4 t4 = {t, t, t, t};
    const Floats4 half4 = {0.5f, 0.5f, 0.5f, 0.5f};
    const Ints4 signBit = {INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN};
    const Ints4 magnitudeBits = ~signBit;
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const Floats4 v = load4(begin + i);
        const Floats4 r = reinterpret_cast<Floats4>(reinterpret_cast<Ints4>(v) & magnitudeBits) - t4;
        const Floats4 shrunk = (r + reinterpret_cast<Floats4>(reinterpret_cast<Ints4>(r) & magnitudeBits)) * half4;
        // Negation flips the sign bit: flip it where v >= 0 does not hold.
        const Ints4 flip = ~(v >= 0.0f) & signBit;
        store4(begin + i, reinterpret_cast<Floats4>(reinterpret_cast<Ints4>(shrunk) ^ flip));
    }
    for (; i < count; ++i) {
        const float v = begin[i];
        const float r = std::fabs(v) - t;
        const float shrunk = (r + std::fabs(r)) * 0.5f;
        begin[i] = v >= 0.0f ? shrunk : -shrunk;
    }
}

} // namespace

std::vector<float> softThreshold(const std::vector<float>& y, float t) {
    std::vector<float> out(y);
    softThresholdInPlace(out.data(), out.data() + out.size(), t);
    return out;
}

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
        const float risk =
            static_cast<float>(n - 2 * (i + 1)) + b[k] + static_cast<float>(n - 1 - i) * a[k];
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
    if (y.empty())
        return {};
    std::int64_t J = dyadLength(y);
    if (J > 16) {
        wavelabLog().error("j({}) >= lengths of lamlist", J);
        J = 16;
    }
    J = std::max<std::int64_t>(J, 1);
    return hardThreshold(y, lamlist[J - 1]);
}

std::vector<float> thresholdWavelet(const std::vector<float>& w, std::int64_t L, WlThresholding rule) {
    std::vector<float> out = w;
    detail::thresholdWavelet(out, L, rule);
    return out;
}

void detail::thresholdWavelet(std::vector<float>& out, std::int64_t L, WlThresholding rule) {
    const std::int64_t J = checkedLevels(out, L, "thresholdWavelet");
    if (L == J)
        return;
    const auto first = out.begin() + pow2(L);

    auto replaceRange = [](auto begin, const std::vector<float>& values) {
        std::copy(values.begin(), values.end(), begin);
    };

    switch (rule) {
    case WlThresholding::visu: {
        const float m = static_cast<float>(out.end() - first);
        softThresholdInPlace(&*first, out.data() + out.size(), std::sqrt(2.0f * std::log(m)));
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
        for (std::int64_t j = J - 1; j >= L; --j) {
            const auto begin = out.begin() + pow2(j);
            const std::vector<float> d(begin, begin + pow2(j));
            if (rule == WlThresholding::sure) {
                replaceRange(begin, hardThreshold(d, sureThreshold(d)));
            } else if (rule == WlThresholding::hybrid) {
                replaceRange(begin, hybridThreshold(d));
            } else {
                std::vector<float> magnitudes(d.size());
                std::transform(d.begin(), d.end(), magnitudes.begin(), [](float v) { return std::fabs(v); });
                const float sigma = median(magnitudes) / 0.6745f;
                // A level without noise estimate (most magnitudes zero) has nothing to scale by:
                // leave it as it is rather than divide by zero.
                if (!(sigma > 0.0f) || !std::isfinite(sigma))
                    continue;
                std::vector<float> scaled(d.size());
                std::transform(d.begin(), d.end(), scaled.begin(), [sigma](float v) { return v / sigma; });
                auto shrunk = softThreshold(scaled, std::sqrt(2.0f * std::log(static_cast<float>(d.size()))));
                for (float& v : shrunk)
                    v *= sigma;
                replaceRange(begin, shrunk);
            }
        }
        break;
    }
}

} // namespace numericalmethods
