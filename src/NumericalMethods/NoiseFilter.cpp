/*
 * Removes noise from single-precision signals by a sliding mean, a filter based on local mean and
 * variance, a running median or wavelet shrinkage. NoiseFilter::filter picks the method from
 * value_ and replaces the samples in place, while filtered() does the same on its own copy. The
 * mean and the local-statistics filter run on samples with an offset subtracted, which is added
 * back afterwards. Cancellation is polled between passes through isDisposed. After a cancelled
 * call the samples are not a result: they can be unfiltered, still lack the offset or be empty.
 */
#include "NumericalMethods/NoiseFilter.hpp"

#include <algorithm>
#include <bit>
#include <cmath>

#include "NumericalMethods/FFT.hpp"
#include "NumericalMethods/WaveLab.hpp"
#include "Platform/Coding.hpp"
#include "Platform/Logger.hpp"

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

} // namespace

// An empty function counts as not cancelled, so callers can leave the callback out.
bool detail::isCancelled(const IsDisposed& isDisposed) { return isDisposed && isDisposed(); }

// A positive k moves samples to the right, a negative one to the left. For {1, 2, 3, 4}, k = 1
// splits at 3 and gives {4, 1, 2, 3}, and k = −1 splits at 1 and gives {2, 3, 4, 1}. The clamp
// turns a shift beyond the length into a plain copy.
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

// Replaces x by its sliding mean. A width below 2 or a window longer than the signal leaves x as
// it is, and so does a cancellation, because the results are collected in out and moved over x
// only at the end.
void smooth(std::vector<float>& x, std::int64_t width, bool edge_truncate, const IsDisposed& isDisposed) {
    if (width < 2)
        return;
    const auto c = static_cast<std::int64_t>(x.size());
    // An even width is raised to the next odd one so that the window has a centre: widths 4 and 5
    // both give w = 5 and h = 2, hence w = 2h + 1.
    const std::int64_t w = width | 1;
    const std::int64_t h = width >> 1;
    if (c < w)
        return;
    const float fw = static_cast<float>(w);
    // Indices outside the signal read the nearest end sample.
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
    // Since c ≥ 2h + 1 here, the two edge ranges do not overlap and at least one interior sample
    // lies between them.
    edge(0, h);
    if (detail::isCancelled(isDisposed))
        return;
    edge(c - h, c);
    if (detail::isCancelled(isDisposed))
        return;

    // Interior: sliding sums, kept in double so that a long signal does not drift.
    double sum = 0;
    // The first sum covers samples 0 … 2h, which is the window centred on h.
    for (std::int64_t j = 0; j < w; ++j)
        sum += x[static_cast<std::size_t>(j)];
    for (std::int64_t i = h;; ++i) {
        out[static_cast<std::size_t>(i)] = static_cast<float>(sum);
        // Tested before the slide, so the read at i + h + 1 stays inside the signal. The last
        // centre written is c − h − 1.
        if (i + h + 1 >= c)
            break;
        sum += static_cast<double>(x[static_cast<std::size_t>(i + h + 1)]) - x[static_cast<std::size_t>(i - h)];
    }
    if (detail::isCancelled(isDisposed))
        return;
    // Only the interior still holds sums. The edges were divided when they were written.
    for (std::int64_t i = h; i < c - h; ++i)
        out[static_cast<std::size_t>(i)] /= fw;
    if (detail::isCancelled(isDisposed))
        return;
    x = std::move(out);
}

