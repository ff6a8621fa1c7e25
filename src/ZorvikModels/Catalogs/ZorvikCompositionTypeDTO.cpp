/*
 * Encodes and decodes the composition type record from one field table, so both directions use the
 * same keys and members.
 */
#include "ZorvikModels/Catalogs/ZorvikCompositionTypeDTO.hpp"

#include "ZorvikModels/Coding/RecordCoding.hpp"

namespace zorvikmodels {

namespace {

using Record = ZorvikCompositionTypeDTO;
// Turns the member's own spelling into its text key, so renaming a member also changes the key
// passed to the coding.
#define ZORVIK_FIELD(name) detail::field(#name, &Record::name)
constexpr auto fields = std::make_tuple(ZORVIK_FIELD(id), ZORVIK_FIELD(name), ZORVIK_FIELD(typeDescription),
                                        ZORVIK_FIELD(density), ZORVIK_FIELD(createdAt), ZORVIK_FIELD(updatedAt));
#undef ZORVIK_FIELD

} // namespace

void ZorvikCompositionTypeDTO::encode(platform::Encoder& encoder) const {
    detail::encodeRecord(encoder, *this, fields);
}

ZorvikCompositionTypeDTO ZorvikCompositionTypeDTO::decode(platform::Decoder& decoder) {
    return detail::decodeRecord<ZorvikCompositionTypeDTO>(decoder, fields);
}

} // namespace zorvikmodels
