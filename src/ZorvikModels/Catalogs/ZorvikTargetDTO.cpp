/*
 * Codes a target record through one table of member names and member pointers, shared by encode
 * and decode, so a member is listed once for both directions.
 */
#include "ZorvikModels/Catalogs/ZorvikTargetDTO.hpp"

#include "ZorvikModels/Coding/RecordCoding.hpp"

namespace zorvikmodels {

namespace {

using Record = ZorvikTargetDTO;
#define ZORVIK_FIELD(name) detail::field(#name, &Record::name)
// A member added to the struct also needs an entry here, as the coding helpers get their member
// list from this tuple.
constexpr auto fields = std::make_tuple(
    ZORVIK_FIELD(id), ZORVIK_FIELD(name), ZORVIK_FIELD(type), ZORVIK_FIELD(material), ZORVIK_FIELD(serial),
    ZORVIK_FIELD(contaminations), ZORVIK_FIELD(solvent), ZORVIK_FIELD(solute1), ZORVIK_FIELD(solute1Molarity),
    ZORVIK_FIELD(solute2), ZORVIK_FIELD(solute2Molarity), ZORVIK_FIELD(solute3), ZORVIK_FIELD(solute3Molarity),
    ZORVIK_FIELD(info), ZORVIK_FIELD(createdAt), ZORVIK_FIELD(updatedAt));
#undef ZORVIK_FIELD

} // namespace

void ZorvikTargetDTO::encode(platform::Encoder& encoder) const { detail::encodeRecord(encoder, *this, fields); }

ZorvikTargetDTO ZorvikTargetDTO::decode(platform::Decoder& decoder) {
    return detail::decodeRecord<ZorvikTargetDTO>(decoder, fields);
}

} // namespace zorvikmodels
