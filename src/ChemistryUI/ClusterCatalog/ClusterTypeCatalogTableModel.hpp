#pragma once

// The cluster type table of the cluster catalog window over the view model's rows: the columns
// "Name" (in the type's colour), "Non-Clustering", "Clustering" and "Ion". Sorting by a header
// sets the view model's sort order, which sorts the rows. Main thread only.

#include <memory>
#include <vector>

#include <QAbstractTableModel>

#include "ChemistryUI/ClusterCatalog/ClusterCatalogViewModel.hpp"
#include "Platform/Observation/Cancellable.hpp"
#include "UIExtensions/TableColumnLayout.hpp"

namespace chemistryui {

class ClusterTypeCatalogTableModel : public QAbstractTableModel {
public:
    explicit ClusterTypeCatalogTableModel(std::shared_ptr<ClusterCatalogViewModel> model, QObject* parent = nullptr);

    /// The columns with their identifiers and widths (points), in order.
    static const std::vector<uiextensions::TableColumnDescription>& columns();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order) override;

    /// The row of the cluster type with that UUID; -1 for none.
    int rowOf(const std::optional<platform::UUID>& id) const;
    /// The UUID of the row; none outside the table.
    std::optional<platform::UUID> idAt(int row) const;

private:
    std::shared_ptr<ClusterCatalogViewModel> model_;
    ClusterTypeRows rows_;
    std::vector<platform::Cancellable> subscriptions_;
};

} // namespace chemistryui
