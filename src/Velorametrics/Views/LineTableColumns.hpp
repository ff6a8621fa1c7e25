#pragma once

// The fourteen columns of the line table: titles, the identifiers under which the user's column
// layout is stored, sort keys, widths, and what each cell shows and in which colour.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/Foundation/NumberFormatter.hpp"
#include "Platform/Foundation/PlatformColor.hpp"
#include "Velorametrics/ViewModels/LineTableActions.hpp"

namespace velorametrics {

struct LineTableViewColumn {
    std::string_view title;
    /// The key of the column in the stored layout; none for the first column, which the user
    /// cannot hide or move.
    std::optional<std::string_view> identifier;
    /// None for the ignored-line marker, which does not sort.
    std::optional<LineTableSortKey> sortKey;
    int minimumWidth, idealWidth, maximumWidth;
};

inline constexpr int lineTableColumnCount = 14;
/// The ignored-line marker column.
inline constexpr int lineTableMarkerColumn = 8;

const std::array<LineTableViewColumn, lineTableColumnCount>& lineTableViewColumns();

/// The text of a cell; number texts in the locale's notation.
std::string lineTableCellText(const LineTableRowView& row, int column,
                              const platform::Locale& locale = platform::Locale::current());
/// The text colour of a cell; none for the palette's text colour.
std::optional<platform::PlatformColor> lineTableCellColor(const LineTableRowView& row, int column);

} // namespace velorametrics
