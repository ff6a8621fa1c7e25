#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <vector>

#include "Platform/Foundation/Progress.hpp"

namespace numericalmethods {

/// Multi-scale edge detection: the signal is filtered with derivative-of-
/// Gaussian kernels at several widths, the strongest rising and falling
/// responses are detected at the last scale and followed scale by scale to the
/// first, close edges are merged, and the plateaus between the edges are
/// described by their mean and variance. Detections on one object run one at
/// a time and report through `progress` (one child of 10 units per scale); a
/// detection ends early, with nothing, when its stop token is triggered or its
/// progress is cancelled.
class CunningEdge {
public:
    struct Result {
        /// One filtered signal per scale, in the order of the scales.
        std::vector<std::vector<float>> dData;
        /// The merged edges, ascending sample indices of the analysed signal.
        std::vector<std::int64_t> minmaxIdx;
        /// [mean, variance] per plateau, or empty for a plateau too short to describe.
        std::vector<std::vector<float>> statistics;
    };

    CunningEdge();

    std::shared_ptr<platform::Progress> progress() const;
    void setProgress(std::shared_ptr<platform::Progress> progress);
    CunningEdge(const CunningEdge&) = delete;
    CunningEdge& operator=(const CunningEdge&) = delete;

    /// Detects the edges of `signal` at the integer `scales` (kernel widths σ in
    /// samples, at least one) with one threshold per scale. With both a sampling
    /// interval and a time window [start, end], only the samples from
    /// round(start/Δ) to round(end/Δ) are analysed; edges and plateau statistics
    /// then refer to that window. `tranRad` is the margin (samples) kept clear
    /// of each edge for the statistics. Nothing when no edges are found, when the
    /// window gives no finite sample indices (an interval of zero) or the
    /// detection is cancelled.
    std::optional<Result> analyseEdges(const std::vector<float>& signal, const std::vector<std::int64_t>& scales,
                                       const std::vector<float>& thresholds, std::optional<float> timeStep,
                                       const std::optional<std::vector<float>>& timeRange, std::int64_t tranRad,
                                       std::stop_token stopToken = {});

    /// The Gaussian (any other order) or its derivative of order 1 to 4, of
    /// length 2·width·⌈σ⌉ + 1, rotated so that its centre comes first.
    std::vector<float> gaussianKernel(std::int64_t order, float sigma, float width);

    /// One filtered signal per scale (the scales 1 … 20 for an empty list);
    /// nothing for an empty signal.
    std::optional<std::vector<std::vector<float>>> scaleSpace(const std::vector<float>& signal, std::int64_t order,
                                                              const std::vector<std::int64_t>& scales);

    /// The sorted edges of one filtered signal: detected above the threshold
    /// when there are no previous edges, else searched near each previous edge.
    /// Nothing when the rising or the falling side finds none, or on cancellation.
    std::optional<std::vector<std::int64_t>> findEdges(const std::vector<float>& response, std::int64_t scale,
                                                       const std::optional<std::vector<std::int64_t>>& previous,
                                                       const std::shared_ptr<platform::Progress>& progress,
                                                       float threshold, std::stop_token stopToken = {});

    /// [mean, variance] of the samples of each plateau between the edges, kept
    /// `radius` samples clear of them; an empty entry for a plateau with fewer
    /// than two samples. No edges give no plateaus.
    static std::vector<std::vector<float>> computeRegionStatistics(const std::vector<float>& x,
                                                                  const std::vector<std::int64_t>& regionIdx,
                                                                  std::int64_t radius);

private:
    std::vector<float> kernel(std::int64_t order, float sigma, float width) const;
    std::optional<std::vector<std::vector<float>>> filter(const std::vector<float>& signal, std::int64_t order,
                                                          const std::vector<std::int64_t>& scales) const;
    std::optional<std::vector<std::int64_t>> edges(const std::vector<float>& response, std::int64_t scale,
                                                   const std::optional<std::vector<std::int64_t>>& previous,
                                                   platform::Progress& progress, float threshold,
                                                   const std::stop_token& stopToken) const;

    std::mutex executor_;
    mutable std::mutex progressLock_;
    std::shared_ptr<platform::Progress> progress_;
};

} // namespace numericalmethods
