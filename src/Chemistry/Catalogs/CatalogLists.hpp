#pragma once

// Catalog lists for the catalog pickers and their order: (name, UUID) pairs and plain names,
// ordered by the user's locale with case ignored (Platform's collation).

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Foundation/UUID.hpp"

namespace chemistry {

using CatalogList = std::vector<std::pair<std::string, platform::UUID>>;

/// Stable sort by name in the localized case-insensitive order.
void sortByLocalizedName(CatalogList& list);
void sortLocalizedCaseInsensitive(std::vector<std::string>& names);

/// A database's name dictionary ("name" to UUID) as a catalog list, in the localized order.
CatalogList sortedCatalogList(const std::map<std::string, platform::UUID>& names);
/// The names of a database's name dictionary, in the localized order.
std::vector<std::string> sortedCatalogNames(const std::map<std::string, platform::UUID>& names);
/// A database's catalog list (one entry per catalog, equal names included), in the localized order.
CatalogList sortedCatalogList(CatalogList list);
/// The names of a database's catalog list, in the localized order.
std::vector<std::string> sortedCatalogNames(const CatalogList& list);

} // namespace chemistry