// Each sample becomes mean + k · (sample − mean), with a gain k between 0 and 1 computed from the
// mean and variance of the 2n + 1 samples around it. An unusable n is logged and replaced by 2:
// with ten samples n = 4 is accepted, but n = 5 is not. Four samples are shorter than the fallback
// window of 5 and stay unchanged.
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
    // The edges are averaged too. If they were copied instead, the deviation there would be 0 and
    // the end samples would pass unfiltered.
    std::vector<float> mean = x;
    ::numericalmethods::smooth(mean, w, true);
    if (std::all_of(mean.begin(), mean.end(), [](float v) { return v == 0.0f; }))
        return;

    const std::size_t size = x.size();
    std::vector<float> mean2(size), dev(size), var(size);
    for (std::size_t i = 0; i < size; ++i)
        mean2[i] = mean[i] * mean[i];
    if (isCancelled(isDisposed))
        return;
    for (std::size_t i = 0; i < size; ++i)
        dev[i] = x[i] - mean[i];
    if (isCancelled(isDisposed))
        return;
    // The squared deviations become a local variance once they are smoothed with the same window.
    for (std::size_t i = 0; i < size; ++i)
        var[i] = dev[i] * dev[i];
    if (isCancelled(isDisposed))
        return;
    ::numericalmethods::smooth(var, w, true);

    // After the subtraction of mean2 below, z is positive only where the variance exceeds 25 times
    // the squared mean. With mean2 = 1 and var = 51, z = 52/26 − 1 = 1 and the gain is 1/(25 + 1)
    // = 1/26.
    constexpr float oneOver26 = 1.0f / 26.0f;
    std::vector<float> z(size), k(size);
    for (std::size_t i = 0; i < size; ++i)
        z[i] = (var[i] + mean2[i]) * oneOver26;
    if (isCancelled(isDisposed))
        return;
    for (std::size_t i = 0; i < size; ++i)
        z[i] -= mean2[i];
    if (isCancelled(isDisposed))
        return;
    // Negative values would push the gain out of 0 … 1. At zero the output is the plain local
    // mean.
    for (float& v : z)
        v = std::max(v, 0.0f);
    if (isCancelled(isDisposed))
        return;
    for (std::size_t i = 0; i < size; ++i)
        k[i] = 25.0f * mean2[i] + z[i];
    if (isCancelled(isDisposed))
        return;
    // Where both the local mean and Z vanish the gain is 0/0: take the local mean there.
    for (std::size_t i = 0; i < size; ++i)
        k[i] = k[i] == 0.0f ? 0.0f : z[i] / k[i];
    if (isCancelled(isDisposed))
        return;
    // A gain of 0 yields the local mean and a gain of 1 returns the original sample.
    for (std::size_t i = 0; i < size; ++i)
        x[i] = mean[i] + k[i] * dev[i];
}

void leeFilter(std::vector<float>& x, std::int64_t halfWidth, const IsDisposed& isDisposed) {
    detail::leeFilter(x, halfWidth, isDisposed, noiseFilterLogger());
}

// Replaces each sample by the median of the 2 · halfWidth + 1 samples around it, with the end
// samples repeated beyond the ends. For {1, 9, 2} and a half width of 1 the sorted windows are {1,
// 1, 9}, {1, 2, 9} and {2, 2, 9}, giving {1, 2, 2}. The window may be longer than the signal.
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
    auto less = [](float a, float b) { return std::isless(a, b) || (std::isnan(b) && !std::isnan(a)); };
    std::sort(window.begin(), window.end(), less);
    std::vector<float> out(x.size());
    for (std::int64_t i = 0;; ++i) {
        // The window has an odd number of sorted values, so the one at index halfWidth is the
        // median.
        out[static_cast<std::size_t>(i)] = window[static_cast<std::size_t>(halfWidth)];
        if (i + 1 == c)
            break;
        // Going from i to i + 1 drops the sample at i − halfWidth and takes in the one at i +
        // halfWidth + 1. Both are read from the unmodified x, which is why results go to out.
        const float outgoing = at(i - halfWidth);
        const float incoming = at(i + halfWidth + 1);
        // The outgoing value entered the window through the same clamped read, so an equal element
        // is present and erase gets a valid position. NaN does not equal itself and needs its own
        // test.
        auto pos = std::lower_bound(window.begin(), window.end(), outgoing, less);
        while (pos != window.end() && !(*pos == outgoing || (std::isnan(*pos) && std::isnan(outgoing))))
            ++pos;
        window.erase(pos);
        window.insert(std::upper_bound(window.begin(), window.end(), incoming, less), incoming);
        // Polls once every 65536 samples, first at i = 65535, to keep the callback out of most
        // iterations.
        if ((i & 0xffff) == 0xffff && detail::isCancelled(isDisposed))
            return;
    }
    x = std::move(out);
}

std::optional<NoiseFilter> NoiseFilter::fromRawValue(std::int64_t rawValue) {
    if (rawValue < 0 || rawValue > 4)
        return std::nullopt;
    return NoiseFilter(static_cast<Value>(rawValue));
}

void NoiseFilter::encode(platform::Encoder& encoder) const { platform::encodeRawValue(encoder, rawValue()); }

NoiseFilter NoiseFilter::decode(platform::Decoder& decoder) {
    const auto raw = platform::decodeRawValue<std::int64_t>(decoder, "NoiseFilter",
                                                            [](std::int64_t v) { return fromRawValue(v).has_value(); });
    // The predicate given to decodeRawValue applies the same range test, so the optional holds a
    // value here.
    return *fromRawValue(raw);
}

std::string NoiseFilter::description() const {
    switch (value_) {
    case none: return "None";
    case smooth: return "Smooth";
    case lee: return "Lee Filter";
    case median: return "Median Filter";
    case wavelet: return "Wavelet Filter";
    }
    return {};
}

