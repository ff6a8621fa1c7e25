#include "ZorvikModels/Events/ZorvikProcessingDTO.hpp"

#include "ZorvikModels/Coding/RecordCoding.hpp"

namespace zorvikmodels {

namespace {

using Record = ZorvikProcessingDTO;
#define ZORVIK_FIELD(name) detail::field(#name, &Record::name)
constexpr auto fields = std::make_tuple(
    ZORVIK_FIELD(id), ZORVIK_FIELD(mlType), ZORVIK_FIELD(mlType0), ZORVIK_FIELD(mlType1), ZORVIK_FIELD(mlType2),
    ZORVIK_FIELD(mlType3), ZORVIK_FIELD(mlType4), ZORVIK_FIELD(mlType5), ZORVIK_FIELD(mlType6),
    ZORVIK_FIELD(isMlReference), ZORVIK_FIELD(userTypeID), ZORVIK_FIELD(createdAt), ZORVIK_FIELD(updatedAt));
#undef ZORVIK_FIELD

} // namespace

void ZorvikProcessingDTO::encode(platform::Encoder& encoder) const { detail::encodeRecord(encoder, *this, fields); }

ZorvikProcessingDTO ZorvikProcessingDTO::decode(platform::Decoder& decoder) {
    return detail::decodeRecord<ZorvikProcessingDTO>(decoder, fields);
}

} // namespace zorvikmodels
