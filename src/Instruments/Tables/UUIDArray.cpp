#include "Instruments/Tables/UUIDArray.hpp"

#include "Platform/Archiving/KeyedArchive.hpp"
#include "Platform/Coding/PropertyListCoding.hpp"
#include "Platform/Foundation/Error.hpp"

namespace instruments {

void UUIDArray::encode(platform::Encoder& encoder) const {
    auto container = encoder.container();
    container.encode("uuids", uuids);
}

UUIDArray UUIDArray::decode(platform::Decoder& decoder) {
    const auto container = decoder.container();
    return UUIDArray{container.decode<std::vector<platform::UUID>>("uuids")};
}

platform::Data UUIDArray::columnValue() const {
    // Every list of UUIDs encodes; a failure here is a defect of the coders.
    try {
        return platform::KeyedArchiver::archivedData(platform::ArchiveValue(platform::PropertyListEncoder().encode(*this)),
                                                     true);
    } catch (const std::exception& error) {
        platform::fatalError(std::string("Failed to archive UUIDArray object: ") + error.what());
    }
}

std::optional<UUIDArray> UUIDArray::fromColumnValue(const platform::Data& blob) {
    const auto root = platform::KeyedUnarchiver::unarchivedObject(blob, {"NSData"});
    if (root.isNil()) return std::nullopt;
    const auto* data = root.data();
    if (!data) throw platform::ArchiveError("The archive's root object of a UUID list is no data object.");
    return platform::PropertyListDecoder().decode<UUIDArray>(*data);
}

} // namespace instruments
