#pragma once

// Line types for the tests of the roads a line type's stored fields take.

#include <vector>

#include "Chemistry/LineTypes/LineType.hpp"
#include "CustomUnits/MeasurementConstructors.hpp"

namespace chemistry::testing {

/// A line type whose every stored field but `unknownStructure` holds something else than a new
/// line type's, in the units the database row keeps (so that the row gives back equal values),
/// with the molecule's abundance (the row keeps none).
inline LineType lineTypeWithEveryField() {
    namespace units = customunits::measurement;
    auto t = LineType::fromDescriptiveString("!U1!NH!L2!N!U16!NO", std::nullopt, customunits::IonType::anion);
    t.createdOn = "aa:bb";
    t.alternatives = std::vector<Molecule>{Molecule::fromDescriptiveString("!U2!NH!L2!N!U16!NO", 0.0)};
    t.descriptiveName = "Water";
    t.moleculeCategory = MoleculeCategory::waterCluster;
    t.clusterIon = ClusterIon(platform::UUID::random(), platform::UUID::random(), 3);
    t.massRange = {8.5, 9.0, 9.5};
    t.isotopologue = true;
    t.mainIsotopologue = platform::UUID::random();
    t.isMainIsotopologue = false;
    t.degreeOfIonisation = 2;
    t.weight = 0.5;
    t.canTrigger = true;
    t.iuapacName = "oxidane";
    t.shortName = "W";
    t.note = "note";
    t.source = "source";
    t.pubChem = "962";
    t.smiles = "O";
    t.inChI = "InChI=1S/H2O/h1H2";
    t.meltingPoint = units::kelvin(273.15);
    t.boilingPoint = units::kelvin(373.125);
    t.heatCapacity = units::joulesPerMoleKelvin(75.375);
    t.resistivity = units::ohmMeters(180000);
    t.susceptibility = units::cubicMetersPerMole(-0.5);
    t.magneticOrdering = MagneticOrdering::diamagnetic;
    t.density = units::kilogramsPerCubicMeter(997);
    t.speedOfSound = units::metersPerSecond(1497);
    t.youngModulus = units::gigapascals(9);
    t.bulkModulus = units::gigapascals(2.25);
    t.shearModulus = units::gigapascals(0.5);
    t.poissonRatio = units::number(0.375);
    t.mohsHardness = units::number(1.5);
    t.brinellHardness = std::vector<LineType::Pressure>{units::megapascals(1), units::megapascals(2)};
    t.vickersHardness = std::vector<LineType::Pressure>{units::megapascals(3), units::megapascals(4)};
    t.cristalStructure = CrystalStructure::hexagonal;
    t.privateAccess = true;
    t.isDefault = true;
    t.abundance = t.molecule.abundance;
    return t;
}

/// The same of unknown structure: no molecule, its name in `descriptiveString`.
inline LineType unknownLineTypeWithEveryField() {
    auto t = lineTypeWithEveryField();
    t.uuid = platform::UUID::random();
    t.unknownStructure = true;
    t.molecule = Molecule();
    t.alternatives.reset();
    t.descriptiveString = "dust grain";
    t.abundance = 0;
    return t;
}

} // namespace chemistry::testing
