/*
 * Shows the cluster types of a catalog in a sortable table, with a line catalog picker above and a
 * button bar below, and turns clicks, shortcuts and clipboard data into calls on a shared view
 * model. The widgets follow the model: a user action calls it, its publishers report back, and the
 * subscriptions made in the constructor bring selection, buttons and picker in line again. The
 * selection travels both ways, so a flag marks the changes the view makes itself. Rows are matched
 * by identifier, since sorting moves them. Editors open as sheets built from requests the model
 * supplies.
 */
#include "ChemistryUI/ClusterCatalog/ClusterCatalogDefinitionView.hpp"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFormLayout>
#include <QStyle>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QPointer>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <nlohmann/json.hpp>

#include "ChemistryUI/ClusterCatalog/ClusterTypeCatalogTableModel.hpp"
#include "ChemistryUI/ClusterCatalog/ClusterTypeEditorDialogView.hpp"
#include "ChemistryUI/Kit/ListControlBar.hpp"
#include "ChemistryUI/Kit/Presentation.hpp"
#include "ChemistryUI/TypeSelection/TypeSelectionView.hpp"
#include "Platform/Foundation/UserDefaults.hpp"
#include "UIExtensions/IconButtonStyle.hpp"

namespace chemistryui {

namespace {

// Copy and paste both take the format name from here, so they cannot drift apart. No length is
// passed along, so the constant has to end in a null character.
QString mimeType() { return QString::fromUtf8(chemistry::ClusterType::transferType.data()); }

/// The cluster types of pasted data: one record, or a list of them; what does not decode is
/// left out.
std::vector<chemistry::ClusterType> decodeClusterTypes(const QByteArray& data) {
    std::vector<chemistry::ClusterType> types;
    // The exception is caught per record, so one bad record does not cost the others: of three
    // records with a broken second one, the first and third are kept, in that order.
    const auto decodeOne = [&types](const std::string& json) {
        try {
            types.push_back(chemistry::ClusterType::fromJSONData(json));
        } catch (const std::exception&) {
        }
    };
    // The last argument turns parse exceptions off. Text that is not JSON comes back as a
    // discarded value, which neither branch below decodes, so the caller gets an empty list.
    const auto parsed = nlohmann::json::parse(data.constBegin(), data.constEnd(), nullptr, false);
    // fromJSONData takes the text of a single record, so each element is written out as JSON
    // again. An array of two records makes two calls, a lone object makes one, and an empty array
    // makes none.
    if (parsed.is_array())
        for (const auto& element : parsed) decodeOne(element.dump());
    else if (!parsed.is_discarded())
        decodeOne(parsed.dump());
    return types;
}

} // namespace

// The order in here matters: the table model and the buttons have no value until the body creates
// them, and the subscription handlers use them through followSelection and refresh. Subscribe only
// after all of them exist.
ClusterCatalogDefinitionView::ClusterCatalogDefinitionView(std::shared_ptr<ClusterCatalogViewModel> model,
                                                           std::optional<uiextensions::TableLayoutStore> layout,
                                                           LineTypePicker picker, QWidget* parent)
    : QWidget(parent), model_(std::move(model)), picker_(std::move(picker)), lineCatalogPicker_(new QComboBox),
      table_(new QTableView) {
    auto* stack = new QVBoxLayout(this);
    stack->setSpacing(0);
    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    // Its own spacing: inside the stack it would take the stack's none, the label touching the picker.
    form->setHorizontalSpacing(style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, this));
    lineCatalogPicker_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    lineCatalogPicker_->setMinimumContentsLength(24);
    form->addRow(tr("Line Catalog"), lineCatalogPicker_);
    stack->addLayout(form);
    stack->addSpacing(8);

    tableModel_ = new ClusterTypeCatalogTableModel(model_, this);
    table_->setModel(tableModel_);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setSectionsMovable(true);
    // Set before sorting is enabled, because enabling it sorts at once by the column and order the
    // header shows at that moment. The table thus starts sorted by the column with index 2,
    // ascending.
    table_->horizontalHeader()->setSortIndicator(2, Qt::AscendingOrder);
    table_->setSortingEnabled(true);
    // At least 200 high; beyond that it grows with the window.
    table_->setMinimumHeight(200);
    uiextensions::keepTableLayout(
        *table_, ClusterTypeCatalogTableModel::columns(),
        layout ? *layout
               : uiextensions::TableLayoutStore::inDefaults(platform::UserDefaults::standard(),
                                                            "ClusterCatalogDefinitionView"));

