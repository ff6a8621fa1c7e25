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

/// One waveform channel of an instrument. `gridSensorDefinition` and each entry of
/// `waveformModelParameterInfo` are JSON texts of the instrument model's own values.
struct ZorvikWaveformDefinitionDTO {
    std::optional<platform::UUID> id;
    platform::UUID instrumentID;
    std::string name;
    std::optional<std::string> shortName;
    std::optional<std::string> symbol;
    std::optional<std::string> unit;
    std::optional<WaveformType> waveformType;
    AuxiliaryChannel channel = AuxiliaryChannel::undefined;
    ElectrodeType electrodeType = ElectrodeType::electrode;
    SignalType signalType = SignalType::collection;
    std::optional<double> transmission;
    RawDataSource rawDataSource = RawDataSource::waveform;
    RawDataConversionMethod rawDataConversionMethod = RawDataConversionMethod::none;
    std::optional<double> conversionFactor;
    std::string conversionTable;
    bool isTimeOfFlightWaveform = false;
    bool isGainStageWaveform = false;
    std::optional<std::int64_t> stageNumber;
    std::optional<double> gain;
    std::optional<double> offset;
    std::optional<double> clippingAmplitude;
    bool isAuxiliaryWaveform = false;
    std::optional<bool> hasImpactChargeFeature;
    std::optional<bool> impactChargeFeatureIsMaximumAmplitude;
    std::optional<bool> hasDustChargeFeature;
    std::optional<bool> dustChargeIsGridFeatureAmplitude;
    std::optional<std::string> gridSensorDefinition;
    double gridToTargetDistance = 0;
    std::optional<bool> hasBulge;
    std::optional<bool> isReference;
    std::optional<bool> isReferenceForAlternateTarget;
    std::optional<double> scalingFactor;
    WaveformModel waveformModel = WaveformModel::none;
    std::vector<std::string> waveformModelParameterInfo;
    TrendingModel baselineTrendModel = TrendingModel::none;
    std::optional<platform::Date> createdAt;
    std::optional<platform::Date> updatedAt;

    void encode(platform::Encoder& encoder) const;
    static ZorvikWaveformDefinitionDTO decode(platform::Decoder& decoder);
};

} // namespace zorvikmodels
