/*
 * Shows the rows that the actions object publishes in a Qt table and sends selections, sort
 * requests and edits back to it. Each published list replaces the model's copy under a full reset,
 * after which the view puts the remembered selection back. Rows are passed around by UUID, because
 * a row number holds until the next reset and no longer. Two flags break feedback loops:
 * followingModel_ marks selection changes made by the view itself, and applyingLayout_ keeps a
 * layout being restored from being saved. The column layout is loaded and saved again at each show
 * event, and saved on moves, resizes and visibility changes.
 */
#include "Velorametrics/Views/LineTableView.hpp"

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
#include "Velorametrics/Views/LineTableColumns.hpp"

namespace velorametrics {

namespace {

QColor qColor(const platform::PlatformColor& color) {
    const auto unit = [](double value) { return std::clamp(value, 0.0, 1.0); };
    return QColor::fromRgbF(float(unit(color.red)), float(unit(color.green)), float(unit(color.blue)),
                            float(unit(color.alpha)));
}

// Goes by model column, not by position on screen, so a moved column keeps its alignment. Columns
// 1, 2, 7, 8 and 11 are left out; 8 is the marker, which data() centres. A change to the column
// table must be matched here.
bool isNumberColumn(int column) {
    return column == 0 || column == 3 || column == 4 || column == 5 || column == 6 || column == 9 || column == 10 ||
           column == 12 || column == 13;
}

/// The scroll request's delay: the table has drawn the new rows by then.
constexpr double scrollDelay = 0.1;

} // namespace

// ---- Model --------------------------------------------------------------------------------

LineTableModel::LineTableModel(std::shared_ptr<LineTableActions> actions, platform::Locale locale, QObject* parent)
    : QAbstractTableModel(parent), actions_(std::move(actions)), locale_(std::move(locale)) {
    // A reset makes attached views drop their selection and indexes; LineTableView restores the
    // selection on modelReset. rows_ must change between the begin and end calls, or a view could
    // use old indexes on new rows.
    subscription_ = actions_->filteredRows().sink([this](const std::vector<LineTableRowView>& rows) {
        beginResetModel();
        rows_ = rows;
        endResetModel();
    });
}

// The sink holds a raw pointer to the model, so it is cancelled before rows_ is destroyed.
LineTableModel::~LineTableModel() { subscription_.cancel(); }

// A valid parent would ask for the children of a cell; a flat table has none, hence 0 here and in
// columnCount.
int LineTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int LineTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : lineTableColumnCount; }

// Texts and colours are worked out on each request from the current rows. An empty QVariant, for a
// stale row, an unhandled role or a cell without a colour, leaves the delegate to its defaults.
QVariant LineTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const auto& row = rows_[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole: return QString::fromStdString(lineTableCellText(row, index.column(), locale_));
    case Qt::ForegroundRole:
        if (const auto color = lineTableCellColor(row, index.column())) return QBrush(qColor(*color));
        return {};
    case Qt::TextAlignmentRole:
        if (index.column() == lineTableMarkerColumn) return int(Qt::AlignCenter);
        return int((isNumberColumn(index.column()) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    default: return {};
    }
}

QVariant LineTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= lineTableColumnCount) return {};
    if (role == Qt::DisplayRole) {
        const auto title = lineTableViewColumns()[static_cast<std::size_t>(section)].title;
        // A string_view need not end in a zero byte, so the length is passed along.
        return QString::fromUtf8(title.data(), qsizetype(title.size()));
    }
    return {};
}

// Leaves rows_ alone: the key goes to the actions object, and the table changes when filteredRows
// publishes. The range check also stops section -1, Qt's value for no sort column, and the marker
// column has no key, so choosing it requests nothing.
void LineTableModel::sort(int column, Qt::SortOrder order) {
    if (column < 0 || column >= lineTableColumnCount) return;
    if (const auto key = lineTableViewColumns()[static_cast<std::size_t>(column)].sortKey)
        actions_->setSortOrder(*key, order == Qt::AscendingOrder);
}

