#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "Platform/Coding/Enumeration.hpp"

namespace numericalmethods {

/// Mother wavelets of the continuous wavelet transform.
enum class WaveletType : std::int64_t {
    morlet = 1,    ///< Morlet, parameter: wavenumber k0 (default 6)
    dogOrder4 = 2, ///< derivative of Gaussian, parameter: order m (default 4)
    dogOrder2 = 3, ///< derivative of Gaussian, parameter: order m (default 2; the Mexican hat)
};

} // namespace numericalmethods

template <> struct platform::EnumerationTraits<numericalmethods::WaveletType> {
    using E = numericalmethods::WaveletType;
    static constexpr std::string_view name = "WaveletType";
    static constexpr EnumerationCase<E> cases[]{
        {E::morlet, "morlet"},
        {E::dogOrder4, "dogOrder4"},
        {E::dogOrder2, "dogOrder2"},
    };
};

namespace numericalmethods {

using platform::rawValue;
constexpr std::int64_t id(WaveletType type) { return rawValue(type); }

/// A split-complex vector: one complex number per index.
struct Complex {
    std::vector<double> realp;
    std::vector<double> imagp;
    bool operator==(const Complex&) const = default;
};

struct ContinuousWaveletTransformResult {
    std::vector<Complex> waves;  ///< one per scale, the transform at every input sample
    std::vector<double> scales;  ///< s_j = s0 · 2^(j·dj)
    std::vector<double> periods; ///< the Fourier period of each scale
};

/// Continuous wavelet transform in Fourier space (after Torrence and Compo): the mean is removed,
/// the signal optionally zero-padded to a power of two, and its spectrum multiplied at every scale
/// by the scaled daughter wavelet's. Defaults: `parameter` the mother's, `s0` = 2·dt,
/// `J1` = ⌊log2(n·dt/s0)/dj⌋ with the padded length n. `lag1` does not enter any result.
/// Throws `NumericsError::invalidArgument` when the (padded) length is not a power of two of at
/// least 4, J1 < −1, or the default J1 is not a finite 64-bit integer.
ContinuousWaveletTransformResult continuousWaveletTransform(const std::vector<double>& signal, WaveletType mother,
                                                            std::optional<std::int64_t> parameter,
                                                            std::optional<double> s0, std::optional<std::int64_t> J1,
                                                            bool pad, double dt, double dj, double lag1);

} // namespace numericalmethods
