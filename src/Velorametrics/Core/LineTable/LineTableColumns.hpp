#pragma once

// The line table's fourteen columns: titles, widths, customization identifiers, sort keys and
// what each cell shows in which colour. Cells only read their row. The one description of the
// columns: the table view takes its headers, widths, stored-layout keys and cells from here.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Foundation/NumberFormatter.hpp"
#include "Platform/Foundation/PlatformColor.hpp"
#include "Velorametrics/Core/LineTable/LineTableRow.hpp"

namespace velorametrics {

/// The values rows sort by. Four columns share `mass`.
enum class RowSortKey { mass, molecule, cluster, abundance, relativeArea, height, shape, massResolution, deltaMass, sensitivity };

/// One key of the table's sort order.
struct RowSortDescriptor {
    RowSortKey key = RowSortKey::mass;
    bool ascending = true;
    friend bool operator==(const RowSortDescriptor&, const RowSortDescriptor&) = default;
};
using RowSortOrder = std::vector<RowSortDescriptor>;

/// Sorts stably by the first key, ties by the next. Numbers compare numerically (a value that is
/// not a number after all others), texts by plain character order.
void sortRows(std::vector<LineTableRow>& rows, const RowSortOrder& order);

enum class LineTableColumnID {
    nominalMass, molecule, cluster, mass, abundance, relativeArea, height, shape, isLineIgnored,
    massResolution, deltaMass, isotopologue, sensitivity, time,
};

struct LineTableColumn {
    LineTableColumnID id;
    std::string_view title;
    /// None for a column that cannot sort.
    std::optional<RowSortKey> sortKey;
    /// Points: minimum, ideal, maximum (equal for a fixed width).
    double minimumWidth, idealWidth, maximumWidth;
    /// The key of the stored column layout; empty for a column that is not stored.
    std::string_view customizationID;
};

inline constexpr std::size_t lineTableColumnCount = 14;

/// The columns in table order (a column's position is its `id`); every column is visible by
/// default.
const std::array<LineTableColumn, lineTableColumnCount>& lineTableColumns();

/// The text a cell shows (empty for the ignored-line marker column); numbers in the locale's
/// notation.
std::string cellText(const LineTableRow& row, LineTableColumnID column,
                     const platform::Locale& locale = platform::Locale::current());
/// The foreground colour of a cell.
platform::PlatformColor cellColor(const LineTableRow& row, LineTableColumnID column);
/// The symbol of the ignored-line marker: "x.square" for an ignored line, else "checkmark.square".
std::string_view ignoredMarkerSymbol(const LineTableRow& row);

} // namespace velorametrics
