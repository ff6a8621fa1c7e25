#pragma once

// The layering of record columns: a keyed archive (secure coding) whose root is a data object
// holding the record as a binary property list. Databases of earlier builds hold exactly this.

#include <optional>
#include <string_view>

#include <fmt/format.h>

#include "Platform/Archiving/KeyedArchive.hpp"
#include "Platform/Coding/PropertyListCoding.hpp"
#include "Platform/Foundation/Data.hpp"
#include "Platform/Foundation/Error.hpp"

namespace chemistry::detail {

/// The column blob of a record; a record that cannot be written stops the program
/// ("Failed to archive <typeName> object: ...").
template <typename Record> platform::Data archivedRecord(const Record& record, std::string_view typeName) {
    try {
        const platform::Data plist = platform::PropertyListEncoder().encode(record);
        return platform::KeyedArchiver::archivedData(platform::ArchiveValue(plist), true);
    } catch (const std::exception& error) {
        platform::fatalError(fmt::format("Failed to archive {} object: {}", typeName, error.what()));
    }
}

/// The record of a column blob; none when the archive's root is nil. Throws platform::Error for
/// bytes that are no keyed archive, a root that is no data object, or bytes that do not decode.
template <typename Record> std::optional<Record> unarchivedRecord(const platform::Data& blob) {
    const auto root = platform::KeyedUnarchiver::unarchivedObject(blob, {"NSData"});
    if (root.isNil()) return std::nullopt;
    const auto* data = root.data();
    if (!data) throw platform::ArchiveError("The archive's root object is no data object.");
    return platform::PropertyListDecoder().decode<Record>(*data);
}

} // namespace chemistry::detail
