#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Coding/Coding.hpp"
#include "Platform/Foundation/Data.hpp"
#include "Platform/Foundation/Date.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "ZorvikModels/Catalogs/ZorvikMaterialDTO.hpp"
#include "ZorvikModels/Catalogs/ZorvikTargetDTO.hpp"
#include "ZorvikModels/Coding/Enumerations.hpp"

namespace zorvikmodels {

/// A named series of dust-impact events recorded with one instrument.
/// `impactLoaction` is the key peers use for the impact location, letter for letter.
struct ZorvikDataSetDTO {
    std::optional<platform::UUID> id;
    platform::UUID instrumentID;
    std::string name;
    std::optional<std::string> campaign;
    std::optional<std::int64_t> datasetIdentifier;
    std::optional<std::vector<platform::Date>> recorded;
    std::optional<std::string> experimenter;
    std::optional<std::string> labOperator;
    std::optional<std::string> processor;
    Quality calibrationRating = Quality::notApplicable;
    ImpactType dustSource = ImpactType::unknown;
    IonType polarity = IonType::undefined;
    std::optional<std::string> description;
    std::optional<ZorvikMaterialDTO> projectileMaterial;
    std::optional<double> acceleratorPotential;
    std::optional<double> impactDistance;
    std::optional<std::vector<double>> impactLoaction;
    std::optional<std::vector<double>> impactAngle;
    std::optional<std::string> impactTargetMaterial;
    std::optional<ZorvikTargetDTO> impactTarget;
    std::optional<double> instrumentAccelerationVoltage;
    std::optional<double> instrumentReflectronVoltage;
    std::optional<double> instrumentDetectorVoltage;
    std::optional<double> instrumentFocusingVoltage1;
    std::optional<double> instrumentFocusingVoltage2;
    std::optional<double> instrumentFocusingVoltage3;
    std::optional<double> instrumentTemperature;
    std::optional<platform::UUID> lineTypeLibraryID;
    std::optional<platform::UUID> compositionTypeLibraryID;
    std::optional<platform::UUID> spectrumTemplateID;
    std::optional<platform::Date> createdAt;
    std::optional<platform::Date> updatedAt;

    void encode(platform::Encoder& encoder) const;
    static ZorvikDataSetDTO decode(platform::Decoder& decoder);
};

} // namespace zorvikmodels
