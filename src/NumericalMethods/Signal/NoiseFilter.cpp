#include "NumericalMethods/Signal/NoiseFilter.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <thread>

#include "NumericalMethods/Signal/FFT.hpp"
#include "NumericalMethods/Wavelets/WaveLab.hpp"
#include "Platform/Coding/Coding.hpp"
#include "Platform/Concurrency/Task.hpp"
#include "Platform/Foundation/Logger.hpp"

namespace numericalmethods {

namespace {

const platform::Logger& noiseFilterLogger() {
    static const platform::Logger instance("NumericalMethods", "NoiseFilter");
    return instance;
}

void addScalar(std::vector<float>& x, float value) {
    for (float& v : x)
        v += value;
}

float minimum(const std::vector<float>& x) { return *std::min_element(x.begin(), x.end()); }

/// The 16 passes of cycle spinning over the padded signal y (N = 2^J values): for k = 0 … 15 the
/// signal shifted by k is transformed, thresholded and transformed back, and `consume(s, back)` gets
/// the result, still shifted by s = k (0 for a shift beyond the length, which leaves the signal as it
/// is both ways). `consume` runs on the calling thread, in the order of k, and returns false to stop;
/// the result is then false. Long signals run the passes as tasks on the worker executor (on the
/// calling thread when none is installed); each pass is computed alone, so the results do not
/// depend on the number of workers.
bool spinCycles(const std::vector<float>& y, const std::vector<float>& filter, std::int64_t level,
                WlThresholding threshold, const std::function<bool(std::size_t, const std::vector<float>&)>& consume) {
    constexpr std::size_t shifts = 16;
    const std::size_t N = y.size();
    auto shiftOf = [N](std::size_t k) { return k <= N ? k % N : 0; };
    struct Slot {
        std::vector<float> values;
        detail::WaveletWorkspace work;
    };
    auto pass = [&](std::size_t k, Slot& slot) {
        slot.values.resize(N);
        detail::forwardWaveletTransform(y.data(), N, filter, level, slot.values.data(), slot.work, shiftOf(k));
        detail::thresholdWavelet(slot.values, level, threshold);
        detail::inverseWaveletTransform(slot.values.data(), N, filter, level, slot.values.data(), slot.work);
    };

    // Below some ten thousand samples a pass takes well under a millisecond: not worth a task.
    constexpr std::size_t parallelLength = std::size_t{1} << 14;
    const auto executor = platform::installedWorkerExecutor();
    const std::size_t workers =
        N < parallelLength || !executor ? 1 : std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8);
    if (workers == 1) {
        Slot slot;
        for (std::size_t k = 0; k < shifts; ++k) {
            pass(k, slot);
            if (!consume(shiftOf(k), slot.values))
                return false;
        }
        return true;
    }

    // The passes of a round run as child tasks of the worker executor, one slot each; the calling
    // thread consumes them in the order of k before the next round starts (a stop asked for by
    // `consume` so waits at most for one round's passes).
    std::vector<Slot> slots(workers);
    for (std::size_t first = 0; first < shifts; first += workers) {
        std::vector<std::size_t> round;
        for (std::size_t k = first; k < std::min(shifts, first + workers); ++k)
            round.push_back(k);
        const auto outcomes = platform::mapConcurrently(
            round, [&](const std::size_t& k) { pass(k, slots[k - first]); return true; }, {}, executor);
        for (const auto& outcome : outcomes)
            outcome.value(); // a pass that failed: its error
        for (std::size_t k : round)
            if (!consume(shiftOf(k), slots[k - first].values))
                return false;
    }
    return true;
}

/// Over the values of v (a multiple of four, padded with NaN beyond the w that count): how many sort
/// below `a`, and how many `b` does not sort below, in the order of the median filter (NaN above
/// every number).
std::pair<std::size_t, std::size_t> ranks(const float* v, std::size_t padded, std::size_t w, float a, float b) {
    typedef float Floats4 __attribute__((vector_size(16)));
    typedef std::int32_t Ints4 __attribute__((vector_size(16)));
    const Floats4 a4 = {a, a, a, a};
    const Floats4 b4 = {b, b, b, b};
    const Ints4 aIsNan = a4 != a4;
    const Ints4 bIsNumber = b4 == b4;
    Ints4 below = {0, 0, 0, 0};
    Ints4 notAbove = {0, 0, 0, 0};
    for (std::size_t j = 0; j < padded; j += 4) {
        Floats4 x;
        std::memcpy(&x, v + j, sizeof x);
        const Ints4 xIsNan = x != x;
        below += (x < a4) | (aIsNan & ~xIsNan); // masks are −1 where true
        notAbove += ~((b4 < x) | (xIsNan & bIsNumber));
    }
    const auto countBelow = static_cast<std::size_t>(-(below[0] + below[1] + below[2] + below[3]));
    auto countNotAbove = static_cast<std::size_t>(-(notAbove[0] + notAbove[1] + notAbove[2] + notAbove[3]));
    if (std::isnan(b)) // the NaN padding is not above a NaN either
        countNotAbove -= padded - w;
    return {countBelow, countNotAbove};
}

} // namespace

