#include "ZorvikModels/Events/ZorvikDataSetDTO.hpp"

#include "ZorvikModels/Coding/RecordCoding.hpp"

namespace zorvikmodels {

namespace {

using Record = ZorvikDataSetDTO;
#define ZORVIK_FIELD(name) detail::field(#name, &Record::name)
constexpr auto fields = std::make_tuple(
    ZORVIK_FIELD(id), ZORVIK_FIELD(instrumentID), ZORVIK_FIELD(name), ZORVIK_FIELD(campaign),
    ZORVIK_FIELD(datasetIdentifier), ZORVIK_FIELD(recorded), ZORVIK_FIELD(experimenter), ZORVIK_FIELD(labOperator),
    ZORVIK_FIELD(processor), ZORVIK_FIELD(calibrationRating), ZORVIK_FIELD(dustSource), ZORVIK_FIELD(polarity),
    ZORVIK_FIELD(description), ZORVIK_FIELD(projectileMaterial), ZORVIK_FIELD(acceleratorPotential),
    ZORVIK_FIELD(impactDistance), ZORVIK_FIELD(impactLoaction), ZORVIK_FIELD(impactAngle),
    ZORVIK_FIELD(impactTargetMaterial), ZORVIK_FIELD(impactTarget), ZORVIK_FIELD(instrumentAccelerationVoltage),
    ZORVIK_FIELD(instrumentReflectronVoltage), ZORVIK_FIELD(instrumentDetectorVoltage),
    ZORVIK_FIELD(instrumentFocusingVoltage1), ZORVIK_FIELD(instrumentFocusingVoltage2),
    ZORVIK_FIELD(instrumentFocusingVoltage3), ZORVIK_FIELD(instrumentTemperature), ZORVIK_FIELD(lineTypeLibraryID),
    ZORVIK_FIELD(compositionTypeLibraryID), ZORVIK_FIELD(spectrumTemplateID), ZORVIK_FIELD(createdAt),
    ZORVIK_FIELD(updatedAt));
#undef ZORVIK_FIELD

} // namespace

void ZorvikDataSetDTO::encode(platform::Encoder& encoder) const { detail::encodeRecord(encoder, *this, fields); }

ZorvikDataSetDTO ZorvikDataSetDTO::decode(platform::Decoder& decoder) {
    return detail::decodeRecord<ZorvikDataSetDTO>(decoder, fields);
}

} // namespace zorvikmodels
