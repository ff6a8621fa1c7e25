#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Instruments/GridDefinition.hpp"
#include "Instruments/InstrumentEnumerations.hpp"
#include "Instruments/ProgramDatabase.hpp"
#include "Platform/Coding/Coding.hpp"
#include "Platform/Coding/PlistValue.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "Waveforms/Models/TrendingModel.hpp"
#include "Waveforms/Models/WaveformModel.hpp"
#include "Waveforms/RawData.hpp"
#include "Waveforms/Record/WaveformValueTypes.hpp"

namespace instruments {

/// The keys of the coded form, in declared order; the integer values serve coders that key by
/// integers. "gridFeatureType", "auxiliaryHasGridFeature", "id" and "waveformModel" are read
/// from older records and never written.
enum class AuxiliaryDefinitionCodingKeys : std::int64_t {
    uuid = 24,
    channel = 23,
    waveformType = 27,
    name = 1,
    shortName = 2,
    symbol = 3,
    unit = 4,
    rawDataSource = 5,
    rawDataConversionMethod = 25,
    fixedGainRecording = 31,
    conversion = 6,
    conversionTable = 7,
    minimumNoise = 32,
    electrodeType = 8,
    signalType = 9,
    transmission = 10,
    hasImpactChargeFeature = 11,
    impactChargeFeatureIsMaximumAmplitude = 12,
    auxiliaryHasDustChargeFeature = 13,
    gridFeatureType = 26,
    auxiliaryHasGridFeature = 14,
    dustChargeIsGridFeatureAmplitude = 15,
    gridSensorDefinition = 28,
    gridToTargetDistance = 16,
    hasBulge = 17,
    isReference = 18,
    isReferenceForAlternateTarget = 33,
    scalingFactor = 19,
    processingScript = 20,
    waveformModelWithUser = 30,
    waveformModelParameterInfo = 22,
    baselineTrendModel = 29,
    id = 0,
    waveformModel = 21,
};
std::string_view text(AuxiliaryDefinitionCodingKeys key) noexcept;
std::optional<AuxiliaryDefinitionCodingKeys> auxiliaryDefinitionCodingKey(std::string_view text) noexcept;
/// 0 to 33 give a key; any other number none.
std::optional<AuxiliaryDefinitionCodingKeys> auxiliaryDefinitionCodingKey(std::int64_t value) noexcept;

/// One recorded channel of an instrument. Copies share the parameter descriptions, which
/// compare by object identity; hashing uses the uuid alone.
struct WaveformDefinition {
    platform::UUID uuid;
    waveforms::WaveformType waveformType = waveforms::WaveformType::undefined;
    AuxiliaryChannel channel = AuxiliaryChannel::wf1;
    std::string name;
    std::string shortName;
    std::string symbol;
    std::string unit;
    AuxiliaryElectrodeType electrodeType = AuxiliaryElectrodeType::grid;
    SignalType signalType = SignalType::collection;
    float transmission = 0;
    waveforms::RawDataSource rawDataSource = waveforms::RawDataSource::waveform;
    waveforms::RawDataConversionMethod rawDataConversionMethod = waveforms::RawDataConversionMethod::factor;
    bool fixedGainRecording = true;
    float conversion = 1;
    std::string conversionTable;
    std::optional<double> minimumNoise;
    bool hasImpactChargeFeature = false;
    bool impactChargeFeatureIsMaximumAmplitude = false;
    bool auxiliaryHasDustChargeFeature = false;
    std::optional<GridSensorDefinition> gridSensorDefinition;
    bool dustChargeIsGridFeatureAmplitude = false;
    double gridToTargetDistance = 0;
    bool hasBulge = false;
    bool isReference = false;
    bool isReferenceForAlternateTarget = false;
    float scalingFactor = 1;
    std::string processingScript;
    waveforms::WaveformModel waveformModel;
    std::vector<std::shared_ptr<numericalmethods::ParameterInfo>> waveformModelParameterInfo;
    waveforms::TrendingModel baselineTrendModel = waveforms::TrendingModel::none;

    WaveformDefinition() = default;
    /// Every field, in the order in which decoding reads them.
    WaveformDefinition(platform::UUID uuid, AuxiliaryChannel channel, waveforms::WaveformType waveformType,
                       std::string name, std::string shortName, std::string symbol,
                       waveforms::RawDataSource rawDataSource,
                       waveforms::RawDataConversionMethod rawDataConversionMethod, bool fixedGainRecording,
                       float conversion, std::string conversionTable, std::optional<double> minimumNoise,
                       AuxiliaryElectrodeType electrodeType, SignalType signalType, float transmission,
                       std::string unit, bool hasImpactChargeFeature, bool impactChargeFeatureIsMaximumAmplitude,
                       bool auxiliaryHasDustChargeFeature, std::optional<GridSensorDefinition> gridSensorDefinition,
                       bool dustChargeIsGridFeatureAmplitude, double gridToTargetDistance, bool hasBulge,
                       bool isReference, bool isReferenceForAlternateTarget, float scalingFactor,
                       std::string processingScript, waveforms::WaveformModel waveformModel,
                       std::vector<std::shared_ptr<numericalmethods::ParameterInfo>> waveformModelParameterInfo,
                       waveforms::TrendingModel baselineTrendModel);
    /// Every field of `other`; its uuid only when `keepUUID`.
    WaveformDefinition(const WaveformDefinition& other, bool keepUUID);
    static std::optional<WaveformDefinition> copying(const std::optional<WaveformDefinition>& other, bool keepUUID);

    /// Older records: legacy grid-feature keys synthesise a grid sensor, a legacy model key wins
    /// over the current one, and a legacy "id" sets the channel.
    void encode(platform::Encoder& encoder) const;
    static WaveformDefinition decode(platform::Decoder& decoder);
    /// The built-in spectrometer list's form; never fails: unsuitable values give defaults.
    static WaveformDefinition fromDictionary(const platform::PlistValue::Dictionary& dictionary);

    const platform::UUID& id() const noexcept { return uuid; }
    bool isVelocityGridWaveform() const noexcept;
    bool isTargetWaveform() const noexcept;
    bool isIonGridWaveform() const noexcept;
    bool hasGridSensorDefinition() const noexcept { return gridSensorDefinition.has_value(); }
    bool hasWaveformModel() const noexcept { return waveformModel.kind() != waveforms::WaveformModel::Kind::none; }
    bool hasMaximumAmplitudeImpactChargeFeature() const noexcept {
        return hasImpactChargeFeature && impactChargeFeatureIsMaximumAmplitude;
    }
    bool hasBaselineTrendModel() const noexcept { return baselineTrendModel != waveforms::TrendingModel::none; }

    friend bool operator==(const WaveformDefinition& a, const WaveformDefinition& b) noexcept;
};

// Lookups on a list of definitions, the first match from the front.
std::optional<WaveformDefinition> first(std::span<const WaveformDefinition> list, AuxiliaryChannel channel);
std::optional<WaveformDefinition> first(std::span<const WaveformDefinition> list, waveforms::WaveformType type);
std::optional<WaveformDefinition> firstWithShortName(std::span<const WaveformDefinition> list,
                                                     std::string_view shortName);

} // namespace instruments

template <> struct std::hash<instruments::WaveformDefinition> {
    std::size_t operator()(const instruments::WaveformDefinition& definition) const noexcept {
        return std::hash<platform::UUID>()(definition.uuid);
    }
};
