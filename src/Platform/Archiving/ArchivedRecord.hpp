#pragma once

// Records kept as one database value: a keyed archive (secure coding) whose root is a data
// object holding the record as a binary property list. Reference databases of earlier builds
// hold exactly this layering.

#include <optional>
#include <string_view>

#include <fmt/format.h>

#include "Platform/Archiving/KeyedArchive.hpp"
#include "Platform/Coding/PropertyListCoding.hpp"
#include "Platform/Foundation/Data.hpp"
#include "Platform/Foundation/Error.hpp"

namespace platform {

/// The column blob of a record; a record that cannot be written stops the program
/// ("Failed to archive <typeName> object: ...").
template <typename Record> Data archivedRecord(const Record& record, std::string_view typeName) {
    try {
        const Data plist = PropertyListEncoder().encode(record);
        return KeyedArchiver::archivedData(ArchiveValue(plist), true);
    } catch (const std::exception& error) {
        fatalError(fmt::format("Failed to archive {} object: {}", typeName, error.what()));
    }
}

/// The record of a column blob; none when the archive's root is nil. Throws Error for
/// bytes that are no keyed archive, a root that is no data object, or bytes that do not decode.
template <typename Record> std::optional<Record> unarchivedRecord(const Data& blob) {
    const auto root = KeyedUnarchiver::unarchivedObject(blob, {"NSData"});
    if (root.isNil()) return std::nullopt;
    const auto* data = root.data();
    if (!data) throw ArchiveError("The archive's root object is no data object.");
    return PropertyListDecoder().decode<Record>(*data);
}

} // namespace platform
