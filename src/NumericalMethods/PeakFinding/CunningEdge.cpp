/*
 * Locates edges in a signal from its response to Gaussian derivatives at several scales, then
 * describes the stretches between them. analyseEdges() chains the steps: filter() computes a
 * response per scale, edges() follows the extrema from the last scale to the first, and
 * computeRegionStatistics() summarises the plateaus. The private kernel(), filter() and edges()
 * take no lock; the public methods lock executor_ before calling them. progressLock_ guards just
 * the progress pointer, so progress() can be read while an analysis is running.
 */
#include "NumericalMethods/PeakFinding/CunningEdge.hpp"

#include <algorithm>
#include <cmath>
#include <span>

#include "NumericalMethods/Signal/FFT.hpp"
#include "NumericalMethods/Statistics/Moment.hpp"
#include "NumericalMethods/Signal/VectorOperations.hpp"
#include "Platform/Foundation/Error.hpp"

namespace numericalmethods {

namespace {

[[noreturn]] void violated(const char* message) {
    platform::fatalError(std::string("NumericalMethods/CunningEdge: ") + message);
}

/// Local maxima of v[lo … hi] with the window 2s + 1, as indices of v.
void addMaxima(const std::vector<float>& v, std::int64_t lo, std::int64_t hi, std::int64_t scale,
               std::vector<std::int64_t>& into) {
    // hi is inclusive, hence the + 1. Positions found in the copy count from lo, which is added
    // back.
    const std::vector<float> window(v.begin() + lo, v.begin() + hi + 1);
    for (auto j : findLocalMaxima(window, 2 * scale + 1)) into.push_back(lo + j);
}

/// Completes a progress when the scope ends, whichever way it ends.
struct CompleteOnExit {
    // Held by reference, so the progress has to outlive this object.
    platform::Progress& progress;
    ~CompleteOnExit() { progress.setCompletedUnitCount(progress.totalUnitCount()); }
};

void addCompleted(platform::Progress& progress, std::int64_t units) {
    progress.setCompletedUnitCount(progress.completedUnitCount() + units);
}

} // namespace

CunningEdge::CunningEdge() : progress_(platform::Progress::make(-1)) {}

std::shared_ptr<platform::Progress> CunningEdge::progress() const {
    std::lock_guard guard(progressLock_);
    return progress_;
}

// An analysis fetches the pointer once at its start, so a replacement made meanwhile takes effect
// with the next one.
void CunningEdge::setProgress(std::shared_ptr<platform::Progress> progress) {
    std::lock_guard guard(progressLock_);
    progress_ = std::move(progress);
}

std::vector<float> CunningEdge::gaussianKernel(std::int64_t order, float sigma, float width) {
    std::lock_guard guard(executor_);
    return kernel(order, sigma, width);
}

// Samples the derivative of the given order of a Gaussian; an order outside 1 … 4 gives the
// Gaussian itself. The result is rotated so that the centre is at index 0. For sigma = 2 and width
// = 3 the length is 2 · 3 · 2 + 1 = 13, the centre index 6 and mu 7, so the distances d run from
// −6 to 6.
std::vector<float> CunningEdge::kernel(std::int64_t order, float sigma, float width) const {
    const auto length = static_cast<std::int64_t>(2 * width * std::ceil(sigma) + 1);
    if (length < 1) violated("the kernel needs at least one value");
    const std::int64_t centre = (length + 1) / 2 - 1; // ⌈L/2⌉ − 1
    const auto mu = static_cast<float>(centre + 1);
    const float s2 = sigma * sigma;
    std::vector<float> k(static_cast<std::size_t>(length));
    for (std::int64_t i = 0; i < length; ++i) {
        // Index and mu are both counted from one, so d is the signed distance from the centre.
        const float d = static_cast<float>(i + 1) - mu;
        const float g = std::exp(-0.5f * (d / sigma) * (d / sigma)) / (sigma * 2.5066283f);
        float value = g;
        switch (order) {
        case 1: value = -d * g / s2; break;
        case 2: value = (d * d - s2) * g / (s2 * s2); break;
        case 3: value = -(d * d * d - 3 * s2 * d) * g / (s2 * s2 * s2); break;
        case 4: value = (d * d * d * d - 6 * s2 * d * d + 3 * s2 * s2) * g / (s2 * s2 * s2 * s2); break;
        default: break;
        }
        k[static_cast<std::size_t>(i)] = value;
    }
    // With 13 values, indices 0 … 6 then hold d = 0 … 6 and indices 7 … 12 hold d = −6 … −1. The
    // response therefore lines up with the signal instead of being delayed by half a kernel.
    std::rotate(k.begin(), k.begin() + centre, k.end());
    return k;
}

std::optional<std::vector<std::vector<float>>> CunningEdge::scaleSpace(const std::vector<float>& signal,
                                                                       std::int64_t order,
                                                                       const std::vector<std::int64_t>& scales) {
    std::lock_guard guard(executor_);
    return filter(signal, order, scales);
}

// Gives one response per scale, each as long as the signal. An empty list of scales stands for 1 …
// 20, and an empty signal gives nullopt.
std::optional<std::vector<std::vector<float>>> CunningEdge::filter(const std::vector<float>& signal,
                                                                   std::int64_t order,
                                                                   const std::vector<std::int64_t>& givenScales) const {
    if (signal.empty()) return std::nullopt;
    auto scales = givenScales;
    if (scales.empty()) {
        for (std::int64_t s = 1; s <= 20; ++s) scales.push_back(s);
    }
    const auto n = static_cast<std::int64_t>(signal.size());
    std::vector<std::vector<float>> result(scales.size(), std::vector<float>(signal.size(), 0.0f));
    for (std::size_t k = 0; k < scales.size(); ++k) {
        // With a width of 3, scale s gives a kernel of 6s + 1 values.
        const auto kern = kernel(order, static_cast<float>(scales[k]), 3);
        const auto m = static_cast<std::int64_t>(kern.size());
        // At least 2m copies of the end values on each side, and a power-of-two length.
        std::int64_t r = FFT::nPadding(2 * m + n);
        // For n = 100 and scale 2, m = 13 and 2m + n = 126, only 2 short of 128 and too few for
        // the right side. Padding 152 instead takes 104 more, so r = 104 + 26 = 130 and the total
        // is 256.
        if (r < 2 * m) r = FFT::nPadding(2 * m + n + 2 * m) + 2 * m;
        std::vector<float> padded;
        padded.reserve(static_cast<std::size_t>(2 * m + n + r));
        // Repeating the end values keeps the signal's ends from looking like steps. The jump where
        // the last padded value meets the first in a circular convolution lies at least 2m samples
        // away, beyond the kernel's reach.
        padded.insert(padded.end(), static_cast<std::size_t>(2 * m), signal.front());
        padded.insert(padded.end(), signal.begin(), signal.end());
        padded.insert(padded.end(), static_cast<std::size_t>(r), signal.back());
        const auto y = FFT::convolDSP(padded, kern);
        // Skips the left padding, so index i of the response belongs to sample i of the signal.
        std::copy(y.begin() + 2 * m, y.begin() + 2 * m + n, result[k].begin());
    }
    return result;
}

std::optional<std::vector<std::int64_t>> CunningEdge::findEdges(const std::vector<float>& response, std::int64_t scale,
                                                                const std::optional<std::vector<std::int64_t>>& previous,
                                                                const std::shared_ptr<platform::Progress>& progress,
                                                                float threshold, std::stop_token stopToken) {
    std::lock_guard guard(executor_);
    // A caller without a progress gets a private one, because edges() needs an object to report
    // to.
    auto own = progress ? progress : platform::Progress::make();
    return edges(response, scale, previous, *own, threshold, stopToken);
}

// Finds the extrema of a response. Without previous edges the whole response is searched and the
// threshold t applies. With them, only the samples within 2s of each one are searched, and t is
// not used. The result is sorted without duplicates, or nullopt when cancelled or when rising or
// falling edges are lacking.
std::optional<std::vector<std::int64_t>> CunningEdge::edges(const std::vector<float>& r, std::int64_t s,
                                                            const std::optional<std::vector<std::int64_t>>& previous,
                                                            platform::Progress& progress, float t,
                                                            const std::stop_token& stopToken) const {
    // Two units per previous edge, one for each direction. The full search reports two of its
    // three units, and the scope guard below fills in the rest.
    progress.setTotalUnitCount(previous ? 2 * static_cast<std::int64_t>(previous->size()) : 3);
    const CompleteOnExit complete{progress};
    auto cancelled = [&] { return stopToken.stop_requested() || progress.isCancelled(); };
    if (r.empty()) return std::nullopt;
    const auto n = static_cast<std::int64_t>(r.size());
    const float largest = *std::max_element(r.begin(), r.end());
    const float smallest = *std::min_element(r.begin(), r.end());
    std::vector<float> a(r.size());
    std::vector<float> b(r.size());
    for (std::size_t i = 0; i < r.size(); ++i) {
        a[i] = r[i] / largest;  // the strongest rising responses near 1
        // Dividing by a negative minimum turns the falling responses positive, so the same maxima
        // search serves both directions: with smallest = −4 a response of −2 becomes 0.5.
        b[i] = r[i] / smallest; // the strongest falling responses near 1
    }
    std::vector<std::int64_t> rising;
    std::vector<std::int64_t> falling;
    if (!previous) {
        auto detect = [&](const std::vector<float>& v, std::vector<std::int64_t>& into) {
            for (auto i : findLocalMaxima(v, 2 * s + 1)) {
                // The first s + 1 and the last s samples are left out, so positions near the ends
                // are not reported.
                if (v[static_cast<std::size_t>(i)] >= t && s < i && i < n - s) into.push_back(i);
            }
        };
        if (cancelled()) return std::nullopt;
        detect(a, rising);
        addCompleted(progress, 1);
        if (cancelled()) return std::nullopt;
        detect(b, falling);
        addCompleted(progress, 1);
    } else {
        for (auto e : *previous) {
            // For e = 50, s = 3 and n = 200 the search covers 44 … 56. An edge far outside the
            // response leaves lo above hi and is skipped, though its units still count.
            const std::int64_t lo = std::max<std::int64_t>(e - 2 * s, 0);
            const std::int64_t hi = std::min(e + 2 * s, n - 1);
            if (cancelled()) return std::nullopt;
            if (lo <= hi) addMaxima(a, lo, hi, s, rising);
            addCompleted(progress, 1);
            if (cancelled()) return std::nullopt;
            if (lo <= hi) addMaxima(b, lo, hi, s, falling);
            addCompleted(progress, 1);
        }
    }
    // One direction alone is not enough: a response with only rising edges is reported as having
    // none.
    if (cancelled() || rising.empty() || falling.empty()) return std::nullopt;
    std::vector<std::int64_t> all = falling;
    all.insert(all.end(), rising.begin(), rising.end());
    std::sort(all.begin(), all.end());
    // Neighbouring previous edges can have overlapping search ranges and so yield the same index
    // twice.
    all.erase(std::unique(all.begin(), all.end()), all.end());
    return all;
}

// Returns one entry more than there are edges, keeping radius samples clear of each edge. Edges at
// 20 and 50 with a radius of 3 in 100 samples give the ranges 0 … 17, 23 … 47 and 53 … 99. An
// entry stays empty where there are no statistics, so entry k + 1 still belongs to the stretch
// after edge k.
std::vector<std::vector<float>> CunningEdge::computeRegionStatistics(const std::vector<float>& x,
                                                                    const std::vector<std::int64_t>& regionIdx,
                                                                    std::int64_t radius) {
    if (regionIdx.empty()) return {};
    const auto n = static_cast<std::int64_t>(x.size());
    std::vector<std::vector<float>> result(regionIdx.size() + 1);
    // Samples from..to (inclusive), limited to the signal; a range that lies
    // outside it has no samples and so no statistics.
    auto describe = [&](std::int64_t from, std::int64_t to, std::vector<float>& entry) {
        from = std::max<std::int64_t>(from, 0);
        to = std::min(to, n - 1);
        const std::span<const float> samples =
            from <= to ? std::span<const float>(x.data() + from, static_cast<std::size_t>(to - from + 1))
                       : std::span<const float>();
        if (auto m = moment(samples)) entry = {(*m)[0], (*m)[2]};
    };
    describe(0, regionIdx.front() - radius, result[0]);
    for (std::size_t k = 0; k < regionIdx.size(); ++k) {
        const std::int64_t start = regionIdx[k] + radius;
        const std::int64_t end = k + 1 < regionIdx.size() ? regionIdx[k + 1] - radius : n - 1;
        // Requires at least four samples between the edges. The first range, described above, has
        // no such minimum.
        if (end - start > 2) describe(start, end, result[k + 1]);
    }
    return result;
}

// Returns the responses, the merged edges and the plateau statistics, or nullopt when cancelled or
// when some scale yields no edges. scales and thresholds are matched by index, and surplus
// thresholds are ignored.
std::optional<CunningEdge::Result> CunningEdge::analyseEdges(const std::vector<float>& signal,
                                                             const std::vector<std::int64_t>& scales,
                                                             const std::vector<float>& thresholds,
                                                             std::optional<float> timeStep,
                                                             const std::optional<std::vector<float>>& timeRange,
                                                             std::int64_t tranRad, std::stop_token stopToken) {
    if (scales.empty()) violated("edge detection needs at least one scale");
    if (thresholds.size() < scales.size()) violated("edge detection needs one threshold per scale");
    std::lock_guard guard(executor_);
    const auto progress = this->progress();
    // Ten units go to the search at each scale. Of the other seven, five are reported along the
    // way and the scope guard adds the last two.
    progress->setTotalUnitCount(10 * static_cast<std::int64_t>(scales.size()) + 7);
    const CompleteOnExit complete{*progress};
    auto cancelled = [&] { return stopToken.stop_requested() || progress->isCancelled(); };

    std::vector<float> analysed = signal;
    // The window applies only when both values are given. A step of 0.5 and a range of 2 … 4 give
    // first = 4 and last = 8, that is samples 4 … 8 with both ends included.
    if (timeStep && timeRange) {
        if (timeRange->size() < 2) violated("a time window needs a start and an end");
        // The window and the interval are single-precision values, and so is their quotient: a bound
        // that lands on a half sample there is rounded away from zero.
        const double first = std::round((*timeRange)[0] / *timeStep);
        const double last = std::round((*timeRange)[1] / *timeStep);
        // A recorded interval of zero (or a non-number) places the window nowhere: nothing to find.
        if (!std::isfinite(first) || !std::isfinite(last)) return std::nullopt;
        const auto n = static_cast<double>(signal.size());
        // Clamped while still floating point, because converting a negative or too large value to
        // an unsigned integer is undefined.
        const auto from = static_cast<std::size_t>(std::clamp(first, 0.0, n));
        const auto to = static_cast<std::size_t>(std::clamp(last + 1, 0.0, n));
        analysed = from < to ? std::vector<float>(signal.begin() + static_cast<std::ptrdiff_t>(from),
                                                  signal.begin() + static_cast<std::ptrdiff_t>(to))
                             : std::vector<float>();
    }
    addCompleted(*progress, 2);
    if (cancelled()) return std::nullopt;

    auto responses = filter(analysed, 1, scales);
    if (!responses || cancelled()) return std::nullopt;
    addCompleted(*progress, 2);

    // From the last scale of the list back to the first, each search in a child of 10 units.
    std::optional<std::vector<std::int64_t>> found;
    // The test comes before the decrement, so the unsigned index stops after 0: three scales are
    // visited as 2, 1, 0. In an ascending list the wide kernels thus find the edges and the narrow
    // ones refine their positions.
    for (std::size_t k = scales.size(); k-- > 0;) {
        if (cancelled()) return std::nullopt;
        const auto child = platform::Progress::make(0, progress, 10);
        // Only the first search, at the last scale, covers the whole response. The others start
        // from the edges just found, so the final positions are those at scales[0].
        found = edges((*responses)[k], scales[k], k + 1 == scales.size() ? std::nullopt : found, *child,
                      thresholds[k], stopToken);
        if (!found) return std::nullopt;
    }

    std::vector<std::int64_t> merged;
    // Keeps the first of each group of close edges, measured from the last one kept: {10, 13, 15,
    // 20} becomes {10, 15, 20}. This relies on the ascending order that edges() delivers.
    for (auto e : *found) {
        if (merged.empty() || e > merged.back() + 4) merged.push_back(e);
    }
    addCompleted(*progress, 1);
    if (cancelled()) return std::nullopt;
    // The edges are indices of the analysed signal, so its plateaus are described.
    auto statistics = computeRegionStatistics(analysed, merged, tranRad);
    // The edge indices count from the first analysed sample: in a window starting at sample 4,
    // edge index 3 is sample 7 of the signal.
    return Result{std::move(*responses), std::move(merged), std::move(statistics)};
}

} // namespace numericalmethods