    auto* bar = new ListControlBar;
    add_ = bar->addButton("list-add", "+", tr("Opens the Cluster Type Editor to create a new line type"));
    bar->addDivider();
    remove_ = bar->addButton("list-remove", "−", tr("Removes the selected cluster type from the catalog."));
    bar->addDivider();
    edit_ = bar->addButton("document-edit", "✎", tr("Opens the Editor to edit the selected cluster type"));
    bar->addSpacer();
    bar->addDivider();
    addFromDatabase_ = bar->addTextButton(tr("+ Database"), tr("Adds an existing cluster type to the catalog."));
    bar->addDivider();
    // The stretch factor of 1 gives the table and its bar the spare height of the window; the
    // picker form above keeps its own.
    stack->addWidget(listControlBar(table_, bar), 1);

    auto* copyAction = new QAction(tr("Copy"), table_);
    copyAction->setShortcut(QKeySequence::Copy);
    // The shortcut works only while the table or one of its children has the focus, so Copy
    // pressed in another widget of the window is left to that widget. The action must also be
    // added to the table, or the shortcut would not fire at all.
    copyAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    table_->addAction(copyAction);
    paste_ = new QAction(tr("Paste"), table_);
    paste_->setShortcut(QKeySequence::Paste);
    paste_->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    table_->addAction(paste_);
    connect(copyAction, &QAction::triggered, this, [this] { copy(); });
    connect(paste_, &QAction::triggered, this, [this] { paste(); });

    connect(add_, &QToolButton::clicked, this, [this] { presentAddType(); });
    connect(remove_, &QToolButton::clicked, this, [this] { removeSelected(); });
    connect(edit_, &QToolButton::clicked, this, [this] { presentEditor(model_->selectedRowID.value()); });
    connect(addFromDatabase_, &QToolButton::clicked, this, [this] { presentAddFromDatabase(); });
    // The index is that of the clicked row in the current sort order, so it is turned into an
    // identifier before anything else uses it.
    connect(table_, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { presentEditor(tableModel_->idAt(index.row())); });
    // Connected after setModel, which gives the table a new selection model; a connection made
    // earlier would hang on the old one.
    connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        // The view is just copying the model's selection into the table; writing it back would
        // treat that as a choice of the user.
        if (following_) return;
        const auto rows = table_->selectionModel()->selectedRows();
        // A cleared selection leaves the model's as it was.
        if (!rows.isEmpty()) model_->selectRow(tableModel_->idAt(rows.front().row()));
    });
    // Qt emits activated only for a choice made by the user, so refilling the picker in
    // fillLineCatalogs does not load a catalog again.
    connect(lineCatalogPicker_, &QComboBox::activated, this, [this](int index) {
        if (const auto id = platform::UUID::fromString(lineCatalogPicker_->itemData(index).toString().toStdString()))
            pickLineCatalog(*id);
    });

    // The handlers hold a QPointer, which turns null when the view is destroyed, and check it
    // before each use.
    QPointer<ClusterCatalogDefinitionView> self(this);
    const auto refreshing = [self](const auto&) {
        if (self) self->refresh();
    };
    // New rows can move the selected type or take it away, so its row is looked up again by
    // identifier before the buttons are updated.
    subscriptions_.push_back(model_->rows.sink([self](const ClusterTypeRows&) {
        if (!self) return;
        self->followSelection();
        self->refresh();
    }));
    subscriptions_.push_back(model_->selectedRowID.sink([self](const std::optional<platform::UUID>&) {
        if (!self) return;
        self->followSelection();
        self->refresh();
    }));
    subscriptions_.push_back(model_->catalogDidChange.sink(refreshing));
    subscriptions_.push_back(model_->lineCatalogID.sink([self](const platform::UUID&) {
        if (self) self->fillLineCatalogs();
    }));
    // The line catalogs as stored: one made, renamed or deleted in another window shows so.
    subscriptions_.push_back(model_->objectWillChange.sink([self](const auto&) {
        if (self) self->fillLineCatalogs();
    }));
    subscriptions_.push_back(model_->scrollToSubject.sink([self](const platform::UUID& id) {
        // The row is looked up when the half second is over, not when the request arrives: the
        // table may have been sorted or refilled meanwhile. A type no longer listed gives a
        // negative row and no scrolling. The timer is dropped if the view goes first.
        QTimer::singleShot(500, self, [self, id] {
            if (!self) return;
            const int row = self->tableModel_->rowOf(id);
            if (row >= 0) self->table_->scrollTo(self->tableModel_->index(row, 0), QAbstractItemView::PositionAtCenter);
        });
    }));
    refresh();
}

ClusterCatalogDefinitionView::~ClusterCatalogDefinitionView() = default;

// Runs on every show, also when a minimized window is restored, so each of these reloads an
// unchanged catalog. Selection and buttons are brought in line afterwards in either case, as the
// model may have changed while the tab was hidden.
void ClusterCatalogDefinitionView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Coming back to the tab must not drop unsaved edits of the rows and flags.
    if (!model_->catalogDidChange.value()) model_->loadClusterCatalog();
    followSelection();
    refresh();
}