bool detail::isCancelled(const IsDisposed& isDisposed) { return isDisposed && isDisposed(); }

std::vector<float> circularShift(const std::vector<float>& x, std::int64_t k) {
    const auto c = static_cast<std::int64_t>(x.size());
    std::int64_t split = k > 0 ? c - k : -k;
    split = std::clamp<std::int64_t>(split, 0, c);
    std::vector<float> out;
    out.reserve(x.size());
    out.insert(out.end(), x.begin() + split, x.end());
    out.insert(out.end(), x.begin(), x.begin() + split);
    return out;
}

void smooth(std::vector<float>& x, std::int64_t width, bool edge_truncate, const IsDisposed& isDisposed) {
    if (width < 2)
        return;
    const auto c = static_cast<std::int64_t>(x.size());
    const std::int64_t w = width | 1;
    const std::int64_t h = width >> 1;
    if (c < w)
        return;
    const float fw = static_cast<float>(w);
    auto at = [&](std::int64_t i) { return x[static_cast<std::size_t>(std::clamp<std::int64_t>(i, 0, c - 1))]; };

    std::vector<float> out(x.size());
    // Edges: means with the end samples repeated, or the samples as they are.
    auto edge = [&](std::int64_t from, std::int64_t to) {
        for (std::int64_t i = from; i < to; ++i) {
            float value = x[static_cast<std::size_t>(i)];
            if (edge_truncate) {
                float sum = 0;
                for (std::int64_t j = i - h; j <= i + h; ++j)
                    sum += at(j);
                value = sum / fw;
            }
            out[static_cast<std::size_t>(i)] = value;
        }
    };
    edge(0, h);
    if (detail::isCancelled(isDisposed))
        return;
    edge(c - h, c);
    if (detail::isCancelled(isDisposed))
        return;

    // Interior: sliding sums, kept in double so that a long signal does not drift.
    double sum = 0;
    for (std::int64_t j = 0; j < w; ++j)
        sum += x[static_cast<std::size_t>(j)];
    for (std::int64_t i = h;; ++i) {
        out[static_cast<std::size_t>(i)] = static_cast<float>(sum) / fw;
        if (i + h + 1 >= c)
            break;
        sum += static_cast<double>(x[static_cast<std::size_t>(i + h + 1)]) - x[static_cast<std::size_t>(i - h)];
    }
    if (detail::isCancelled(isDisposed))
        return;
    x = std::move(out);
}

