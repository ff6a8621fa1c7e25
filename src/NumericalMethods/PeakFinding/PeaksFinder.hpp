#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "NumericalMethods/PeakFinding/LocalMaximaPeaksFinder.hpp"
#include "NumericalMethods/PeakFinding/WaveletPeaksFinder.hpp"
#include "Platform/Coding/Enumeration.hpp"

namespace numericalmethods {

/// One set of peak-finder settings for two methods. Each setting is passed on
/// to the finders that use it, so switching the method keeps the settings.
class PeaksFinder {
public:
    /// Stored as its raw integer; any other integer is data corrupted.
    enum class Method : std::int64_t { localMaxima = 0, wavelet = 1 };
    /// "Local Maxima", "Wavelet" (both the name and the description).
    static std::string_view name(Method method);

    PeaksFinder(double peakWidth, std::array<double, 2> peakWidthRange, std::int64_t numberOfScales,
                std::int64_t maxNumberOfGaps, std::int64_t minRidgeLength, double noiseWindow, double minS2N);

    /// The x of the peaks found by the chosen method; absent when there is none.
    /// `rmsNoise` is used by the local-maxima method only.
    std::optional<std::vector<double>> findPeaks(Method method, const std::vector<double>& x,
                                                 const std::vector<float>& y, float rmsNoise, double dt) const;

    double peakWidth() const noexcept { return peakWidth_; }
    const std::array<double, 2>& peakWidthRange() const noexcept { return peakWidthRange_; }
    std::int64_t numberOfScales() const noexcept { return numberOfScales_; }
    std::int64_t maxNumberOfGaps() const noexcept { return maxNumberOfGaps_; }
    std::int64_t minRidgeLength() const noexcept { return minRidgeLength_; }
    double noiseWindow() const noexcept { return noiseWindow_; }
    double minS2N() const noexcept { return minS2N_; }

    void setPeakWidth(double value);
    void setPeakWidthRange(std::array<double, 2> value);
    void setNumberOfScales(std::int64_t value);
    void setMaxNumberOfGaps(std::int64_t value);
    void setMinRidgeLength(std::int64_t value);
    void setNoiseWindow(double value);
    void setMinS2N(double value);

    /// The finders themselves; changing them does not change the settings above.
    WaveletPeaksFinder waveletPeaksFinder;
    LocalMaximaPeaksFinder localMaximaPeaksFinder;

private:
    double peakWidth_;
    std::array<double, 2> peakWidthRange_;
    std::int64_t numberOfScales_;
    std::int64_t maxNumberOfGaps_;
    std::int64_t minRidgeLength_;
    double noiseWindow_;
    double minS2N_;
};

} // namespace numericalmethods

template <> struct platform::EnumerationTraits<numericalmethods::PeaksFinder::Method> {
    using E = numericalmethods::PeaksFinder::Method;
    static constexpr std::string_view name = "Method";
    static constexpr EnumerationCase<E> cases[]{{E::localMaxima, "Local Maxima"}, {E::wavelet, "Wavelet"}};
};

inline std::string_view numericalmethods::PeaksFinder::name(Method method) { return platform::description(method); }
