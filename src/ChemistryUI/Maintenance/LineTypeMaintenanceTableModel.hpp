#pragma once

// The maintenance table's model over the view model's shown rows, with the twelve columns of the
// table: polarity symbol, line, short name, sum formula, mass ("%.3f u"), abundance ("%.3f %",
// times 100), main isotopologue state symbol, main isotopologue, alternatives ("-" without a
// list), cluster type, cluster length and the default check box. Texts take the line type's
// category or cluster colour; masses show red where the row has a conflict or a mass that is not
// unique. The model never sorts: a column's sort key is handed to the view model's sort order.
// It keeps a copy of the shown rows, taken anew by refresh(). Main thread only.

#include <array>
#include <memory>
#include <optional>

#include <QAbstractTableModel>

#include "ChemistryUI/Maintenance/LineTypeMaintenanceViewModel.hpp"
#include "UIExtensions/TableColumnLayout.hpp"

namespace chemistryui {

class LineTypeMaintenanceTableModel : public QAbstractTableModel {
public:
    enum Column { ionType, line, shortName, chemicalFormula, mass, abundance, isMainIsotopologue, mainIsotopologue,
                  alternatives, clusterIon, clusterLength, isDefault, columnCount_ };
    /// The system symbol a cell stands for (polarity and main isotopologue state), as text.
    static constexpr int symbolRole = Qt::UserRole + 1;

    explicit LineTypeMaintenanceTableModel(std::shared_ptr<LineTypeMaintenanceViewModel> model, QObject* parent = nullptr);

    /// The columns' identifiers and widths, in their initial order.
    static const std::vector<uiextensions::TableColumnDescription>& columns();
    /// The sort key of a column; none for the alternatives and the default flag.
    static std::optional<LineTypeRowComparator::Key> sortKey(int column);
    /// Whether a right click on the column's cells opens the row menu (columns 2 to 6 and 8).
    static bool hasRowMenu(int column);

    /// Takes the shown rows again.
    void refresh();
    const LineTypeMaintenanceViewModel::Rows& shownRows() const noexcept { return rows_; }
    /// The position of the row with the UUID among the shown rows.
    std::optional<int> rowOf(const platform::UUID& uuid) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::shared_ptr<LineTypeMaintenanceViewModel> model_;
    LineTypeMaintenanceViewModel::Rows rows_;
};

} // namespace chemistryui
