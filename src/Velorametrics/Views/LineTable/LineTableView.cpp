/*
 * Shows the view model's filtered rows in a Qt table and passes sorting, selection, double clicks
 * and menu commands back to it. The table model holds its own copy of the rows and replaces it
 * whole in a model reset; the reset drops Qt's selection, and the view then restores it from the
 * last identifier the view model published. Two flags stop feedback: followingModel_ while the
 * code itself changes the selection, applyingLayout_ while it moves or resizes columns. A column's
 * number is also its LineTableColumnID value and its index in the shared column descriptions.
 */
#include "Velorametrics/Views/LineTable/LineTableView.hpp"

#include <algorithm>
#include <cmath>
#include <map>

#include <QBrush>
#include <QColor>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QPointer>

#include "Platform/Concurrency/Executor.hpp"
#include "Support/Color.hpp"
#include "UIExtensions/TableColumnLayout.hpp"
#include "Velorametrics/Core/LineTable/LineTableColumns.hpp"

namespace velorametrics {

namespace {

using ID = LineTableColumnID;

constexpr int tableColumns = static_cast<int>(lineTableColumnCount);
constexpr int markerColumn = static_cast<int>(ID::isLineIgnored);

// `column` must lie between 0 and tableColumns - 1. Nothing is checked here, and the cast would
// turn -1 into a huge index.
const LineTableColumn& describedColumn(int column) { return lineTableColumns()[static_cast<std::size_t>(column)]; }

// A string_view need not end in a null character, so the length is passed along.
QString qText(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

/// The text colour the palette gives: the label colour and the text colour of rows without line
/// type follow the desktop's light or dark palette.
bool isPaletteText(const platform::PlatformColor& color) {
    static const platform::PlatformColor label = support::Color(support::Color::Kind::macOsLabelColor, 1.0).nsColor();
    return color == label || color == textColor();
}

QColor qColor(const platform::PlatformColor& color) {
    // Components are limited to the range of a plain RGB colour, so 1.2 becomes 1.0 and -0.1
    // becomes 0.0.
    const auto unit = [](double value) { return std::clamp(value, 0.0, 1.0); };
    return QColor::fromRgbF(float(unit(color.red)), float(unit(color.green)), float(unit(color.blue)),
                            float(unit(color.alpha)));
}

bool isNumberColumn(int column) {
    switch (static_cast<ID>(column)) {
    case ID::nominalMass:
    case ID::mass:
    case ID::abundance:
    case ID::relativeArea:
    case ID::height:
    case ID::massResolution:
    case ID::deltaMass:
    case ID::sensitivity:
    case ID::time: return true;
    default: return false;
    }
}

/// The marker column draws its symbol as a ballot box.
QString markerText(const LineTableRow& row) {
    return ignoredMarkerSymbol(row) == "x.square" ? QStringLiteral("☒") : QStringLiteral("☑");
}

/// The scroll request's delay: the table has drawn the new rows by then.
constexpr double scrollDelay = 0.1;

} // namespace

// ---- Model --------------------------------------------------------------------------------

LineTableModel::LineTableModel(std::shared_ptr<LineTableActions> actions, platform::Locale locale, QObject* parent)
    : QAbstractTableModel(parent), actions_(std::move(actions)), locale_(std::move(locale)) {
    // The begin and end calls must enclose the assignment: they make attached views drop the
    // indexes and selection that refer to the old rows.
    subscription_ = actions_->filteredRows().sink([this](const std::vector<LineTableRow>& rows) {
        beginResetModel();
        rows_ = rows;
        endResetModel();
    });
}

// The callback writes to this object, so it is cancelled before the members go away.
LineTableModel::~LineTableModel() { subscription_.cancel(); }

int LineTableModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int LineTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : tableColumns; }

QVariant LineTableModel::data(const QModelIndex& index, int role) const {
    // An index kept from before a reset may lie past the end of a shorter row list; it gets an
    // empty value instead of a read outside the vector.
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const auto& row = rows_[static_cast<std::size_t>(index.row())];
    const auto column = static_cast<ID>(index.column());
    switch (role) {
    case Qt::DisplayRole:
        if (index.column() == markerColumn) return markerText(row);
        return QString::fromStdString(cellText(row, column, locale_));
    case Qt::ForegroundRole: {
        const auto color = cellColor(row, column);
        // An empty variant lets Qt draw with the palette's text colour, so these cells follow a
        // switch between light and dark.
        if (isPaletteText(color)) return {};
        return QBrush(qColor(color));
    }
    case Qt::TextAlignmentRole:
        if (index.column() == markerColumn) return int(Qt::AlignCenter);
        return int((isNumberColumn(index.column()) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    default: return {};
    }
}

QVariant LineTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= tableColumns) return {};
    if (role == Qt::DisplayRole) return qText(describedColumn(section).title);
    return {};
}

// Only hands on the request; the new order shows once the view model publishes its rows again. The
// range check also turns away section -1, which the header reports when no column carries the sort
// arrow. A column without a sort key leaves the order as it was.
void LineTableModel::sort(int column, Qt::SortOrder order) {
    if (column < 0 || column >= tableColumns) return;
    if (const auto key = describedColumn(column).sortKey)
        actions_->setSortOrder(*key, order == Qt::AscendingOrder);
}

// Searches from the front, so the first row wins if an identifier occurs twice.
int LineTableModel::rowOf(const std::optional<platform::UUID>& id) const {
    if (!id) return -1;
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].id() == *id) return static_cast<int>(i);
    return -1;
}

