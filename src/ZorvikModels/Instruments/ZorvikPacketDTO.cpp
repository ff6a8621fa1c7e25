#include "ZorvikModels/Instruments/ZorvikPacketDTO.hpp"

#include "ZorvikModels/Coding/RecordCoding.hpp"

namespace zorvikmodels {

namespace {

using Record = ZorvikPacketDTO;
#define ZORVIK_FIELD(name) detail::field(#name, &Record::name)
constexpr auto fields = std::make_tuple(
    ZORVIK_FIELD(id), ZORVIK_FIELD(orderedID), ZORVIK_FIELD(dataSetID), ZORVIK_FIELD(datasetIdentifier),
    ZORVIK_FIELD(instrumentID), ZORVIK_FIELD(apid), ZORVIK_FIELD(sequenceCount), ZORVIK_FIELD(sequenceFlag),
    ZORVIK_FIELD(length), ZORVIK_FIELD(packetGenerationTime), ZORVIK_FIELD(packetGenerationUTCTime), ZORVIK_FIELD(data),
    ZORVIK_FIELD(compression), ZORVIK_FIELD(isScienceData), ZORVIK_FIELD(isCatalogData), ZORVIK_FIELD(isStatusData),
    ZORVIK_FIELD(isMemoryData), ZORVIK_FIELD(isLog), ZORVIK_FIELD(createdAt), ZORVIK_FIELD(updatedAt));
#undef ZORVIK_FIELD

} // namespace

void ZorvikPacketDTO::encode(platform::Encoder& encoder) const { detail::encodeRecord(encoder, *this, fields); }

ZorvikPacketDTO ZorvikPacketDTO::decode(platform::Decoder& decoder) {
    return detail::decodeRecord<ZorvikPacketDTO>(decoder, fields);
}

} // namespace zorvikmodels
