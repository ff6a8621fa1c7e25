/*
 * Shows the maintenance rows and keeps the table and the view model in step in both directions.
 * Header clicks and user selections are sent to the view model's subjects, and its selection and
 * scroll requests come back through subscriptions; followingModel_ marks selection changes made by
 * the table's own code so that they are not sent back. After the view model's rows change,
 * refresh() must run to reload the table model and restore the selection. Double clicks and the
 * row menu lead to the line type editor through a replaceable opener, and menu commands are
 * wrapped so that they can wait for a busy database.
 */
#include "ChemistryUI/Maintenance/LineTypeMaintenanceTableView.hpp"

#include <QAction>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QPointer>

#include "ChemistryUI/Kit/Presentation.hpp"
#include "ChemistryUI/Kit/WaitingWrite.hpp"
#include "ChemistryUI/LineTypeEditor/LineTypeEditorDialog.hpp"
#include "ChemistryUI/Maintenance/LineTypeMaintenanceTableModel.hpp"
#include "Platform/Concurrency/Executor.hpp"
#include "Platform/Foundation/UserDefaults.hpp"

namespace chemistryui {

namespace {

/// The line type editor as a sheet over the table's window.
void presentEditor(QWidget& over, MaintenanceEditorRequest request) {
    // The request is shared so that copies of the factory below stay cheap. Its fields are copied
    // out, not moved, so the request stays intact if the factory is called again.
    auto shared = std::make_shared<MaintenanceEditorRequest>(std::move(request));
    presentSheet(over, "editLineType", [shared](QWidget* window) -> QDialog* {
        LineTypeEditorDialog::Arguments arguments;
        arguments.lineType = shared->lineType;
        arguments.clusterTypes = shared->clusterTypes;
        arguments.mainIsotopologues = shared->mainIsotopologues;
        arguments.alwaysAllowSave = shared->alwaysAllowSave;
        arguments.saveAction = shared->save;
        return new LineTypeEditorDialog(std::move(arguments), window);
    });
}

// One opener for the whole program, set to presentEditor at first use; replacing it affects every
// table.
MaintenanceEditorOpener& editorOpener() {
    static MaintenanceEditorOpener opener = presentEditor;
    return opener;
}

constexpr double scrollDelay = 0.1;

} // namespace

void LineTypeMaintenanceTableView::setLineTypeEditorOpener(MaintenanceEditorOpener opener) {
    // An empty opener restores the default sheet.
    editorOpener() = opener ? std::move(opener) : MaintenanceEditorOpener(presentEditor);
}

LineTypeMaintenanceTableView::LineTypeMaintenanceTableView(std::shared_ptr<LineTypeMaintenanceViewModel> model,
                                                           std::optional<uiextensions::TableLayoutStore> layout,
                                                           QWidget* parent)
    : QTableView(parent), model_(std::move(model)) {
    setObjectName("maintenanceTable");
    // The table as parent owns the model, and it is also the widget from which setData() starts
    // its writes.
    tableModel_ = new LineTypeMaintenanceTableModel(model_, this);
    // Must come before the selection connection below, because setModel() installs a new selection
    // model.
    setModel(tableModel_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Rules out in-cell editors, as a double click opens the dialog. The check box still reacts,
    // since its click goes to the delegate whatever the triggers are.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    auto* header = horizontalHeader();
    header->setSectionsMovable(true);
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    // Only draws the arrow; the view model's sort order is not touched here.
    header->setSortIndicator(LineTypeMaintenanceTableModel::mass, Qt::AscendingOrder);
    // The header has sections only once the model is set, so the layout is applied after it.
    uiextensions::keepTableLayout(
        *this, LineTypeMaintenanceTableModel::columns(),
        layout ? *layout
               : uiextensions::TableLayoutStore::inDefaults(platform::UserDefaults::standard(),
                                                            "LineTypeMaintenanceTableViewConfig"));

    // The table never sorts itself: a header click sets the view model's sort order.
    connect(header, &QHeaderView::sectionClicked, this, [this](int column) {
        const auto key = LineTypeMaintenanceTableModel::sortKey(column);
        if (!key) return;
        const auto current = model_->sortOrder.value();
        // A new column starts ascending and a repeated click flips it: with mass ascending in
        // front, a click on Mass gives descending, the next one ascending, and a click on Line
        // gives line ascending.
        const bool ascending = current.empty() || current.front().key != *key || !current.front().ascending;
        horizontalHeader()->setSortIndicator(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
        model_->sortOrder.send({LineTypeRowComparator{*key, ascending}});
    });
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(header, &QHeaderView::customContextMenuRequested, this, [this, header](const QPoint& position) {
        QMenu* menu = makeColumnsMenu(this);
        // popup() returns at once, so the menu has to delete itself; otherwise each one would stay
        // until the table is destroyed.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(header->mapToGlobal(position));
    });

    // The user's selection goes to the view model; the view model's comes back here.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (followingModel_) return;
        LineTypeMaintenanceViewModel::Selection selection;
        // selectedRows() reports a row only if all its columns are selected. The result holds
        // shown rows only, so a selection made by the user drops any hidden rows the view model
        // still had selected.
        for (const auto& index : selectionModel()->selectedRows())
            selection.append(tableModel_->shownRows()[std::size_t(index.row())]->id());
        // Sending only real differences spares the subscribers a repeat of the same selection.
        if (!(selection == model_->selectedRowIDs.value())) model_->selectedRowIDs.send(selection);
    });
    // The view model is shared and can outlive the table, so the callbacks hold a guarded pointer
    // instead of this.
    QPointer<LineTypeMaintenanceTableView> self(this);
    subscriptions_.push_back(model_->selectedRowIDs.sink([self](const auto&) {
        if (self) self->followSelection();
    }));
    subscriptions_.push_back(model_->scrollToRowSubject.sink([self](const platform::UUID& id) {
        // The row is looked up when the delay has passed, so a refresh in the meantime is taken
        // into account.
        platform::mainQueue()->executeAfter(scrollDelay, [self, id] {
            if (self) self->scrollToRowID(id);
        });
    }));

    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) { openEditor(index.row()); });
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        const QModelIndex index = indexAt(position);
        // Empty space below the rows gives an invalid index and therefore no menu.
        if (!index.isValid() || !LineTypeMaintenanceTableModel::hasRowMenu(index.column())) return;
        QMenu* menu = makeMenu(rowMenu(index.row()), this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        // The position is in viewport coordinates, not those of the whole table with its header.
        menu->popup(viewport()->mapToGlobal(position));
    });
}

