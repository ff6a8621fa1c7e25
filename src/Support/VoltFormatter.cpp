/*
 * Turns a number into a short voltage label, choosing unit and decimals by size. Both formatters
 * narrow the number in an object value to float and pass it to their static string function, where
 * thresholds are tested from the largest down and the first match decides.
 */
#include "Support/VoltFormatter.hpp"

#include <cmath>

#include "Platform/Foundation/StringFormat.hpp"

namespace support {

namespace {
// Thresholds and factors are single-precision constants, compared and multiplied in single precision.
std::string scaled(const char* format, float v, float factor) {
    const float x = v * factor;
    return platform::stringWithFormat(format, static_cast<double>(x));
}
} // namespace

std::string VoltFormatter::stringForObjectValue(const platform::ObjectValue& value) const {
    double number = 0;
    // When numberOf reports false the label is empty, the same result as for zero.
    return platform::numberOf(value, number) ? string(static_cast<float>(number)) : std::string();
}

std::string VoltFormatter::string(float v) {
    if (v == 0.0f || std::isnan(v)) return {};
    if (v >= 1.0f) return platform::stringWithFormat("%.1fV", static_cast<double>(v));
    // For example 0.25 gives "250mV", 0.025 gives "25.0mV", 0.0025 gives "2.50mV" and 0.00025
    // gives "250µV".
    if (v >= 0.1f) return scaled("%.0fmV", v, 1000.0f);
    if (v >= 0.01f) return scaled("%.1fmV", v, 1000.0f);
    if (v >= 0.001f) return scaled("%.2fmV", v, 1000.0f);
    return scaled("%.0fµV", v, 1000000.0f);
}

std::string TimeFormatter::stringForObjectValue(const platform::ObjectValue& value) const {
    double number = 0;
    return platform::numberOf(value, number) ? string(static_cast<float>(number)) : std::string();
}

std::string TimeFormatter::string(float v) {
    if (v == 0.0f) return {};
    if (v >= 1.0f) return platform::stringWithFormat("%.1fV", static_cast<double>(v));
    if (v >= 0.1f) return scaled("%.0fmV", v, 1000.0f);
    if (v >= 0.01f) return scaled("%.1fmV", v, 1000.0f);
    // Takes over below 0.01, so 0.0025 reads "2500µV" here.
    return scaled("%.0fµV", v, 1000000.0f);
}

} // namespace support
