/*
 * Checks formatters that write a value and its uncertainty as one text such as (2.35±0.12)pC. The
 * input is a vector whose first element is the value and whose second is the uncertainty; the
 * value alone picks the unit and both numbers are shown in it. Formatter objects are reused across
 * calls, so the tests also show that digit settings of one call do not leak into the next.
 */
#include <gtest/gtest.h>

#include "CustomUnits/MeasurementConstructors.hpp"
#include "CustomUnits/MeasurementRangeFormatters.hpp"

using namespace customunits;
using namespace platform;

namespace {
// Fixes the locale so that the decimal separator does not depend on the machine running the tests.
template <typename F>
void pinLocale(F& f, const char* identifier = "en_US") { f.formatter.locale = Locale(identifier); }
// The order matters, because the formatters tell value and uncertainty apart by position.
template <typename U>
std::vector<Measurement<U>> pair(double value, double uncertainty, const std::shared_ptr<const U>& unit) {
    return {Measurement<U>(value, unit), Measurement<U>(uncertainty, unit)};
}
} // namespace

TEST(MeasurementRangeFormatters, ChargeAndPotential) {
    ElectricChargeRangeMeasurementFormatter charge(2);
    pinLocale(charge);
    // The uncertainty follows the value's unit, whatever its own size.
    EXPECT_EQ(charge.string(pair(2.35e-12, 1.2e-13, UnitElectricCharge::coulombs())), "(2.35±0.12)pC");
    // The digits are fixed fraction digits, not significant ones: 1e-15 C is padded to 1.00 fC.
    EXPECT_EQ(charge.string(pair(5e-14, 1e-15, UnitElectricCharge::coulombs())), "(50.00±1.00)fC");
    auto withThird = pair(2.35e-12, 1.2e-13, UnitElectricCharge::coulombs());
    withThird.emplace_back(1.0, UnitElectricCharge::coulombs());
    EXPECT_EQ(charge.string(withThird), "(2.35±0.12)pC");
    // Elements after the second are ignored, but a lone value gives an empty string.
    EXPECT_EQ(charge.string({Measurement<UnitElectricCharge>(1, UnitElectricCharge::coulombs())}), "");

    ElectricPotentialRangeMeasurementFormatter potential(1);
    pinLocale(potential);
    EXPECT_EQ(potential.string(pair(0.05, 0.001, UnitElectricPotentialDifference::volts())), "(50.0±1.0)mV");
    // At 0.1 V the unit becomes volts, and an uncertainty of 0.01 V then rounds to 0.0 with one
    // decimal.
    EXPECT_EQ(potential.string(pair(0.1, 0.01, UnitElectricPotentialDifference::volts())), "(0.1±0.0)V");
    pinLocale(potential, "de_DE");
    EXPECT_EQ(potential.string(pair(0.05, 0.001, UnitElectricPotentialDifference::volts())), "(50,0±1,0)mV");
}

TEST(MeasurementRangeFormatters, EnergyResetsDecimalsBetweenCalls) {
    EnergyRangeMeasurementFormatter energy(1);
    pinLocale(energy);
    // The eV text drops the decimals, so the keV text after it comes out as 2.0 only if the
    // configured single digit was restored.
    EXPECT_EQ(energy.string(pair(500, 20, UnitEnergy::electronVolts())), "(500±20)eV");
    EXPECT_EQ(energy.string(pair(2000, 200, UnitEnergy::electronVolts())), "(2.0±0.2)keV");
    EXPECT_EQ(energy.formatter.maximumFractionDigits, 1);
    EXPECT_EQ(energy.string(pair(5e4, 1e3, UnitEnergy::electronVolts())), "(50±1)keV");
    EXPECT_EQ(energy.string(pair(1e15, 1e13, UnitEnergy::electronVolts())), "(0.0±0.0)J");
}

TEST(MeasurementRangeFormatters, MassRadiusSpeed) {
    MassRangeMeasurementFormatter mass(2);
    pinLocale(mass);
    // The uncertainty shares the value's exponent: 3e-21 is 0.3∙10⁻²⁰.
    EXPECT_EQ(mass.string(pair(5e-20, 3e-21, UnitMass::kilograms())), "(5.0±0.3)∙10⁻²⁰kg");
    // A zero value has no exponent, so the whole text is NaN, without brackets or unit.
    EXPECT_EQ(mass.string(pair(0, 1e-21, UnitMass::kilograms())), "NaN");
    EXPECT_EQ(mass.string(pair(5e-12, 1e-13, UnitMass::kilograms())), "(5.00±0.10)ng");
    // 50 ng drops the decimals that 5 ng keeps, for the value and the uncertainty alike.
    EXPECT_EQ(mass.string(pair(5e-11, 1e-12, UnitMass::kilograms())), "(50±1)ng");
    EXPECT_EQ(mass.string(pair(2, 0.1, UnitMass::kilograms())), "(2.00±0.10)kg");

    RadiusRangeMeasurementFormatter radius(2);
    pinLocale(radius);
    EXPECT_EQ(radius.string(pair(5e-8, 2e-9, UnitLength::meters())), "(50±2)nm");
    EXPECT_EQ(radius.string(pair(5e-6, 2e-7, UnitLength::meters())), "(5.00±0.20)µm");

    SpeedRangeMeasurementFormatter speed(1);
    pinLocale(speed);
    EXPECT_EQ(speed.string(pair(99, 1, UnitSpeed::metersPerSecond())), "(99.0±1.0)m/s");
    EXPECT_EQ(speed.string(pair(100, 10, UnitSpeed::metersPerSecond())), "(0.1±0.0)km/s");
    // A NaN value ends in the km/s branch, and the uncertainty follows it there: 10 m/s is 0.01
    // km/s, shown as 0.0.
    EXPECT_EQ(speed.string(pair(std::nan(""), 10, UnitSpeed::metersPerSecond())), "(NaN±0.0)km/s");
}
