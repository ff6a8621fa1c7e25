#include "ChemistryUI/Maintenance/LineTypeMaintenanceTableModel.hpp"

#include <array>

#include <QString>

namespace chemistryui {

namespace {

constexpr std::array<const char*, 6> titles{"", "Line", "Short Name", "Mass", "Abundance", "Main"};

QString mainText(LineTypeTableRow::MainIsotope state) {
    switch (state) {
    case LineTypeTableRow::MainIsotope::yes: return QStringLiteral("yes");
    case LineTypeTableRow::MainIsotope::no: return QStringLiteral("no");
    case LineTypeTableRow::MainIsotope::tbd: break;
    }
    return QStringLiteral("?");
}

} // namespace

LineTypeMaintenanceTableModel::LineTypeMaintenanceTableModel(std::shared_ptr<LineTypeMaintenanceViewModel> model,
                                                             QObject* parent)
    : QAbstractTableModel(parent), model_(std::move(model)) {}

void LineTypeMaintenanceTableModel::refresh() {
    beginResetModel();
    rows_ = model_->filteredRows();
    endResetModel();
}

int LineTypeMaintenanceTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows_.size());
}

int LineTypeMaintenanceTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(titles.size());
}

QVariant LineTypeMaintenanceTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(rows_.size())) return {};
    const auto& row = *rows_[std::size_t(index.row())];
    if (role == Qt::TextAlignmentRole && (index.column() == 3 || index.column() == 4))
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole) return {};
    switch (index.column()) {
    case 0: return QString::fromStdString(row.ionTypeSymbol());
    case 1: return QString::fromStdString(row.formula());
    case 2: return QString::fromStdString(row.shortName());
    case 3: return QString::asprintf("%.3f u", row.mass());
    case 4: return QString::asprintf("%.3f %%", row.abundance() * 100.0);
    case 5: return mainText(row.isMainIsotopologue());
    default: return {};
    }
}

QVariant LineTypeMaintenanceTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= int(titles.size()))
        return {};
    return QString::fromUtf8(titles[std::size_t(section)]);
}

} // namespace chemistryui
