#include "ZorvikModels/Instruments/ZorvikStatusDTO.hpp"

#include "ZorvikModels/Coding/RecordCoding.hpp"

namespace zorvikmodels {

namespace {

using Record = ZorvikStatusDTO;
#define ZORVIK_FIELD(name) detail::field(#name, &Record::name)
constexpr auto fields =
    std::make_tuple(ZORVIK_FIELD(id), ZORVIK_FIELD(orderedID), ZORVIK_FIELD(dataSetID), ZORVIK_FIELD(instrumentID),
                    ZORVIK_FIELD(eventTime), ZORVIK_FIELD(instrumentTime), ZORVIK_FIELD(eventSCLK),
                    ZORVIK_FIELD(source), ZORVIK_FIELD(states), ZORVIK_FIELD(voltages), ZORVIK_FIELD(currents),
                    ZORVIK_FIELD(temperatures), ZORVIK_FIELD(operationMode), ZORVIK_FIELD(isOn),
                    ZORVIK_FIELD(isSensitive), ZORVIK_FIELD(createdAt), ZORVIK_FIELD(updatedAt));
#undef ZORVIK_FIELD

} // namespace

void ZorvikStatusDTO::encode(platform::Encoder& encoder) const { detail::encodeRecord(encoder, *this, fields); }

ZorvikStatusDTO ZorvikStatusDTO::decode(platform::Decoder& decoder) {
    return detail::decodeRecord<ZorvikStatusDTO>(decoder, fields);
}

} // namespace zorvikmodels
