/*
 * Codes a material record through one table of member names and member pointers. Encode and decode
 * hand that same table to the shared record helpers, so both directions cover the same members.
 */
#include "ZorvikModels/Catalogs/ZorvikMaterialDTO.hpp"

#include "ZorvikModels/Coding/RecordCoding.hpp"

namespace zorvikmodels {

namespace {

using Record = ZorvikMaterialDTO;
// The text is the member's own spelling, so renaming a member changes it too.
#define ZORVIK_FIELD(name) detail::field(#name, &Record::name)
constexpr auto fields =
    std::make_tuple(ZORVIK_FIELD(id), ZORVIK_FIELD(name), ZORVIK_FIELD(material), ZORVIK_FIELD(batch),
                    ZORVIK_FIELD(sample), ZORVIK_FIELD(producer), ZORVIK_FIELD(produced), ZORVIK_FIELD(density),
                    ZORVIK_FIELD(isCoated), ZORVIK_FIELD(coating), ZORVIK_FIELD(coatingThickness),
                    ZORVIK_FIELD(coatingDensity), ZORVIK_FIELD(note), ZORVIK_FIELD(createdAt), ZORVIK_FIELD(updatedAt));
#undef ZORVIK_FIELD

} // namespace

void ZorvikMaterialDTO::encode(platform::Encoder& encoder) const { detail::encodeRecord(encoder, *this, fields); }

ZorvikMaterialDTO ZorvikMaterialDTO::decode(platform::Decoder& decoder) {
    return detail::decodeRecord<ZorvikMaterialDTO>(decoder, fields);
}

} // namespace zorvikmodels
