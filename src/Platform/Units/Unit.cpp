/*
 * Supplies the shared unit constants of the dimension classes and names each dimension's base
 * unit. A VELO_DEFINE_UNIT line gives class, accessor, symbol and coefficient, plus an offset for
 * celsius and fahrenheit only; it expands to an accessor that creates one object on its first
 * call. Each baseUnit() returns the entry with coefficient 1 and offset 0, so a section's other
 * coefficients must be stated relative to it. Changing a symbol, or even a coefficient's last bit,
 * makes the constant unequal to units rebuilt from stored records, because isEqual compares both
 * exactly; Measurement then works through base-unit values.
 */
#include "Platform/Units/Unit.hpp"

namespace platform {

// Angle (base: degrees)
VELO_DEFINE_UNIT(UnitAngle, degrees, "°", 1.0)
VELO_DEFINE_UNIT(UnitAngle, arcMinutes, "ʹ", 1.0 / 60.0)
VELO_DEFINE_UNIT(UnitAngle, arcSeconds, "ʺ", 1.0 / 3600.0)
VELO_DEFINE_UNIT(UnitAngle, radians, "rad", 57.29577951308232)
VELO_DEFINE_UNIT(UnitAngle, gradians, "grad", 0.9)
VELO_DEFINE_UNIT(UnitAngle, revolutions, "rev", 360.0)
std::shared_ptr<const UnitAngle> UnitAngle::baseUnit() { return degrees(); }

// Duration (base: seconds)
VELO_DEFINE_UNIT(UnitDuration, hours, "hr", 3600.0)
VELO_DEFINE_UNIT(UnitDuration, minutes, "min", 60.0)
VELO_DEFINE_UNIT(UnitDuration, seconds, "s", 1.0)
VELO_DEFINE_UNIT(UnitDuration, milliseconds, "ms", 0.001)
VELO_DEFINE_UNIT(UnitDuration, microseconds, "µs", 1e-6)
VELO_DEFINE_UNIT(UnitDuration, nanoseconds, "ns", 1e-9)
VELO_DEFINE_UNIT(UnitDuration, picoseconds, "ps", 1e-12)
VELO_DEFINE_UNIT(UnitDuration, days, "d", 86400.0)
std::shared_ptr<const UnitDuration> UnitDuration::baseUnit() { return seconds(); }

// Electric charge (base: coulombs)
VELO_DEFINE_UNIT(UnitElectricCharge, coulombs, "C", 1.0)
VELO_DEFINE_UNIT(UnitElectricCharge, megaampereHours, "MAh", 3.6e9)
VELO_DEFINE_UNIT(UnitElectricCharge, kiloampereHours, "kAh", 3.6e6)
VELO_DEFINE_UNIT(UnitElectricCharge, ampereHours, "Ah", 3600.0)
VELO_DEFINE_UNIT(UnitElectricCharge, milliampereHours, "mAh", 3.6)
VELO_DEFINE_UNIT(UnitElectricCharge, microampereHours, "µAh", 0.0036)
VELO_DEFINE_UNIT(UnitElectricCharge, microcoulombs, "µC", 1e-6)
VELO_DEFINE_UNIT(UnitElectricCharge, nanocoulombs, "nC", 1e-9)
VELO_DEFINE_UNIT(UnitElectricCharge, picocoulombs, "pC", 1e-12)
VELO_DEFINE_UNIT(UnitElectricCharge, femtocoulombs, "fC", 1e-15)
std::shared_ptr<const UnitElectricCharge> UnitElectricCharge::baseUnit() { return coulombs(); }

// Electric current (base: amperes)
VELO_DEFINE_UNIT(UnitElectricCurrent, megaamperes, "MA", 1e6)
VELO_DEFINE_UNIT(UnitElectricCurrent, kiloamperes, "kA", 1e3)
VELO_DEFINE_UNIT(UnitElectricCurrent, amperes, "A", 1.0)
VELO_DEFINE_UNIT(UnitElectricCurrent, milliamperes, "mA", 1e-3)
VELO_DEFINE_UNIT(UnitElectricCurrent, microamperes, "µA", 1e-6)
VELO_DEFINE_UNIT(UnitElectricCurrent, nanoamperes, "nA", 1e-9)
VELO_DEFINE_UNIT(UnitElectricCurrent, picoamperes, "pA", 1e-12)
std::shared_ptr<const UnitElectricCurrent> UnitElectricCurrent::baseUnit() { return amperes(); }

// Electric potential difference (base: volts)
VELO_DEFINE_UNIT(UnitElectricPotentialDifference, megavolts, "MV", 1e6)
VELO_DEFINE_UNIT(UnitElectricPotentialDifference, kilovolts, "kV", 1e3)
VELO_DEFINE_UNIT(UnitElectricPotentialDifference, volts, "V", 1.0)
VELO_DEFINE_UNIT(UnitElectricPotentialDifference, millivolts, "mV", 1e-3)
VELO_DEFINE_UNIT(UnitElectricPotentialDifference, microvolts, "µV", 1e-6)
std::shared_ptr<const UnitElectricPotentialDifference> UnitElectricPotentialDifference::baseUnit() {
    // The unit returned here must have coefficient 1 and constant 0, because Measurement attaches
    // it to numbers that are already base-unit values, without converting again. For 2 kV + 500 mV
    // the units differ, so the sum is 2 × 1000 + 500 × 0.001 = 2000.5, labelled with this unit as
    // 2000.5 V; returning kilovolts() would label the same number a thousand times too large.
    // Calling the accessor also means the constant is created on demand, so the order in which
    // static objects are initialized does not matter.
    return volts();
}

// Energy (base: joules). The electron-volt family is five separate literals on purpose:
// scaling the eV value in floating point would differ in the last bit.
VELO_DEFINE_UNIT(UnitEnergy, kilojoules, "kJ", 1000.0)
VELO_DEFINE_UNIT(UnitEnergy, joules, "J", 1.0)
VELO_DEFINE_UNIT(UnitEnergy, kilocalories, "kCal", 4184.0)
VELO_DEFINE_UNIT(UnitEnergy, calories, "cal", 4.184)
VELO_DEFINE_UNIT(UnitEnergy, kilowattHours, "kWh", 3.6e6)
VELO_DEFINE_UNIT(UnitEnergy, milliwattHours, "mWh", 3.6)
VELO_DEFINE_UNIT(UnitEnergy, wattHours, "Wh", 3600.0)
VELO_DEFINE_UNIT(UnitEnergy, electronVolts, "eV", 1.6021766208e-19)
VELO_DEFINE_UNIT(UnitEnergy, kiloelectronVolts, "keV", 1.6021766208e-16)
VELO_DEFINE_UNIT(UnitEnergy, megaelectronVolts, "MeV", 1.6021766208e-13)
VELO_DEFINE_UNIT(UnitEnergy, gigaelectronVolts, "GeV", 1.6021766208e-10)
VELO_DEFINE_UNIT(UnitEnergy, teraelectronVolts, "TeV", 1.6021766208e-7)
VELO_DEFINE_UNIT(UnitEnergy, gigajoules, "GJ", 1e9)
VELO_DEFINE_UNIT(UnitEnergy, megajoules, "MJ", 1e6)
VELO_DEFINE_UNIT(UnitEnergy, millijoules, "mJ", 1e-3)
VELO_DEFINE_UNIT(UnitEnergy, microjoules, "µJ", 1e-6)
VELO_DEFINE_UNIT(UnitEnergy, nanojoules, "nJ", 1e-9)
std::shared_ptr<const UnitEnergy> UnitEnergy::baseUnit() { return joules(); }

// Length (base: meters)
VELO_DEFINE_UNIT(UnitLength, megameters, "Mm", 1e6)
VELO_DEFINE_UNIT(UnitLength, kilometers, "km", 1e3)
VELO_DEFINE_UNIT(UnitLength, hectometers, "hm", 100.0)
VELO_DEFINE_UNIT(UnitLength, decameters, "dam", 10.0)
VELO_DEFINE_UNIT(UnitLength, meters, "m", 1.0)
VELO_DEFINE_UNIT(UnitLength, decimeters, "dm", 0.1)
VELO_DEFINE_UNIT(UnitLength, centimeters, "cm", 0.01)
VELO_DEFINE_UNIT(UnitLength, millimeters, "mm", 0.001)
VELO_DEFINE_UNIT(UnitLength, micrometers, "µm", 1e-6)
VELO_DEFINE_UNIT(UnitLength, nanometers, "nm", 1e-9)
VELO_DEFINE_UNIT(UnitLength, picometers, "pm", 1e-12)
VELO_DEFINE_UNIT(UnitLength, inches, "in", 0.0254)
VELO_DEFINE_UNIT(UnitLength, feet, "ft", 0.3048)
VELO_DEFINE_UNIT(UnitLength, yards, "yd", 0.9144)
VELO_DEFINE_UNIT(UnitLength, miles, "mi", 1609.344)
VELO_DEFINE_UNIT(UnitLength, nauticalMiles, "NM", 1852.0)
VELO_DEFINE_UNIT(UnitLength, astronomicalUnits, "au", 1.495978707e11)
VELO_DEFINE_UNIT(UnitLength, lightyears, "ly", 9.4607304725808e15)
VELO_DEFINE_UNIT(UnitLength, parsecs, "pc", 3.0856775814913673e16)
VELO_DEFINE_UNIT(UnitLength, unitRS, "RS", 6.033e7)
VELO_DEFINE_UNIT(UnitLength, unitRJ, "RJ", 7.1398e7)
std::shared_ptr<const UnitLength> UnitLength::baseUnit() { return meters(); }

// Mass (base: kilograms)
VELO_DEFINE_UNIT(UnitMass, kilograms, "kg", 1.0)
VELO_DEFINE_UNIT(UnitMass, grams, "g", 1e-3)
VELO_DEFINE_UNIT(UnitMass, decigrams, "dg", 1e-4)
VELO_DEFINE_UNIT(UnitMass, centigrams, "cg", 1e-5)
VELO_DEFINE_UNIT(UnitMass, milligrams, "mg", 1e-6)
VELO_DEFINE_UNIT(UnitMass, micrograms, "µg", 1e-9)
VELO_DEFINE_UNIT(UnitMass, nanograms, "ng", 1e-12)
VELO_DEFINE_UNIT(UnitMass, picograms, "pg", 1e-15)
VELO_DEFINE_UNIT(UnitMass, ounces, "oz", 0.028349523125)
VELO_DEFINE_UNIT(UnitMass, pounds, "lb", 0.45359237)
VELO_DEFINE_UNIT(UnitMass, metricTons, "t", 1000.0)
VELO_DEFINE_UNIT(UnitMass, femtograms, "fg", 1e-18)
std::shared_ptr<const UnitMass> UnitMass::baseUnit() { return kilograms(); }

// Power (base: watts)
VELO_DEFINE_UNIT(UnitPower, terawatts, "TW", 1e12)
VELO_DEFINE_UNIT(UnitPower, gigawatts, "GW", 1e9)
VELO_DEFINE_UNIT(UnitPower, megawatts, "MW", 1e6)
VELO_DEFINE_UNIT(UnitPower, kilowatts, "kW", 1e3)
VELO_DEFINE_UNIT(UnitPower, watts, "W", 1.0)
VELO_DEFINE_UNIT(UnitPower, milliwatts, "mW", 1e-3)
VELO_DEFINE_UNIT(UnitPower, microwatts, "µW", 1e-6)
VELO_DEFINE_UNIT(UnitPower, nanowatts, "nW", 1e-9)
VELO_DEFINE_UNIT(UnitPower, picowatts, "pW", 1e-12)
VELO_DEFINE_UNIT(UnitPower, femtowatts, "fW", 1e-15)
VELO_DEFINE_UNIT(UnitPower, horsepower, "hp", 745.7)
std::shared_ptr<const UnitPower> UnitPower::baseUnit() { return watts(); }

// Pressure (base: newtons per square metre)
VELO_DEFINE_UNIT(UnitPressure, newtonsPerMetersSquared, "N/m²", 1.0)
VELO_DEFINE_UNIT(UnitPressure, gigapascals, "GPa", 1e9)
VELO_DEFINE_UNIT(UnitPressure, megapascals, "MPa", 1e6)
VELO_DEFINE_UNIT(UnitPressure, kilopascals, "kPa", 1e3)
VELO_DEFINE_UNIT(UnitPressure, hectopascals, "hPa", 100.0)
VELO_DEFINE_UNIT(UnitPressure, bars, "bar", 1e5)
VELO_DEFINE_UNIT(UnitPressure, millibars, "mbar", 100.0)
VELO_DEFINE_UNIT(UnitPressure, millimetersOfMercury, "mmHg", 133.322387415)
VELO_DEFINE_UNIT(UnitPressure, inchesOfMercury, "inHg", 3386.389)
VELO_DEFINE_UNIT(UnitPressure, poundsForcePerSquareInch, "psi", 6894.757)
std::shared_ptr<const UnitPressure> UnitPressure::baseUnit() { return newtonsPerMetersSquared(); }

// Speed (base: metres per second)
VELO_DEFINE_UNIT(UnitSpeed, metersPerSecond, "m/s", 1.0)
VELO_DEFINE_UNIT(UnitSpeed, kilometersPerHour, "km/h", 1.0 / 3.6)
VELO_DEFINE_UNIT(UnitSpeed, milesPerHour, "mph", 0.44704)
VELO_DEFINE_UNIT(UnitSpeed, knots, "kn", 1852.0 / 3600.0)
VELO_DEFINE_UNIT(UnitSpeed, kilometersPerSecond, "km/s", 1000.0)
std::shared_ptr<const UnitSpeed> UnitSpeed::baseUnit() { return metersPerSecond(); }

// Temperature (base: kelvin)
VELO_DEFINE_UNIT(UnitTemperature, kelvin, "K", 1.0)
VELO_DEFINE_UNIT(UnitTemperature, celsius, "°C", 1.0, 273.15)
VELO_DEFINE_UNIT(UnitTemperature, fahrenheit, "°F", 5.0 / 9.0, 273.15 - 32.0 * 5.0 / 9.0)
std::shared_ptr<const UnitTemperature> UnitTemperature::baseUnit() { return kelvin(); }

} // namespace platform
