#include "ZorvikModels/Instruments/ZorvikSnapshotDTO.hpp"

#include "ZorvikModels/Coding/RecordCoding.hpp"

namespace zorvikmodels {

namespace {

using Record = ZorvikSnapshotDTO;
#define ZORVIK_FIELD(name) detail::field(#name, &Record::name)
constexpr auto fields = std::make_tuple(
    ZORVIK_FIELD(id), ZORVIK_FIELD(orderedID), ZORVIK_FIELD(dataSetID), ZORVIK_FIELD(instrumentID),
    ZORVIK_FIELD(eventTime), ZORVIK_FIELD(instrumentTime), ZORVIK_FIELD(eventSCLK), ZORVIK_FIELD(snapshot),
    ZORVIK_FIELD(snapshotCorrected), ZORVIK_FIELD(source), ZORVIK_FIELD(createdAt), ZORVIK_FIELD(updatedAt));
#undef ZORVIK_FIELD

} // namespace

void ZorvikSnapshotDTO::encode(platform::Encoder& encoder) const { detail::encodeRecord(encoder, *this, fields); }

ZorvikSnapshotDTO ZorvikSnapshotDTO::decode(platform::Decoder& decoder) {
    return detail::decodeRecord<ZorvikSnapshotDTO>(decoder, fields);
}

} // namespace zorvikmodels
