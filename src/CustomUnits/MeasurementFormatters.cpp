/*
 * Turns measurements into text in a unit that suits their size. The banded string methods compare
 * a magnitude with rising limits and return at the first match, so the order of the tests defines
 * the bands, and platformText then writes the measurement in the chosen unit. Values too small or
 * too large for the bands go through powerText or support::scientificParts in some formatters. A
 * NaN fails every comparison and so ends at the last return of such a method. The constructors
 * with arguments run the default constructor first and then change single settings.
 */
#include "CustomUnits/MeasurementFormatters.hpp"

#include <cmath>

#include "Platform/Foundation/StringFormat.hpp"
#include "Support/AxisArithmetic.hpp"
#include "Support/PowerFormatter.hpp"
#include "Support/ScriptText.hpp"

namespace customunits {

using platform::Measurement;

namespace detail {

// Sets what the formatters share: short unit names, the unit as provided and a number written with
// significant digits. The provided unit matters, because the bands have already chosen it.
BandFormatter::BandFormatter(int maximumSignificantDigits) {
    unitStyle = UnitStyle::short_;
    unitOptions = providedUnit;
    locale = platform::Locale("EN_CA");
    platform::NumberFormatter formatter;
    formatter.usesSignificantDigits = true;
    // The number formatter has a locale of its own, so it is set here as well as on the
    // measurement formatter; otherwise the number and the unit could follow different conventions.
    formatter.locale = locale;
    formatter.maximumSignificantDigits = maximumSignificantDigits;
    numberFormatter = formatter;
}

// Writes the value as a power of ten with the unit's symbol joined directly to it. Nothing is
// converted, so the value must already be in the given unit.
std::string BandFormatter::powerText(double value, const platform::Unit& unit) {
    std::string text = support::PowerFormatter::string(value);
    // An empty text means the value has no such form; the question mark keeps the unit from
    // standing alone.
    if (text.empty()) text = "?";
    return text + unit.symbol();
}

} // namespace detail

CustomMeasurementFormatter::CustomMeasurementFormatter(int maximumSignificantDigits, UnitStyle unitStyle,
                                                       unsigned unitOptions)
    : CustomMeasurementFormatter() {
    // The delegated constructor has already filled the number formatter, so only the limit on
    // digits changes and the other settings stay.
    numberFormatter.maximumSignificantDigits = maximumSignificantDigits;
    this->unitStyle = unitStyle;
    this->unitOptions = unitOptions;
}

// Reads back only the number: the text up to the first space, or all of it when there is none.
// "12.5 km" gives 12.5, and the unit is ignored, so the caller must know it. A text that begins
// with a space leaves nothing to parse.
std::optional<double> CustomMeasurementFormatter::value(std::string_view text) const {
    return numberFormatter.number(text.substr(0, text.find(' ')));
}

// ---------------------------------------------------------------------------------------------

EnergyMeasurementFormatter::EnergyMeasurementFormatter(int maximumSignificantDigits, Style style)
    : EnergyMeasurementFormatter() {
    this->style = style;
    numberFormatter.maximumSignificantDigits = maximumSignificantDigits;
}

std::string EnergyMeasurementFormatter::string(const Measurement<platform::UnitEnergy>& m) const {
    using platform::UnitEnergy;
    switch (style) {
    case Style::electronVolts: {
        // The value in electron volts: joules divided by the joules of one electron volt, except that a
        // value already in electron volts is taken as it is (100 eV must not become 99.99999999999999).
        const double x = std::abs(m.converted(UnitEnergy::electronVolts()).value());
        // Each unit takes over at a tenth of itself up to the GeV, so 99 eV stays in eV while 100
        // eV becomes 0.1 keV. The TeV begins at 900 GeV.
        if (x < 100) return platformText(m, UnitEnergy::electronVolts());
        if (x < 1e5) return platformText(m, UnitEnergy::kiloelectronVolts());
        if (x < 1e8) return platformText(m, UnitEnergy::megaelectronVolts());
        if (x < 9e11) return platformText(m, UnitEnergy::gigaelectronVolts());
        if (x < 9e14) return platformText(m, UnitEnergy::teraelectronVolts());
        // From 9e14 eV on, about 1.4e-4 J, the energy is written in joules.
        return platformText(m, UnitEnergy::joules());
    }
    case Style::joules: {
        const double x = m.value();
        if (x >= 1000 && x < 1e6) return platformText(m, UnitEnergy::kilojoules());
        if (x >= 1e6 && x < 1e9) return platformText(m, UnitEnergy::megajoules());
        return platformText(m, UnitEnergy::joules());
    }
    case Style::wattHours: {
        const double x = m.value();
        // The limits are one watt hour and one kilowatt hour in joules: 1800 J become 500 mWh and
        // 7200 J become 2 Wh.
        if (x >= 0 && x < 3600) return platformText(m, UnitEnergy::milliwattHours());
        if (x >= 3600 && x < 3.6e6) return platformText(m, UnitEnergy::wattHours());
        return platformText(m, UnitEnergy::kilowattHours());
    }
    }
    // Reached only when the style matches none of the cases above; no unit is chosen then.
    return platformText(m);
}

MolarEnergyMeasurementFormatter::MolarEnergyMeasurementFormatter(int maximumSignificantDigits, Style style)
    : MolarEnergyMeasurementFormatter() {
    this->style = style;
    numberFormatter.maximumSignificantDigits = maximumSignificantDigits;
}

std::string MolarEnergyMeasurementFormatter::string(const Measurement<UnitMolarEnergy>& m) const {
    // The style alone decides the unit here; the size of the value plays no part.
    return platformText(m, style == Style::electronVolts ? UnitMolarEnergy::electronVolts()
                                                         : UnitMolarEnergy::joulesPerMole());
}

std::string MolarSusceptibilityMeasurementFormatter::string(const Measurement<UnitMolarMagneticSusceptibility>& m) const {
    // Decided and written in the base unit, so that a value given in cm³/mol is scaled correctly.
    const auto base = m.converted(UnitMolarMagneticSusceptibility::cubicMetersPerMole());
    // The power is fixed at 10⁻⁶ and the number has one decimal, whatever the number formatter
    // says: 2.54e-6 m³/mol gives 2.5⋅10⁻⁶ m³/mol. The space before the symbol is part of the
    // format.
    if (std::abs(base.value()) < 0.1)
        return platform::stringWithFormat("%.1f⋅10⁻⁶ ", base.value() * 1e6) + base.unit()->symbol();
    return platformText(m, UnitMolarMagneticSusceptibility::cubicCentimetersPerMole());
}

std::string MolarityMeasurementFormatter::string(const Measurement<UnitMolarConcentration>& m) const {
    const auto molar = m.converted(UnitMolarConcentration::molar());
    // Below 0.1 M the value is written in whole millimolar, with the letter m put before the
    // symbol M: 0.0254 M gives 25 mM. Anything under half a millimolar is thus rounded to 0 mM.
    if (std::abs(molar.value()) < 0.1)
        return platform::stringWithFormat("%.0f m", molar.value() * 1000) + molar.unit()->symbol();
    return platformText(molar);
}

// ---------------------------------------------------------------------------------------------

ElectricChargeMeasurementFormatter::ElectricChargeMeasurementFormatter(int maximumSignificantDigits)
    : ElectricChargeMeasurementFormatter() {
    numberFormatter.maximumSignificantDigits = maximumSignificantDigits;
}

std::string ElectricChargeMeasurementFormatter::string(const Measurement<platform::UnitElectricCharge>& m) const {
    using platform::UnitElectricCharge;
    const double x = std::abs(m.value());
    // For a charge held in coulombs the limits are 100 fC, 10 pC and 10 nC, so 5e-12 C is written
    // as 5 pC. Everything larger stays in microcoulombs.
    if (x < 1e-13) return platformText(m, UnitElectricCharge::femtocoulombs());
    if (x < 1e-11) return platformText(m, UnitElectricCharge::picocoulombs());
    if (x < 1e-8) return platformText(m, UnitElectricCharge::nanocoulombs());
    return platformText(m, UnitElectricCharge::microcoulombs());
}

std::string ElectricCurrentMeasurementFormatter::string(const Measurement<platform::UnitElectricCurrent>& m) const {
    using platform::UnitElectricCurrent;
    const double x = std::abs(m.value());
    // For a current held in amperes each limit is 100 of the smaller unit, so the number written
    // lies between 0.1 and 100 in the middle bands: 5e-5 A gives 50 µA and 5e-4 A gives 0.5 mA.
    if (x < 1e-10) return platformText(m, UnitElectricCurrent::picoamperes());
    if (x < 1e-7) return platformText(m, UnitElectricCurrent::nanoamperes());
    if (x < 1e-4) return platformText(m, UnitElectricCurrent::microamperes());
    if (x < 0.1) return platformText(m, UnitElectricCurrent::milliamperes());
    return platformText(m, UnitElectricCurrent::amperes());
}

std::string ResistivityMeasurementFormatter::string(const Measurement<UnitElectricalResistivity>& m) const {
    using U = UnitElectricalResistivity;
    const double x = std::abs(m.value());
    // The bands follow the same pattern as for currents, with a change at 100 of each unit: for a
    // value held in ohm metres, 5e-6 gives 5 µΩ∙m and 2500 gives 2.5 kΩ∙m.
    if (x < 1e-7) return platformText(m, U::nanoohmMeters());
    if (x < 1e-4) return platformText(m, U::microohmMeters());
    if (x < 0.1) return platformText(m, U::milliohmMeters());
    if (x < 100) return platformText(m, U::ohmMeters());
    if (x < 1e5) return platformText(m, U::kiloohmMeters());
    if (x < 1e8) return platformText(m, U::megaohmMeters());
    if (x < 1e11) return platformText(m, U::gigaohmMeters());
    // From 1e11 on there is no larger unit to go to, so the text returns to ohm metres.
    return platformText(m, U::ohmMeters());
}

std::string ElectricPotentialMeasurementFormatter::string(
    const Measurement<platform::UnitElectricPotentialDifference>& m) const {
    using U = platform::UnitElectricPotentialDifference;
    // The limits are in volts, so the value is converted before it is compared. Each unit has two
    // bands, and the upper one passes true to platformText: 0.005 V and 0.05 V are both written in
    // millivolts, but only the second with the flag.
    const double x = std::abs(m.converted(U::volts()).value());
    if (x < 1e-5) return platformText(m, U::microvolts());
    if (x < 9e-4) return platformText(m, U::microvolts(), true);
    if (x < 0.01) return platformText(m, U::millivolts());
    if (x < 0.9) return platformText(m, U::millivolts(), true);
    if (x < 10) return platformText(m);
    if (x < 900) return platformText(m, true);
    if (x < 1e4) return platformText(m, U::kilovolts());
    if (x < 9e5) return platformText(m, U::kilovolts(), true);
    if (x < 1e7) return platformText(m, U::megavolts());
    if (x >= 1e7) return platformText(m, U::megavolts(), true);
    // Only a NaN gets here, since the two tests above split all other values at 1e7.
    return platformText(m);
}

std::string MassMeasurementFormatter::string(const Measurement<platform::UnitMass>& m) const {
    using platform::UnitMass;
    const double kilograms = m.converted(UnitMass::kilograms()).value();
    const double x = std::abs(kilograms);
    // Below 0.9 fg no unit fits, so the mass is written in kilograms with a power of ten. For
    // 9.109e-31 kg the mantissa is 9.109 and the exponent -31.
    if (x < 9e-19) {
        // Zero has no power of ten.
        const auto parts = support::scientificParts(kilograms);
        if (!parts) return "NaN";
        // The digit limit serves here as the number of decimals, so a limit of 3 writes four
        // digits of the mantissa.
        return platform::stringWithFormat("%.*f", numberFormatter.maximumSignificantDigits, parts->mantissa) + "∙" +
               support::powerOfTenText(parts->exponent) + "kg";
    }
    // The units change at nine tenths of the next one: 9e-16 kg is 0.9 pg, so 800 fg stay in
    // femtograms and 950 fg become 0.95 pg.
    if (x < 9e-16) return platformText(m, UnitMass::femtograms());
    if (x < 9e-13) return platformText(m, UnitMass::picograms());
    if (x < 9e-10) return platformText(m, UnitMass::nanograms());
    if (x < 9e-7) return platformText(m, UnitMass::micrograms());
    if (x < 9e-4) return platformText(m, UnitMass::milligrams());
    if (x < 0.9) return platformText(m, UnitMass::grams());
    if (x < 1000) return platformText(m, UnitMass::kilograms());
    // The test is in kilograms, but the text keeps the measurement's own unit; value and unit are
    // taken together so that they match.
    if (x >= 1000) return powerText(m.value(), *m.unit());
    return platformText(m, UnitMass::kilograms());
}

std::string NumberDensityMeasurementFormatter::string(const Measurement<UnitNumberDensity>& m) const {
    // Decided and written in the base unit.
    const auto base = m.converted(UnitNumberDensity::perCubicMeter());
    const double x = std::abs(base.value());
    // Zero falls on this side because the lower limit is inclusive, and so do very thin and very
    // dense cases. 5 per cm³ is 5e6 per m³ and is written as a power, while 20 per m³ stays plain.
    if (x <= 0.1 || x >= 1000) return powerText(base.value(), *base.unit());
    return platformText(base);
}

std::string RadiationDoseMeasurementFormatter::string(const Measurement<UnitRadiationDose>& m) const {
    const double x = std::abs(m.converted(UnitRadiationDose::rads()).value());
    // The limits lie a tenth above 1000 of the unit, so that a round 1000 rad is still written in
    // rads, while 2000 rad become 2 krad.
    if (x < 1100) return platformText(m, UnitRadiationDose::rads());
    if (x < 1.1e6) return platformText(m, UnitRadiationDose::kilorads());
    return platformText(m, UnitRadiationDose::megarads());
}

std::string RadiusMeasurementFormatter::string(const Measurement<platform::UnitLength>& m) const {
    using platform::UnitLength;
    const double x = std::abs(m.converted(UnitLength::meters()).value());
    // Changes at 900 of the smaller unit: 800 nm stay in nanometres and 950 nm become 0.95 µm.
    if (x < 9e-7) return platformText(m, UnitLength::nanometers());
    if (x < 9e-4) return platformText(m, UnitLength::micrometers());
    if (x < 0.9) return platformText(m, UnitLength::millimeters());
    return platformText(m, UnitLength::meters());
}

std::string RateMeasurementFormatter::string(const Measurement<UnitRate>& m) const {
    const double x = std::abs(m.value());
    // For a rate held per second, the first two limits are one per hour and one per minute, and
    // the third is 30 per minute. So 1e-4 gives 8.64 per day, 0.01 gives 36 per hour and 0.1 gives
    // 6 per minute.
    if (x < 1.0 / 3600.0) return platformText(m, UnitRate::perDay());
    if (x < 1.0 / 60.0) return platformText(m, UnitRate::perHour());
    if (x < 0.5) return platformText(m, UnitRate::perMinute());
    if (x < 1000) return platformText(m);
    if (x >= 1000) return powerText(m.value(), *m.unit());
    return platformText(m);
}

SpeedMeasurementFormatter::SpeedMeasurementFormatter(int fractionDigits) : SpeedMeasurementFormatter() {
    // Replaces the digit limit by a fixed number of decimals. Equal minimum and maximum keep
    // trailing zeros, and the integer digit keeps the leading one: with two decimals 0.5 is
    // written 0.50.
    numberFormatter.usesSignificantDigits = false;
    numberFormatter.minimumIntegerDigits = 1;
    numberFormatter.minimumFractionDigits = fractionDigits;
    numberFormatter.maximumFractionDigits = fractionDigits;
}

std::string SpeedMeasurementFormatter::string(const Measurement<platform::UnitSpeed>& m) const {
    using platform::UnitSpeed;
    // The change comes at a tenth of a km/s: 80 m/s stays as it is and 250 m/s becomes 0.25 km/s.
    if (std::abs(m.converted(UnitSpeed::metersPerSecond()).value()) < 100)
        return platformText(m, UnitSpeed::metersPerSecond());
    return platformText(m, UnitSpeed::kilometersPerSecond());
}

std::string TimeMeasurementFormatter::string(const Measurement<platform::UnitDuration>& m) const {
    using platform::UnitDuration;
    const double x = std::abs(m.converted(UnitDuration::seconds()).value());
    // Units last until 90 of them, and hours until 36: 5400 s are 90 minutes and 129600 s are 36
    // hours. So 80 s stay in seconds, 120 s become 2 minutes and 2 days are written in days.
    if (x < 9e-5) return platformText(m, UnitDuration::microseconds());
    if (x < 0.09) return platformText(m, UnitDuration::milliseconds());
    if (x < 90) return platformText(m, UnitDuration::seconds());
    if (x < 5400) return platformText(m, UnitDuration::minutes());
    if (x < 129600) return platformText(m, UnitDuration::hours());
    if (x < 1e99) return platformText(m, UnitDuration::days());
    // Left for durations from 1e99 s on, infinity included, and for NaN; no unit is chosen for
    // them.
    return platformText(m);
}

} // namespace customunits
