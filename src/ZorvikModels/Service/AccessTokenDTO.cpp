#include "ZorvikModels/Service/AccessTokenDTO.hpp"

#include "ZorvikModels/Coding/RecordCoding.hpp"

namespace zorvikmodels {

namespace {

using Record = AccessTokenDTO;
#define ZORVIK_FIELD(name) detail::field(#name, &Record::name)
constexpr auto fields = std::make_tuple(ZORVIK_FIELD(accessToken), ZORVIK_FIELD(expiresAt), ZORVIK_FIELD(issuer));
#undef ZORVIK_FIELD

} // namespace

void AccessTokenDTO::encode(platform::Encoder& encoder) const { detail::encodeRecord(encoder, *this, fields); }

AccessTokenDTO AccessTokenDTO::decode(platform::Decoder& decoder) {
    return detail::decodeRecord<AccessTokenDTO>(decoder, fields);
}

} // namespace zorvikmodels
