#pragma once

// One key of the maintenance table's sort order: a value of the row and a direction. A sort
// order is a list of them, the first deciding and each later one breaking the ties left.
// Texts compare by code point (not localised, not numeric), numbers by value (NaN after every
// number), the main isotopologue state by the position of its case (yes, no, tbd).

#include <vector>

#include "ChemistryUI/Maintenance/LineTypeTableRow.hpp"

namespace chemistryui {

struct LineTypeRowComparator {
    enum class Key {
        ionTypeSymbol,
        formula,
        shortName,
        sumFormula,
        mass,
        abundance,
        isMainIsotopologue,
        mainIsotopologue,
        clusterTypeName,
        clusterLength,
    };

    Key key = Key::mass;
    bool ascending = true;

    /// Negative, zero or positive as `a` sorts before, with or after `b` under this key.
    int compare(const LineTypeTableRow& a, const LineTypeTableRow& b) const;

    friend bool operator==(const LineTypeRowComparator&, const LineTypeRowComparator&) = default;
};

using LineTypeSortOrder = std::vector<LineTypeRowComparator>;

/// Sorts the rows by the order, stably (rows that tie under every key keep their order).
void sortRows(std::vector<LineTypeRowPointer>& rows, const LineTypeSortOrder& order);

} // namespace chemistryui
