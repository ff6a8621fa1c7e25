/*
 * Defines the units of the application's own dimensions, giving each its symbol and the factor
 * that turns a value in it into the base unit of its dimension. Each baseUnit function returns the
 * unit whose factor is 1, and the other factors of that class are relative to it. Changing a base
 * unit therefore means rescaling every factor of its class.
 */
#include "CustomUnits/CustomUnits.hpp"

#include "Platform/Units/Measurement.hpp"

namespace customunits {

VELO_DEFINE_UNIT(UnitDensity, kilogramsPerCubicMeter, "kg/m³", 1.0)
VELO_DEFINE_UNIT(UnitDensity, gramsPerCubicCentimeter, "g/cm³", 1000.0)
std::shared_ptr<const UnitDensity> UnitDensity::baseUnit() { return kilogramsPerCubicMeter(); }

VELO_DEFINE_UNIT(UnitElectricalConductivity, siemensPerMeter, "S∙m", 1.0)
std::shared_ptr<const UnitElectricalConductivity> UnitElectricalConductivity::baseUnit() {
    return siemensPerMeter();
}

VELO_DEFINE_UNIT(UnitElectricalResistivity, ohmMeters, "Ω∙m", 1.0)
VELO_DEFINE_UNIT(UnitElectricalResistivity, nanoohmMeters, "nΩ∙m", 1e-9)
VELO_DEFINE_UNIT(UnitElectricalResistivity, microohmMeters, "µΩ∙m", 1e-6)
VELO_DEFINE_UNIT(UnitElectricalResistivity, milliohmMeters, "mΩ∙m", 1e-3)
VELO_DEFINE_UNIT(UnitElectricalResistivity, kiloohmMeters, "kΩ∙m", 1e3)
VELO_DEFINE_UNIT(UnitElectricalResistivity, megaohmMeters, "MΩ∙m", 1e6)
VELO_DEFINE_UNIT(UnitElectricalResistivity, gigaohmMeters, "GΩ∙m", 1e9)
std::shared_ptr<const UnitElectricalResistivity> UnitElectricalResistivity::baseUnit() { return ohmMeters(); }

// The electron volt factor below is a literal of its own, not taken from electronVoltInJoules(),
// so a change to one does not reach the other.
VELO_DEFINE_UNIT(UnitEnergyDensity, joulesPerSquareMeter, "J/m²", 1.0)
VELO_DEFINE_UNIT(UnitEnergyDensity, electronVoltsPerSquareMeter, "eV/m²", 1.6021766208e-19)
std::shared_ptr<const UnitEnergyDensity> UnitEnergyDensity::baseUnit() { return joulesPerSquareMeter(); }

VELO_DEFINE_UNIT(UnitHeatCapacity, joulesPerKilogramKelvin, "J/kg∙K", 1.0)
VELO_DEFINE_UNIT(UnitHeatCapacity, kilojoulesPerKilogramKelvin, "kJ/kg∙K", 1000.0)
std::shared_ptr<const UnitHeatCapacity> UnitHeatCapacity::baseUnit() { return joulesPerKilogramKelvin(); }

VELO_DEFINE_UNIT(UnitMassFlux, kilogramsPerSquareMeterSecond, "kg/m²s", 1.0)
std::shared_ptr<const UnitMassFlux> UnitMassFlux::baseUnit() { return kilogramsPerSquareMeterSecond(); }

VELO_DEFINE_UNIT(UnitMassRate, kilogramsPerSecond, "kg/s", 1.0)
std::shared_ptr<const UnitMassRate> UnitMassRate::baseUnit() { return kilogramsPerSecond(); }

// The base is mol per litre rather than the SI mol per cubic metre, so 250 mM converts to 0.25 in
// the base unit.
VELO_DEFINE_UNIT(UnitMolarConcentration, molar, "M", 1.0)
VELO_DEFINE_UNIT(UnitMolarConcentration, millimolar, "mM", 0.001)
std::shared_ptr<const UnitMolarConcentration> UnitMolarConcentration::baseUnit() { return molar(); }

// The electron volt here is per particle and so stands for a whole mole of them: 2 eV becomes
// 192970 J/mol.
VELO_DEFINE_UNIT(UnitMolarEnergy, joulesPerMole, "J/mol", 1.0)
VELO_DEFINE_UNIT(UnitMolarEnergy, kilojoulesPerMole, "kJ/mol", 1000.0)
VELO_DEFINE_UNIT(UnitMolarEnergy, electronVolts, "eV", 96485.0)
std::shared_ptr<const UnitMolarEnergy> UnitMolarEnergy::baseUnit() { return joulesPerMole(); }

VELO_DEFINE_UNIT(UnitMolarHeatCapacity, joulesPerMoleKelvin, "J/mol∙K", 1.0)
VELO_DEFINE_UNIT(UnitMolarHeatCapacity, kilojoulesPerMoleKelvin, "kJ/mol∙K", 1000.0)
std::shared_ptr<const UnitMolarHeatCapacity> UnitMolarHeatCapacity::baseUnit() { return joulesPerMoleKelvin(); }

// A cubic centimetre is 1e-6 of a cubic metre, hence the small factor for cm³/mol.
VELO_DEFINE_UNIT(UnitMolarMagneticSusceptibility, cubicMetersPerMole, "m³/mol", 1.0)
VELO_DEFINE_UNIT(UnitMolarMagneticSusceptibility, cubicCentimetersPerMole, "cm³/mol", 1e-6)
std::shared_ptr<const UnitMolarMagneticSusceptibility> UnitMolarMagneticSusceptibility::baseUnit() {
    return cubicMetersPerMole();
}

VELO_DEFINE_UNIT(UnitNumber, dimensionless, "", 1.0)
std::shared_ptr<const UnitNumber> UnitNumber::baseUnit() { return dimensionless(); }

// These are inverse volumes, so the factors run the other way from those of volumes: one particle
// per cm³ makes 1e6 per m³, and one per km³ only 1e-9 per m³.
VELO_DEFINE_UNIT(UnitNumberDensity, perCubicMeter, "m⁻³", 1.0)
VELO_DEFINE_UNIT(UnitNumberDensity, perCubicCentimeter, "cm⁻³", 1e6)
VELO_DEFINE_UNIT(UnitNumberDensity, perCubicKilometer, "km⁻³", 1e-9)
std::shared_ptr<const UnitNumberDensity> UnitNumberDensity::baseUnit() { return perCubicMeter(); }

// One rad is 0.01 Gy, and the prefixed units follow from it: 1000 rad are 10 Gy, and 1e6 rad are
// 10000 Gy.
VELO_DEFINE_UNIT(UnitRadiationDose, grays, "Gy", 1.0)
VELO_DEFINE_UNIT(UnitRadiationDose, rads, "rad", 0.01)
VELO_DEFINE_UNIT(UnitRadiationDose, kilorads, "krad", 10.0)
VELO_DEFINE_UNIT(UnitRadiationDose, megarads, "Mrad", 10000.0)
std::shared_ptr<const UnitRadiationDose> UnitRadiationDose::baseUnit() { return grays(); }

// The divisions must stay in floating point; 1 / 60 in integers would be 0. A rate of 120 per
// minute becomes 2 per second.
VELO_DEFINE_UNIT(UnitRate, perSecond, "s⁻¹", 1.0)
VELO_DEFINE_UNIT(UnitRate, perMinute, "min⁻¹", 1.0 / 60.0)
VELO_DEFINE_UNIT(UnitRate, perHour, "h⁻¹", 1.0 / 3600.0)
VELO_DEFINE_UNIT(UnitRate, perDay, "d⁻¹", 1.0 / 86400.0)
std::shared_ptr<const UnitRate> UnitRate::baseUnit() { return perSecond(); }

double electronVoltInJoules() {
    // A local static is set up on the first call, and the language makes that safe when several
    // threads call at once. Later calls only read the number.
    static const double joules =
        platform::Measurement<platform::UnitEnergy>(1.0, platform::UnitEnergy::electronVolts())
            .converted(platform::UnitEnergy::joules())
            .value();
    return joules;
}

} // namespace customunits
