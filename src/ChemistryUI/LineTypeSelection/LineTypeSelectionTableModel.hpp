#pragma once

// The line type picker's table: the columns "Molecule", "Name" and "Mass" over the rows the
// picker shows. Molecule and name are drawn in the line type's category colour, the mass through
// the picker's "# u" formatter. A click on any header sorts by mass: the table hands the
// direction to its sort handler and shows what it is given next. Main thread only.

#include <functional>
#include <optional>
#include <vector>

#include <QAbstractTableModel>

#include "ChemistryUI/LineTypeSelection/LineTypeSelectionViewModel.hpp"

namespace chemistryui {

class LineTypeSelectionTableModel : public QAbstractTableModel {
public:
    using Item = LineTypeSelectionViewModel::Item;
    enum Column { molecule, name, mass, columnCount_ };
    /// Told the direction of every header click (the column does not matter).
    using SortHandler = std::function<void(LineTypeSelectionViewModel::ItemComparator::Order)>;

    explicit LineTypeSelectionTableModel(SortHandler sortHandler, QObject* parent = nullptr);

    /// Shows `rows` in their order.
    void setRows(std::vector<Item> rows);
    const std::vector<Item>& rows() const noexcept { return rows_; }
    /// The row showing the line type of `id`; none when it is not shown.
    std::optional<int> row(const platform::UUID& id) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order) override;

private:
    SortHandler sortHandler_;
    std::vector<Item> rows_;
};

} // namespace chemistryui
