#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Coding/Coding.hpp"
#include "Platform/Foundation/Data.hpp"
#include "Platform/Foundation/Date.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "ZorvikModels/Coding/Enumerations.hpp"

namespace zorvikmodels {

/// One line type: the species behind a mass line and the physical properties of the substance.
/// `molecule` is the JSON text of the chemistry model's molecule; the IUPAC name travels under
/// the key "iuapacName".
struct ZorvikLineTypeDTO {
    std::optional<platform::UUID> id;
    std::optional<platform::UUID> primaryTypeID;
    std::vector<ZorvikLineTypeDTO> alternatives;
    std::optional<std::string> name;
    double mass = 0;
    IonType ionType = IonType::undefined;
    bool isStructureUnknown = false;
    std::optional<std::string> molecule;
    std::optional<std::string> iuapacName;
    std::optional<std::string> pubChem;
    std::optional<std::string> smiles;
    std::optional<std::string> inChI;
    std::optional<std::string> shortName;
    std::optional<std::int64_t> degreeOfIonisation;
    std::optional<bool> isIsotopologue;
    std::optional<bool> isMainIsotopologue;
    std::optional<platform::UUID> mainIsotopologue;
    MoleculeCategory moleculeCategory = MoleculeCategory::undefined;
    std::optional<double> meltingPoint;
    std::optional<double> boilingPoint;
    std::optional<double> heatCapacity;
    std::optional<double> resistivity;
    std::optional<double> susceptibility;
    std::optional<double> density;
    std::optional<double> speedOfSound;
    std::optional<double> youngModulus;
    std::optional<double> bulkModulus;
    std::optional<double> shearModulus;
    std::optional<double> poissonRatio;
    std::optional<double> mohsHardness;
    std::optional<std::vector<double>> brinellHardness;
    std::optional<std::vector<double>> vickersHardness;
    std::optional<std::string> note;
    std::optional<platform::Date> createdAt;
    std::optional<platform::Date> updatedAt;

    // The record presents itself as its own service record.
    using Content = ZorvikLineTypeDTO;
    Content content() const { return *this; }
    static std::string contentName() { return "Line Type DTO"; }

    void encode(platform::Encoder& encoder) const;
    static ZorvikLineTypeDTO decode(platform::Decoder& decoder);
};

} // namespace zorvikmodels
