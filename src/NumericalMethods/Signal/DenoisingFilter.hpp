#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "NumericalMethods/Signal/NoiseFilter.hpp"
#include "NumericalMethods/Wavelets/WlThresholding.hpp"
#include "NumericalMethods/Wavelets/WlWaveletType.hpp"

namespace platform {
class Encoder;
class Decoder;
} // namespace platform

namespace numericalmethods {

/// A self-contained denoising setting: the filter kind with its own parameters.
/// Stored as a keyed container with one key, the case name, holding "_0" (and "_1" for wavelet).
class DenoisingFilter {
public:
    /// The filters of NoiseFilter, with their descriptions and case names.
    using Kind = NoiseFilter::Value;

    DenoisingFilter() = default;
    static DenoisingFilter none() { return DenoisingFilter(); }
    /// Moving average over `width` samples.
    static DenoisingFilter smooth(std::int64_t width) { return DenoisingFilter(Kind::smooth, width); }
    /// Lee filter over 2n + 1 samples.
    static DenoisingFilter lee(std::int64_t n) { return DenoisingFilter(Kind::lee, n); }
    /// Running median over 2n + 1 samples.
    static DenoisingFilter median(std::int64_t n) { return DenoisingFilter(Kind::median, n); }
    static DenoisingFilter wavelet(WlWaveletType type, std::int64_t parameter) {
        return DenoisingFilter(Kind::wavelet, parameter, type);
    }

    /// One value per kind: none, smooth 2, lee 2, median 2, wavelet Symlet 8.
    static std::vector<DenoisingFilter> allCases();

    Kind kind() const noexcept { return kind_; }
    /// The Int of smooth, lee and median, the parameter of wavelet; nothing for none.
    std::optional<std::int64_t> depth() const;
    /// The family of wavelet; nothing otherwise.
    std::optional<WlWaveletType> waveletType() const;
    /// "None", "Smooth", "Lee Filter", "Median Filter", "Wavelet Filter".
    std::string description() const;

    void encode(platform::Encoder& encoder) const;
    /// Type mismatch "Invalid number of keys found, expected one." unless exactly one case key is present.
    static DenoisingFilter decode(platform::Decoder& decoder);

    bool operator==(const DenoisingFilter& other) const = default;
    std::size_t hashValue() const noexcept;

    /// Filters in place; `offset` serves lee, `isTruncatingEdge` smooth, the rest wavelet.
    void filter(std::vector<float>& samples, std::optional<float> offset, bool isTruncatingEdge, float sigma,
                std::int64_t waveletFrequencyCutoff, WlThresholding threshold) const;
    /// The filtered copy; fewer than 4 samples come back unchanged. `waveletPar` is not read: the
    /// parameter travels inside the value.
    std::vector<float> filtered(std::vector<float> samples, std::optional<float> offset, bool isTruncatingEdge,
                                float sigma, std::int64_t waveletFrequencyCutoff, std::int64_t waveletPar,
                                WlThresholding threshold) const;

private:
    DenoisingFilter(Kind kind, std::int64_t value, WlWaveletType type = WlWaveletType::haar)
        : kind_(kind), value_(value), type_(type) {}

    Kind kind_ = Kind::none;
    std::int64_t value_ = 0;
    WlWaveletType type_ = WlWaveletType::haar; // meaningful for wavelet only
};

} // namespace numericalmethods

template <>
struct std::hash<numericalmethods::DenoisingFilter> {
    std::size_t operator()(const numericalmethods::DenoisingFilter& f) const noexcept { return f.hashValue(); }
};
