/*
 * Pins the exact text that the measurement formatters produce. A formatter picks a band from the
 * size of the value, converts to that band's unit, rounds, and appends the symbol. The cases
 * therefore sit on or close to band edges, and add negative, zero and NaN inputs that can land in
 * unexpected bands. Expected strings are compared character by character, so spacing, superscripts
 * and dot characters count as much as digits.
 */
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "CustomUnits/MeasurementConstructors.hpp"
#include "CustomUnits/MeasurementFormatters.hpp"

using namespace customunits;
using namespace platform;

namespace {
const double notANumber = std::nan("");
// Builds a measurement in the given unit without converting it, for units or values that the tests
// want to state directly.
template <typename U>
Measurement<U> m(double value, const std::shared_ptr<const U>& unit) { return {value, unit}; }
} // namespace

TEST(MeasurementFormatters, ChargeCurrentResistivity) {
    ElectricChargeMeasurementFormatter charge;
    EXPECT_EQ(charge.string(m(5e-14, UnitElectricCharge::coulombs())), "50fC");
    // 1e-13 C is 100 fC, yet it prints as 0.1pC: the lower edge belongs to the larger unit. The
    // same happens below at 0.1 A, which is no longer written as 100mA.
    EXPECT_EQ(charge.string(m(1e-13, UnitElectricCharge::coulombs())), "0.1pC");
    // The band follows the magnitude, so a negative charge gets the same unit as its positive
    // counterpart.
    EXPECT_EQ(charge.string(m(-3e-12, UnitElectricCharge::coulombs())), "-3pC");
    EXPECT_EQ(charge.string(m(5e-10, UnitElectricCharge::coulombs())), "0.5nC");
    EXPECT_EQ(charge.string(m(2.5e-12, UnitElectricCharge::coulombs())), "2pC");  // half to even
    EXPECT_EQ(charge.string(m(notANumber, UnitElectricCharge::coulombs())), "NaN\u00B5C");
    // The argument sets the significant digits. 2.345 is a tie at the third digit and goes to the
    // even 4, giving 2.34 and not 2.35.
    EXPECT_EQ(ElectricChargeMeasurementFormatter(3).string(m(2.345e-12, UnitElectricCharge::coulombs())), "2.34pC");

    ElectricCurrentMeasurementFormatter current;
    EXPECT_EQ(current.string(m(5e-11, UnitElectricCurrent::amperes())), "50pA");
    EXPECT_EQ(current.string(m(5e-9, UnitElectricCurrent::amperes())), "5nA");
    EXPECT_EQ(current.string(m(5e-6, UnitElectricCurrent::amperes())), "5µA");
    EXPECT_EQ(current.string(m(0.05, UnitElectricCurrent::amperes())), "50mA");
    EXPECT_EQ(current.string(m(0.1, UnitElectricCurrent::amperes())), "0.1A");

    ResistivityMeasurementFormatter resistivity;
    // 1.7e-8 Ω∙m is 17 nΩ∙m, which one significant digit turns into 20.
    EXPECT_EQ(resistivity.string(measurement::ohmMeters(1.7e-8)), "20nΩ∙m");
    EXPECT_EQ(resistivity.string(measurement::ohmMeters(5e-6)), "5µΩ∙m");
    EXPECT_EQ(resistivity.string(measurement::ohmMeters(2)), "2Ω∙m");
    EXPECT_EQ(resistivity.string(measurement::ohmMeters(3e9)), "3GΩ∙m");
    // Beyond the giga band the text falls back to plain Ω∙m and writes out the zeros, so 1e11 does
    // not become 100GΩ∙m.
    EXPECT_EQ(resistivity.string(measurement::ohmMeters(1e11)), "100000000000Ω∙m");
}

