/*
 * Presents the view model's filtered rows to Qt as a flat table. refresh() copies the rows inside
 * a model reset, and data() then answers each role from that copy by row position, so positions
 * hold only until the next refresh. The one editable cell is the default check box: setData()
 * writes through the row object and announces the change once the write has run. Sorting is not
 * done here; sortKey() only translates a column into the key that the view puts into the sort
 * order.
 */
#include "ChemistryUI/Maintenance/LineTypeMaintenanceTableModel.hpp"

#include <algorithm>

#include <QColor>
#include <QGuiApplication>
#include <QPalette>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "Chemistry/Colours/Color.hpp"
#include "ChemistryUI/Kit/WaitingWrite.hpp"

namespace chemistryui {

namespace {

using Key = LineTypeRowComparator::Key;
using Main = LineTypeTableRow::MainIsotope;

QString text(const std::string& value) { return QString::fromStdString(value); }

// Clamps each channel to 0...1 before the conversion, so 1.2 becomes 1.0 and -0.1 becomes 0.
QColor qColor(const platform::PlatformColor& color) {
    const auto unit = [](double value) { return float(std::clamp(value, 0.0, 1.0)); };
    return QColor::fromRgbF(unit(color.red), unit(color.green), unit(color.blue), unit(color.alpha));
}

/// The colour of a text that follows the line type's colour, or the palette's text for the
/// label colour (so dark palettes stay readable).
QVariant typeColor(const platform::PlatformColor& color) {
    // An empty variant for the foreground role leaves the choice of colour to the view's palette.
    if (color == chemistry::labelColor()) return {};
    return qColor(color);
}

// Reads the palette at each call, so a change of palette shows at the next repaint.
QColor secondary() { return QGuiApplication::palette().color(QPalette::PlaceholderText); }

// Indexed by Column, so the order must follow the enum. The blank titles belong to the narrow
// symbol and check box columns; the columns menu shows their identifiers instead.
const std::array<const char*, LineTypeMaintenanceTableModel::columnCount_> titles{
    "", "Line", "Short Name", "Formula", "Mass", "Abundance", " ", "Main Isotopologue", "Alternatives", "Cluster Ion", "#",
    " "};

} // namespace

LineTypeMaintenanceTableModel::LineTypeMaintenanceTableModel(std::shared_ptr<LineTypeMaintenanceViewModel> model,
                                                             QObject* parent)
    : QAbstractTableModel(parent), model_(std::move(model)) {}

const std::vector<uiextensions::TableColumnDescription>& LineTypeMaintenanceTableModel::columns() {
    // Built once and kept for the life of the program, so callers may hold the returned reference.
    static const std::vector<uiextensions::TableColumnDescription> described{
        {ionType, "ionType", 15, 15, 15},
        {line, "Line", 75, 150, 180},
        {shortName, "shortName", 90, 120, 130},
        {chemicalFormula, "chemicalFormula", 90, 120, 130},
        {mass, "Mass", 60, 75, 85},
        {abundance, "Abundance", 60, 75, 85},
        {isMainIsotopologue, "isMainIsotopologue", 15, 15, 15},
        {mainIsotopologue, "mainIsotopologue", 90, 120, 130},
        {alternatives, "alternatives", 150, 180, 250},
        {clusterIon, "clusterIon", 90, 93, 130},
        {clusterLength, "clusterLength", 20, 25, 40},
        {isDefault, "isDefault", 15, 15, 15},
    };
    return described;
}

// The names cross over here: the line column sorts by formula, while the chemicalFormula column
// sorts by sumFormula, matching the texts that data() shows. A column without a key makes a header
// click do nothing to the sort order.
std::optional<Key> LineTypeMaintenanceTableModel::sortKey(int column) {
    switch (column) {
    case ionType: return Key::ionTypeSymbol;
    case line: return Key::formula;
    case shortName: return Key::shortName;
    case chemicalFormula: return Key::sumFormula;
    case mass: return Key::mass;
    case abundance: return Key::abundance;
    case isMainIsotopologue: return Key::isMainIsotopologue;
    case mainIsotopologue: return Key::mainIsotopologue;
    case clusterIon: return Key::clusterTypeName;
    case clusterLength: return Key::clusterLength;
    default: return std::nullopt;
    }
}

bool LineTypeMaintenanceTableModel::hasRowMenu(int column) {
    // The range test depends on line to abundance being neighbours in the enum; a column inserted
    // between them would get the row menu too.
    return (column >= line && column <= abundance) || column == mainIsotopologue;
}

void LineTypeMaintenanceTableModel::refresh() {
    // The rows must change between the two reset calls. The reset invalidates every persistent
    // index and clears the selection of an attached view, which the view has to restore itself.
    beginResetModel();
    rows_ = model_->filteredRows();
    endResetModel();
}

// A linear search that returns the first match; a row hidden by the filter is not found.
std::optional<int> LineTypeMaintenanceTableModel::rowOf(const platform::UUID& uuid) const {
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i]->id() == uuid) return int(i);
    return std::nullopt;
}

int LineTypeMaintenanceTableModel::rowCount(const QModelIndex& parent) const {
    // A valid parent means a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : int(rows_.size());
}

int LineTypeMaintenanceTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columnCount_;
}

QVariant LineTypeMaintenanceTableModel::data(const QModelIndex& index, int role) const {
    // An index taken before a refresh may point past a shorter row list, so the bound is checked
    // as well as validity.
    if (!index.isValid() || index.row() >= int(rows_.size())) return {};
    const auto& row = *rows_[std::size_t(index.row())];
    const auto& type = row.lineType();
    const int column = index.column();
    if (role == Qt::DisplayRole) {
        switch (column) {
        case ionType: return text(row.ionTypeSymbol() == "+" ? "⊕" : row.ionTypeSymbol() == "-" ? "⊖" : "?");
        case line: return text(row.formula());
        case shortName: return text(row.shortName());
        case chemicalFormula: return text(row.sumFormula());
        case mass: return QString::asprintf("%.3f u", row.mass());
        // The row holds a fraction: 0.9893 is shown as "98.930 %". The doubled percent sign prints
        // one.
        case abundance: return QString::asprintf("%.3f %%", row.abundance() * 100.0);
        case isMainIsotopologue:
            return text(row.isMainIsotopologue() == Main::yes ? "✔" : row.isMainIsotopologue() == Main::no ? "✖" : "?");
        case mainIsotopologue: return text(row.mainIsotopologue());
        case alternatives: return text(row.alternatives().value_or("-"));
        case clusterIon: return text(row.clusterTypeName());
        case clusterLength: return text(row.clusterLength());
        default: return {};
        }
    }
    if (role == symbolRole) {
        if (column == ionType) return text(row.ionTypeImage().systemName);
        if (column == isMainIsotopologue)
            return text(row.isMainIsotopologue() == Main::yes  ? "checkmark.circle.fill"
                        : row.isMainIsotopologue() == Main::no ? "x.circle.fill"
                                                               : "questionmark.circle");
        return {};
    }
    if (role == Qt::ForegroundRole) {
        switch (column) {
        case ionType: return qColor(row.ionTypeImage().color);
        case line:
        case shortName:
        case chemicalFormula:
        case mainIsotopologue: return typeColor(type.color());
        // The condition covers both tests, since || binds tighter than the conditional operator:
        // either a conflict or a mass that is not unique gives red.
        case mass: return row.hasConflict || !row.uniqueMass ? qColor(chemistry::systemRedColor()) : secondary();
        // Both branches need one type, hence the explicit variants; the empty one means the
        // palette's text colour.
        case abundance: return type.molecule.hasValidMultiplicities() ? QVariant(secondary()) : QVariant();
        case isMainIsotopologue:
            // An undecided state is red as well, not only a definite no.
            return row.isMainIsotopologue() == Main::yes ? QColor(Qt::darkGreen) : qColor(chemistry::systemRedColor());
        case clusterIon:
        case clusterLength: return typeColor(type.clusterColor());
        default: return {};
        }
    }
    // Other columns fall through to an empty variant, which is what keeps a check box from being
    // drawn in them.
    if (role == Qt::CheckStateRole && column == isDefault) return row.isDefault() ? Qt::Checked : Qt::Unchecked;
    if (role == Qt::TextAlignmentRole) {
        if (column == mass || column == abundance) return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        if (column == ionType || column == isMainIsotopologue || column == clusterLength)
            return QVariant::fromValue(Qt::AlignCenter);
    }
    return {};
}

bool LineTypeMaintenanceTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || index.column() != isDefault || role != Qt::CheckStateRole ||
        index.row() >= int(rows_.size()))
        return false;
    // The row shows the stored flag: the write goes through the row's owner, and the cell is
    // drawn again from whatever the line type holds afterwards. Written on the road of the table's
    // window, which waits while another connection writes.
    const auto row = rows_[std::size_t(index.row())];
    // Qt::Checked is 2, so callers must pass a check state: a plain true converts to 1 and would
    // count as off.
    const bool on = value.toInt() == Qt::Checked;
    QPointer<LineTypeMaintenanceTableModel> self(this);
    // The write may run later, after a refresh or after this model is gone. The persistent index
    // turns invalid on a reset and the guarded pointer turns null, and in either case only the
    // notification is dropped, not the write.
    const auto write = [self, row, on, index = QPersistentModelIndex(index)] {
        row->setIsDefault(on);
        if (self && index.isValid()) emit self->dataChanged(index, index, {Qt::CheckStateRole});
    };
    // The qualified call is needed because the item model's own parent(index) hides QObject's.
    // With no widget as parent, the write runs directly.
    if (auto* view = qobject_cast<QWidget*>(QObject::parent())) writeFrom(view, write);
    else write();
    // True means the change was accepted; a waiting write may not have happened yet.
    return true;
}

Qt::ItemFlags LineTypeMaintenanceTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags base = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // This flag lets the delegate toggle the box on a click. No cell is marked editable, so no
    // text editor opens.
    if (index.column() == isDefault) base |= Qt::ItemIsUserCheckable;
    return base;
}

QVariant LineTypeMaintenanceTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount_) return {};
    return QString::fromUtf8(titles[std::size_t(section)]);
}

} // namespace chemistryui