// Linear search giving -1 both for no id and for an id not among the current rows, such as one
// filtered out; callers test for row >= 0.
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
    // Comes first because it creates the selection model connected to below and gives the header
    // the sections that are resized.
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
    // Section -1 shows no indicator. It is set before the signal is connected, so building the
    // view requests no sort.
    header->setSortIndicator(-1, Qt::AscendingOrder);
    // Takes the header's own lower limit out of the way; the sectionResized handler applies each
    // column's limits.
    header->setMinimumSectionSize(1);
    for (int column = 0; column < lineTableColumnCount; ++column)
        header->resizeSection(column, pixels(lineTableViewColumns()[static_cast<std::size_t>(column)].idealWidth));

    connect(header, &QHeaderView::sortIndicatorChanged, this,
            [this](int section, Qt::SortOrder order) { model_->sort(section, order); });
    connect(header, &QHeaderView::sectionMoved, this, [this, header](int, int, int) {
        // The first column stays first.
        if (header->visualIndex(0) != 0) {
            // moveSection emits sectionMoved again, re-entering this handler with the flag set, so
            // the nested call saves nothing and the outer one saves once. If column 5 is dropped
            // at position 0, column 0 stands at 1 and is moved back, leaving column 5 at 1.
            // Restoring the earlier flag value, not false, keeps a surrounding applyLayout silent.
            const bool applying = std::exchange(applyingLayout_, true);
            header->moveSection(header->visualIndex(0), 0);
            applyingLayout_ = applying;
        }
        saveLayout();
    });
    connect(header, &QHeaderView::sectionResized, this, [this, header](int column, int, int width) {
        const auto& described = lineTableViewColumns()[static_cast<std::size_t>(column)];
        const int bounded = std::clamp(width, pixels(described.minimumWidth), pixels(described.maximumWidth));
        // Hiding a section reports width 0, which must pass unclamped. Otherwise, with a minimum
        // of 40 pixels, a drag to 25 resizes to 40; that emits the signal again, and the nested
        // call does the saving.
        if (width != 0 && bounded != width) {
            header->resizeSection(column, bounded);
            return;
        }
        saveLayout();
    });
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(header, &QHeaderView::customContextMenuRequested, this, [this, header](const QPoint& position) {
        QMenu* menu = makeColumnsMenu();
        // popup() returns while the menu is still open, so the menu deletes itself on closing;
        // otherwise every request would leave one more child on the view.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(header->mapToGlobal(position));
    });

    // The user's selection goes to the view model; clearing it leaves the view model's.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        // followSelection is changing the selection, so this is not the user's choice and must not
        // be reported as one.
        if (followingModel_) return;
        const auto selected = selectionModel()->selectedRows();
        if (selected.isEmpty()) return;
        actions_->selectRow(rowIDAt(selected.front()));
    });
    // Connected after setModel, so Qt has already dropped the old selection. modelSelection_
    // outlives a list without its row, and the row is selected again once a later list contains
    // it.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] { followSelection(modelSelection_); });
    subscriptions_.push_back(actions_->selectedRowID().sink([this](const std::optional<platform::UUID>& id) {
        modelSelection_ = id;
        followSelection(id);
    }));
    subscriptions_.push_back(actions_->scrollToRow().sink([this](const platform::UUID& id) {
        // The view may be destroyed during the delay; the QPointer is then null and the request
        // lapses. The id is captured rather than a row number, since the rows may be replaced
        // meanwhile.
        QPointer<LineTableView> self(this);
        if (const auto queue = platform::installedMainQueue())
            queue->executeAfter(scrollDelay, [self, id] {
                if (self) self->scrollToRowID(id);
            });
        else scrollToRowID(id);
    }));

    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        const int row = model_->rowOf(rowIDAt(index));
        if (row >= 0 && sheets_.showEditLineDialog)
            sheets_.showEditLineDialog(model_->rows()[static_cast<std::size_t>(row)].line);
    });
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        QMenu* menu = makeContextMenu(position);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(viewport()->mapToGlobal(position));
    });
}

// The sinks use model_ and modelSelection_ through a raw pointer, so the subscriptions are dropped
// while both exist.
LineTableView::~LineTableView() { subscriptions_.clear(); }

// A point is 1/72 inch: at 96 dpi, 50 points give 66.67, rounded to 67 pixels.
int LineTableView::pixels(int points) const { return int(std::lround(points * logicalDpiX() / 72.0)); }

std::optional<platform::UUID> LineTableView::rowIDAt(const QModelIndex& index) const {
    if (!index.isValid() || index.row() >= model_->rowCount()) return std::nullopt;
    return model_->rows()[static_cast<std::size_t>(index.row())].id();
}

