/*
 * Holds the rows of a line table and derives from them which rows are visible and which one is
 * selected. Replacing and sorting the rows both end in the same change notice, while filtering
 * builds a fresh list of copies at each call. The selection is a row copy plus a published id and
 * is matched to the rows by line id, so it outlives a replacement or a reordering.
 */
#include "Velorametrics/Core/LineTable/LineTableRows.hpp"

#include <algorithm>

#include "Velorametrics/Core/Project/Project.hpp"

namespace velorametrics {

LineTableRows::LineTableRows(std::shared_ptr<const Project> project) : project_(std::move(project)) {}

void LineTableRows::setRows(std::vector<LineTableRow> rows) {
    rows_ = std::move(rows);
    publishRows();
}

void LineTableRows::publishRows() { rowsDidChange.send(std::monostate{}); }

// The pointer leads into `rows_`: replacing the rows or sorting them makes it stale or lets it
// name another line.
LineTableRow* LineTableRows::rowWithID(const platform::UUID& id) {
    const auto it = std::find_if(rows_.begin(), rows_.end(), [&](const LineTableRow& row) { return row.id() == id; });
    return it == rows_.end() ? nullptr : &*it;
}

std::optional<std::size_t> LineTableRows::selectedRowIndex() const {
    if (!selectedRow_) return std::nullopt;
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].id() == selectedRow_->id()) return i;
    return std::nullopt;
}

const LineTableRow* LineTableRows::currentSelection() const {
    const auto index = selectedRowIndex();
    return index ? &rows_[*index] : nullptr;
}

void LineTableRows::sortRowsInPlace() {
    sortRows(rows_, sortOrder.value());
    publishRows();
}

// The search is a plain substring match that respects case: "ch" does not find "CH4". An empty
// text hides nothing.
std::vector<LineTableRow> LineTableRows::filteredRows() const {
    const std::string text = search.value();
    const bool filtering = project_->windowState().isFiltering;
    std::vector<LineTableRow> visible;
    for (const auto& row : rows_) {
        if (row.isIgnored) continue;
        if (filtering && !row.isSelected) continue;
        if (!text.empty() && row.name.find(text) == std::string::npos && row.molecule.find(text) == std::string::npos)
            continue;
        visible.push_back(row);
    }
    return visible;
}

// A selection that is still visible is left as it is: no id is sent and the stored copy is not
// refreshed, so current values come from `currentSelection()`.
void LineTableRows::validateSelection() {
    const auto visible = filteredRows();
    if (selectedRow_ && std::any_of(visible.begin(), visible.end(),
                                    [&](const LineTableRow& row) { return row.id() == selectedRow_->id(); }))
        return;
    if (visible.empty()) {
        selectedRow_.reset();
        selectedRowID.send(std::nullopt);
    } else {
        selectedRow_ = visible.front();
        selectedRowID.send(visible.front().id());
    }
}

void LineTableRows::selectRow(const std::optional<platform::UUID>& lineID) {
    if (!lineID) return;
    for (const auto& row : filteredRows())
        if (row.id() == *lineID) {
            selectedRowID.send(lineID);
            selectedRow_ = row;
            return;
        }
}

// Needs the list while `row` is still in it. With A, B, C visible, B gives C and C gives B; a lone
// A gives none.
std::optional<LineTableRow> LineTableRows::nextSelection(const LineTableRow& row) const {
    const auto visible = filteredRows();
    if (visible.empty()) return std::nullopt;
    const auto it = std::find_if(visible.begin(), visible.end(), [&](const LineTableRow& r) { return r.id() == row.id(); });
    if (it == visible.end()) return std::nullopt;
    if (it + 1 != visible.end()) return *(it + 1);
    if (visible.size() >= 2) return *(it - 1);
    return std::nullopt;
}

} // namespace velorametrics
