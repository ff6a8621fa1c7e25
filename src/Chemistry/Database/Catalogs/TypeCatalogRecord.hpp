#pragma once

// What the catalog tables store of a type catalog: its identity, names, version, revision,
// provenance, flags and items in catalog order. A catalog class converts itself to and from this
// record, so the tables need nothing else of it.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Foundation/Date.hpp"
#include "Platform/Foundation/UUID.hpp"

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

} // namespace chemistry
