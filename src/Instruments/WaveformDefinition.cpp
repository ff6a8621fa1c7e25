#include "Instruments/WaveformDefinition.hpp"

namespace instruments {

using waveforms::WaveformType;

WaveformDefinition::WaveformDefinition(const WaveformDefinition& other, bool keepUUID) : WaveformDefinition(other) {
    if (!keepUUID) uuid = platform::UUID();
}

std::optional<WaveformDefinition> WaveformDefinition::copying(const std::optional<WaveformDefinition>& other,
                                                              bool keepUUID) {
    if (!other) return std::nullopt;
    return WaveformDefinition(*other, keepUUID);
}

bool WaveformDefinition::isVelocityGridWaveform() const noexcept {
    return waveformType == WaveformType::velocityGridWaveform;
}
bool WaveformDefinition::isTargetWaveform() const noexcept { return waveformType == WaveformType::targetWaveform; }
bool WaveformDefinition::isIonGridWaveform() const noexcept { return waveformType == WaveformType::ionGridWaveform; }

bool operator==(const WaveformDefinition& a, const WaveformDefinition& b) noexcept {
    // Parameter descriptions have no value equality: the same objects in the same places.
    return a.uuid == b.uuid && a.waveformType == b.waveformType && a.channel == b.channel && a.name == b.name &&
           a.shortName == b.shortName && a.symbol == b.symbol && a.unit == b.unit &&
           a.electrodeType == b.electrodeType && a.signalType == b.signalType && a.transmission == b.transmission &&
           a.rawDataSource == b.rawDataSource && a.rawDataConversionMethod == b.rawDataConversionMethod &&
           a.fixedGainRecording == b.fixedGainRecording && a.conversion == b.conversion &&
           a.conversionTable == b.conversionTable && a.minimumNoise == b.minimumNoise &&
           a.hasImpactChargeFeature == b.hasImpactChargeFeature &&
           a.impactChargeFeatureIsMaximumAmplitude == b.impactChargeFeatureIsMaximumAmplitude &&
           a.auxiliaryHasDustChargeFeature == b.auxiliaryHasDustChargeFeature &&
           a.gridSensorDefinition == b.gridSensorDefinition &&
           a.dustChargeIsGridFeatureAmplitude == b.dustChargeIsGridFeatureAmplitude &&
           a.gridToTargetDistance == b.gridToTargetDistance && a.hasBulge == b.hasBulge &&
           a.isReference == b.isReference && a.isReferenceForAlternateTarget == b.isReferenceForAlternateTarget &&
           a.scalingFactor == b.scalingFactor && a.processingScript == b.processingScript &&
           a.waveformModel == b.waveformModel && a.waveformModelParameterInfo == b.waveformModelParameterInfo &&
           a.baselineTrendModel == b.baselineTrendModel;
}

std::optional<WaveformDefinition> first(std::span<const WaveformDefinition> list, AuxiliaryChannel channel) {
    for (const auto& definition : list)
        if (definition.channel == channel) return definition;
    return std::nullopt;
}

std::optional<WaveformDefinition> first(std::span<const WaveformDefinition> list, WaveformType type) {
    for (const auto& definition : list)
        if (definition.waveformType == type) return definition;
    return std::nullopt;
}

std::optional<WaveformDefinition> firstWithShortName(std::span<const WaveformDefinition> list,
                                                     std::string_view shortName) {
    for (const auto& definition : list)
        if (definition.shortName == shortName) return definition;
    return std::nullopt;
}

} // namespace instruments
