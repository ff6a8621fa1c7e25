/*
 * Gives short inline functions that pair a number with a fixed unit, for the platform's dimensions
 * as well as the application's own. The functions named zero take no argument and hold 0.0 in the
 * unit of their name. The unit stays with the value, so code that reads value() directly sees the
 * number in that unit, and must convert first if it expects another. floatValue reads the number
 * the same way, whatever the unit.
 */
#pragma once

#include "CustomUnits/CustomUnits.hpp"
#include "Platform/Units/Measurement.hpp"

/// Named constructors of measurements in fixed units: `measurement::kelvin(300.0)`,
/// `measurement::zeroKilometersPerSecond()`. None converts, alters or tests its argument.
namespace customunits::measurement {

// An angle; the degrees here have nothing to do with temperature.
inline platform::Measurement<platform::UnitAngle> zeroDegrees() { return {0.0, platform::UnitAngle::degrees()}; }
inline platform::Measurement<platform::UnitAngle> degrees(double value) { return {value, platform::UnitAngle::degrees()}; }
// Zero in the base unit of density, so it can be compared with values from kilogramsPerCubicMeter
// without a conversion.
inline platform::Measurement<UnitDensity> zeroKilogramsPerCubicMeter() { return {0.0, UnitDensity::kilogramsPerCubicMeter()}; }
inline platform::Measurement<UnitDensity> kilogramsPerCubicMeter(double value) { return {value, UnitDensity::kilogramsPerCubicMeter()}; }
// A fixed density of 3200 kg/m³, which is 3.2 g/cm³.
inline platform::Measurement<UnitDensity> density3200() { return {3200.0, UnitDensity::kilogramsPerCubicMeter()}; }
// A fixed density of 21400 kg/m³, which is 21.4 g/cm³.
inline platform::Measurement<UnitDensity> density21400() { return {21400.0, UnitDensity::kilogramsPerCubicMeter()}; }
inline platform::Measurement<platform::UnitDuration> zeroSeconds() { return {0.0, platform::UnitDuration::seconds()}; }
inline platform::Measurement<platform::UnitDuration> seconds(double value) { return {value, platform::UnitDuration::seconds()}; }
// Stays in minutes: minutes(2) holds 2, not 120, until it is converted to seconds.
inline platform::Measurement<platform::UnitDuration> minutes(double value) { return {value, platform::UnitDuration::minutes()}; }
inline platform::Measurement<platform::UnitDuration> hours(double value) { return {value, platform::UnitDuration::hours()}; }
// A day is held as a number of days too; days(1.5) converts to 129600 seconds, the point where
// TimeMeasurementFormatter goes over from hours to days.
inline platform::Measurement<platform::UnitDuration> days(double value) { return {value, platform::UnitDuration::days()}; }
inline platform::Measurement<platform::UnitElectricCharge> zeroCoulombs() { return {0.0, platform::UnitElectricCharge::coulombs()}; }
inline platform::Measurement<platform::UnitElectricCharge> coulombs(double value) { return {value, platform::UnitElectricCharge::coulombs()}; }
// Held in amperes, the unit in which the limits of ElectricCurrentMeasurementFormatter are
// written.
inline platform::Measurement<platform::UnitElectricCurrent> zeroAmperes() { return {0.0, platform::UnitElectricCurrent::amperes()}; }
inline platform::Measurement<platform::UnitElectricCurrent> amperes(double value) { return {value, platform::UnitElectricCurrent::amperes()}; }
inline platform::Measurement<platform::UnitElectricPotentialDifference> zeroVolts() { return {0.0, platform::UnitElectricPotentialDifference::volts()}; }
inline platform::Measurement<platform::UnitElectricPotentialDifference> volts(double value) { return {value, platform::UnitElectricPotentialDifference::volts()}; }
// Resistivity is built in its base unit only; the prefixed units have no constructor here.
inline platform::Measurement<UnitElectricalResistivity> zeroOhmMeters() { return {0.0, UnitElectricalResistivity::ohmMeters()}; }
inline platform::Measurement<UnitElectricalResistivity> ohmMeters(double value) { return {value, UnitElectricalResistivity::ohmMeters()}; }
inline platform::Measurement<platform::UnitEnergy> zeroJoules() { return {0.0, platform::UnitEnergy::joules()}; }
inline platform::Measurement<platform::UnitEnergy> joules(double value) { return {value, platform::UnitEnergy::joules()}; }
// The energy of a single particle, in platform::UnitEnergy. The molar electron volt of
// UnitMolarEnergy is another type and has no constructor here.
inline platform::Measurement<platform::UnitEnergy> electronVolts(double value) { return {value, platform::UnitEnergy::electronVolts()}; }
inline platform::Measurement<UnitEnergyDensity> zeroJoulesPerSquareMeter() { return {0.0, UnitEnergyDensity::joulesPerSquareMeter()}; }
inline platform::Measurement<UnitEnergyDensity> joulesPerSquareMeter(double value) { return {value, UnitEnergyDensity::joulesPerSquareMeter()}; }
// Keeps electron volts per square metre; 1e19 of them convert to about 1.6 J/m².
inline platform::Measurement<UnitEnergyDensity> electronVoltsPerSquareMeter(double value) { return {value, UnitEnergyDensity::electronVoltsPerSquareMeter()}; }
inline platform::Measurement<platform::UnitLength> zeroMeters() { return {0.0, platform::UnitLength::meters()}; }
// Keeps nanometres: nanometers(500) holds 500 and converts to 5e-7 m.
inline platform::Measurement<platform::UnitLength> nanometers(double value) { return {value, platform::UnitLength::nanometers()}; }
inline platform::Measurement<platform::UnitLength> millimeters(double value) { return {value, platform::UnitLength::millimeters()}; }
inline platform::Measurement<platform::UnitLength> meters(double value) { return {value, platform::UnitLength::meters()}; }
inline platform::Measurement<platform::UnitLength> kilometers(double value) { return {value, platform::UnitLength::kilometers()}; }
// Mass is built in kilograms only, so a mass in grams is divided by 1000 before the call.
inline platform::Measurement<platform::UnitMass> zeroKilograms() { return {0.0, platform::UnitMass::kilograms()}; }
inline platform::Measurement<platform::UnitMass> kilograms(double value) { return {value, platform::UnitMass::kilograms()}; }
// Three dimensions of mass flow follow each other here in kilograms: the flux is per area and
// time, the rate below per time alone.
inline platform::Measurement<UnitMassFlux> zeroKilogramsPerSquareMeterSecond() { return {0.0, UnitMassFlux::kilogramsPerSquareMeterSecond()}; }
inline platform::Measurement<UnitMassFlux> kilogramsPerSquareMeterSecond(double value) { return {value, UnitMassFlux::kilogramsPerSquareMeterSecond()}; }
inline platform::Measurement<UnitMassRate> zeroKilogramsPerSecond() { return {0.0, UnitMassRate::kilogramsPerSecond()}; }
inline platform::Measurement<UnitMassRate> kilogramsPerSecond(double value) { return {value, UnitMassRate::kilogramsPerSecond()}; }
// Zero in molar, the base unit of concentration; a millimolar amount such as 5 mM is passed to
// molar as 0.005.
inline platform::Measurement<UnitMolarConcentration> zeroMolar() { return {0.0, UnitMolarConcentration::molar()}; }
inline platform::Measurement<UnitMolarConcentration> molar(double value) { return {value, UnitMolarConcentration::molar()}; }
// This zero is in kilojoules, not in the base unit J/mol∙K. A number added to its bare value()
// must therefore be in kilojoules as well.
inline platform::Measurement<UnitMolarHeatCapacity> zeroKilojoulesPerMoleKelvin() { return {0.0, UnitMolarHeatCapacity::kilojoulesPerMoleKelvin()}; }
// joulesPerMoleKelvin(75.3) and kilojoulesPerMoleKelvin(0.0753) are the same quantity with
// different stored numbers, so compare them only after a conversion.
inline platform::Measurement<UnitMolarHeatCapacity> joulesPerMoleKelvin(double value) { return {value, UnitMolarHeatCapacity::joulesPerMoleKelvin()}; }
inline platform::Measurement<UnitMolarHeatCapacity> kilojoulesPerMoleKelvin(double value) { return {value, UnitMolarHeatCapacity::kilojoulesPerMoleKelvin()}; }
inline platform::Measurement<UnitMolarMagneticSusceptibility> zeroCubicMetersPerMole() { return {0.0, UnitMolarMagneticSusceptibility::cubicMetersPerMole()}; }
// Takes cubic metres per mole; a figure known in cm³/mol is multiplied by 1e-6 first.
inline platform::Measurement<UnitMolarMagneticSusceptibility> cubicMetersPerMole(double value) { return {value, UnitMolarMagneticSusceptibility::cubicMetersPerMole()}; }
inline platform::Measurement<UnitNumber> zeroNumber() { return {0.0, UnitNumber::dimensionless()}; }
// Wraps a plain number in the unit with the empty symbol.
inline platform::Measurement<UnitNumber> number(double value) { return {value, UnitNumber::dimensionless()}; }
inline platform::Measurement<UnitNumberDensity> zeroPerCubicMeter() { return {0.0, UnitNumberDensity::perCubicMeter()}; }
// Takes the count per cubic metre, so 5 per cm³ is passed as 5e6.
inline platform::Measurement<UnitNumberDensity> perCubicMeter(double value) { return {value, UnitNumberDensity::perCubicMeter()}; }
inline platform::Measurement<platform::UnitPower> zeroWatts() { return {0.0, platform::UnitPower::watts()}; }
inline platform::Measurement<platform::UnitPower> watts(double value) { return {value, platform::UnitPower::watts()}; }
// Pressure starts from the megapascal, so its zero is in megapascals and not in pascals.
inline platform::Measurement<platform::UnitPressure> zeroMegapascals() { return {0.0, platform::UnitPressure::megapascals()}; }
inline platform::Measurement<platform::UnitPressure> megapascals(double value) { return {value, platform::UnitPressure::megapascals()}; }
// Keeps gigapascals; gigapascals(1) and megapascals(1000) are equal only after a conversion.
inline platform::Measurement<platform::UnitPressure> gigapascals(double value) { return {value, platform::UnitPressure::gigapascals()}; }
inline platform::Measurement<UnitRadiationDose> zeroGrays() { return {0.0, UnitRadiationDose::grays()}; }
inline platform::Measurement<UnitRadiationDose> grays(double value) { return {value, UnitRadiationDose::grays()}; }
// Keeps rads; rads(100) converts to 1 Gy.
inline platform::Measurement<UnitRadiationDose> rads(double value) { return {value, UnitRadiationDose::rads()}; }
inline platform::Measurement<UnitRate> zeroPerSecond() { return {0.0, UnitRate::perSecond()}; }
// A rate known per minute is divided by 60 before it is passed here, as 30 per minute is 0.5 per
// second.
inline platform::Measurement<UnitRate> perSecond(double value) { return {value, UnitRate::perSecond()}; }
// Zero in km/s, whereas metersPerSecond below keeps m/s; 7.5 km/s and 7500 m/s hold different
// numbers.
inline platform::Measurement<platform::UnitSpeed> zeroKilometersPerSecond() { return {0.0, platform::UnitSpeed::kilometersPerSecond()}; }
inline platform::Measurement<platform::UnitSpeed> kilometersPerSecond(double value) { return {value, platform::UnitSpeed::kilometersPerSecond()}; }
inline platform::Measurement<platform::UnitSpeed> metersPerSecond(double value) { return {value, platform::UnitSpeed::metersPerSecond()}; }
// Absolute zero, not the freezing point of water: temperatures in degrees Celsius have an offset
// of 273.15 that must be added first.
inline platform::Measurement<platform::UnitTemperature> zeroKelvin() { return {0.0, platform::UnitTemperature::kelvin()}; }
inline platform::Measurement<platform::UnitTemperature> kelvin(double value) { return {value, platform::UnitTemperature::kelvin()}; }

/// The value converted to single precision (the nearest float).
template <typename U>
float floatValue(const platform::Measurement<U>& m) { return static_cast<float>(m.value()); }

} // namespace customunits::measurement
