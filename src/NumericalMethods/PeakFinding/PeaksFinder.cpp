/*
 * Settings are held twice: as private copies that the getters return, and inside the two public
 * finders that do the searching. The constructor and the setters write both, which keeps them
 * equal as long as no finder is changed directly. `findPeaks` reads only the finders.
 */
#include "NumericalMethods/PeakFinding/PeaksFinder.hpp"

namespace numericalmethods {

// Both finders are filled by position, so these lists must follow the field order in their
// structs. Swapping two fields of the same type there, such as `noiseWindow` and `minS2N`, would
// still compile and mix up the settings.
PeaksFinder::PeaksFinder(double peakWidth, std::array<double, 2> peakWidthRange, std::int64_t numberOfScales,
                         std::int64_t maxNumberOfGaps, std::int64_t minRidgeLength, double noiseWindow,
                         double minS2N)
    : waveletPeaksFinder{peakWidthRange, numberOfScales, maxNumberOfGaps, minRidgeLength, noiseWindow, minS2N},
      localMaximaPeaksFinder{minS2N, peakWidthRange, peakWidth}, peakWidth_(peakWidth),
      peakWidthRange_(peakWidthRange), numberOfScales_(numberOfScales), maxNumberOfGaps_(maxNumberOfGaps),
      minRidgeLength_(minRidgeLength), noiseWindow_(noiseWindow), minS2N_(minS2N) {}

// Any value other than `wavelet` selects the local-maxima finder. Settings are checked by the
// chosen finder at this point, not by the setters.
std::optional<std::vector<double>> PeaksFinder::findPeaks(Method method, const std::vector<double>& x,
                                                          const std::vector<float>& y, float rmsNoise,
                                                          double dt) const {
    if (method == Method::wavelet) return waveletPeaksFinder.findPeaks(x, y, dt);
    return localMaximaPeaksFinder.findPeaks(x, y, rmsNoise, dt);
}

void PeaksFinder::setPeakWidth(double value) {
    peakWidth_ = value;
    localMaximaPeaksFinder.peakWidth = value;
}

void PeaksFinder::setPeakWidthRange(std::array<double, 2> value) {
    peakWidthRange_ = value;
    waveletPeaksFinder.peakWidthRange = value;
    localMaximaPeaksFinder.peakWidthRange = value;
}

void PeaksFinder::setNumberOfScales(std::int64_t value) {
    numberOfScales_ = value;
    waveletPeaksFinder.numberOfScales = value;
}

void PeaksFinder::setMaxNumberOfGaps(std::int64_t value) {
    maxNumberOfGaps_ = value;
    waveletPeaksFinder.maxNumberOfGaps = value;
}

void PeaksFinder::setMinRidgeLength(std::int64_t value) {
    minRidgeLength_ = value;
    waveletPeaksFinder.minRidgeLength = value;
}

void PeaksFinder::setNoiseWindow(double value) {
    noiseWindow_ = value;
    waveletPeaksFinder.noiseWindow = value;
}

// Both methods use this limit, so both finders must be updated.
void PeaksFinder::setMinS2N(double value) {
    minS2N_ = value;
    waveletPeaksFinder.minS2N = value;
    localMaximaPeaksFinder.minS2N = value;
}

} // namespace numericalmethods
