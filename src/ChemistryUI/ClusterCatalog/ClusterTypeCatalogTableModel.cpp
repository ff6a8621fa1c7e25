/*
 * Mirrors the view model's published rows into a Qt table. Each publication replaces the local
 * vector inside a model reset, and cell reads and the lookups between row number and UUID use that
 * vector alone. Sorting runs the other way: a header click only sends a sort order to the view
 * model, and the table changes when rows are published again.
 */
#include "ChemistryUI/ClusterCatalog/ClusterTypeCatalogTableModel.hpp"

#include <QApplication>
#include <QPalette>
#include <QPointer>

#include "ChemistryUI/Kit/QtColors.hpp"

namespace chemistryui {

namespace {

using Key = ClusterTypeRowComparator::Key;
// Indexed by column number in sort(), so the order must match columns(), data() and headerData():
// column 2 is the cluster name in each of them.
constexpr Key columnKeys[] = {Key::name, Key::moleculeName, Key::clusterName, Key::ionName};

} // namespace

ClusterTypeCatalogTableModel::ClusterTypeCatalogTableModel(std::shared_ptr<ClusterCatalogViewModel> model,
                                                           QObject* parent)
    : QAbstractTableModel(parent), model_(std::move(model)) {
    // The guarded pointer turns null once this object is destroyed, so a late delivery returns
    // without touching it.
    QPointer<ClusterTypeCatalogTableModel> self(this);
    subscriptions_.push_back(model_->rows.sink([self](const ClusterTypeRows& rows) {
        if (!self) return;
        // The vector may change only between begin and end, where views drop their indexes. A
        // reset also clears a view's selection, which rowOf() can locate again by UUID.
        self->beginResetModel();
        self->rows_ = rows;
        self->endResetModel();
    }));
}

const std::vector<uiextensions::TableColumnDescription>& ClusterTypeCatalogTableModel::columns() {
    static const std::vector<uiextensions::TableColumnDescription> described{
        {0, "name", 100, 130, 150},
        {1, "moleculeName", 100, 117, 150},
        {2, "clusterName", 100, 115, 150},
        {3, "ionName", 60, 60, 100},
    };
    return described;
}

int ClusterTypeCatalogTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ClusterTypeCatalogTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 4; }

QVariant ClusterTypeCatalogTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const auto& row = *rows_[static_cast<std::size_t>(index.row())];
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case 0: return QString::fromStdString(row.name());
        case 1: return QString::fromStdString(row.moleculeName());
        case 2: return QString::fromStdString(row.clusterName());
        case 3: return QString::fromStdString(row.ionName());
        default: return {};
        }
    }
    if (role == Qt::ForegroundRole && index.column() == 0) return qColor(row.clusterType.color, QApplication::palette());
    return {};
}

QVariant ClusterTypeCatalogTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
    case 0: return tr("Name");
    case 1: return tr("Non-Clustering");
    case 2: return tr("Clustering");
    case 3: return tr("Ion");
    default: return {};
    }
}

void ClusterTypeCatalogTableModel::sort(int column, Qt::SortOrder order) {
    if (column < 0 || column >= 4) return;
    // Sends a single key that replaces the whole previous order: column 2 descending becomes
    // {clusterName, false}. The guard above also drops the -1 Qt uses for no sort column.
    model_->sortOrder.send({{columnKeys[column], order == Qt::AscendingOrder}});
}

int ClusterTypeCatalogTableModel::rowOf(const std::optional<platform::UUID>& id) const {
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i]->hasID(id)) return static_cast<int>(i);
    return -1;
}

std::optional<platform::UUID> ClusterTypeCatalogTableModel::idAt(int row) const {
    if (row < 0 || row >= rowCount()) return std::nullopt;
    return rows_[static_cast<std::size_t>(row)]->id();
}

} // namespace chemistryui
