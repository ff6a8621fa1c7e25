/*
 * Picks a readable unit for a value with its uncertainty and writes both as one bracketed text.
 * Each dimension's string takes the magnitude of the first element, walks through ascending limits
 * and hands the whole list to convertedText with the unit of the first limit that fits. The
 * uncertainty never affects the choice, so both numbers share one unit. The text then passes
 * through the common text method, except for very small masses, which are written with a power of
 * ten.
 */
#include "CustomUnits/MeasurementRangeFormatters.hpp"

#include <cmath>

#include "Platform/Foundation/StringFormat.hpp"
#include "Support/AxisArithmetic.hpp"
#include "Support/ScriptText.hpp"

namespace customunits {

using platform::Measurement;

MeasurementRangeFormatter::MeasurementRangeFormatter(std::int64_t fractionDigits) : fractionDigits(fractionDigits) {
    // Clamped to 0 to 340 while still 64 bits wide, so a huge count cannot wrap when narrowed to
    // int: -3 gives 0 and 1000 gives 340. The fractionDigits member keeps the unclamped number.
    const int digits = static_cast<int>(std::max<std::int64_t>(0, std::min<std::int64_t>(fractionDigits, 340)));
    formatter.usesSignificantDigits = false;
    formatter.minimumIntegerDigits = 1;
    // Equal minimum and maximum keep trailing zeros, so with two decimals 2.5 is written 2.50.
    formatter.minimumFractionDigits = digits;
    formatter.maximumFractionDigits = digits;
}

// Uses the formatter passed in, which may be the copy without decimals made by convertedText. If
// either number cannot be formatted the result is empty, never half a range.
std::string MeasurementRangeFormatter::text(double value, double uncertainty, const std::string& symbol,
                                            const platform::NumberFormatter& formatter) {
    const auto first = formatter.string(value);
    if (!first) return {};
    const auto second = formatter.string(uncertainty);
    if (!second) return {};
    return "(" + *first + "±" + *second + ")" + symbol;
}

std::string ElectricChargeRangeMeasurementFormatter::string(
    const std::vector<Measurement<platform::UnitElectricCharge>>& list) const {
    using U = platform::UnitElectricCharge;
    if (list.size() < 2) return {};
    const double x = std::abs(list[0].value());
    if (x < 1e-13) return convertedText(list, U::femtocoulombs());
    // For a list in coulombs, 2.35e-12 with 1.2e-13 lands here and gives (2.35±0.12)pC with two
    // decimals.
    if (x < 1e-11) return convertedText(list, U::picocoulombs());
    if (x < 1e-8) return convertedText(list, U::nanocoulombs());
    return convertedText(list, U::microcoulombs());
}

std::string ElectricPotentialRangeMeasurementFormatter::string(
    const std::vector<Measurement<platform::UnitElectricPotentialDifference>>& list) const {
    using U = platform::UnitElectricPotentialDifference;
    if (list.size() < 2) return {};
    // Compared in volts whatever unit the list carries: 0.05 V is written as 50 mV, while exactly
    // 0.1 V stays in volts.
    if (std::abs(list[0].converted(U::volts()).value()) < 0.1) return convertedText(list, U::millivolts());
    return convertedText(list, U::volts());
}

std::string EnergyRangeMeasurementFormatter::string(const std::vector<Measurement<platform::UnitEnergy>>& list) const {
    using U = platform::UnitEnergy;
    if (list.size() < 2) return {};
    // In electron volts; a value already in electron volts is taken as it is.
    const double x = std::abs(list[0].converted(U::electronVolts()).value());
    // The limits must stay in ascending order, since the first match wins. Each unit starts at 0.9
    // of itself with decimals and drops them from 10 up: 950 eV becomes 0.95 keV, 12300 eV becomes
    // 12 keV. The uncertainty loses its decimals too, so 12300±400 eV reads (12±0)keV.
    if (x < 900) return convertedText(list, U::electronVolts(), true);
    if (x < 1e4) return convertedText(list, U::kiloelectronVolts());
    if (x < 9e5) return convertedText(list, U::kiloelectronVolts(), true);
    if (x < 1e7) return convertedText(list, U::megaelectronVolts());
    if (x < 9e8) return convertedText(list, U::megaelectronVolts(), true);
    if (x < 1e10) return convertedText(list, U::gigaelectronVolts());
    if (x < 9e11) return convertedText(list, U::gigaelectronVolts(), true);
    if (x < 1e13) return convertedText(list, U::teraelectronVolts());
    if (x < 9e14) return convertedText(list, U::teraelectronVolts(), true);
    return convertedText(list, U::joules());
}

std::string MassRangeMeasurementFormatter::string(const std::vector<Measurement<platform::UnitMass>>& list) const {
    using U = platform::UnitMass;
    if (list.size() < 2) return {};
    // The sign is kept here for the mantissa below; only the band choice uses the magnitude.
    const double kilograms = list[0].converted(U::kilograms()).value();
    const double x = std::abs(kilograms);
    if (x < 1e-19) {
        const auto parts = support::scientificParts(kilograms);
        if (!parts) return "NaN";  // zero has no power of ten
        const double uncertainty = list[1].converted(U::kilograms()).value();
        // Scaling the uncertainty by the value's own factor puts both under one power of ten. With
        // mantissa 2.5, scale 1e20 and exponent -20, an uncertainty of 3e-21 kg becomes 0.3. One
        // decimal is fixed here; fractionDigits has no effect.
        return platform::stringWithFormat("(%.1f±%.1f)∙", parts->mantissa, uncertainty * parts->scale) +
               support::powerOfTenText(parts->exponent) + "kg";
    }
    if (x < 1e-17) return convertedText(list, U::femtograms());
    // Limits are in kilograms and 1 fg is 1e-18 kg, so 5e-17 kg is written as 50 fg without
    // decimals.
    if (x < 9e-16) return convertedText(list, U::femtograms(), true);
    if (x < 1e-14) return convertedText(list, U::picograms());
    if (x < 9e-13) return convertedText(list, U::picograms(), true);
    if (x < 1e-11) return convertedText(list, U::nanograms());
    if (x < 9e-10) return convertedText(list, U::nanograms(), true);
    if (x < 1e-8) return convertedText(list, U::micrograms());
    if (x < 9e-7) return convertedText(list, U::micrograms(), true);
    if (x < 1e-5) return convertedText(list, U::milligrams());
    if (x < 9e-4) return convertedText(list, U::milligrams(), true);
    if (x < 0.01) return convertedText(list, U::grams());
    if (x < 0.9) return convertedText(list, U::grams(), true);
    return convertedText(list, U::kilograms());
}

std::string RadiusRangeMeasurementFormatter::string(const std::vector<Measurement<platform::UnitLength>>& list) const {
    using U = platform::UnitLength;
    if (list.size() < 2) return {};
    const double x = std::abs(list[0].converted(U::meters()).value());
    // Nanometres are written whole: 2.5e-8 m with 1e-9 m gives (25±1)nm. The larger units keep the
    // decimals.
    if (x < 9e-7) return convertedText(list, U::nanometers(), true);
    if (x < 9e-4) return convertedText(list, U::micrometers());
    if (x < 0.9) return convertedText(list, U::millimeters());
    return convertedText(list, U::meters());
}

std::string SpeedRangeMeasurementFormatter::string(const std::vector<Measurement<platform::UnitSpeed>>& list) const {
    using U = platform::UnitSpeed;
    if (list.size() < 2) return {};
    // The magnitude decides, so -150 m/s becomes -0.15 km/s.
    if (std::abs(list[0].converted(U::metersPerSecond()).value()) < 100)
        return convertedText(list, U::metersPerSecond());
    return convertedText(list, U::kilometersPerSecond());
}

} // namespace customunits
