#pragma once

// Catalog lists for the catalog pickers and their order: (name, UUID) pairs and plain names,
// ordered by the user's locale with case ignored (Platform's collation).

#include <string>
#include <utility>
#include <vector>

#include "Platform/Foundation/UUID.hpp"

namespace chemistry {

using CatalogList = std::vector<std::pair<std::string, platform::UUID>>;

/// Stable sort by name in the localized case-insensitive order.
void sortByLocalizedName(CatalogList& list);
void sortLocalizedCaseInsensitive(std::vector<std::string>& names);

} // namespace chemistry
