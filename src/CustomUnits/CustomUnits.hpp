/*
 * Declares the application's own dimensions, one class for each physical quantity, so that the
 * compiler tells, say, a density from a rate. Units come from static functions that return shared
 * pointers to const objects; their symbols and factors stand in CustomUnits.cpp. A new dimension
 * needs its class here, its units and baseUnit there, and an entry in registerArchiveClasses().
 */
#pragma once

#include <memory>

#include "Platform/Units/Unit.hpp"

namespace customunits {

// The application's own dimensions. Keyed archives record them under their runtime class names.

class UnitDensity : public platform::Dimension {
    // The string is the name under which archives know the class. It must stay as it is, or
    // measurements stored under it would no longer be matched to this class.
    VELO_DIMENSION_CLASS_BODY(UnitDensity, "_TtC11CustomUnits11UnitDensity")
    static std::shared_ptr<const UnitDensity> kilogramsPerCubicMeter();
    static std::shared_ptr<const UnitDensity> gramsPerCubicCentimeter();
};

// Has a single unit, which is also its base.
class UnitElectricalConductivity : public platform::Dimension {
    VELO_DIMENSION_CLASS_BODY(UnitElectricalConductivity, "_TtC11CustomUnits26UnitElectricalConductivity")
    static std::shared_ptr<const UnitElectricalConductivity> siemensPerMeter();
};

// The units run from nano to giga in steps of a thousand around the ohm metre, the base;
// ResistivityMeasurementFormatter picks among them by size.
class UnitElectricalResistivity : public platform::Dimension {
    VELO_DIMENSION_CLASS_BODY(UnitElectricalResistivity, "_TtC11CustomUnits25UnitElectricalResistivity")
    static std::shared_ptr<const UnitElectricalResistivity> ohmMeters();
    static std::shared_ptr<const UnitElectricalResistivity> nanoohmMeters();
    static std::shared_ptr<const UnitElectricalResistivity> microohmMeters();
    static std::shared_ptr<const UnitElectricalResistivity> milliohmMeters();
    static std::shared_ptr<const UnitElectricalResistivity> kiloohmMeters();
    static std::shared_ptr<const UnitElectricalResistivity> megaohmMeters();
    static std::shared_ptr<const UnitElectricalResistivity> gigaohmMeters();
};

// Energy per area, not per volume: the base is J/m².
class UnitEnergyDensity : public platform::Dimension {
    VELO_DIMENSION_CLASS_BODY(UnitEnergyDensity, "_TtC11CustomUnits17UnitEnergyDensity")
    static std::shared_ptr<const UnitEnergyDensity> joulesPerSquareMeter();
    static std::shared_ptr<const UnitEnergyDensity> electronVoltsPerSquareMeter();
};

// Heat capacity per mass. The one per amount of substance is UnitMolarHeatCapacity, and the two
// are separate types.
class UnitHeatCapacity : public platform::Dimension {
    VELO_DIMENSION_CLASS_BODY(UnitHeatCapacity, "_TtC11CustomUnits16UnitHeatCapacity")
    static std::shared_ptr<const UnitHeatCapacity> joulesPerKilogramKelvin();
    static std::shared_ptr<const UnitHeatCapacity> kilojoulesPerKilogramKelvin();
};

// Mass per area and time; multiplied by an area it gives a UnitMassRate quantity.
class UnitMassFlux : public platform::Dimension {
    VELO_DIMENSION_CLASS_BODY(UnitMassFlux, "_TtC11CustomUnits12UnitMassFlux")
    static std::shared_ptr<const UnitMassFlux> kilogramsPerSquareMeterSecond();
};

// Mass per time, with kg/s as its one unit.
class UnitMassRate : public platform::Dimension {
    VELO_DIMENSION_CLASS_BODY(UnitMassRate, "_TtC11CustomUnits12UnitMassRate")
    static std::shared_ptr<const UnitMassRate> kilogramsPerSecond();
};

// The base is the molar, and MolarityMeasurementFormatter decides in it whether to write
// millimolar.
class UnitMolarConcentration : public platform::Dimension {
    VELO_DIMENSION_CLASS_BODY(UnitMolarConcentration, "_TtC11CustomUnits22UnitMolarConcentration")
    static std::shared_ptr<const UnitMolarConcentration> molar();
    static std::shared_ptr<const UnitMolarConcentration> millimolar();
};

// Energy per mole, a type apart from platform::UnitEnergy, so its electron volt cannot be mixed up
// with the one of single energies.
class UnitMolarEnergy : public platform::Dimension {
    VELO_DIMENSION_CLASS_BODY(UnitMolarEnergy, "_TtC11CustomUnits15UnitMolarEnergy")
    static std::shared_ptr<const UnitMolarEnergy> joulesPerMole();
    static std::shared_ptr<const UnitMolarEnergy> kilojoulesPerMole();
    /// One electron volt per particle as a molar energy, fixed at 96485 J/mol.
    static std::shared_ptr<const UnitMolarEnergy> electronVolts();
};

// Heat capacity per mole, with J/mol∙K as the base.
class UnitMolarHeatCapacity : public platform::Dimension {
    VELO_DIMENSION_CLASS_BODY(UnitMolarHeatCapacity, "_TtC11CustomUnits21UnitMolarHeatCapacity")
    static std::shared_ptr<const UnitMolarHeatCapacity> joulesPerMoleKelvin();
    static std::shared_ptr<const UnitMolarHeatCapacity> kilojoulesPerMoleKelvin();
};

// Volume per mole; the base is the large unit, m³/mol, so usual values in it are tiny.
class UnitMolarMagneticSusceptibility : public platform::Dimension {
    VELO_DIMENSION_CLASS_BODY(UnitMolarMagneticSusceptibility,
                              "_TtC11CustomUnits31UnitMolarMagneticSusceptibility")
    static std::shared_ptr<const UnitMolarMagneticSusceptibility> cubicMetersPerMole();
    static std::shared_ptr<const UnitMolarMagneticSusceptibility> cubicCentimetersPerMole();
};

// For plain numbers that have to travel as measurements. Its one unit has an empty symbol.
class UnitNumber : public platform::Dimension {
    VELO_DIMENSION_CLASS_BODY(UnitNumber, "_TtC11CustomUnits10UnitNumber")
    static std::shared_ptr<const UnitNumber> dimensionless();
};

// A count per volume. The count itself carries no unit, so the symbols are bare inverse volumes.
class UnitNumberDensity : public platform::Dimension {
    VELO_DIMENSION_CLASS_BODY(UnitNumberDensity, "_TtC11CustomUnits17UnitNumberDensity")
    static std::shared_ptr<const UnitNumberDensity> perCubicMeter();
    static std::shared_ptr<const UnitNumberDensity> perCubicCentimeter();
    static std::shared_ptr<const UnitNumberDensity> perCubicKilometer();
};

// The base is the gray, while RadiationDoseMeasurementFormatter writes doses in rads and their
// multiples.
class UnitRadiationDose : public platform::Dimension {
    VELO_DIMENSION_CLASS_BODY(UnitRadiationDose, "_TtC11CustomUnits17UnitRadiationDose")
    static std::shared_ptr<const UnitRadiationDose> grays();
    static std::shared_ptr<const UnitRadiationDose> rads();
    static std::shared_ptr<const UnitRadiationDose> kilorads();
    static std::shared_ptr<const UnitRadiationDose> megarads();
};

// Events per time, with the base per second; the slower units let rare events be written as
// readable numbers.
class UnitRate : public platform::Dimension {
    VELO_DIMENSION_CLASS_BODY(UnitRate, "_TtC11CustomUnits8UnitRate")
    static std::shared_ptr<const UnitRate> perSecond();
    static std::shared_ptr<const UnitRate> perMinute();
    static std::shared_ptr<const UnitRate> perHour();
    static std::shared_ptr<const UnitRate> perDay();
};

/// Joules in one electron volt (1 in `UnitEnergy::electronVolts()` converted to joules), worked out once.
double electronVoltInJoules();

} // namespace customunits