// Rebuilds the whole list and finds the catalog in effect by its identifier, kept as text in the
// item data, so two catalogs of the same name stay distinct. If it is not in the list, findData
// returns -1 and the picker shows no choice.
void ClusterCatalogDefinitionView::fillLineCatalogs() {
    lineCatalogPicker_->clear();
    const auto current = model_->lineCatalogID.value();
    for (const auto& [name, id] : model_->lineCatalogMapping())
        lineCatalogPicker_->addItem(QString::fromStdString(name), QString::fromStdString(id.uuidString()));
    lineCatalogPicker_->setCurrentIndex(lineCatalogPicker_->findData(QString::fromStdString(current.uuidString())));
}

void ClusterCatalogDefinitionView::pickLineCatalog(const platform::UUID& id) {
    model_->loadLineCatalog(id);
    // A catalog that cannot be loaded leaves the picker on the one in effect.
    fillLineCatalogs();
}

// Copies the model's selection into the table. selectRow and clearSelection report
// selectionChanged before they return, so following_ has to be set around both calls; a way out
// added in between must reset it, or later clicks in the table would be ignored.
void ClusterCatalogDefinitionView::followSelection() {
    following_ = true;
    const int row = tableModel_->rowOf(model_->selectedRowID.value());
    if (row >= 0)
        table_->selectRow(row);
    else
        table_->clearSelection();
    following_ = false;
}

// Enables the commands from two facts, read-only and selected. In a writable catalog with nothing
// selected, adding, "+ Database" and pasting are on while removing and editing are off; in a
// read-only one all five are off. Copy is left alone, as it changes nothing in the catalog.
void ClusterCatalogDefinitionView::refresh() {
    const bool readOnly = model_->isReadOnly();
    const bool selected = model_->selectedRowID.value().has_value();
    add_->setEnabled(!readOnly);
    remove_->setEnabled(selected && !readOnly);
    edit_->setEnabled(selected && !readOnly);
    addFromDatabase_->setEnabled(!readOnly);
    paste_->setEnabled(!readOnly);
}

// The common way into the editor for a new, an existing and a pasted type. The factory owns copies
// of the request and the picker instead of reaching back into this view, and gives the dialog the
// window it receives as parent.
void ClusterCatalogDefinitionView::presentEditorRequest(const std::string& name, ClusterTypeEditorRequest request) {
    auto picker = picker_;
    presentSheet(*this, name, [request = std::move(request), picker](QWidget* window) -> QDialog* {
        return new ClusterTypeEditorDialogView(request, picker, window);
    });
}

void ClusterCatalogDefinitionView::presentAddType() { presentEditorRequest("addClusterType", model_->addDialog()); }

void ClusterCatalogDefinitionView::removeSelected() { model_->removeRow(model_->selectedRowID.value()); }

void ClusterCatalogDefinitionView::presentEditor(const std::optional<platform::UUID>& id) {
    // A read-only catalog's types are the Default's own: a double-click edits none of them.
    if (model_->isReadOnly()) return;
    // The row may be gone by the time the command runs; then no sheet opens.
    const auto row = model_->row(id);
    if (!row) return;
    presentEditorRequest("editClusterType", model_->editDialog(row->clusterType));
}

void ClusterCatalogDefinitionView::presentAddFromDatabase() {
    auto request = model_->addClusterTypeSelection();
    presentSheet(*this, "addFromDatabase", [request](QWidget* window) -> QDialog* {
        return TypeSelectionView::make(request.model, request.onDismiss, window);
    });
}

// Needs no check for read-only, so types can be copied out of such a catalog. The clipboard takes
// ownership of the mime data, which must not be deleted here.
void ClusterCatalogDefinitionView::copy() {
    auto* data = new QMimeData;
    const auto json = model_->selectedClusterType.value().jsonData();
    data->setData(mimeType(), QByteArray::fromStdString(json));
    QApplication::clipboard()->setMimeData(data);
}

void ClusterCatalogDefinitionView::paste() {
    // Checked again although refresh disables the action, because this method is public and can be
    // called without it.
    if (model_->isReadOnly()) return;
    const auto* data = QApplication::clipboard()->mimeData();
    if (!data || !data->hasFormat(mimeType())) return;
    const auto types = decodeClusterTypes(data->data(mimeType()));
    // Data in the right format may still hold no record that decodes, and front() needs at least
    // one. With several records the first that decodes is used: if the first of three is broken,
    // the second one opens.
    if (types.empty()) return;
    presentEditorRequest("editCopiedClusterType", model_->editCopyDialog(types.front()));
}

} // namespace chemistryui
