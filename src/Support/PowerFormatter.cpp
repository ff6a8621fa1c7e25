#include "Support/PowerFormatter.hpp"

#include <cmath>

#include "Platform/Foundation/StringFormat.hpp"
#include "Support/ScriptText.hpp"

namespace support {

std::string PowerFormatter::stringForObjectValue(const platform::ObjectValue& value) const {
    double number = 0;
    return platform::numberOf(value, number) ? string(number) : std::string();
}

std::string PowerFormatter::string(double v) {
    if (std::isnan(v)) return "NaN";
    if (v == 0.0) return "0";
    // An infinite value has no exponent.
    if (std::isinf(v)) return v > 0 ? "∞" : "-∞";
    const double magnitude = std::abs(v);
    if (magnitude >= 1.0 && magnitude < 100.0) return std::to_string(static_cast<long long>(std::trunc(v)));

    const double l = std::log10(magnitude);
    const double e = std::floor(l);
    double m = std::pow(10.0, l - e);
    // pow() may land a last bit beside a whole mantissa (2000 giving 2.0000000000000004); snap
    // it so that the whole-number test below sees the intended value.
    if (std::abs(m - std::round(m)) < 1e-9) m = std::round(m);
    if (v < 0) m = -m;
    const std::string power = "10" + superscriptString(static_cast<std::int64_t>(e));
    if (std::abs(m - 1.0) < 0.01) return power;
    const std::string mantissa = std::abs(m - std::floor(m)) < 0.05 ? platform::stringWithFormat("%.0f", m)
                                                                     : platform::stringWithFormat("%.1f", m);
    return mantissa + "∙" + power;
}

} // namespace support
