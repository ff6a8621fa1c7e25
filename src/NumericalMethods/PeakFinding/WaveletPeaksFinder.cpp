/*
 * Peaks are found by linking local maxima of wavelet coefficients across scales into ridges.
 * `findPeaks` computes the transform and hands its real parts to `findPeaksInTransform`, which
 * works from the largest scale to the smallest, extending ridges, counting gaps and starting new
 * ridges from unclaimed maxima. Broken and short ridges are dropped first; the rest are then given
 * a centre, width and noise estimate, on which the final selection rests.
 */
#include "NumericalMethods/PeakFinding/WaveletPeaksFinder.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "NumericalMethods/Wavelets/ContinuousWaveletTransform.hpp"
#include "NumericalMethods/NumericsError.hpp"
#include "NumericalMethods/Signal/VectorOperations.hpp"
#include "Platform/Foundation/Error.hpp"
#include "Platform/Foundation/Logger.hpp"

namespace numericalmethods {

namespace {

const platform::Logger& logger() {
    static const platform::Logger instance("NumericalMethods", "WaveletPeakfiinder");
    return instance;
}

std::int64_t roundedSamples(double length, double dt) { return static_cast<std::int64_t>(std::round(length / dt)); }

// Going backwards means an erase shifts only ridges already tested. Survivors keep their order,
// and `remove` runs once per ridge, last ridge first.
template <typename Predicate>
void removeFromEnd(std::vector<WaveletPeaksFinder::ridge>& ridges, Predicate&& remove) {
    for (std::size_t i = ridges.size(); i-- > 0;) {
        if (remove(ridges[i])) ridges.erase(ridges.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

} // namespace

// Takes a copy because it sorts. 100 values give index 95; 5 values give round(4.75) = 5, clamped
// to 4, the largest.
std::optional<double> WaveletPeaksFinder::percentile95(std::vector<double> values) {
    if (values.empty()) return std::nullopt;
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(std::round(0.95 * static_cast<double>(values.size())));
    return values[std::min(index, values.size() - 1)];
}

std::optional<std::vector<double>> WaveletPeaksFinder::findPeaks(const std::vector<double>& x,
                                                                 const std::vector<float>& y, double dt) const {
    // Two scales are the minimum because the scale spacing below divides by `numberOfScales - 1`.
    if (numberOfScales < 2 || !(dt > 0) || !std::isfinite(dt) || !(noiseWindow >= 0) || x.size() != y.size()) {
        platform::fatalError("NumericalMethods/WaveletPeaksFinder: needs two scales, dt > 0, noiseWindow ≥ 0 and "
                             "x as long as y");
    }
    if (y.empty()) return std::nullopt;
    const std::vector<double> signal(y.begin(), y.end());
    // N scales from 2·dt up to 2·R1, Mexican hat.
    const double dj = (std::log(2 * peakWidthRange[1]) - std::log(2 * dt)) / std::log(2.0) /
                      static_cast<double>(numberOfScales - 1);
    ContinuousWaveletTransformResult transform;
    try {
        // `dj` is the scale step in octaves. With peakWidthRange[1] = 8·dt and four scales it is
        // log2(16/2)/3 = 1, so the scales are 2, 4, 8 and 16·dt.
        transform = continuousWaveletTransform(signal, WaveletType::dogOrder2, std::nullopt, 2 * dt,
                                               numberOfScales - 1, true, dt, dj, 0);
    } catch (const NumericsError& error) {
        // A failed transform gives the same absent result as a signal without peaks; only the log
        // tells them apart.
        logger().error("no wavelet transform of {} samples: {}", signal.size(), error.what());
        return std::nullopt;
    }
    std::vector<std::vector<double>> coefficients;
    coefficients.reserve(transform.waves.size());
    for (auto& wave : transform.waves) coefficients.push_back(std::move(wave.realp));
    return findPeaksInTransform(x, coefficients, transform.scales, transform.periods, dt);
}

std::optional<std::vector<double>>
WaveletPeaksFinder::findPeaksInTransform(const std::vector<double>& x, const std::vector<std::vector<double>>& c,
                                         const std::vector<double>& scales, const std::vector<double>& periods,
                                         double dt) const {
    const auto scaleCount = static_cast<std::int64_t>(c.size());
    if (scaleCount < 1 || scales.size() != c.size() || periods.size() != c.size()) {
        platform::fatalError("NumericalMethods/WaveletPeaksFinder: one scale and period per coefficient row needed");
    }
    std::vector<std::int64_t> windows(c.size());
    std::vector<std::int64_t> reach(c.size());
    for (std::size_t j = 0; j < c.size(); ++j) {
        // The period sets the window for detecting maxima at a scale, while the scale itself
        // limits how far a ridge may move on reaching it.
        windows[j] = roundedSamples(periods[j], dt);
        reach[j] = roundedSamples(scales[j], dt);
    }

    std::vector<ridge> ridges;
    for (auto i : findLocalMaxima(c.back(), windows.back())) ridges.emplace_back(i, scaleCount - 1);
    for (std::int64_t j = scaleCount - 2; j >= 0; --j) {
        const auto sj = static_cast<std::size_t>(j);
        auto maxima = findLocalMaxima(c[sj], windows[sj]);
        // Ridges choose in list order, so an older ridge claims a maximum before a newer one. With
        // end = 100, reach 4 and maxima {97, 105}, the ridge takes 97 and leaves 105. Gaps add up
        // over the whole ridge; a later match does not reset them.
        for (auto& r : ridges) {
            if (maxima.empty()) {
                r.numberOfGaps += 1;
                continue;
            }
            const std::int64_t end = r.ix.back();
            auto nearest = maxima.begin();
            for (auto it = maxima.begin(); it != maxima.end(); ++it) {
                if (std::llabs(*it - end) < std::llabs(*nearest - end)) nearest = it;
            }
            if (std::llabs(*nearest - end) > reach[sj]) {
                r.numberOfGaps += 1;
            } else {
                r.ix.push_back(*nearest);
                r.iy.push_back(j);
                maxima.erase(nearest); // no maximum continues two ridges
            }
        }
        removeFromEnd(ridges, [&](const ridge& r) { return r.numberOfGaps > maxNumberOfGaps; });
        // Added after the matching, so a new ridge is first extended at the next smaller scale.
        for (auto i : maxima) ridges.emplace_back(i, j);
    }
    logger().info("identified {} ridges", ridges.size());

    removeFromEnd(ridges, [&](const ridge& r) { return r.numberOfGaps > maxNumberOfGaps; });
    if (ridges.empty()) return std::nullopt;
    logger().info("removed disrupted ridges -> {} ridges", ridges.size());
    // Length counts the scales with a matched maximum; gaps do not contribute.
    removeFromEnd(ridges, [&](const ridge& r) { return static_cast<std::int64_t>(r.ix.size()) < minRidgeLength; });
    if (ridges.empty()) return std::nullopt;
    logger().info("removed short ridges -> {} ridges", ridges.size());

    const auto& smallest = c.front();
    const double globalNoise = percentile95(smallest).value_or(0.0);
    const std::int64_t halfWindow = roundedSamples(noiseWindow, dt);
    const auto length = static_cast<std::int64_t>(std::min(x.size(), smallest.size()));
    for (auto& r : ridges) {
        for (std::size_t k = 0; k < r.ix.size(); ++k) {
            r.amplitude.push_back(c[static_cast<std::size_t>(r.iy[k])][static_cast<std::size_t>(r.ix[k])]);
        }
        r.width[0] = scales[static_cast<std::size_t>(r.iy.front())];
        r.width[2] = scales[static_cast<std::size_t>(r.iy.back())];
        const auto largest = std::max_element(r.amplitude.begin(), r.amplitude.end());
        // On equal amplitudes the first one wins, which is the larger scale, since the ridge is
        // stored from large to small.
        r.maxAmplitude = *largest;
        r.width[1] = scales[static_cast<std::size_t>(r.iy[static_cast<std::size_t>(largest - r.amplitude.begin())])];
        // The first entry belongs to the largest scale of the ridge, so centre and noise window
        // follow the position there, not at the finest scale.
        r.center = x[static_cast<std::size_t>(r.ix.front())];
        // The range is half-open and clipped to the data: sample 5 with a half window of 10 covers
        // samples 0 to 14.
        const std::int64_t from = std::max<std::int64_t>(r.ix.front() - halfWindow, 0);
        const std::int64_t to = std::min(r.ix.front() + halfWindow, length);
        std::vector<double> window;
        if (from < to) window.assign(smallest.begin() + from, smallest.begin() + to);
        // An empty window (no noise window, or a ridge at the very end) has no
        // local estimate: the global one stands in for it.
        const double localNoise = percentile95(std::move(window)).value_or(globalNoise);
        // Half the global noise is the floor, so a quiet neighbourhood cannot inflate the ratio.
        // Global 4 and local 1 give 2, and an amplitude of 10 then has s2n = 5.
        r.noise = std::max(0.5 * globalNoise, localNoise);
        const double ratio = r.maxAmplitude / r.noise;
        // Also turns the NaN of 0/0 into 1. As s2n is at least 1, a `minS2N` of 1 or less rejects
        // nothing.
        r.s2n = ratio > 1 ? ratio : 1;
        logger().info("ridge at {:f}µs: s2n = {:f} width = {:f}", r.center * 1'000'000, r.s2n, r.width[1]);
    }

    // The width tested is the scale of the strongest response. NaN needs its own test because it
    // fails both range comparisons.
    removeFromEnd(ridges, [&](const ridge& r) {
        const bool remove = r.s2n < minS2N || r.width[1] < peakWidthRange[0] || std::isnan(r.width[1]) ||
                            r.width[1] > peakWidthRange[1];
        if (remove) logger().info("remove ridge at {:f}µs: s2n = {:f}", r.center * 1'000'000, r.s2n);
        return remove;
    });
    if (ridges.empty()) return std::nullopt;
    std::vector<double> centers;
    centers.reserve(ridges.size());
    // Centres come out in the order the ridges were started, larger scales first, and so are not
    // necessarily ascending in x.
    for (const auto& r : ridges) centers.push_back(r.center);
    return centers;
}

} // namespace numericalmethods
