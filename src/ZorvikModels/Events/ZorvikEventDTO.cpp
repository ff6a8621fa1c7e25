#include "ZorvikModels/Events/ZorvikEventDTO.hpp"

#include "ZorvikModels/Coding/RecordCoding.hpp"

namespace zorvikmodels {

namespace {

using Record = ZorvikEventDTO;
#define ZORVIK_FIELD(name) detail::field(#name, &Record::name)
constexpr auto fields = std::make_tuple(
    ZORVIK_FIELD(id), ZORVIK_FIELD(orderedID), ZORVIK_FIELD(dataSet), ZORVIK_FIELD(instrumentID),
    ZORVIK_FIELD(eventTime), ZORVIK_FIELD(instrumentTime), ZORVIK_FIELD(eventSCLK), ZORVIK_FIELD(ionType),
    ZORVIK_FIELD(lines), ZORVIK_FIELD(waveforms), ZORVIK_FIELD(stretchParameter), ZORVIK_FIELD(shiftParameter),
    ZORVIK_FIELD(baseline), ZORVIK_FIELD(rmsNoise), ZORVIK_FIELD(backgroundModel), ZORVIK_FIELD(backgroundModelTimes),
    ZORVIK_FIELD(backgroundModelAmplitudes), ZORVIK_FIELD(noiseModel), ZORVIK_FIELD(volts2Ions),
    ZORVIK_FIELD(isHdrWaveform), ZORVIK_FIELD(calibrationRating), ZORVIK_FIELD(calibrationState),
    ZORVIK_FIELD(spectrumArea), ZORVIK_FIELD(projectileMaterialID), ZORVIK_FIELD(compositionTypeID),
    ZORVIK_FIELD(eventType), ZORVIK_FIELD(projectileMass), ZORVIK_FIELD(projectileRadius),
    ZORVIK_FIELD(projectileSpeed), ZORVIK_FIELD(projectileCharge), ZORVIK_FIELD(projectileReferenceCharge),
    ZORVIK_FIELD(projectilePotential), ZORVIK_FIELD(projectileImpactCharge), ZORVIK_FIELD(notes),
    ZORVIK_FIELD(instrumentValues), ZORVIK_FIELD(instrumentSpecific), ZORVIK_FIELD(orbit), ZORVIK_FIELD(processing),
    ZORVIK_FIELD(createdAt), ZORVIK_FIELD(updatedAt));
#undef ZORVIK_FIELD

} // namespace

void ZorvikEventDTO::encode(platform::Encoder& encoder) const { detail::encodeRecord(encoder, *this, fields); }

ZorvikEventDTO ZorvikEventDTO::decode(platform::Decoder& decoder) {
    return detail::decodeRecord<ZorvikEventDTO>(decoder, fields);
}

} // namespace zorvikmodels
