/*
 * Builds the number formatters for one locale, each from a pattern with its unit, a multiplier
 * from the stored value to the shown one, and a fixed count of fraction digits. The measurement
 * formatter is set up separately.
 */
#include "Velorametrics/Core/Model/VelorametricsFormatter.hpp"

namespace velorametrics {

namespace {

std::shared_ptr<const platform::NumberFormatter> patternFormatter(const platform::Locale& locale, const char* pattern,
                                                                  double multiplier, int fractionDigits,
                                                                  bool allowsFloats) {
    auto formatter = std::make_shared<platform::NumberFormatter>();
    formatter->locale = locale;
    formatter->setPositiveFormat(pattern);
    // A multiplier of 1 is not assigned, so the formatter keeps the one it has after the pattern
    // was set.
    if (multiplier != 1) formatter->multiplier = multiplier;
    // "#" has no fraction digits of its own: the minimum is also the maximum.
    formatter->minimumFractionDigits = fractionDigits;
    formatter->maximumFractionDigits = fractionDigits;
    formatter->allowsFloats = allowsFloats;
    return formatter;
}

} // namespace

// A stored 2.5e-9 is scaled by 1e9 in nsFormatter and reads "2.5 ns" where the locale uses a
// decimal point.
VelorametricsFormatter::VelorametricsFormatter(const platform::Locale& locale)
    : resolutionFormatter(patternFormatter(locale, "#", 1, 0, false)),
      stretchFormatter(patternFormatter(locale, "# ns", 1e9, 0, true)),
      speedFormatter(patternFormatter(locale, "# km/s", 1, 1, true)),
      nsFormatter(patternFormatter(locale, "# ns", 1e9, 1, true)),
      mmFormatter(patternFormatter(locale, "# mm", 1000, 0, true)),
      // Shown in whole volts, typed as exactly as the user knows them (2.5 V).
      voltFormatter(patternFormatter(locale, "# V", 1, 0, true)),
      eVFormatter(patternFormatter(locale, "# eV", 1, 1, true)) {
    auto measurement = std::make_shared<platform::MeasurementFormatter>();
    measurement->locale = locale;
    // The nested number formatter has a locale of its own, which is set to match the outer one.
    measurement->numberFormatter.locale = locale;
    measurementFormatter = std::move(measurement);
}

} // namespace velorametrics
