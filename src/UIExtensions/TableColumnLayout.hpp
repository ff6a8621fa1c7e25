#pragma once

// The column layout of a table that the user may rearrange (order, widths, hidden columns),
// kept as one record per table kind in the user's settings. Columns are known by identifier,
// not by position, so a record stays right when a later build adds, removes or reorders
// columns: unknown identifiers and malformed entries are skipped.
//
//     const std::vector<uiextensions::TableColumnDescription> columns{
//         {0, "name", 60, 120, 400}, {1, "mass", 40, 80, 200}};
//     auto store = uiextensions::TableLayoutStore::inDefaults(platform::UserDefaults::standard(), "MyTable");
//     uiextensions::keepTableLayout(*tableView, columns, store);
//
// The record: per identifier {"visible": bool, "order": visual position, "width": pixels}.
// Main thread only.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Coding/PlistValue.hpp"

class QTableView;
class QWidget;

namespace platform { class UserDefaults; }

namespace uiextensions {

/// A column whose layout is kept: its model column, its identifier and its widths in points
/// (minimum, ideal, maximum; equal for a fixed width).
struct TableColumnDescription {
    int column;
    std::string identifier;
    double minimumWidth;
    double idealWidth;
    double maximumWidth;
};

/// Where a table's layout record is kept.
struct TableLayoutStore {
    std::function<std::optional<platform::PlistValue>()> load;
    std::function<void(const platform::PlistValue&)> save;

    /// The record under `key` in `defaults` (which must outlive the store). A record that
    /// cannot be written is logged and dropped: a layout is not worth an error message.
    static TableLayoutStore inDefaults(platform::UserDefaults& defaults, std::string key);
};

/// Points in pixels of the widget's screen (72 points to the inch).
int pointsToPixels(const QWidget& widget, double points);

/// The table's current layout of the described columns.
platform::PlistValue tableLayoutRecord(const QTableView& table, const std::vector<TableColumnDescription>& columns);

/// Applies a record: visibility and widths (bounded by the column's limits) by identifier; the
/// columns that have an order take the visual places of the described columns in that order,
/// the others follow in their present order. Columns that are not described keep their places.
/// Anything but a dictionary changes nothing.
void applyTableLayout(QTableView& table, const std::vector<TableColumnDescription>& columns,
                      const platform::PlistValue& record);

/// Sets the ideal widths, applies the stored record, and from then on stores the layout after
/// every move, resize and hide of a section (from the event loop, once per burst of changes),
/// while the table lives. Widths are kept within the columns' limits.
void keepTableLayout(QTableView& table, std::vector<TableColumnDescription> columns, TableLayoutStore store);

} // namespace uiextensions
