/*
 * Serves a flat table from a list of items that the picker hands over whole, answering the view's
 * requests for text, colour and headers from it. Sorting makes a round trip: sort() only passes
 * the direction to the handler, the sheet puts it into its view model, and the newly ordered items
 * come back through setRows(). A row number therefore holds only until the next setRows(), while
 * row() finds an item again by its id.
 */
#include "ChemistryUI/LineTypeSelection/LineTypeSelectionTableModel.hpp"

#include <algorithm>

#include <QBrush>
#include <QColor>

#include "ChemistryUI/LineTypeSelection/LineTypeSelectionView.hpp"

namespace chemistryui {

namespace {

QString qText(const std::string& text) { return QString::fromStdString(text); }

/// The category colour; none for a system colour (the label colour of an undefined category),
/// which the palette gives in the desktop's light or dark appearance.
std::optional<QColor> qColor(const platform::PlatformColor& color) {
    if (color.isCatalogColor()) return std::nullopt;
    // fromRgbF() expects components from 0 to 1, so a red of 1.2 becomes 1.0 and one of -0.1
    // becomes 0.
    const auto unit = [](double value) { return float(std::clamp(value, 0.0, 1.0)); };
    return QColor::fromRgbF(unit(color.red), unit(color.green), unit(color.blue), unit(color.alpha));
}

} // namespace

LineTypeSelectionTableModel::LineTypeSelectionTableModel(SortHandler sortHandler, QObject* parent)
    : QAbstractTableModel(parent), sortHandler_(std::move(sortHandler)) {}

void LineTypeSelectionTableModel::setRows(std::vector<Item> rows) {
    // The reset invalidates the view's indexes and drops its selection, so the caller has to
    // select its row again afterwards, as the sheet's refresh() does.
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

std::optional<int> LineTypeSelectionTableModel::row(const platform::UUID& id) const {
    const auto found = std::find_if(rows_.begin(), rows_.end(), [&id](const Item& item) { return item.id == id; });
    if (found == rows_.end()) return std::nullopt;
    return int(found - rows_.begin());
}

// Zero rows below a valid parent keep the table flat: no cell has children.
int LineTypeSelectionTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows_.size());
}

int LineTypeSelectionTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(columnCount_);
}

QVariant LineTypeSelectionTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) return {};
    const auto& item = rows_[std::size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case molecule: return qText(item.molecule);
        case name: return qText(item.name);
        case mass: return LineTypeSelectionView::massText(item.mass);
        default: return {};
        }
    case Qt::ForegroundRole:
        // An empty answer leaves the text colour to the palette, here for the mass and below for
        // system colours.
        if (index.column() == mass) return {};
        if (const auto color = qColor(item.color)) return QBrush(*color);
        return {};
    default: return {};
    }
}

QVariant LineTypeSelectionTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
    case molecule: return tr("Molecule");
    case name: return tr("Name");
    case mass: return tr("Mass");
    default: return {};
    }
}

void LineTypeSelectionTableModel::sort(int, Qt::SortOrder order) {
    using Order = LineTypeSelectionViewModel::ItemComparator::Order;
    // Nothing is reordered here: rows_ keeps its order until setRows() is called.
    if (sortHandler_) sortHandler_(order == Qt::AscendingOrder ? Order::forward : Order::reverse);
}

} // namespace chemistryui
