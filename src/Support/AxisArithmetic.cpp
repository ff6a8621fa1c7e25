/*
 * Picks an SI prefix and its scale factor from a decimal exponent; both value overloads go through
 * the same thresholds.
 */
#include "Support/AxisArithmetic.hpp"

namespace support {

// The first matching row wins: 250 has x of about 2.4, gets "k" and shows as 0.25.
std::pair<std::string, double> unitPrefixForExponent(double x) {
    if (x >= 5) return {"M", 1e-6};
    if (x >= 2) return {"k", 1e-3};
    if (x >= 0) return {"", 1.0};
    if (x >= -3) return {"m", 1e3};
    if (x >= -6) return {"µ", 1e6};
    if (x >= -9) return {"n", 1e9};
    if (x >= -12) return {"p", 1e12};
    return {"f", 1e15};
}

std::pair<std::string, double> unitPrefix(double v) { return unitPrefixForExponent(std::log10(v)); }

std::pair<std::string, float> unitPrefix(float v) {
    auto [prefix, factor] = unitPrefixForExponent(std::log10(static_cast<double>(v)));
    return {std::move(prefix), static_cast<float>(factor)};
}

} // namespace support
