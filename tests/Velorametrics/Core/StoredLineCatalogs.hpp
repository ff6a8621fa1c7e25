#pragma once

// Line catalogs stored in the program's reference database for a test: a short default catalog
// under its fixed identifier, and other catalogs beside it, told apart by how many line types
// they list.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "Chemistry/Libraries/LineTypeLibrary.hpp"

namespace testsupport {

/// Stores a line catalog of the first `count` built-in line types, under the default catalog's
/// identifier or, with a name, under a new one.
inline std::shared_ptr<chemistry::LineTypeLibrary> storeLineCatalog(std::size_t count,
                                                                  const std::optional<std::string>& name = std::nullopt) {
    auto catalog = chemistry::LineTypeLibrary::withDefault(true);
    if (name)
        catalog->setName(*name);
    else
        catalog->setUUID(chemistry::LineTypeLibrary::defaultLibraryUUID());
    auto items = catalog->catalogItems();
    items.resize(count);
    catalog->setCatalogItems(items);
    catalog->save(std::nullopt, false);
    return catalog;
}

} // namespace testsupport
