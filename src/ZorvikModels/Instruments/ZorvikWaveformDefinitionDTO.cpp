#include "ZorvikModels/Instruments/ZorvikWaveformDefinitionDTO.hpp"

#include "ZorvikModels/Coding/RecordCoding.hpp"

namespace zorvikmodels {

namespace {

using Record = ZorvikWaveformDefinitionDTO;
#define ZORVIK_FIELD(name) detail::field(#name, &Record::name)
constexpr auto fields = std::make_tuple(
    ZORVIK_FIELD(id), ZORVIK_FIELD(instrumentID), ZORVIK_FIELD(name), ZORVIK_FIELD(shortName), ZORVIK_FIELD(symbol),
    ZORVIK_FIELD(unit), ZORVIK_FIELD(waveformType), ZORVIK_FIELD(channel), ZORVIK_FIELD(electrodeType),
    ZORVIK_FIELD(signalType), ZORVIK_FIELD(transmission), ZORVIK_FIELD(rawDataSource),
    ZORVIK_FIELD(rawDataConversionMethod), ZORVIK_FIELD(conversionFactor), ZORVIK_FIELD(conversionTable),
    ZORVIK_FIELD(isTimeOfFlightWaveform), ZORVIK_FIELD(isGainStageWaveform), ZORVIK_FIELD(stageNumber),
    ZORVIK_FIELD(gain), ZORVIK_FIELD(offset), ZORVIK_FIELD(clippingAmplitude), ZORVIK_FIELD(isAuxiliaryWaveform),
    ZORVIK_FIELD(hasImpactChargeFeature), ZORVIK_FIELD(impactChargeFeatureIsMaximumAmplitude),
    ZORVIK_FIELD(hasDustChargeFeature), ZORVIK_FIELD(dustChargeIsGridFeatureAmplitude),
    ZORVIK_FIELD(gridSensorDefinition), ZORVIK_FIELD(gridToTargetDistance), ZORVIK_FIELD(hasBulge),
    ZORVIK_FIELD(isReference), ZORVIK_FIELD(isReferenceForAlternateTarget), ZORVIK_FIELD(scalingFactor),
    ZORVIK_FIELD(waveformModel), ZORVIK_FIELD(waveformModelParameterInfo), ZORVIK_FIELD(baselineTrendModel),
    ZORVIK_FIELD(createdAt), ZORVIK_FIELD(updatedAt));
#undef ZORVIK_FIELD

} // namespace

void ZorvikWaveformDefinitionDTO::encode(platform::Encoder& encoder) const {
    detail::encodeRecord(encoder, *this, fields);
}

ZorvikWaveformDefinitionDTO ZorvikWaveformDefinitionDTO::decode(platform::Decoder& decoder) {
    return detail::decodeRecord<ZorvikWaveformDefinitionDTO>(decoder, fields);
}

} // namespace zorvikmodels
