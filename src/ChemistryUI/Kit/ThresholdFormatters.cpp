/*
 * Builds number formatters for physical fields: those with a unit share one helper that sets
 * pattern and digit counts, while the decimal one is set up separately.
 */
#include "ChemistryUI/Kit/ThresholdFormatters.hpp"

namespace chemistryui {

namespace {

platform::NumberFormatter patterned(const char* pattern, int minimumFractionDigits) {
    platform::NumberFormatter formatter;
    formatter.setPositiveFormat(pattern);
    formatter.multiplier = 1.0;
    formatter.minimumFractionDigits = minimumFractionDigits;
    // "#.##" alone asks for no integer digit: 0.5 km/s would read ".50 km/s".
    formatter.minimumIntegerDigits = 1;
    return formatter;
}

} // namespace

platform::NumberFormatter thresholdFormatter(chemistry::ControlParameter parameter) {
    using chemistry::ControlParameter;
    switch (parameter) {
    case ControlParameter::speed: return patterned("#.## km/s", 2);
    case ControlParameter::energy: return patterned("#.## J", 2);
    case ControlParameter::energyDensity: return patterned("#.## J/m²", 2);
    case ControlParameter::none: break;
    }
    // Reached for none and for a value outside the enumeration, so every caller gets a formatter.
    return platform::NumberFormatter();
}

// The pattern has no fraction part; the least digit count comes from the argument.
platform::NumberFormatter massFormatter(int fractionDigits) { return patterned("# u", fractionDigits); }

const platform::NumberFormatter& speciesMassLabelFormatter() {
    // The reference handed out stays valid until static objects are destroyed at exit.
    static const platform::NumberFormatter formatter = massFormatter(4);
    return formatter;
}

platform::NumberFormatter decimalFormatter() {
    platform::NumberFormatter formatter;
    formatter.maximumFractionDigits = 3;
    return formatter;
}

} // namespace chemistryui