// Returns early if the table already shows the id, or shows nothing and none is given. An id
// without a row clears the table's selection, but the flag keeps that from reaching the actions
// object.
void LineTableView::followSelection(const std::optional<platform::UUID>& id) {
    const auto selected = selectionModel()->selectedRows();
    const auto shown = selected.isEmpty() ? std::nullopt : rowIDAt(selected.front());
    if (shown == id) return;
    followingModel_ = true;
    const int row = model_->rowOf(id);
    if (row >= 0)
        selectionModel()->select(model_->index(row, 0),
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    else selectionModel()->clearSelection();
    followingModel_ = false;
}

void LineTableView::scrollToRowID(const platform::UUID& id) {
    const int row = model_->rowOf(id);
    if (row >= 0) scrollTo(model_->index(row, 0), QAbstractItemView::PositionAtCenter);
}

// The position is in viewport coordinates, as indexAt expects. Below the last row there is no
// index, so the menu is made without a row id.
QMenu* LineTableView::makeContextMenu(const QPoint& position) {
    return makeLineTableContextMenu(actions_, rowIDAt(indexAt(position)), sheets_, this, lineTypeStored_);
}

QMenu* LineTableView::makeColumnsMenu() {
    auto* menu = new QMenu(this);
    for (int column = 1; column < lineTableColumnCount; ++column) {
        const auto title = lineTableViewColumns()[static_cast<std::size_t>(column)].title;
        // The marker column's title is a blank: the menu names it.
        auto* item = menu->addAction(column == lineTableMarkerColumn ? QStringLiteral("Ignored")
                                                                     : QString::fromUtf8(title.data(), qsizetype(title.size())));
        item->setCheckable(true);
        // Set before toggled is connected, so opening the menu neither changes nor saves the
        // layout.
        item->setChecked(!isColumnHidden(column));
        connect(item, &QAction::toggled, this, [this, column](bool visible) {
            setColumnHidden(column, !visible);
            saveLayout();
        });
    }
    return menu;
}

// Maps each column's identifier to its visibility, visual position and width in pixels. Column 0
// has no identifier to dereference, so the loop starts at 1.
platform::PlistValue LineTableView::layoutRecord() const {
    platform::PlistValue::Dictionary record;
    const QHeaderView* header = horizontalHeader();
    for (int column = 1; column < lineTableColumnCount; ++column) {
        const auto& described = lineTableViewColumns()[static_cast<std::size_t>(column)];
        platform::PlistValue::Dictionary entry;
        entry["visible"] = platform::PlistValue(!header->isSectionHidden(column));
        entry["order"] = platform::PlistValue(std::int64_t(header->visualIndex(column)));
        const int width = header->isSectionHidden(column) ? header->sectionSize(column) : columnWidth(column);
        // A hidden section measures 0, so its ideal width is recorded instead and the column never
        // comes back with no width.
        entry["width"] = platform::PlistValue(std::int64_t(width > 0 ? width : pixels(described.idealWidth)));
        record[std::string(*described.identifier)] = platform::PlistValue(std::move(entry));
    }
    return platform::PlistValue(std::move(record));
}

// Entries that are missing or of the wrong type leave that property of the column as it is, and
// unknown identifiers are not looked at. Saving is held off throughout, or a half-applied layout
// would overwrite the stored one.
void LineTableView::applyLayout(const platform::PlistValue& record) {
    if (!record.isDictionary()) return;
    const bool applying = std::exchange(applyingLayout_, true);
    QHeaderView* header = horizontalHeader();
    // Sorts by stored position and keeps duplicates: two columns both stored at 4 stay in column
    // order.
    std::multimap<std::int64_t, int> order;
    for (int column = 1; column < lineTableColumnCount; ++column) {
        const auto& described = lineTableViewColumns()[static_cast<std::size_t>(column)];
        const auto found = record.asDictionary().find(std::string(*described.identifier));
        if (found == record.asDictionary().end() || !found->second.isDictionary()) continue;
        const auto& entry = found->second.asDictionary();
        if (const auto v = entry.find("visible"); v != entry.end() && v->second.isBoolean())
            header->setSectionHidden(column, !v->second.asBoolean());
        // Clamped as a 64-bit number before narrowing, so a huge stored width ends at the maximum
        // instead of wrapping in int.
        if (const auto w = entry.find("width"); w != entry.end() && w->second.isInteger())
            header->resizeSection(column, int(std::clamp<std::int64_t>(w->second.asInteger(),
                                                                       pixels(described.minimumWidth),
                                                                       pixels(described.maximumWidth))));
        if (const auto o = entry.find("order"); o != entry.end() && o->second.isInteger())
            order.emplace(o->second.asInteger(), column);
    }
    int visual = 1;
    // Positions are dealt out anew from 1, leaving 0 to the first column: column 7 stored at 2 and
    // column 3 stored at 5 land at 1 and 2. Going in ascending order, each move shifts sections to
    // the right of those already placed.
    for (const auto& [position, column] : order) header->moveSection(header->visualIndex(column), visual++);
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
    // Must follow applyLayout, since the stored layout may hide this column; the save after it
    // then records the column as visible.
    setColumnHidden(2, false);
    saveLayout();
    QTableView::showEvent(event);
}

} // namespace velorametrics
