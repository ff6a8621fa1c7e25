/*
 * Feeds a Qt table with the rows of a shared view model. It keeps pointers to those rows in shown_
 * and takes them anew through refresh when the rows, the search filter or the polarity change.
 * Sorting goes the other way round: sort only sends a new order to the view model, whose re-sorted
 * rows come back through the same refresh. The pointers aim into the view model's own storage, so
 * a change there has to be announced before the table is read again.
 */
#include "ChemistryUI/LineCatalog/LineCatalogTableModel.hpp"

#include <algorithm>
#include <cstdio>

#include <QBrush>
#include <QColor>
#include <QPointer>

#include "ChemistryUI/Kit/CategoryColor.hpp"

namespace chemistryui {

namespace {

QString qText(const std::string& text) { return QString::fromStdString(text); }

// The result holds at most 63 characters: snprintf cuts longer text and still ends it with a null.
QString printed(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return QString::fromUtf8(text);
}

} // namespace

LineCatalogTableModel::LineCatalogTableModel(std::shared_ptr<LineCatalogViewModel> model, QObject* parent)
    : QAbstractTableModel(parent), model_(std::move(model)) {
    QPointer<LineCatalogTableModel> self(this);
    // One generic lambda serves three publishers of different value types, since refresh reads
    // what it needs from the model.
    const auto again = [self](const auto&) {
        if (self) self->refresh();
    };
    subscriptions_.push_back(model_->rowsDidChange.sink(again));
    subscriptions_.push_back(model_->filter.sink(again));
    subscriptions_.push_back(model_->ionType.sink(again));
}

// A QPointer becomes null only in the base class destructor, after shown_ and model_ are gone, so
// the subscriptions are ended first.
LineCatalogTableModel::~LineCatalogTableModel() { subscriptions_.clear(); }

void LineCatalogTableModel::refresh() {
    // A full reset rather than row moves: views drop their indexes and selection, so a selected
    // row has to be found again through rowOf.
    beginResetModel();
    shown_ = model_->filteredRows();
    endResetModel();
}

std::optional<int> LineCatalogTableModel::rowOf(const std::optional<platform::UUID>& id) const {
    if (!id) return std::nullopt;
    const auto found = std::find_if(shown_.begin(), shown_.end(), [&id](const auto* row) { return row->id() == *id; });
    if (found == shown_.end()) return std::nullopt;
    return int(found - shown_.begin());
}

QString LineCatalogTableModel::massText(double mass) { return printed("%.3f u", mass); }

QString LineCatalogTableModel::abundanceText(double abundance) { return printed("%.3f %%", abundance * 100); }

LineTypeCatalogComparator::Key LineCatalogTableModel::sortKey(int column) {
    using Key = LineTypeCatalogComparator::Key;
    switch (column) {
    case ionType: return Key::ionSign;
    case shortName: return Key::shortName;
    case line: return Key::ionName;
    case abundance: return Key::abundance;
    // The mass column lands here too, as does a number without a sort value of its own.
    default: return Key::mass;
    }
}

// The table is flat: a valid parent is a cell, and cells have no children.
int LineCatalogTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(shown_.size()); }

int LineCatalogTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(columnCount_); }

QVariant LineCatalogTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) return {};
    const auto& row = *shown_[std::size_t(index.row())];
    const auto& type = row.lineType;
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        // The symbol of the ion type, drawn in its colour.
        case ionType:
            return type.ionType == customunits::IonType::cation  ? QStringLiteral("⊕")
                   : type.ionType == customunits::IonType::anion ? QStringLiteral("⊖")
                                                                 : QStringLiteral("?");
        case shortName: return qText(type.shortName);
        case line: return qText(type.formula());
        case mass: return massText(type.mass());
        case abundance: return abundanceText(type.abundance);
        default: return {};
        }
    case Qt::ForegroundRole:
        // Whatever is not an anion is red, the "?" of an undefined type included.
        if (index.column() == ionType)
            return QBrush(type.ionType == customunits::IonType::anion ? QColor(Qt::blue) : QColor(Qt::red));
        // Without a category colour the empty value below is returned, and the view uses its own
        // text colour.
        if (index.column() == shortName || index.column() == line)
            if (const auto color = categoryColor(type.color())) return QBrush(*color);
        return {};
    case Qt::TextAlignmentRole:
        if (index.column() == ionType) return int(Qt::AlignCenter);
        return {};
    case Qt::ToolTipRole:
        if (index.column() == ionType) return qText(row.ionSign());
        return {};
    default: return {};
    }
}

QVariant LineCatalogTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
    case ionType: return QString();
    case shortName: return tr("Short Name");
    case line: return tr("Chemical Formula");
    case mass: return tr("Mass");
    case abundance: return tr("Abundance");
    default: return {};
    }
}

void LineCatalogTableModel::sort(int column, Qt::SortOrder order) {
    if (column < 0 || column >= int(columnCount_)) return;
    // The list holds a single comparator. As the view model sorts stably, choosing Abundance after
    // Mass leaves types of equal abundance in mass order.
    model_->sortOrder.send({{sortKey(column), order == Qt::AscendingOrder}});
}

} // namespace chemistryui