void detail::leeFilter(std::vector<float>& x, std::int64_t n, const IsDisposed& isDisposed,
                       const platform::Logger& logger) {
    const auto c = static_cast<std::int64_t>(x.size());
    if (n < 1 || n >= c / 2) {
        logger.error("Filter width 2n+1 must be > 2 and smaller than array dimensions. Will use n = 2");
        n = 2;
    }
    const std::int64_t w = 2 * n + 1;
    if (c < w)
        return; // too short even for the fallback window
    std::vector<float> mean = x;
    ::numericalmethods::smooth(mean, w, true);
    if (std::all_of(mean.begin(), mean.end(), [](float v) { return v == 0.0f; }))
        return;

    // The element-wise steps run fused in two passes; each value goes through the same operations
    // as step by step. The local mean squared is recomputed rather than stored.
    const std::size_t size = x.size();
    std::vector<float> dev(size), var(size);
    for (std::size_t i = 0; i < size; ++i) {
        dev[i] = x[i] - mean[i];
        var[i] = dev[i] * dev[i];
    }
    if (isCancelled(isDisposed))
        return;
    ::numericalmethods::smooth(var, w, true);
    if (isCancelled(isDisposed))
        return;

    constexpr float oneOver26 = 1.0f / 26.0f;
    for (std::size_t i = 0; i < size; ++i) {
        const float mean2 = mean[i] * mean[i];
        float z = (var[i] + mean2) * oneOver26;
        z -= mean2;
        z = std::max(z, 0.0f);
        const float k = 25.0f * mean2 + z;
        // Where both the local mean and Z vanish the gain is 0/0: take the local mean there.
        const float gain = k == 0.0f ? 0.0f : z / k;
        x[i] = mean[i] + gain * dev[i];
    }
}

void leeFilter(std::vector<float>& x, std::int64_t halfWidth, const IsDisposed& isDisposed) {
    detail::leeFilter(x, halfWidth, isDisposed, noiseFilterLogger());
}

void medianFilter(std::vector<float>& x, std::int64_t halfWidth, const IsDisposed& isDisposed) {
    if (halfWidth < 1 || x.size() < 2)
        return;
    const auto c = static_cast<std::int64_t>(x.size());
    const std::int64_t w = 2 * halfWidth + 1;
    auto at = [&](std::int64_t i) { return x[static_cast<std::size_t>(std::clamp<std::int64_t>(i, 0, c - 1))]; };
    // The window is kept sorted while it slides: one removal and one insertion per sample.
    std::vector<float> window;
    window.reserve(static_cast<std::size_t>(w));
    for (std::int64_t j = -halfWidth; j <= halfWidth; ++j)
        window.push_back(at(j));
    // NaN sorts above every number, so the order stays strict-weak.
    auto less = [](float a, float b) { return std::isless(a, b) | (std::isnan(b) & !std::isnan(a)); };
    std::sort(window.begin(), window.end(), less);
    std::vector<float> out(x.size());
    // NaN padding up to a multiple of four for the rank counts; it stays beyond the window.
    const std::size_t padded = (static_cast<std::size_t>(w) + 3) / 4 * 4;
    window.resize(padded, std::numeric_limits<float>::quiet_NaN());
    float* const first = window.data();
    for (std::int64_t i = 0;; ++i) {
        out[static_cast<std::size_t>(i)] = window[static_cast<std::size_t>(halfWidth)];
        if (i + 1 == c)
            break;
        const float outgoing = at(i - halfWidth);
        const float incoming = at(i + halfWidth + 1);
        // Ranks by counting, free of data-dependent branches: the outgoing sample sits where its
        // lower bound is (equal values are interchangeable), and the incoming one goes after the
        // values not above it, as erasing the one and inserting the other would place them.
        const auto [pos, notAbove] = ranks(first, padded, static_cast<std::size_t>(w), outgoing, incoming);
        const std::size_t slot = notAbove - !less(incoming, first[pos]);
        for (std::size_t j = pos; j > slot; --j)
            first[j] = first[j - 1];
        for (std::size_t j = pos; j < slot; ++j)
            first[j] = first[j + 1];
        first[slot] = incoming;
        if ((i & 0xffff) == 0xffff && detail::isCancelled(isDisposed))
            return;
    }
    x = std::move(out);
}

void NoiseFilter::encode(platform::Encoder& encoder) const { platform::Codable<Value>::encode(encoder, value_); }

NoiseFilter NoiseFilter::decode(platform::Decoder& decoder) { return platform::Codable<Value>::decode(decoder); }

