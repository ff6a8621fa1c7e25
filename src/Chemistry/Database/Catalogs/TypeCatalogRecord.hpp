#pragma once

// What the catalog tables store of a type catalog: its identity, names, version, revision,
// provenance, flags and items in catalog order. A catalog class converts itself to and from this
// record, so the tables need nothing else of it.

#include <cctype>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Foundation/Date.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "ReferenceDatabase/ReferenceDatabaseError.hpp"

namespace chemistry {

template <typename Item> struct TypeCatalogRecord {
    platform::UUID uuid;
    /// Identifier of the machine the catalog was made on.
    std::string createdOn;
    std::string name;
    std::optional<std::string> nameIDL;
    std::string identifier;
    float version = 0;
    std::int64_t revision = 0;
    bool privateAccess = false;
    bool isDefault = false;
    /// Read back as the time of the last write; never written from here.
    platform::Date lastSaved;
    std::string lastRevisedBy;
    std::vector<Item> catalogItems;
};

/// What a catalog object read of its stored row: the members, name and flags as read, and the
/// store's revision of the item kind taken before the read. A save of the object writes only
/// what it changed against this read onto the row as stored at the save, so that what another
/// window saved meanwhile stays, and a member deleted from the store since the read is not
/// listed again.
struct StoredCatalogRead {
    platform::UUID uuid;
    std::vector<platform::UUID> members;
    std::string name;
    bool privateAccess = false;
    bool isDefault = false;
    std::uint64_t typeRevision = 0;
};

/// What a catalog save did: the listed types it left out because they were deleted from the
/// store since the catalog was read, and the catalog's read from now on (its own list without
/// them, as it saved it).
template <typename Item> struct SavedCatalog {
    std::vector<Item> leftOut;
    StoredCatalogRead read;
};

/// The read of a record just read or written.
template <typename Item> StoredCatalogRead storedCatalogRead(const TypeCatalogRecord<Item>& record,
                                                             std::uint64_t typeRevision) {
    StoredCatalogRead read{record.uuid, {}, record.name, record.privateAccess, record.isDefault, typeRevision};
    for (const auto& item : record.catalogItems) read.members.push_back(item.uuid);
    return read;
}

namespace catalogs {

/// The refusal of a catalog's save whose row was deleted since the catalog was read from it, as a
/// type's is: `what` names the catalog as it was read ("the catalog \"Rocks\"").
[[noreturn]] inline void refuseDeletedSinceRead(const std::string& what) {
    auto text = what + " was deleted from the reference database since it was read.";
    text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    throw referencedatabase::ReferenceDatabaseError::refusal(std::move(text));
}

} // namespace catalogs

} // namespace chemistry
