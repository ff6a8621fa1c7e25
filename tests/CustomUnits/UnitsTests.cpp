/*
 * Checks the unit definitions, the arithmetic between measurements of different dimensions, the
 * measurement constructors and the two enums. Conversions go through the convert helper, which
 * wraps a number in one unit and reads it in another. Products and quotients are computed in a
 * default triple of units, whatever units the operands came in. Several checks compare unit
 * pointers and not just contents, because the units are expected to be shared constants.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "CustomUnits/CustomUnits.hpp"
#include "CustomUnits/IonType.hpp"
#include "CustomUnits/MeasurementConstructors.hpp"
#include "CustomUnits/Polarity.hpp"
#include "CustomUnits/UnitProduct.hpp"

using namespace customunits;
using platform::Measurement;

namespace {
// Both units must belong to the same dimension U, which the compiler enforces. Factors and offsets
// alike pass through the units' converters.
template <typename U>
double convert(double value, const std::shared_ptr<const U>& from, const std::shared_ptr<const U>& to) {
    return Measurement<U>(value, from).converted(to).value();
}
} // namespace

TEST(CustomUnits, Conversions) {
    EXPECT_DOUBLE_EQ(convert(1.0, UnitDensity::gramsPerCubicCentimeter(), UnitDensity::kilogramsPerCubicMeter()), 1000);
    EXPECT_DOUBLE_EQ(convert(1.0, UnitNumberDensity::perCubicCentimeter(), UnitNumberDensity::perCubicMeter()), 1e6);
    // A larger volume means a smaller density number: 1 km³ is 1e9 m³, so 1 per km³ is 1e-9 per
    // m³.
    EXPECT_DOUBLE_EQ(convert(1.0, UnitNumberDensity::perCubicKilometer(), UnitNumberDensity::perCubicMeter()), 1e-9);
    EXPECT_DOUBLE_EQ(convert(1.0, UnitRadiationDose::grays(), UnitRadiationDose::rads()), 100);
    // 1 Mrad is 1e6 rad, and 100 rad make 1 Gy, which leaves 10000 Gy.
    EXPECT_DOUBLE_EQ(convert(1.0, UnitRadiationDose::megarads(), UnitRadiationDose::grays()), 10000);
    EXPECT_DOUBLE_EQ(convert(1100.0, UnitRadiationDose::rads(), UnitRadiationDose::kilorads()), 1.1);
    EXPECT_DOUBLE_EQ(convert(1100.0, UnitRadiationDose::rads(), UnitRadiationDose::grays()), 11);
    EXPECT_DOUBLE_EQ(convert(1.0, UnitRate::perDay(), UnitRate::perSecond()), 1.0 / 86400);
    EXPECT_DOUBLE_EQ(convert(1.0, UnitRate::perHour(), UnitRate::perSecond()), 1.0 / 3600);
    // An electronvolt per particle, summed over a mole, is taken as the rounded 96485 J/mol, so it
    // is not meant to match the joule value below to the last digit.
    EXPECT_DOUBLE_EQ(convert(1.0, UnitMolarEnergy::electronVolts(), UnitMolarEnergy::joulesPerMole()), 96485);
    EXPECT_DOUBLE_EQ(convert(1.0, platform::UnitEnergy::electronVolts(), platform::UnitEnergy::joules()),
                     1.6021766208e-19);
    // Compared exactly, since the constant is returned as it stands and not computed.
    EXPECT_EQ(electronVoltInJoules(), 1.6021766208e-19);
    EXPECT_EQ(UnitNumber::baseUnit()->symbol(), "");
    EXPECT_EQ(UnitRate::perMinute()->converter().coefficient(), 1.0 / 60.0);
}

TEST(CustomUnits, PlanetaryRadii) {
    using platform::UnitLength;
    // One Saturn radius is 60,330 km and one Jupiter radius 71,398 km.
    EXPECT_DOUBLE_EQ(convert(1.0, UnitLength::unitRS(), UnitLength::kilometers()), 60330);
    EXPECT_DOUBLE_EQ(convert(1.0, UnitLength::unitRJ(), UnitLength::kilometers()), 71398);
    // The symbols are checked apart from the factors because conversion would still work with a
    // wrong symbol.
    EXPECT_EQ(UnitLength::unitRS()->symbol(), "RS");
    EXPECT_EQ(UnitLength::unitRJ()->symbol(), "RJ");
}

TEST(CustomUnits, SymbolsAreExact) {
    // Escapes make the exact characters visible. The micro sign U+00B5 and the Greek letter U+03BC
    // look alike but are different strings, as are U+2219 and similar dots, so retyping a symbol
    // could change it unnoticed.
    EXPECT_EQ(UnitElectricalResistivity::microohmMeters()->symbol(), "\u00B5\u03A9\u2219m");
    EXPECT_EQ(UnitNumberDensity::perCubicMeter()->symbol(), "m\u207B\u00B3");
    EXPECT_EQ(UnitRate::perSecond()->symbol(), "s\u207B\u00B9");
    EXPECT_EQ(UnitMolarHeatCapacity::kilojoulesPerMoleKelvin()->symbol(), "kJ/mol\u2219K");
    EXPECT_EQ(UnitEnergyDensity::joulesPerSquareMeter()->symbol(), "J/m\u00B2");
}

TEST(UnitProduct, ArithmeticWorksInTheDefaultTriple) {
    using platform::UnitDuration;
    using platform::UnitLength;
    using platform::UnitSpeed;
    // The operands are first converted to m/s and s: 2 km/s becomes 2000, and 2000 × 3 = 6000 m.
    const auto length = measurement::kilometersPerSecond(2) * measurement::seconds(3);
    EXPECT_DOUBLE_EQ(length.value(), 6000);
    // Comparing shared pointers compares addresses, so the result must carry the shared metre
    // constant and not a copy of it.
    EXPECT_EQ(length.unit(), UnitLength::meters());
    // The factors may come in either order: 60 s × 2 m/s = 120 m.
    EXPECT_DOUBLE_EQ((measurement::minutes(1) * measurement::metersPerSecond(2)).value(), 120);
    const auto time = measurement::meters(6000) / measurement::kilometersPerSecond(2);
    EXPECT_DOUBLE_EQ(time.value(), 3);
    EXPECT_EQ(time.unit(), UnitDuration::seconds());
    const auto speed = measurement::meters(6000) / measurement::seconds(3);
    EXPECT_DOUBLE_EQ(speed.value(), 2000);
    EXPECT_EQ(speed.unit(), UnitSpeed::metersPerSecond());
    // Division by zero seconds follows floating-point rules and yields infinity; nothing throws.
    EXPECT_TRUE(std::isinf((measurement::meters(1) / measurement::seconds(0)).value()));
}

TEST(UnitProduct, MatchingRules) {
    using platform::UnitDuration;
    using platform::UnitLength;
    using platform::UnitSpeed;
    const auto preferred = unitsMatchingFactor1<UnitLength>(UnitSpeed::kilometersPerSecond(), UnitDuration::seconds());
    EXPECT_EQ(preferred.factor1, UnitSpeed::kilometersPerSecond());
    EXPECT_EQ(preferred.product, UnitLength::meters());
    // No triple pairs m/s with minutes, so the default units come back in place of an error.
    const auto fallback = unitsMatchingFactor1<UnitLength>(UnitSpeed::metersPerSecond(), UnitDuration::minutes());
    EXPECT_TRUE(fallback == UnitProduct<UnitLength>::defaultUnits());
    // A unit equal by value matches like the shared constant.
    const auto equalUnit = std::make_shared<const UnitSpeed>("km/s", platform::UnitConverterLinear(1000));
    // The lookup compares units by value but returns the shared constant, not the caller's object.
    EXPECT_EQ(unitsMatchingFactor1<UnitLength>(equalUnit, UnitDuration::seconds()).factor1,
              UnitSpeed::kilometersPerSecond());
    EXPECT_EQ(unitsMatchingProductFactor2<UnitLength>(UnitLength::meters(), UnitDuration::seconds()).factor1,
              UnitSpeed::kilometersPerSecond());
    EXPECT_EQ(unitsMatchingProductFactor1<UnitLength>(UnitLength::meters(), UnitSpeed::metersPerSecond()).factor1,
              UnitSpeed::metersPerSecond());
    // Kilometres with m/s match no triple either, so a caller must be ready to convert to the
    // defaults.
    EXPECT_TRUE(unitsMatchingProductFactor1<UnitLength>(UnitLength::kilometers(), UnitSpeed::metersPerSecond()) ==
                UnitProduct<UnitLength>::defaultUnits());
}

TEST(MeasurementConstructors, UnitsAndValues) {
    const auto zeroKJ = measurement::zeroKilojoulesPerMoleKelvin();
    const auto zeroJ = measurement::joulesPerMoleKelvin(0);
    // == compares amounts across units, so zero kJ equals zero J. sameUnit is needed to see that
    // the units differ.
    EXPECT_TRUE(zeroKJ == zeroJ);
    EXPECT_FALSE(platform::sameUnit(zeroKJ.unit(), zeroJ.unit()));
    EXPECT_EQ(zeroKJ.converted(UnitMolarHeatCapacity::joulesPerMoleKelvin()).value(), 0);
    EXPECT_TRUE(measurement::kilometersPerSecond(1) == measurement::metersPerSecond(1000));
    EXPECT_DOUBLE_EQ(measurement::days(1).converted(platform::UnitDuration::seconds()).value(), 86400);
    // 3200 kg/m³ / 1000 = 3.2 g/cm³.
    EXPECT_DOUBLE_EQ(measurement::density3200().converted(UnitDensity::gramsPerCubicCentimeter()).value(), 3.2);
    EXPECT_EQ(measurement::density21400().value(), 21400);
    // Constructors pass NaN through and do not reject or replace it.
    EXPECT_TRUE(std::isnan(measurement::kelvin(std::nan("")).value()));
    EXPECT_EQ(measurement::kelvin(1).unit(), platform::UnitTemperature::kelvin());
    EXPECT_EQ(measurement::zeroKilometersPerSecond().unit(), platform::UnitSpeed::kilometersPerSecond());
    EXPECT_EQ(measurement::number(3).unit()->symbol(), "");
    // The value is narrowed to float, and 0.1f is not equal to the double 0.1, hence the f suffix
    // on the expected number.
    EXPECT_EQ(measurement::floatValue(measurement::meters(0.1)), 0.1f);
}

TEST(IonTypeAndPolarity, RawValuesTextsAndOrders) {
    EXPECT_EQ(platform::enumFromRawValue<IonType>(0), IonType::cation);
    // Both sides of the range are tested: raw values run from 0 to 2, and a number outside gives
    // nullopt and not a default case.
    EXPECT_EQ(platform::enumFromRawValue<IonType>(3), std::nullopt);
    EXPECT_EQ(platform::enumFromRawValue<IonType>(-1), std::nullopt);
    EXPECT_EQ(platform::enumFromRawValue<Polarity>(0), Polarity::negative);
    EXPECT_EQ(platform::enumFromRawValue<Polarity>(2), Polarity::dual);
    EXPECT_EQ(platform::enumFromRawValue<Polarity>(3), std::nullopt);
    EXPECT_EQ(rawValue(IonType::anion), 1);
    EXPECT_EQ(description(IonType::undefined), "Undefined");
    EXPECT_EQ(description(IonType::cation), "Cation");
    EXPECT_EQ(description(Polarity::negative), "Negative Polarity");
    EXPECT_EQ(description(Polarity::dual), "Dual Polarity");
    // Two different orders exist on purpose of these checks: allCases starts with the anion, while
    // ionTypeCasesList starts with the cation. Code that relies on positions cannot swap one for
    // the other.
    EXPECT_EQ(platform::allCases<IonType>(), (std::vector<IonType>{IonType::anion, IonType::cation, IonType::undefined}));
    EXPECT_EQ(ionTypeCasesList(), (std::vector<IonType>{IonType::cation, IonType::anion, IonType::undefined}));
    // Positive comes first although negative has raw value 0, so a position in the list is not a
    // raw value.
    EXPECT_EQ(platform::allCases<Polarity>().front(), Polarity::positive);
    EXPECT_EQ(polarityCasesList().front(), Polarity::positive);
    // Equal addresses show that the list is one lasting object returned by reference, not rebuilt
    // on each call.
    EXPECT_EQ(&polarityCasesList(), &polarityCasesList());
}