std::optional<std::vector<float>> detail::waveletShrinkage(const std::vector<float>& samples, float sigma,
                                                           std::int64_t level, WlWaveletType waveletType,
                                                           std::int64_t waveletPar, WlThresholding threshold,
                                                           const IsDisposed& isDisposed,
                                                           const platform::Logger& logger) {
    const std::size_t n = samples.size();
    if (n == 0)
        return samples;
    if (!(sigma > 0.0f) || !std::isfinite(sigma)) {
        logger.error("Noise scale {} must be a positive number. Will use 1 instead.", sigma);
        sigma = 1.0f;
    }
    std::vector<float> y = samples;
    if (sigma != 1.0f) {
        for (float& v : y)
            v /= sigma;
        if (isCancelled(isDisposed))
            return std::nullopt;
    }
    y.resize(n + static_cast<std::size_t>(FFT::nPadding(static_cast<std::int64_t>(n))), 0.0f);
    const std::size_t N = y.size();
    const auto J = static_cast<std::int64_t>(std::countr_zero(N));
    if (level < 0 || level > J) {
        const auto clamped = std::clamp<std::int64_t>(level, 0, J);
        logger.error("Wavelet level {} is outside 0...{}. Will use {} instead.", level, J, clamped);
        level = clamped;
    }

    std::vector<float> filter;
    try {
        filter = makeOrthonormalWaveletFilter(waveletType, waveletPar);
    } catch (const platform::Error& error) {
        logger.error("{}", error.what());
        return samples;
    }
    if (isCancelled(isDisposed))
        return std::nullopt;

    std::vector<float> accumulator(N, 0.0f);
    // Shifted back by −s: accumulator[i] gets back[(i + s) mod N].
    auto accumulate = [&](std::size_t s, const std::vector<float>& back) {
        if (isCancelled(isDisposed))
            return false;
        for (std::size_t i = 0; i + s < N; ++i)
            accumulator[i] += back[i + s];
        for (std::size_t i = N - s; i < N; ++i)
            accumulator[i] += back[i + s - N];
        return !isCancelled(isDisposed);
    };
    if (!spinCycles(y, filter, level, threshold, accumulate))
        return std::nullopt;
    for (float& v : accumulator)
        v /= 16.0f;
    if (isCancelled(isDisposed))
        return std::nullopt;
    if (sigma != 1.0f) {
        for (float& v : accumulator)
            v *= sigma;
        if (isCancelled(isDisposed))
            return std::nullopt;
    }
    accumulator.resize(n);
    return accumulator;
}

void NoiseFilter::filter(std::vector<float>& samples, std::int64_t depth, std::optional<float> offset,
                         bool edge_truncate, float sigma, std::int64_t waveletFrequencyCutoff,
                         WlWaveletType waveletType, std::int64_t waveletPar, WlThresholding threshold,
                         const IsDisposed& isDisposed) const {
    if (samples.empty())
        return;
    switch (value_) {
    case none: return;
    case smooth: {
        const float m = minimum(samples);
        if (m != 0) {
            addScalar(samples, -m);
            if (detail::isCancelled(isDisposed))
                return;
        }
        ::numericalmethods::smooth(samples, depth, edge_truncate, isDisposed);
        if (detail::isCancelled(isDisposed))
            return;
        if (m != 0)
            addScalar(samples, m);
        return;
    }
    case lee: {
        const float o = offset.value_or(minimum(samples));
        if (o != 0) {
            addScalar(samples, -o);
            if (detail::isCancelled(isDisposed))
                return;
        }
        detail::leeFilter(samples, depth, isDisposed, noiseFilterLogger());
        if (detail::isCancelled(isDisposed))
            return;
        if (o != 0)
            addScalar(samples, o);
        return;
    }
    case median: medianFilter(samples, depth, isDisposed); return;
    case wavelet: {
        auto result = detail::waveletShrinkage(samples, sigma, waveletFrequencyCutoff, waveletType, waveletPar,
                                               threshold, isDisposed, noiseFilterLogger());
        samples = result ? std::move(*result) : std::vector<float>{};
        return;
    }
    }
}

std::vector<float> NoiseFilter::filtered(std::vector<float> samples, std::int64_t depth, std::optional<float> offset,
                                         bool edge_truncate, float sigma, std::int64_t waveletFrequencyCutoff,
                                         WlWaveletType waveletType, std::int64_t waveletPar, WlThresholding threshold,
                                         const IsDisposed& isDisposed) const {
    if (samples.size() < 4)
        return samples;
    filter(samples, depth, offset, edge_truncate, sigma, waveletFrequencyCutoff, waveletType, waveletPar, threshold,
           isDisposed);
    return samples;
}

} // namespace numericalmethods
