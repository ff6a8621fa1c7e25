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
#include "ZorvikModels/Instruments/ZorvikWaveformDefinitionDTO.hpp"

namespace zorvikmodels {

/// The description of one instrument. Each entry of `electrodeDefinitions`, `artefacts` and
/// `orbitObservables` is the JSON text of one of the system's own definitions, carried unchanged.
struct ZorvikInstrumentDTO {
    std::optional<platform::UUID> id;
    std::string instrumentName;
    std::string instrumentFamily;
    std::int64_t version = 0;
    SpectrometerType spectrometerType = SpectrometerType::unknown;
    SensorType sensorType = SensorType::unknown;
    std::optional<std::string> sensorBrand;
    std::optional<double> sensorResponseTime;
    std::optional<double> sensorGain;
    std::optional<std::int64_t> dynodesNumber;
    bool isGainStage = false;
    std::optional<std::string> targetMaterial;
    SpectrometerPolarity polarity = SpectrometerPolarity::positive;
    ReferenceTime referenceTime = ReferenceTime::spectrum;
    bool hasTimeRange = false;
    std::optional<std::vector<double>> timeRange;
    bool hasMassRange = false;
    std::optional<std::vector<double>> massRange;
    bool hasVariableStretch = false;
    std::optional<double> stretchParameter;
    std::optional<std::vector<double>> stretchParameterRange;
    std::optional<double> accelerationLength;
    std::optional<double> reflectronLength;
    bool needsLabData = false;
    std::optional<std::string> spiceSC;
    std::optional<std::string> spiceOrigin;
    bool isArticulatable = false;
    double sensitiveArea = 0;
    bool hasPreprocessedData = false;
    bool hasAdcNoise = false;
    std::optional<std::vector<double>> adcNoise;
    EventDataSource eventDataSource = EventDataSource::unknown;
    std::optional<std::string> notes;
    std::vector<ZorvikWaveformDefinitionDTO> waveforms;
    std::vector<std::string> electrodeDefinitions;
    std::vector<std::string> artefacts;
    std::vector<std::string> orbitObservables;
    std::optional<platform::Date> createdAt;
    std::optional<platform::Date> updatedAt;

    void encode(platform::Encoder& encoder) const;
    static ZorvikInstrumentDTO decode(platform::Decoder& decoder);
};

} // namespace zorvikmodels
