#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Coding/Coding.hpp"
#include "Platform/Foundation/Data.hpp"
#include "Platform/Foundation/Date.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "ZorvikModels/Coding/Enumerations.hpp"
#include "ZorvikModels/Coding/ServiceOptionSets.hpp"
#include "ZorvikModels/Events/ZorvikDataSetDTO.hpp"
#include "ZorvikModels/Events/ZorvikLineDTO.hpp"
#include "ZorvikModels/Events/ZorvikWaveformDTO.hpp"
#include "ZorvikModels/Events/ZorvikOrbitDTO.hpp"
#include "ZorvikModels/Events/ZorvikProcessingDTO.hpp"

namespace zorvikmodels {

/// One dust-impact event of the data service, with its data set, lines, waveforms, orbit and
/// processing records.
struct ZorvikEventDTO {
    std::optional<platform::UUID> id;
    std::optional<std::int64_t> orderedID;
    std::optional<ZorvikDataSetDTO> dataSet;
    platform::UUID instrumentID;
    platform::Date eventTime;
    std::optional<double> instrumentTime;
    std::optional<double> eventSCLK;
    IonType ionType = IonType::undefined;
    std::vector<ZorvikLineDTO> lines;
    std::vector<ZorvikWaveformDTO> waveforms;
    std::optional<double> stretchParameter;
    std::optional<double> shiftParameter;
    std::optional<double> baseline;
    std::optional<double> rmsNoise;
    BackgroundModel backgroundModel = BackgroundModel::none;
    std::optional<std::vector<double>> backgroundModelTimes;
    std::optional<std::vector<double>> backgroundModelAmplitudes;
    std::optional<NoiseModel> noiseModel;
    std::optional<double> volts2Ions;
    std::optional<bool> isHdrWaveform;
    Quality calibrationRating = Quality::notApplicable;
    std::optional<CalibrationState> calibrationState;
    std::optional<double> spectrumArea;
    std::optional<platform::UUID> projectileMaterialID;
    std::optional<platform::UUID> compositionTypeID;
    EventType eventType = EventType::targetImpact;
    std::optional<std::vector<double>> projectileMass;
    std::optional<std::vector<double>> projectileRadius;
    std::optional<std::vector<double>> projectileSpeed;
    std::optional<std::vector<double>> projectileCharge;
    std::optional<std::vector<double>> projectileReferenceCharge;
    std::optional<std::vector<double>> projectilePotential;
    std::optional<std::vector<double>> projectileImpactCharge;
    std::optional<std::string> notes;
    std::optional<std::vector<std::string>> instrumentValues;
    std::optional<std::map<std::string, std::string>> instrumentSpecific;
    std::optional<ZorvikOrbitDTO> orbit;
    std::optional<ZorvikProcessingDTO> processing;
    std::optional<platform::Date> createdAt;
    std::optional<platform::Date> updatedAt;

    void encode(platform::Encoder& encoder) const;
    static ZorvikEventDTO decode(platform::Decoder& decoder);
};

} // namespace zorvikmodels
