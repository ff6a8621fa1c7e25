#pragma once

// One row of the line catalog window's table: the working copy of one line type of the open
// catalog, with the values its columns show and sort by. A value type; the view model keeps the
// rows and announces their changes.

#include <cstdint>
#include <string>

#include "Chemistry/LineTypes/LineType.hpp"

namespace chemistryui {

class LineTypeCatalogTableRow {
public:
    explicit LineTypeCatalogTableRow(chemistry::LineType lineType) : lineType(std::move(lineType)) {}

    chemistry::LineType lineType;
    /// The reference database's line type revision at which `lineType` was read.
    std::uint64_t revision = 0;

    /// The line type's `uuid`.
    const platform::UUID& id() const noexcept { return lineType.uuid; }
    double mass() const noexcept { return lineType.mass(); }
    const std::string& shortName() const noexcept { return lineType.shortName; }
    std::string ionName() const { return lineType.ionName(); }
    double abundance() const noexcept { return lineType.abundance; }
    /// "+" for a cation, "-" for an anion, "?" for neither.
    std::string ionSign() const;

    /// Takes over every stored field of the written line type (LineTypeFields.hpp), its mass and
    /// abundance; its identity and catalog references stay. Whether anything changed.
    bool update(const chemistry::LineType& edited);
};

/// One comparator of the table's sort order: a column's sort value and a direction. Texts compare
/// by their bytes, numbers numerically.
struct LineTypeCatalogComparator {
    enum class Key { ionSign, shortName, ionName, mass, abundance };
    Key key = Key::mass;
    bool ascending = true;

    /// Negative, zero or positive as `a` goes before, with or after `b` under this comparator.
    int compare(const LineTypeCatalogTableRow& a, const LineTypeCatalogTableRow& b) const;
    friend bool operator==(const LineTypeCatalogComparator&, const LineTypeCatalogComparator&) = default;
};

} // namespace chemistryui