// ---- View ---------------------------------------------------------------------------------

LineTableView::LineTableView(std::shared_ptr<LineTableActions> actions, LineTableMenuSheets sheets,
                             LineTableLayoutStore store, QWidget* parent, LineTypeStoredCheck lineTypeStored,
                             platform::Locale locale)
    : QTableView(parent), actions_(std::move(actions)), sheets_(std::move(sheets)), store_(std::move(store)),
      lineTypeStored_(std::move(lineTypeStored)), model_(new LineTableModel(actions_, std::move(locale), this)) {
    // This call creates the header sections and the selection model, so everything below that
    // touches either has to follow it. Qt's own handlers for a model reset are connected here too
    // and therefore run before the modelReset handler added further down.
    setModel(model_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setShowGrid(true);
    setAlternatingRowColors(true);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);

    QHeaderView* header = horizontalHeader();
    header->setSectionsMovable(true);
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    // No column carries the sort arrow at first. As the signal is connected only later, this asks
    // for no sort.
    header->setSortIndicator(-1, Qt::AscendingOrder);
    // The style's own minimum could be wider than a narrow column. The bounds of each column are
    // applied in the sectionResized handler instead.
    header->setMinimumSectionSize(1);
    // Done before sectionResized is connected, so the default widths are not saved over a stored
    // layout.
    for (int column = 0; column < tableColumns; ++column) header->resizeSection(column, pixels(describedColumn(column).idealWidth));

    connect(header, &QHeaderView::sortIndicatorChanged, this,
            [this](int section, Qt::SortOrder order) { model_->sort(section, order); });
    connect(header, &QHeaderView::sectionMoved, this, [this, header](int, int, int) {
        // The first column stays first.
        if (header->visualIndex(0) != 0) {
            // Moving the section back raises sectionMoved again; with the flag set, that inner
            // call saves nothing and the layout is saved once, below. If column 3 is dropped at
            // the front, column 0 sits at position 1 and returns to 0, which puts column 3 at
            // position 1. The flag's earlier value is restored, so a move made while a layout is
            // being applied stays unsaved.
            const bool applying = std::exchange(applyingLayout_, true);
            header->moveSection(header->visualIndex(0), 0);
            applyingLayout_ = applying;
        }
        saveLayout();
    });
    connect(header, &QHeaderView::sectionResized, this, [this, header](int column, int, int width) {
        const auto& described = describedColumn(column);
        const int bounded = std::clamp(width, pixels(described.minimumWidth), pixels(described.maximumWidth));
        // Width 0 is how Qt reports a hidden section, so it is not forced up to the minimum. For
        // any other width out of bounds, resizeSection raises this signal again with the bounded
        // width, and that second call does the saving.
        if (width != 0 && bounded != width) {
            header->resizeSection(column, bounded);
            return;
        }
        saveLayout();
    });
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(header, &QHeaderView::customContextMenuRequested, this, [this, header](const QPoint& position) {
        QMenu* menu = makeColumnsMenu();
        // popup returns at once, so the menu must outlive this handler. Without the attribute each
        // opened menu would stay a child of the table until the table is destroyed.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(header->mapToGlobal(position));
    });

    // The user's selection goes to the view model; clearing it leaves the view model's.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        // A selection set by followSelection came from the view model and is not reported back
        // from here.
        if (followingModel_) return;
        const auto selected = selectionModel()->selectedRows();
        if (selected.isEmpty()) return;
        actions_->selectRow(rowIDAt(selected.front()));
    });
    // If the row of the last published identifier is still among the new rows, it is selected
    // again, wherever it now stands.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] { followSelection(modelSelection_); });
    subscriptions_.push_back(actions_->selectedRowID().sink([this](const std::optional<platform::UUID>& id) {
        // Stored before use, because the identifier may arrive ahead of its row: followSelection
        // then finds nothing, and the next model reset tries again with this value.
        modelSelection_ = id;
        followSelection(id);
    }));
    subscriptions_.push_back(actions_->scrollToRow().sink([this](const platform::UUID& id) {
        // The table may be destroyed during the delay; the guarded pointer is then null and the
        // request is dropped. The row is looked up only when the delay is over, so rows replaced
        // meanwhile do no harm. Without a main queue the scroll happens at once.
        QPointer<LineTableView> self(this);
        if (const auto queue = platform::installedMainQueue())
            queue->executeAfter(scrollDelay, [self, id] {
                if (self) self->scrollToRowID(id);
            });
        else scrollToRowID(id);
    }));

    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        const int row = model_->rowOf(rowIDAt(index));
        if (row >= 0) showLineEditor(model_->rows()[static_cast<std::size_t>(row)]);
    });
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        QMenu* menu = makeContextMenu(position);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(viewport()->mapToGlobal(position));
    });
}