LineTypeMaintenanceTableView::~LineTypeMaintenanceTableView() = default;

void LineTypeMaintenanceTableView::refresh() {
    followingModel_ = true; // the reset clears the table's selection: not the view model's
    tableModel_->refresh();
    followingModel_ = false;
    std::vector<platform::UUID> shown;
    for (const auto& row : tableModel_->shownRows()) shown.push_back(row->id());
    // Stored in display order, and before the selection is restored.
    model_->visibleRowIDs = std::move(shown);
    // A reload or a filter keeps the view model's selection, hidden rows included.
    followSelection();
}

// Selected ids without a shown row are skipped here but stay in the view model, so they are
// selected again when a filter lets them back. The flag is a plain bool, not a counter, so a call
// made while refresh() still had it set would clear it too early.
void LineTypeMaintenanceTableView::followSelection() {
    followingModel_ = true;
    QItemSelection selection;
    for (const auto& id : model_->selectedRowIDs.value())
        if (const auto row = tableModel_->rowOf(id))
            selection.select(tableModel_->index(*row, 0), tableModel_->index(*row, tableModel_->columnCount() - 1));
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    followingModel_ = false;
}

void LineTypeMaintenanceTableView::scrollToRowID(const platform::UUID& id) {
    // A row that is filtered out or gone leaves the scroll position as it is.
    if (const auto row = tableModel_->rowOf(id)) scrollTo(tableModel_->index(*row, 0), QAbstractItemView::PositionAtTop);
}

// The callbacks own a share of the view model but only watch the table: without the table no
// editor opens, while an editor already open can still save a merge.
MaintenanceEditors LineTypeMaintenanceTableView::editors() {
    QPointer<LineTypeMaintenanceTableView> self(this);
    const auto model = model_;
    MaintenanceEditors result;
    result.editType = [self, model](const chemistry::LineType& type) {
        if (!self || !editorOpener()) return;
        editorOpener()(*self, {type, model->clusterTypes, model->mainIsotopologueCandidates(type), false,
                               model->editorCompletion(type.uuid)});
    };
    result.editMergedType = [self, model](const chemistry::LineType& merged) {
        if (!self || !editorOpener()) return;
        // A merged type gets no main isotopologue candidates, and the true lets it be saved at any
        // time; a single type gets candidates and false.
        editorOpener()(*self, {merged, model->clusterTypes, {}, true, [model](const chemistry::LineType& saved) {
                                   // A refused merge keeps the editor open with what was typed.
                                   return model->saveMerge(saved);
                               }});
    };
    return result;
}

