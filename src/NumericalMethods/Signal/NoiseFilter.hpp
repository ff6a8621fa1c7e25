#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "NumericalMethods/Wavelets/WlThresholding.hpp"
#include "NumericalMethods/Wavelets/WlWaveletType.hpp"
#include "Platform/Coding/Enumeration.hpp"

namespace platform {
class Logger;
class Encoder;
class Decoder;
} // namespace platform

namespace numericalmethods {

/// Polled between the steps of a filter; returning true stops the work.
using IsDisposed = std::function<bool()>;

/// The element at index i moves to (i + k) mod c for −c ≤ k ≤ c; a larger |k| leaves the array as it is.
std::vector<float> circularShift(const std::vector<float>& x, std::int64_t k);

/// Centred moving average in place over w = width | 1 samples (width 4 and 5 both average 5).
/// Edges: with `edge_truncate` the end samples are repeated beyond the ends; otherwise the first and
/// last h = width / 2 samples stay as they are. Widths below 2, or arrays shorter than the window,
/// leave the array unchanged. A cancelled run leaves the array unchanged.
void smooth(std::vector<float>& x, std::int64_t width, bool edge_truncate, const IsDisposed& isDisposed = {});

/// Lee filter in place over the window 2n + 1 (an n outside 1 … c/2 − 1 is logged and replaced by 2).
/// A cancelled run leaves the array unchanged.
void leeFilter(std::vector<float>& x, std::int64_t halfWidth, const IsDisposed& isDisposed = {});

/// Running median in place over 2·halfWidth + 1 samples, the end samples repeated beyond the ends.
/// A half-width below 1 leaves the array unchanged.
void medianFilter(std::vector<float>& x, std::int64_t halfWidth, const IsDisposed& isDisposed = {});

namespace detail {
void leeFilter(std::vector<float>& x, std::int64_t halfWidth, const IsDisposed& isDisposed,
               const platform::Logger& logger);
bool isCancelled(const IsDisposed& isDisposed);

/// Wavelet shrinkage averaged over 16 circular shifts: the samples are divided by `sigma` (unless it
/// is 1), zero-padded to a power of two, transformed down to `level`, thresholded, transformed back,
/// shifted back and averaged; the result is scaled by `sigma` again and cut to the input length.
/// A level outside 0 … log2 N is logged and clamped, a scale that is not a positive number is logged
/// and replaced by 1; a family whose filter is not available is logged
/// and the samples come back unchanged. Gives nothing when cancelled.
std::optional<std::vector<float>> waveletShrinkage(const std::vector<float>& samples, float sigma, std::int64_t level,
                                                   WlWaveletType waveletType, std::int64_t waveletPar,
                                                   WlThresholding threshold, const IsDisposed& isDisposed,
                                                   const platform::Logger& logger);
} // namespace detail

/// The denoising filter chosen for a recorded waveform; stored as its raw integer.
class NoiseFilter {
public:
    enum Value : std::int64_t { none = 0, smooth = 1, lee = 2, median = 3, wavelet = 4 };

    constexpr NoiseFilter(Value value = none) : value_(value) {}
    constexpr operator Value() const { return value_; }
    constexpr std::int64_t rawValue() const { return value_; }
    constexpr Value id() const { return value_; }
    /// "None", "Smooth", "Lee Filter", "Median Filter", "Wavelet Filter".
    std::string description() const;

    /// Stored as the raw integer; other integers fail as corrupted data.
    void encode(platform::Encoder& encoder) const;
    static NoiseFilter decode(platform::Decoder& decoder);

    /// Filters `samples` in place.
    /// - `depth`: smooth window width; lee and median half-width n of the window 2n + 1
    /// - `offset`: lee only, the baseline removed before and restored after filtering (default: the minimum)
    /// - `edge_truncate`: smooth only
    /// - `sigma`, `waveletFrequencyCutoff` (coarsest level), `waveletType`, `waveletPar`, `threshold`:
    ///   wavelet only
    /// A cancelled run may leave the samples in an intermediate state (empty for the wavelet path).
    void filter(std::vector<float>& samples, std::int64_t depth, std::optional<float> offset, bool edge_truncate,
                float sigma, std::int64_t waveletFrequencyCutoff, WlWaveletType waveletType, std::int64_t waveletPar,
                WlThresholding threshold, const IsDisposed& isDisposed = {}) const;
    /// The filtered copy; arrays of fewer than 4 samples come back unchanged.
    std::vector<float> filtered(std::vector<float> samples, std::int64_t depth, std::optional<float> offset,
                                bool edge_truncate, float sigma, std::int64_t waveletFrequencyCutoff,
                                WlWaveletType waveletType, std::int64_t waveletPar, WlThresholding threshold,
                                const IsDisposed& isDisposed = {}) const;

private:
    Value value_;
};

} // namespace numericalmethods

/// allCases: none, smooth, lee, median, wavelet. The case names key DenoisingFilter's stored form.
template <> struct platform::EnumerationTraits<numericalmethods::NoiseFilter::Value> {
    using E = numericalmethods::NoiseFilter::Value;
    static constexpr std::string_view name = "NoiseFilter";
    static constexpr EnumerationCase<E> cases[]{
        {E::none, "None"},
        {E::smooth, "Smooth"},
        {E::lee, "Lee Filter"},
        {E::median, "Median Filter"},
        {E::wavelet, "Wavelet Filter"},
    };
    static constexpr EnumerationCase<E> caseNames[]{
        {E::none, "none"},
        {E::smooth, "smooth"},
        {E::lee, "lee"},
        {E::median, "median"},
        {E::wavelet, "wavelet"},
    };
};

inline std::string numericalmethods::NoiseFilter::description() const {
    return std::string(platform::description(value_));
}
