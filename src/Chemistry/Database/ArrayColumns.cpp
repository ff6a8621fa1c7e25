/*
 * Turns arrays of doubles and of UUIDs into column blobs and back. Writing codes the array under a
 * single key as a property list and wraps that as a data object in a keyed archive; reading undoes
 * the two layers in reverse order. A failed write ends the program, while a failed read throws to
 * the caller.
 */
#include "Chemistry/Database/ArrayColumns.hpp"

#include <fmt/format.h>

#include "Platform/Archiving/KeyedArchive.hpp"
#include "Platform/Coding/PropertyListCoding.hpp"
#include "Platform/Foundation/Error.hpp"

namespace chemistry {

namespace {

template <typename Record> platform::Data archivedRecord(const Record& record, std::string_view typeName) {
    try {
        const platform::Data plist = platform::PropertyListEncoder().encode(record);
        return platform::KeyedArchiver::archivedData(platform::ArchiveValue(plist), true);
    } catch (const std::exception& error) {
        platform::fatalError(fmt::format("Failed to archive {} object: {}", typeName, error.what()));
    }
}

template <typename Record> std::optional<Record> unarchivedRecord(const platform::Data& blob) {
    const auto root = platform::KeyedUnarchiver::unarchivedObject(blob, {"NSData"});
    // A nil root means that no array was stored. An empty array is something else: it comes back
    // as an object with no elements.
    if (root.isNil()) return std::nullopt;
    const auto* data = root.data();
    if (!data) throw platform::ArchiveError("The archive's root object is no data object.");
    return platform::PropertyListDecoder().decode<Record>(*data);
}

} // namespace

void DoubleArray::encode(platform::Encoder& encoder) const {
    auto c = encoder.container();
    // The key is part of the blobs already stored, so it must stay equal to the one decode()
    // reads.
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
    // The key differs from the one DoubleArray uses, so the two kinds of blob are not
    // interchangeable.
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
