#pragma once

// The line table's rows of a document window: one row per line of the loaded spectrum, their
// sort order, the search text, the filtering that hides rows, and the selected row. The main
// view model owns it (reached as `table()`) and builds the rows from the spectrum after every load
// and every change notice (edits, undos and redos alike); the table, the control bar and the
// spectrum plot read and bind it.
//
// Threads: every member runs on the main thread.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "Platform/Foundation/UUID.hpp"
#include "Platform/Observation/Subjects.hpp"
#include "Velorametrics/Core/LineTable/LineTableColumns.hpp"
#include "Velorametrics/Core/LineTable/LineTableRow.hpp"

namespace velorametrics {

class Project;
class VelorametricsViewModel;

class LineTableRows {
public:
    /// The rows of a window of `project`, whose filter setting hides rows.
    explicit LineTableRows(std::shared_ptr<const Project> project);
    LineTableRows(const LineTableRows&) = delete;
    LineTableRows& operator=(const LineTableRows&) = delete;

    /// One row per line of the loaded spectrum, sorted by `sortOrder`; `rowsDidChange` tells of
    /// every change.
    const std::vector<LineTableRow>& rows() const noexcept { return rows_; }
    platform::PassthroughSubject<std::monostate> rowsDidChange;
    /// The id of the selected row's line.
    platform::Published<std::optional<platform::UUID>> selectedRowID{std::nullopt};
    /// The selected row as last chosen.
    const std::optional<LineTableRow>& selectedRow() const noexcept { return selectedRow_; }
    /// Asks the table to scroll to the row of a line id.
    platform::PassthroughSubject<platform::UUID> scrollToRowSubject;
    platform::Published<RowSortOrder> sortOrder{RowSortOrder{RowSortDescriptor{RowSortKey::mass, true}}};
    platform::Published<std::string> search{std::string()};

    /// The visible rows, in row order: not ignored, selected for display while filtering, and
    /// with the search text in their name or else their molecule.
    std::vector<LineTableRow> filteredRows() const;
    /// Keeps the selection when it is visible, else selects the first visible row.
    void validateSelection();
    /// Selects the visible row of this line id; nothing otherwise.
    void selectRow(const std::optional<platform::UUID>& lineID);
    /// The visible row to select once `row` is gone: the next, else the one before.
    std::optional<LineTableRow> nextSelection(const LineTableRow& row) const;
    /// The selected row as the rows hold it now; none when it has gone.
    const LineTableRow* currentSelection() const;

private:
    // The main view model builds the rows from the loaded spectrum, after every load and every
    // change of it.
    friend class VelorametricsViewModel;

    void setRows(std::vector<LineTableRow> rows);
    void publishRows();
    LineTableRow* rowWithID(const platform::UUID& id);
    /// The selected row as the rows hold it now; none when it has gone.
    std::optional<std::size_t> selectedRowIndex() const;
    void sortRowsInPlace();

    std::shared_ptr<const Project> project_;
    std::vector<LineTableRow> rows_;
    std::optional<LineTableRow> selectedRow_;
};

} // namespace velorametrics