TEST(MeasurementFormatters, Potential) {
    ElectricPotentialMeasurementFormatter f;
    using U = UnitElectricPotentialDifference;
    EXPECT_EQ(f.string(m(5e-6, U::volts())), "5µV");
    EXPECT_EQ(f.string(m(5e-4, U::volts())), "500µV");
    EXPECT_EQ(f.string(m(0.0025, U::volts())), "2.5mV");
    // Volts start later than amperes do: 0.5 V is still shown in millivolts, while 0.1 A above is
    // already in amperes.
    EXPECT_EQ(f.string(m(0.5, U::volts())), "500mV");
    EXPECT_EQ(f.string(m(5, U::volts())), "5V");
    EXPECT_EQ(f.string(m(5000, U::millivolts())), "5000mV");  // unconverted band keeps the unit
    EXPECT_EQ(f.string(m(2500, U::volts())), "2.5kV");
    EXPECT_EQ(f.string(m(2e7, U::volts())), "20MV");
    EXPECT_EQ(f.string(m(notANumber, U::millivolts())), "NaNmV");
    // A no-fraction-digits call leaves the formatter as a fresh one.
    ElectricPotentialMeasurementFormatter raised;
    raised.numberFormatter.maximumSignificantDigits = 4;
    // 0.01234 V is 12.34 mV, and four significant digits would keep the fraction. This band drops
    // fraction digits regardless, whereas 2.5mV above keeps one. The next call must print 5.678V,
    // which proves that the temporary limit was lifted again.
    EXPECT_EQ(raised.string(m(0.01234, U::volts())), "12mV");
    EXPECT_EQ(raised.string(m(5.678, U::volts())), "5.678V");
    EXPECT_FALSE(raised.numberFormatter.maximumFractionDigits.has_value());
}

TEST(MeasurementFormatters, Energy) {
    EnergyMeasurementFormatter ev;
    EXPECT_EQ(ev.string(measurement::electronVolts(50)), "50eV");
    // 100 eV is the first value of the keV band, hence 0.1keV and not 100eV.
    EXPECT_EQ(ev.string(measurement::electronVolts(100)), "0.1keV");
    EXPECT_EQ(ev.string(measurement::electronVolts(2.5e6)), "2.5MeV");
    EXPECT_EQ(ev.string(measurement::electronVolts(1e10)), "10GeV");
    EXPECT_EQ(ev.string(measurement::electronVolts(1e12)), "1TeV");
    // Past the TeV band the formatter changes to joules: 1e15 × 1.6021766208e-19 is about
    // 0.00016022, cut to two significant digits.
    EXPECT_EQ(ev.string(measurement::electronVolts(1e15)), "0.00016J");
    EnergyMeasurementFormatter joules(EnergyMeasurementFormatter::Style::joules);
    // Unlike charge, the joule bands depend on the sign: -5000 stays in J while 5000 becomes 5kJ.
    EXPECT_EQ(joules.string(measurement::joules(-5000)), "-5000J");
    EXPECT_EQ(joules.string(measurement::joules(5000)), "5kJ");
    EXPECT_EQ(joules.string(measurement::joules(2e6)), "2MJ");
    EnergyMeasurementFormatter wattHours(2, EnergyMeasurementFormatter::Style::wattHours);
    // A negative energy lands in the kWh band whatever its size: -1 / 3,600,000 is about -2.8e-7.
    // Zero takes the smallest unit instead, and 3600 J is exactly 1 Wh.
    EXPECT_EQ(wattHours.string(measurement::joules(-1)), "-0.00000028kWh");
    EXPECT_EQ(wattHours.string(measurement::joules(0)), "0mWh");
    EXPECT_EQ(wattHours.string(measurement::joules(3600)), "1Wh");

    MolarEnergyMeasurementFormatter molar;
    // The default style converts to electronvolts per particle, where 96485 J/mol counts as 1 eV.
    EXPECT_EQ(molar.string(m(96485.0, UnitMolarEnergy::joulesPerMole())), "1eV");
    MolarEnergyMeasurementFormatter perMol(MolarEnergyMeasurementFormatter::Style::joulesPerMol);
    EXPECT_EQ(perMol.string(m(2, UnitMolarEnergy::kilojoulesPerMole())), "2000J/mol");
}

