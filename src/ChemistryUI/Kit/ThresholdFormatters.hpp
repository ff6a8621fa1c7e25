#pragma once

// The number formatters of the chemistry editors' physical fields, one place for all of them:
// the threshold formatter of each control parameter ("#.## km/s", "#.## J", "#.## J/m²", two
// fraction digits; a formatter with nothing set for none), the mass formatters ("# u" with a
// least number of fraction digits) and the locale's decimal format. Each call makes a new
// formatter, except speciesMassLabelFormatter(), which is made once and shared.

#include "Chemistry/Thresholds/ControlParameter.hpp"
#include "Platform/Foundation/NumberFormatter.hpp"

namespace chemistryui {

platform::NumberFormatter thresholdFormatter(chemistry::ControlParameter parameter);
/// "# u" with at least `fractionDigits` fraction digits.
platform::NumberFormatter massFormatter(int fractionDigits);
/// The mass in the species pickers' entries ("# u", four fraction digits); made once, on first
/// use, and shared by every picker. Main thread only.
const platform::NumberFormatter& speciesMassLabelFormatter();
/// The user's decimal format (at most three fraction digits, the locale's separator).
platform::NumberFormatter decimalFormatter();

} // namespace chemistryui
