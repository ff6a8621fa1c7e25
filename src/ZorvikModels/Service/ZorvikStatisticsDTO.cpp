#include "ZorvikModels/Service/ZorvikStatisticsDTO.hpp"

#include "ZorvikModels/Coding/RecordCoding.hpp"

namespace zorvikmodels {

namespace {

using Record = ZorvikStatisticsDTO;
#define ZORVIK_FIELD(name) detail::field(#name, &Record::name)
constexpr auto fields = std::make_tuple(
    ZORVIK_FIELD(numberOfDatasets), ZORVIK_FIELD(numberOfEvents), ZORVIK_FIELD(numberOfWaveforms),
    ZORVIK_FIELD(numberOfLines), ZORVIK_FIELD(numberOfOrbits), ZORVIK_FIELD(numberOfProcessing),
    ZORVIK_FIELD(numberOfInstruments), ZORVIK_FIELD(numberOfWaveformDefinitions), ZORVIK_FIELD(numberOfTargets),
    ZORVIK_FIELD(numberOfMaterials), ZORVIK_FIELD(numberOfLineTypes), ZORVIK_FIELD(numberOfCompositionTypes),
    ZORVIK_FIELD(numberOfInstrumentEvents), ZORVIK_FIELD(numberOfDatasetEvents));
#undef ZORVIK_FIELD

} // namespace

void ZorvikStatisticsDTO::encode(platform::Encoder& encoder) const { detail::encodeRecord(encoder, *this, fields); }

ZorvikStatisticsDTO ZorvikStatisticsDTO::decode(platform::Decoder& decoder) {
    return detail::decodeRecord<ZorvikStatisticsDTO>(decoder, fields);
}

} // namespace zorvikmodels
