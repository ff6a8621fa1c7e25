/*
 * Hands the archived class name of each of the fifteen dimensions in CustomUnits.hpp to the
 * platform's registry of unit classes; it keeps no state of its own.
 */
#include "CustomUnits/ArchiveClasses.hpp"

#include <string_view>

#include "CustomUnits/CustomUnits.hpp"
#include "Platform/Archiving/MeasurementArchiving.hpp"

namespace customunits {

void registerArchiveClasses() {
    // The list is kept by hand, since nothing derives it from the class declarations. A dimension
    // added to CustomUnits.hpp must be added here too, or archived measurements in it cannot be
    // read.
    for (std::string_view name :
         {UnitDensity::archivedClassName, UnitElectricalConductivity::archivedClassName,
          UnitElectricalResistivity::archivedClassName, UnitEnergyDensity::archivedClassName,
          UnitHeatCapacity::archivedClassName, UnitMassFlux::archivedClassName, UnitMassRate::archivedClassName,
          UnitMolarConcentration::archivedClassName, UnitMolarEnergy::archivedClassName,
          UnitMolarHeatCapacity::archivedClassName, UnitMolarMagneticSusceptibility::archivedClassName,
          UnitNumber::archivedClassName, UnitNumberDensity::archivedClassName, UnitRadiationDose::archivedClassName,
          UnitRate::archivedClassName})
        platform::registerUnitArchiveClass(name);
}

} // namespace customunits
