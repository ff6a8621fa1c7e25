/*
 * Builds unit-norm low-pass filters for the wavelet families. A parameter outside the family's
 * list is logged and replaced by a fallback, then the stored coefficients are fetched, mirrored
 * for Battle, and divided by their Euclidean norm. Haar bypasses these steps and returns constants
 * that already have unit norm.
 */
#include "NumericalMethods/Wavelets/WlWaveletType.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "NumericalMethods/Wavelets/WaveletFilterTables.hpp"
#include "Platform/Foundation/Logger.hpp"

namespace numericalmethods {

namespace {

// The function-local static is built on first use, so it does not depend on the initialisation
// order of other globals.
const platform::Logger& wavelabLog() {
    static const platform::Logger logger("NumericalMethods", "Wavelab");
    return logger;
}

// The fallback has to be in validParameterNumber's list for the same family, because it goes to
// the table lookup without a second check.
struct FamilyRule {
    std::int64_t fallback;
    const char* logName;
};

FamilyRule familyRule(WlWaveletType type) {
    switch (type) {
    case WlWaveletType::coiflet: return {3, "Coiflet"};
    case WlWaveletType::daubechies: return {8, "Daubechies"};
    case WlWaveletType::symlet: return {8, "Symmlet"};
    case WlWaveletType::battle: return {3, "Battle"};
    default: return {0, ""};
    }
}

} // namespace

bool hasParameters(WlWaveletType type) {
    return type == WlWaveletType::coiflet || type == WlWaveletType::daubechies || type == WlWaveletType::symlet ||
           type == WlWaveletType::battle;
}

std::vector<std::int64_t> validParameterNumber(WlWaveletType type) {
    switch (type) {
    case WlWaveletType::coiflet: return {1, 2, 3, 4, 5};
    case WlWaveletType::daubechies: return {4, 6, 8, 10, 12, 14, 16, 18, 20};
    case WlWaveletType::symlet: return {4, 5, 6, 7, 8, 9, 10};
    case WlWaveletType::battle: return {1, 3, 5};
    default: return {};
    }
}

std::vector<float> makeOrthonormalWaveletFilter(WlWaveletType type, std::int64_t parameter) {
    std::vector<float> filter;
    switch (type) {
    case WlWaveletType::haar:
        return {0.70710677f, 0.70710677f};
    case WlWaveletType::beylkin:
    case WlWaveletType::coiflet:
    case WlWaveletType::daubechies:
    case WlWaveletType::symlet:
    case WlWaveletType::vaidyanathan:
    case WlWaveletType::battle: {
        const auto valid = validParameterNumber(type);
        // Beylkin and Vaidyanathan have one member each; their parameter is ignored.
        if (hasParameters(type) && std::find(valid.begin(), valid.end(), parameter) == valid.end()) {
            const FamilyRule rule = familyRule(type);
            wavelabLog().error("Invalid parameter value {} for {} wavelet. Will use default value {} instead.",
                               parameter, rule.logName, rule.fallback);
            parameter = rule.fallback;
        }
        const auto stored = detail::waveletFilterTable(type, parameter);
        if (type == WlWaveletType::battle) {
            // The stored half filter starts at the centre; mirror it to the symmetric filter.
            filter.reserve(2 * stored.size() - 1);
            // Copies the tail backwards and stops at index 1, so the centre is added once, by the
            // insert below: {a, b, c} becomes {c, b, a, b, c}, 2 * 3 - 1 values.
            for (std::size_t i = stored.size() - 1; i >= 1; --i)
                filter.push_back(stored[i]);
            filter.insert(filter.end(), stored.begin(), stored.end());
        } else {
            filter.assign(stored.begin(), stored.end());
        }
        break;
    }
    }
    // Stored lists may differ in scale, so the norm is taken from the finished filter, after
    // mirroring. For {1, 1} the sum is 2, the norm about 1.4142, and each coefficient becomes
    // about 0.7071, as in the Haar filter.
    float sumOfSquares = 0.0f;
    for (float c : filter)
        sumOfSquares += c * c;
    const float norm = std::sqrt(sumOfSquares);
    for (float& c : filter)
        c /= norm;
    return filter;
}

} // namespace numericalmethods
