#pragma once

// The line type as far as the chemistry records read and write it: identity, structure, charge,
// mass and mass window, names, physical properties, provenance, the built-in line types they
// fall back on and the process-wide lookup by identifier. The record's coding, its derived
// values and its database operations join this class when they are built.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Chemistry/Clusters/ClusterIon.hpp"
#include "Chemistry/Formulas/Molecule.hpp"
#include "Chemistry/Properties/PhysicalProperties.hpp"
#include "CustomUnits/CustomUnits.hpp"
#include "CustomUnits/IonType.hpp"
#include "Platform/Units/Measurement.hpp"
#include "Platform/Units/Unit.hpp"
#include "Platform/Foundation/Date.hpp"
#include "Platform/Foundation/UUID.hpp"

namespace chemistry {

/// Provenance of a line type: its last change, the build that made it and the catalogs and
/// templates it came through.
struct LineTypeInfo {
    platform::Date lastChanged;
    std::int64_t buildNumber = 0;
    std::vector<std::string> libraries;
    std::vector<std::string> libraryIdentifiers;
    std::vector<std::string> templates;
    std::vector<std::string> templateIdentifiers;

    friend bool operator==(const LineTypeInfo&, const LineTypeInfo&) = default;
};

class LineType {
public:
    template <typename U> using Quantity = platform::Measurement<U>;
    using Pressure = Quantity<platform::UnitPressure>;

    platform::UUID uuid;
    /// Identifier of the machine on which the line type was made.
    std::string createdOn;
    Molecule molecule;
    std::string descriptiveName;
    std::optional<std::vector<Molecule>> alternatives;
    std::string iuapacName;
    std::string pubChem;
    std::string shortName;
    std::string note;
    std::string source;
    customunits::IonType ionType = customunits::IonType::cation;
    std::int64_t degreeOfIonisation = 1;
    std::optional<ClusterIon> clusterIon;
    bool unknownStructure = false;
    /// Molecular mass divided by the degree of ionisation (u).
    double mass = 0;
    /// Lower limit, peak, upper limit (u).
    std::vector<double> massRange{0.0, 0.0, 0.0};
    bool isotopologue = false;
    Quantity<platform::UnitTemperature> meltingPoint;
    Quantity<platform::UnitTemperature> boilingPoint;
    Quantity<customunits::UnitMolarHeatCapacity> heatCapacity;
    Quantity<customunits::UnitElectricalResistivity> resistivity;
    Quantity<customunits::UnitMolarMagneticSusceptibility> susceptibility;
    MagneticOrdering magneticOrdering = MagneticOrdering::undefined;
    Quantity<customunits::UnitDensity> density;
    Quantity<platform::UnitSpeed> speedOfSound;
    Pressure youngModulus;
    Pressure bulkModulus;
    Pressure shearModulus;
    Quantity<customunits::UnitNumber> poissonRatio;
    Quantity<customunits::UnitNumber> mohsHardness;
    std::optional<std::vector<Pressure>> brinellHardness;
    std::optional<std::vector<Pressure>> vickersHardness;
    CrystalStructure cristalStructure = CrystalStructure::undefined;
    double weight = 0;
    bool canTrigger = false;
    /// The formula markup the line type was read from; its formula when the structure is unknown.
    std::string descriptiveString;
    std::optional<LineTypeInfo> info;

    /// A default line type with the given identifier, a new one when none is given: the
    /// machine's identifier as `createdOn`, an empty cation of degree 1, zero measurements.
    explicit LineType(std::optional<platform::UUID> uuid = std::nullopt);

    /// The molecule's formula with the charge signs for a degree above 1; `descriptiveString`
    /// for an unknown structure.
    std::string chemicalFormula() const;
    /// Empty for degree 1, else "⁺" (cation) or "⁻" (otherwise) written degree times.
    std::string chargeSuffix() const;

    /// Recomputes `mass` from the molecule and the degree of ionisation.
    void updateMass();

    static const platform::UUID& hydrogenUUID();
    static const platform::UUID& waterUUID();
    /// The built-in hydrogen ("!U1!NH") and water ("!U1!NH!L2!N!U16!NO") cation line types.
    static LineType hydrogen();
    static LineType water();
    /// The built-in sodium ("!U23!NNa") and potassium ("!U39!NK") cation line types.
    static LineType sodium();
    static LineType potassium();

    /// The line type with this identifier from the process-wide lookup; none when unknown.
    static std::optional<LineType> referenceType(const platform::UUID& uuid);
    /// The lookup's cache, read and replaced as a whole.
    static std::map<platform::UUID, LineType> referenceTypes();
    static void setReferenceTypes(std::map<platform::UUID, LineType> types);
    static void clearReferenceTypes();
};

} // namespace chemistry
