/*
 * Packs a list of doubles or UUIDs into one BLOB value and unpacks it again. encode and decode
 * settle the key each list is stored under, while columnValue and fromColumnValue put the archive
 * layer around the record and take it off.
 */
#include "Chemistry/Database/Schema/ArrayColumns.hpp"

#include "Chemistry/Database/Schema/ArchivedColumn.hpp"

namespace chemistry {

using detail::archivedRecord;
using detail::unarchivedRecord;

void DoubleArray::encode(platform::Encoder& encoder) const {
    auto c = encoder.container();
    // The key belongs to the stored format: decode asks for the same text, so renaming it leaves
    // existing blobs unreadable.
    c.encode("array", array_);
}

DoubleArray DoubleArray::decode(platform::Decoder& decoder) {
    const auto c = decoder.container();
    return DoubleArray(c.decode<std::vector<double>>("array"));
}

platform::Data DoubleArray::columnValue() const { return archivedRecord(*this, "DoubleArray"); }

std::optional<DoubleArray> DoubleArray::fromColumnValue(const platform::Data& blob) {
    return unarchivedRecord<DoubleArray>(blob);
}

void UUIDArray::encode(platform::Encoder& encoder) const {
    auto c = encoder.container();
    c.encode("uuids", uuids_);
}

UUIDArray UUIDArray::decode(platform::Decoder& decoder) {
    const auto c = decoder.container();
    return UUIDArray(c.decode<std::vector<platform::UUID>>("uuids"));
}

platform::Data UUIDArray::columnValue() const { return archivedRecord(*this, "UUIDArray"); }

std::optional<UUIDArray> UUIDArray::fromColumnValue(const platform::Data& blob) {
    return unarchivedRecord<UUIDArray>(blob);
}

} // namespace chemistry