TEST(MeasurementFormatters, Mass) {
    MassMeasurementFormatter f;
    // Masses this small are written as a mantissa with two decimals times a power of ten. The
    // exponent comes from the magnitude, so the sign moves to the front of the text and changes
    // nothing else.
    EXPECT_EQ(f.string(measurement::kilograms(5e-20)), "5.00∙10⁻²⁰kg");
    EXPECT_EQ(f.string(measurement::kilograms(-5e-20)), "-5.00∙10⁻²⁰kg");
    EXPECT_EQ(f.string(measurement::kilograms(0)), "NaN");  // zero has no power of ten
    // 1e-18 kg is 1e-15 g, which already gets a prefixed unit and not a power of ten.
    EXPECT_EQ(f.string(measurement::kilograms(1e-18)), "1fg");
    EXPECT_EQ(f.string(measurement::kilograms(3e-5)), "30mg");
    EXPECT_EQ(f.string(measurement::kilograms(500)), "500kg");
    // Large masses return to power notation: 500 is plain, 2000 is not.
    EXPECT_EQ(f.string(measurement::kilograms(2000)), "2∙10³kg");
    EXPECT_EQ(f.string(measurement::kilograms(notANumber)), "NaNkg");
    EXPECT_EQ(f.string(m(2.0, UnitMass::metricTons())), "2t");  // the power text takes the own value
}

TEST(MeasurementFormatters, MolarQuantitiesConvertToTheBaseUnitFirst) {
    MolarSusceptibilityMeasurementFormatter susceptibility;
    // The dot in this text is a different character from the one in the mass texts, and a space
    // precedes the unit. Keep both when editing the string.
    EXPECT_EQ(susceptibility.string(measurement::cubicMetersPerMole(-2.5e-5)), "-25.0⋅10⁻⁶ m³/mol");
    // -25 cm³/mol equals -2.5e-5 m³/mol, so both inputs must give the same text. Choosing the band
    // from the raw -25 would break this.
    EXPECT_EQ(susceptibility.string(m(-25.0, UnitMolarMagneticSusceptibility::cubicCentimetersPerMole())),
              "-25.0⋅10⁻⁶ m³/mol");
    EXPECT_EQ(susceptibility.string(measurement::cubicMetersPerMole(0.5)), "500000cm³/mol");

    MolarityMeasurementFormatter molarity;
    // The millimolar text has a space before its unit and the molar text has none. The switch is
    // at 0.1 M, whichever unit the input came in.
    EXPECT_EQ(molarity.string(measurement::molar(0.05)), "50 mM");
    EXPECT_EQ(molarity.string(m(50.0, UnitMolarConcentration::millimolar())), "50 mM");
    EXPECT_EQ(molarity.string(measurement::molar(0.1)), "0.1M");
    EXPECT_EQ(molarity.string(m(200.0, UnitMolarConcentration::millimolar())), "0.2M");

    NumberDensityMeasurementFormatter density;
    // An exact power of ten is written as the bare power. 0.1000001 just misses it and falls
    // through to ordinary rounding, which gives 0.1.
    EXPECT_EQ(density.string(measurement::perCubicMeter(0.1)), "10⁻¹m⁻³");
    EXPECT_EQ(density.string(measurement::perCubicMeter(0.1000001)), "0.1m⁻³");
    EXPECT_EQ(density.string(measurement::perCubicMeter(1000)), "10³m⁻³");
    EXPECT_EQ(density.string(measurement::perCubicMeter(0)), "0m⁻³");
    // 1 per cm³ is 1e6 per m³, so the power is recognised after conversion.
    EXPECT_EQ(density.string(m(1.0, UnitNumberDensity::perCubicCentimeter())), "10⁶m⁻³");
    EXPECT_EQ(density.string(measurement::perCubicMeter(notANumber)), "NaNm⁻³");
}

