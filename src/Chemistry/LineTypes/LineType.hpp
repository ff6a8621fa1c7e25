#pragma once

// The line type as far as cluster and composition records read it: identity, structure, charge,
// mass, provenance, the built-in hydrogen and water line types and the process-wide lookup by
// identifier. The rest of the line type record joins this class when it is built.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Chemistry/Formulas/Molecule.hpp"
#include "CustomUnits/IonType.hpp"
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
    platform::UUID uuid;
    Molecule molecule;
    bool unknownStructure = false;
    /// The formula markup the line type was read from; its formula when the structure is unknown.
    std::string descriptiveString;
    customunits::IonType ionType = customunits::IonType::cation;
    std::int64_t degreeOfIonisation = 1;
    /// Molecular mass divided by the degree of ionisation (u).
    double mass = 0;
    std::optional<LineTypeInfo> info;

    /// A default line type with the given identifier, a new one when none is given.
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

    /// The line type with this identifier from the process-wide lookup; none when unknown.
    static std::optional<LineType> referenceType(const platform::UUID& uuid);
    /// The lookup's cache, read and replaced as a whole.
    static std::map<platform::UUID, LineType> referenceTypes();
    static void setReferenceTypes(std::map<platform::UUID, LineType> types);
    static void clearReferenceTypes();
};

} // namespace chemistry
