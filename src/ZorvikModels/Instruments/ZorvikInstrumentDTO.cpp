#include "ZorvikModels/Instruments/ZorvikInstrumentDTO.hpp"

#include "ZorvikModels/Coding/RecordCoding.hpp"

namespace zorvikmodels {

namespace {

using Record = ZorvikInstrumentDTO;
#define ZORVIK_FIELD(name) detail::field(#name, &Record::name)
constexpr auto fields = std::make_tuple(
    ZORVIK_FIELD(id), ZORVIK_FIELD(instrumentName), ZORVIK_FIELD(instrumentFamily), ZORVIK_FIELD(version),
    ZORVIK_FIELD(spectrometerType), ZORVIK_FIELD(sensorType), ZORVIK_FIELD(sensorBrand),
    ZORVIK_FIELD(sensorResponseTime), ZORVIK_FIELD(sensorGain), ZORVIK_FIELD(dynodesNumber), ZORVIK_FIELD(isGainStage),
    ZORVIK_FIELD(targetMaterial), ZORVIK_FIELD(polarity), ZORVIK_FIELD(referenceTime), ZORVIK_FIELD(hasTimeRange),
    ZORVIK_FIELD(timeRange), ZORVIK_FIELD(hasMassRange), ZORVIK_FIELD(massRange), ZORVIK_FIELD(hasVariableStretch),
    ZORVIK_FIELD(stretchParameter), ZORVIK_FIELD(stretchParameterRange), ZORVIK_FIELD(accelerationLength),
    ZORVIK_FIELD(reflectronLength), ZORVIK_FIELD(needsLabData), ZORVIK_FIELD(spiceSC), ZORVIK_FIELD(spiceOrigin),
    ZORVIK_FIELD(isArticulatable), ZORVIK_FIELD(sensitiveArea), ZORVIK_FIELD(hasPreprocessedData),
    ZORVIK_FIELD(hasAdcNoise), ZORVIK_FIELD(adcNoise), ZORVIK_FIELD(eventDataSource), ZORVIK_FIELD(notes),
    ZORVIK_FIELD(waveforms), ZORVIK_FIELD(electrodeDefinitions), ZORVIK_FIELD(artefacts),
    ZORVIK_FIELD(orbitObservables), ZORVIK_FIELD(createdAt), ZORVIK_FIELD(updatedAt));
#undef ZORVIK_FIELD

} // namespace

void ZorvikInstrumentDTO::encode(platform::Encoder& encoder) const { detail::encodeRecord(encoder, *this, fields); }

ZorvikInstrumentDTO ZorvikInstrumentDTO::decode(platform::Decoder& decoder) {
    return detail::decodeRecord<ZorvikInstrumentDTO>(decoder, fields);
}

} // namespace zorvikmodels