LineTableView::~LineTableView() { subscriptions_.clear(); }

// A point is 1/72 inch: at 96 dots per inch, 30 points give 30 * 96 / 72 = 40 pixels.
int LineTableView::pixels(double points) const { return int(std::lround(points * logicalDpiX() / 72.0)); }

// Gives none for an invalid index, which is what indexAt returns for empty table space.
std::optional<platform::UUID> LineTableView::rowIDAt(const QModelIndex& index) const {
    if (!index.isValid() || index.row() >= model_->rowCount()) return std::nullopt;
    return model_->rows()[static_cast<std::size_t>(index.row())].id();
}

void LineTableView::followSelection(const std::optional<platform::UUID>& id) {
    const auto selected = selectionModel()->selectedRows();
    const auto shown = selected.isEmpty() ? std::nullopt : rowIDAt(selected.front());
    // Ends the loop between table and view model: if selectRow below makes the view model publish
    // the same identifier again, the row is already highlighted and nothing more happens.
    if (shown == id) return;
    // Both select and clearSelection raise selectionChanged synchronously, so the flag has to
    // enclose them.
    followingModel_ = true;
    const int row = model_->rowOf(id);
    if (row >= 0)
        selectionModel()->select(model_->index(row, 0),
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    else selectionModel()->clearSelection();
    followingModel_ = false;
    // The highlighted row is the table's selection, as a click makes it: the commands that act on
    // the selected line (remove, edit) act on the row shown, also where the view model chose it,
    // as a load chooses the first row.
    if (row >= 0) actions_->selectRow(id);
}

void LineTableView::scrollToRowID(const platform::UUID& id) {
    // A row that the filter has removed since the request gives -1, and the table stays where it
    // is.
    const int row = model_->rowOf(id);
    if (row >= 0) scrollTo(model_->index(row, 0), QAbstractItemView::PositionAtCenter);
}

void LineTableView::showLineEditor(const LineTableRow& row) {
    if (sheets_.showEditLineDialog) sheets_.showEditLineDialog(row);
}

QMenu* LineTableView::makeContextMenu(const QPoint& position) {
    return makeLineTableContextMenu(actions_, rowIDAt(indexAt(position)), sheets_, this, lineTypeStored_);
}

QMenu* LineTableView::makeColumnsMenu() {
    auto* menu = new QMenu(this);
    // Starts at 1 because the first column cannot be hidden.
    for (int column = 1; column < tableColumns; ++column) {
        // The marker column's title is a blank: the menu names it.
        auto* item = menu->addAction(column == markerColumn ? QStringLiteral("Ignored") : qText(describedColumn(column).title));
        item->setCheckable(true);
        item->setChecked(!isColumnHidden(column));
        // Connected after setChecked, so building the menu neither hides a column nor saves the
        // layout.
        connect(item, &QAction::toggled, this, [this, column](bool visible) {
            setColumnHidden(column, !visible);
            saveLayout();
        });
    }
    return menu;
}

namespace {

/// Every column but the first is kept, by its customization identifier.
const std::vector<uiextensions::TableColumnDescription>& storedColumns() {
    // Built on first use and kept, so the returned reference stays valid for later calls.
    static const auto columns = [] {
        std::vector<uiextensions::TableColumnDescription> stored;
        for (int column = 1; column < tableColumns; ++column) {
            const auto& described = describedColumn(column);
            stored.push_back({column, std::string(described.customizationID), described.minimumWidth,
                              described.idealWidth, described.maximumWidth});
        }
        return stored;
    }();
    return columns;
}

} // namespace

platform::PlistValue LineTableView::layoutRecord() const { return uiextensions::tableLayoutRecord(*this, storedColumns()); }

void LineTableView::applyLayout(const platform::PlistValue& record) {
    // Applying a layout can move and resize many columns, and each change raises a header signal.
    // Without the flag, half-applied layouts would be saved over the stored one.
    const bool applying = std::exchange(applyingLayout_, true);
    uiextensions::applyTableLayout(*this, storedColumns(), record);
    applyingLayout_ = applying;
}

void LineTableView::saveLayout() {
    if (applyingLayout_ || !store_.save) return;
    store_.save(layoutRecord());
}

void LineTableView::showEvent(QShowEvent* event) {
    // Each time the table is shown the Cluster column comes back; other hidden columns stay.
    if (store_.load)
        if (const auto stored = store_.load()) applyLayout(*stored);
    // Comes after the stored layout is applied, which might hide the column again. The save below
    // then records it as visible, so hiding Cluster lasts only until the table is next shown.
    // Saving before loading would replace the stored layout with the current one.
    setColumnHidden(static_cast<int>(ID::cluster), false);
    saveLayout();
    QTableView::showEvent(event);
}

} // namespace velorametrics
