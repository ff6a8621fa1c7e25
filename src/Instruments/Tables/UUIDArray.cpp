/*
 * Turns a UUID list into a column blob and back; columnValue and fromColumnValue handle the
 * archive, encode and decode its record.
 */
#include "Instruments/Tables/UUIDArray.hpp"

#include "Platform/Archiving/ArchivedRecord.hpp"

namespace instruments {

void UUIDArray::encode(platform::Encoder& encoder) const {
    auto container = encoder.container();
    // The key must equal the one decode asks for, or stored lists become unreadable.
    container.encode("uuids", uuids);
}

UUIDArray UUIDArray::decode(platform::Decoder& decoder) {
    const auto container = decoder.container();
    return UUIDArray{container.decode<std::vector<platform::UUID>>("uuids")};
}

platform::Data UUIDArray::columnValue() const { return platform::archivedRecord(*this, "UUIDArray"); }

std::optional<UUIDArray> UUIDArray::fromColumnValue(const platform::Data& blob) {
    return platform::unarchivedRecord<UUIDArray>(blob);
}

} // namespace instruments