// Averages wavelet-thresholded versions of the signal over 16 circular shifts, which evens out the
// dependence on where the transform's blocks fall. nullopt means cancelled. If no wavelet filter
// can be built, the input comes back unchanged.
std::optional<std::vector<float>> detail::waveletShrinkage(const std::vector<float>& samples, float sigma,
                                                           std::int64_t level, WlWaveletType waveletType,
                                                           std::int64_t waveletPar, WlThresholding threshold,
                                                           const IsDisposed& isDisposed,
                                                           const platform::Logger& logger) {
    const std::size_t n = samples.size();
    if (n == 0)
        return samples;
    // Written as a negated comparison so that NaN is caught as well.
    if (!(sigma > 0.0f) || !std::isfinite(sigma)) {
        logger.error("Noise scale {} must be a positive number. Will use 1 instead.", sigma);
        sigma = 1.0f;
    }
    std::vector<float> y = samples;
    // The threshold then acts on samples in units of the noise scale. The division is undone after
    // averaging.
    if (sigma != 1.0f) {
        for (float& v : y)
            v /= sigma;
        if (isCancelled(isDisposed))
            return std::nullopt;
    }
    // The transform length has to be a power of two for J to be its logarithm: N = 1024 gives J =
    // 10, the highest level accepted.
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
        // Returns the untouched input, since y is already scaled and padded.
        return samples;
    }
    if (isCancelled(isDisposed))
        return std::nullopt;

    constexpr std::int64_t shifts = 16;
    std::vector<float> accumulator(N, 0.0f);
    std::vector<float> shifted(N), coefficients(N), back(N);
    WaveletWorkspace work;
    // A short signal repeats shifts: with N = 4 they are 0, 1, 2, 3 and then 0 twelve more times,
    // and all sixteen rounds enter the average.
    for (std::int64_t k = 0; k < shifts; ++k) {
        // A shift beyond the length leaves the signal as it is, both ways.
        const std::size_t s = k <= static_cast<std::int64_t>(N) ? static_cast<std::size_t>(k) % N : 0;
        std::rotate_copy(y.begin(), y.end() - static_cast<std::ptrdiff_t>(s), y.end(), shifted.begin());
        forwardWaveletTransform(shifted.data(), N, filter, level, coefficients.data(), work);
        thresholdWavelet(coefficients, level, threshold);
        inverseWaveletTransform(coefficients.data(), N, filter, level, back.data(), work);
        if (isCancelled(isDisposed))
            return std::nullopt;
        // Shifted back by −s: accumulator[i] gets back[(i + s) mod N].
        for (std::size_t i = 0; i + s < N; ++i)
            accumulator[i] += back[i + s];
        // Handles the last s samples, whose shifted positions wrapped round to the start of back.
        for (std::size_t i = N - s; i < N; ++i)
            accumulator[i] += back[i + s - N];
        if (isCancelled(isDisposed))
            return std::nullopt;
    }
    // The divisor must equal shifts, or the signal would come back at the wrong height.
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

// The meaning of depth depends on the method: it is the full window for smooth but the half width
// for lee and median. A depth of 5 averages 5 samples in the first case and looks at 11 in the
// others.
void NoiseFilter::filter(std::vector<float>& samples, std::int64_t depth, std::optional<float> offset,
                         bool edge_truncate, float sigma, std::int64_t waveletFrequencyCutoff,
                         WlWaveletType waveletType, std::int64_t waveletPar, WlThresholding threshold,
                         const IsDisposed& isDisposed) const {
    // minimum() dereferences the smallest element, which an empty vector does not have.
    if (samples.empty())
        return;
    switch (value_) {
    case none: return;
    case smooth: {
        // A mean moves along with a constant offset, so apart from rounding this subtraction does
        // not alter the smoothed values.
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
        // Here the offset does shape the result, because the gain depends on the squared local
        // mean of the shifted samples.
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
        // A cancelled run leaves an empty vector, unlike the other methods, which keep the sample
        // count.
        samples = result ? std::move(*result) : std::vector<float>{};
        return;
    }
    }
}

std::vector<float> NoiseFilter::filtered(std::vector<float> samples, std::int64_t depth, std::optional<float> offset,
                                         bool edge_truncate, float sigma, std::int64_t waveletFrequencyCutoff,
                                         WlWaveletType waveletType, std::int64_t waveletPar, WlThresholding threshold,
                                         const IsDisposed& isDisposed) const {
    // Fewer than four samples are returned as they came, whichever method is selected. filter()
    // itself has no such limit.
    if (samples.size() < 4)
        return samples;
    filter(samples, depth, offset, edge_truncate, sigma, waveletFrequencyCutoff, waveletType, waveletPar, threshold,
           isDisposed);
    return samples;
}

} // namespace numericalmethods
