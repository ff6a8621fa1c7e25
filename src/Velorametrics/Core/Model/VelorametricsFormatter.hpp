#pragma once

// The program's formatters of physical values: the project stores seconds, metres and volts;
// these show and read them in the units the user works with (ns, mm, V, eV, km/s). Each owner
// makes its own set; the members are shared, never changed after they are made.
//
// Reading: a number with its unit suffix, or a bare number (taken in the field's unit: "500"
// in a nanosecond field is 500 ns); blanks around the text are not accepted. The resolution and
// volt fields refuse fractions. Numbers are written without grouping separators, with the
// locale's decimal separator, rounded half to even.

#include <memory>

#include "Platform/Foundation/NumberFormatter.hpp"
#include "Platform/Units/MeasurementFormatter.hpp"

namespace velorametrics {

struct VelorametricsFormatter {
    /// A measurement with its unit symbol; whole numbers.
    std::shared_ptr<const platform::MeasurementFormatter> measurementFormatter;
    /// "#": mass resolutions, whole numbers only.
    std::shared_ptr<const platform::NumberFormatter> resolutionFormatter;
    /// "# ns" × 1e9, whole: stretch parameters.
    std::shared_ptr<const platform::NumberFormatter> stretchFormatter;
    /// "# km/s", one decimal: speeds.
    std::shared_ptr<const platform::NumberFormatter> speedFormatter;
    /// "# ns" × 1e9, one decimal: short times.
    std::shared_ptr<const platform::NumberFormatter> nsFormatter;
    /// "# mm" × 1000, whole: lengths.
    std::shared_ptr<const platform::NumberFormatter> mmFormatter;
    /// "# V", whole numbers only: voltages.
    std::shared_ptr<const platform::NumberFormatter> voltFormatter;
    /// "# eV", one decimal: plasma temperatures.
    std::shared_ptr<const platform::NumberFormatter> eVFormatter;

    /// The eight formatters; the locale goes to the measurement formatter, the pattern
    /// formatters use the given locale too (the user's current one by default).
    explicit VelorametricsFormatter(const platform::Locale& locale = platform::Locale::current());
};

} // namespace velorametrics