// A double click comes straight here, without the waiting wrapper that the menu's edit entry gets.
void LineTypeMaintenanceTableView::openEditor(int row) {
    if (row < 0 || row >= int(tableModel_->shownRows().size())) return;
    // The row's type among all rows; one that has gone opens nothing.
    const auto found = findRow(model_->rows.value(), tableModel_->shownRows()[std::size_t(row)]->id());
    if (found) editors().editType(found->lineType());
}

namespace {

/// Every entry's command on the road of the window's writes: one that finds the database busy
/// with another connection's write waits its turn, the window disabled, and runs again.
void onTheRoad(std::vector<MaintenanceMenuEntry>& entries, QWidget* from) {
    QPointer<QWidget> view(from);
    for (auto& entry : entries) {
        // Submenus carry their commands in items and have no action themselves, so the recursion
        // comes before the test that skips them.
        onTheRoad(entry.items, from);
        if (!entry.action) continue;
        // The capture takes the old action before the assignment replaces it. As a command may run
        // again after waiting, it must bear being started more than once.
        entry.action = [view, action = std::move(entry.action)] {
            if (view) writeFrom(view, action);
        };
    }
}

} // namespace

// A missing or out-of-range row gives the menu without a clicked row: the edit entry is still
// there but does nothing, and the main isotopologue entries are left out.
std::vector<MaintenanceMenuEntry> LineTypeMaintenanceTableView::rowMenu(std::optional<int> row) {
    LineTypeRowPointer clicked;
    if (row && *row >= 0 && *row < int(tableModel_->shownRows().size())) clicked = tableModel_->shownRows()[std::size_t(*row)];
    auto entries = maintenanceMenu(*model_, clicked, editors());
    // The entries refer to the view model by reference. The wrapper tests the table first, and the
    // table holds a share of the view model.
    onTheRoad(entries, this);
    return entries;
}

QMenu* LineTypeMaintenanceTableView::makeMenu(const std::vector<MaintenanceMenuEntry>& entries, QWidget* parent) const {
    auto* menu = new QMenu(parent);
    for (const auto& entry : entries) {
        switch (entry.kind) {
        case MaintenanceMenuEntry::Kind::divider: menu->addSeparator(); break;
        case MaintenanceMenuEntry::Kind::submenu: {
            // The submenu is a child of this menu and is deleted with it.
            QMenu* sub = makeMenu(entry.items, menu);
            sub->setTitle(QString::fromStdString(entry.label));
            menu->addMenu(sub);
            break;
        }
        case MaintenanceMenuEntry::Kind::button: {
            auto* action = menu->addAction(QString::fromStdString(entry.label));
            // The connection keeps its own copy of the action, so the entries may be a temporary;
            // the menu as context ends the connection when it is deleted.
            connect(action, &QAction::triggered, menu, entry.action);
            break;
        }
        }
    }
    return menu;
}

QMenu* LineTypeMaintenanceTableView::makeColumnsMenu(QWidget* parent) {
    auto* menu = new QMenu(parent);
    for (const auto& column : LineTypeMaintenanceTableModel::columns()) {
        const QString title = tableModel_->headerData(column.column, Qt::Horizontal, Qt::DisplayRole).toString().trimmed();
        // Columns with a blank title, such as isDefault with " ", are listed by identifier, as a
        // menu line without text could not be told apart.
        auto* action = menu->addAction(title.isEmpty() ? QString::fromStdString(column.identifier) : title);
        action->setCheckable(true);
        // Set before the connection is made, so that the initial state does not fire toggled and
        // change the column.
        action->setChecked(!isColumnHidden(column.column));
        connect(action, &QAction::toggled, this, [this, column = column.column](bool shown) { setColumnHidden(column, !shown); });
    }
    return menu;
}

} // namespace chemistryui