TEST(MeasurementFormatters, DoseRadiusRateSpeedTime) {
    RadiationDoseMeasurementFormatter dose;
    // The band is chosen before rounding: 1099 stays in rad even though it rounds to 1100, the
    // value at which krad begins.
    EXPECT_EQ(dose.string(measurement::rads(1099)), "1100rad");
    EXPECT_EQ(dose.string(measurement::rads(1100)), "1.1krad");
    // 2e4 Gy × 100 = 2e6 rad, or 2 Mrad.
    EXPECT_EQ(dose.string(measurement::grays(2e4)), "2Mrad");

    RadiusMeasurementFormatter radius;
    EXPECT_EQ(radius.string(measurement::meters(5e-8)), "50nm");
    EXPECT_EQ(radius.string(measurement::meters(5e-6)), "5µm");
    EXPECT_EQ(radius.string(measurement::meters(0.005)), "5mm");
    // A radius has no kilometre band, so 2 km is converted back to metres.
    EXPECT_EQ(radius.string(measurement::kilometers(2)), "2000m");

    RateMeasurementFormatter rate;
    EXPECT_EQ(rate.string(measurement::perSecond(0.5)), "0.5s⁻¹");
    EXPECT_EQ(rate.string(measurement::perSecond(1.0 / 3600.0)), "1h⁻¹");
    // 1e-5 per second × 86400 = 0.864 per day. Slow rates move to a longer period so that the
    // number stays readable; likewise 0.1 × 60 = 6 per minute below.
    EXPECT_EQ(rate.string(measurement::perSecond(1e-5)), "0.86d⁻¹");
    EXPECT_EQ(rate.string(measurement::perSecond(0.1)), "6min⁻¹");
    EXPECT_EQ(rate.string(measurement::perSecond(5000)), "5∙10³s⁻¹");

    SpeedMeasurementFormatter speed;
    EXPECT_EQ(speed.string(measurement::metersPerSecond(99)), "99m/s");
    EXPECT_EQ(speed.string(measurement::metersPerSecond(100)), "0.1km/s");
    SpeedMeasurementFormatter fixed(2);
    // With an argument the fraction digits are fixed, so 1.5 is padded to 1.50.
    EXPECT_EQ(fixed.string(measurement::metersPerSecond(1500)), "1.50km/s");
    EXPECT_EQ(fixed.string(measurement::metersPerSecond(notANumber)), "NaNkm/s");

    TimeMeasurementFormatter time;
    EXPECT_EQ(time.string(measurement::seconds(5e-5)), "50µs");
    EXPECT_EQ(time.string(measurement::seconds(0.005)), "5ms");
    // 89.9 s rounds to 90 but keeps seconds, since the choice is made on the unrounded value. At
    // exactly 90 s the text becomes 1.5min.
    EXPECT_EQ(time.string(measurement::seconds(89.9)), "90s");
    EXPECT_EQ(time.string(measurement::seconds(90)), "1.5min");
    EXPECT_EQ(time.string(measurement::seconds(7200)), "2hr");
    EXPECT_EQ(time.string(measurement::seconds(129600)), "1.5d");
    // A huge time is not turned into days but written in seconds with 99 zeros.
    EXPECT_EQ(time.string(measurement::seconds(1e99)), "1" + std::string(99, '0') + "s");
}

TEST(MeasurementFormatters, PlainFormattersAndParsing) {
    EXPECT_EQ(LengthMeasurementFormatter().string(measurement::millimeters(12.34)), "12mm");
    EXPECT_EQ(MassRateMeasurementFormatter().string(measurement::kilogramsPerSecond(0.5)), "0.5kg/s");
    CustomMeasurementFormatter custom;
    // Parsing reads the leading number and ignores the unit text. Input without a number gives
    // nullopt and not zero.
    EXPECT_EQ(custom.value("12.5 pC"), 12.5);
    EXPECT_EQ(custom.value("abc"), std::nullopt);
    EXPECT_EQ(custom.value(""), std::nullopt);
    CustomMeasurementFormatter configured(3, MeasurementFormatter::UnitStyle::medium, MeasurementFormatter::providedUnit);
    // Three significant digits reduce 273.15 to 273, and the medium unit style puts a space before
    // K.
    EXPECT_EQ(configured.string(measurement::kelvin(273.15)), "273 K");
}
