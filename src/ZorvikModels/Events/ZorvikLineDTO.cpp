#include "ZorvikModels/Events/ZorvikLineDTO.hpp"

#include "ZorvikModels/Coding/RecordCoding.hpp"

namespace zorvikmodels {

namespace {

using Record = ZorvikLineDTO;
#define ZORVIK_FIELD(name) detail::field(#name, &Record::name)
constexpr auto fields = std::make_tuple(
    ZORVIK_FIELD(id), ZORVIK_FIELD(eventID), ZORVIK_FIELD(lineTypeID), ZORVIK_FIELD(isReferenceLine),
    ZORVIK_FIELD(isTriggerLine), ZORVIK_FIELD(isLocked), ZORVIK_FIELD(isIgnored), ZORVIK_FIELD(timeAtPeak),
    ZORVIK_FIELD(timeOfFlightAtPeak), ZORVIK_FIELD(timesAtFWHM), ZORVIK_FIELD(massAtPeak), ZORVIK_FIELD(amplitude),
    ZORVIK_FIELD(height), ZORVIK_FIELD(massResolution), ZORVIK_FIELD(quality), ZORVIK_FIELD(s2n),
    ZORVIK_FIELD(isClipped), ZORVIK_FIELD(shapeModel), ZORVIK_FIELD(shapeFitParameter),
    ZORVIK_FIELD(shapeFitParameterSigma), ZORVIK_FIELD(shapeFitParameterInfo), ZORVIK_FIELD(area),
    ZORVIK_FIELD(shapeTimeRange), ZORVIK_FIELD(shapeFitChi2), ZORVIK_FIELD(abundance), ZORVIK_FIELD(ringingRange),
    ZORVIK_FIELD(ringingFitParameters), ZORVIK_FIELD(createdAt), ZORVIK_FIELD(updatedAt));
#undef ZORVIK_FIELD

} // namespace

void ZorvikLineDTO::encode(platform::Encoder& encoder) const { detail::encodeRecord(encoder, *this, fields); }

ZorvikLineDTO ZorvikLineDTO::decode(platform::Decoder& decoder) {
    return detail::decodeRecord<ZorvikLineDTO>(decoder, fields);
}

} // namespace zorvikmodels
