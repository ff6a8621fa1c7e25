#pragma once

// What the stamping of a line type reads of the catalogs it came through: their names and
// identifiers. The catalog classes hand these two texts over.

#include <string>

#include "Chemistry/LineTypes/LineType.hpp"

namespace chemistry {

struct CatalogLabel {
    std::string name;
    std::string identifier;
};

/// A copy of the line type whose provenance is now, build 1, the library and the template (or
/// target) catalog alone.
LineType stampedLineType(const LineType& lineType, const CatalogLabel& library, const CatalogLabel& owner);

} // namespace chemistry
