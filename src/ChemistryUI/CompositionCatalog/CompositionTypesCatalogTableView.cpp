/*
 * Shows the catalog's rows in a list with its two flags and the buttons that edit it. User actions
 * go to the view model, and the model's published values come back through subscriptions that
 * refill the list, restore the selection or update what is enabled. Because the list signals its
 * own programmatic changes as well, `filling_` and `moving_` mark the phases in which signals or
 * refills are to be ignored. Copy and paste carry a type as JSON on the clipboard, and a pasted
 * type opens in the editor first.
 */
#include "ChemistryUI/CompositionCatalog/CompositionTypesCatalogTableView.hpp"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <nlohmann/json.hpp>

#include "ChemistryUI/CompositionCatalog/CompositionTypeEditorDialogView.hpp"
#include "ChemistryUI/Kit/DialogButtonLabel.hpp"
#include "ChemistryUI/Kit/Presentation.hpp"
#include "ChemistryUI/Kit/QtColors.hpp"
#include "ChemistryUI/TypeSelection/TypeSelectionView.hpp"
#include "ChemistryUI/Kit/WaitingWrite.hpp"

namespace chemistryui {

namespace {

// Item data under this role is the row's UUID as text. Items are matched to the model's rows
// through it, not by position.
constexpr int idRole = Qt::UserRole + 1;

QString mimeType() { return QString::fromUtf8(chemistry::CompositionType::transferType.data()); }

/// A composition type of JSON, or none for anything else: line types travel under the same
/// type, and lack the composition type's required keys.
std::optional<chemistry::CompositionType> decodeOne(const nlohmann::json& json) {
    // This also turns away the discarded value that a failed parse leaves behind.
    if (!json.is_object()) return std::nullopt;
    try {
        return chemistry::CompositionType::fromJSONData(json.dump());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Takes a single object or an array of them. Array elements that do not decode are skipped: an
// array of one composition type and one line type gives one result.
std::vector<chemistry::CompositionType> decodeCompositionTypes(const QByteArray& data) {
    std::vector<chemistry::CompositionType> types;
    // With exceptions turned off, malformed text gives a discarded value, which is neither array
    // nor object, so the result is empty.
    const auto parsed = nlohmann::json::parse(data.constBegin(), data.constEnd(), nullptr, false);
    if (parsed.is_array()) {
        for (const auto& element : parsed)
            if (auto type = decodeOne(element)) types.push_back(std::move(*type));
    } else if (auto type = decodeOne(parsed)) {
        types.push_back(std::move(*type));
    }
    return types;
}

QToolButton* iconButton(const QString& symbol, const QString& fallback, const QString& help) {
    auto* button = new QToolButton;
    button->setAutoRaise(true);
    button->setIcon(QIcon::fromTheme(symbol));
    // The icon is null where the current theme lacks the symbol; the text then keeps the button
    // recognisable.
    if (button->icon().isNull()) button->setText(fallback);
    button->setToolTip(help);
    return button;
}

uiextensions::Binding<bool> flagBinding(platform::Published<bool> flag) { return uiextensions::Binding<bool>::to(flag); }

} // namespace

CompositionTypesCatalogTableView::CompositionTypesCatalogTableView(
    std::shared_ptr<CompositionTypeCatalogViewModel> model, QWidget* parent)
    : QWidget(parent), model_(std::move(model)), defaultUndo_(flagBinding(model_->isDefault), std::string("Default")),
      privateUndo_(flagBinding(model_->privateAccess), std::string("Private Catalog")),
      default_(new QCheckBox(tr("Default"))), private_(new QCheckBox(tr("Private"))), list_(new QListWidget),
      add_(iconButton("list-add", "+", tr("Opens the Composition Type Editor to create a new type."))),
      remove_(iconButton("list-remove", "−",
                         tr("This removes the currently selected composition type from the catalog."))),
      edit_(iconButton("document-edit", "✎", tr("Opens the Composition Type Editor so you can edit the selected type."))),
      addFromDatabase_(dialogButton("Add from Database")) {
    auto* stack = new QVBoxLayout(this);
    auto* flags = new QHBoxLayout;
    flags->addStretch(1);
    flags->addWidget(default_);
    flags->addWidget(private_);
    // Decided once, as `canEditDefault` is constant; refresh() handles only whether the box is
    // enabled and checked.
    default_->setVisible(model_->canEditDefault);
    stack->addLayout(flags);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setDragDropMode(QAbstractItemView::InternalMove);
    list_->setDefaultDropAction(Qt::MoveAction);
    list_->setAlternatingRowColors(true);
    stack->addWidget(list_, 1);
    auto* buttons = new QHBoxLayout;
    for (auto* button : {add_, remove_, edit_}) buttons->addWidget(button);
    buttons->addStretch(1);
    buttons->addWidget(addFromDatabase_);
    // Otherwise Return could press this button when the view sits in a dialog.
    addFromDatabase_->setAutoDefault(false);
    stack->addLayout(buttons);
    defaultUndo_.attach(default_);
    privateUndo_.attach(private_);

    auto* copyAction = new QAction(tr("Copy"), list_);
    copyAction->setShortcut(QKeySequence::Copy);
    // Limits the shortcut to the list and its children, so that text fields elsewhere in the
    // window keep their own Copy; the same holds for Paste below.
    copyAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    list_->addAction(copyAction);
    paste_ = new QAction(tr("Paste"), list_);
    paste_->setShortcut(QKeySequence::Paste);
    paste_->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    list_->addAction(paste_);
    connect(copyAction, &QAction::triggered, this, [this] { copy(); });
    connect(paste_, &QAction::triggered, this, [this] { paste(); });

    // `clicked` comes from the user only, unlike `toggled`, so the setChecked() calls in refresh()
    // write nothing back into the catalog.
    connect(default_, &QCheckBox::clicked, this, [this](bool on) { writeFrom(this, [this, on] { defaultUndo_.undoBinding().set(on); }); });
    connect(private_, &QCheckBox::clicked, this, [this](bool on) { writeFrom(this, [this, on] { privateUndo_.undoBinding().set(on); }); });
    connect(add_, &QToolButton::clicked, this, [this] { presentAddType(); });
    connect(remove_, &QToolButton::clicked, this,
            [this] { writeFrom(this, [this] { model_->removeCompositionType(model_->selectedRowID.value()); }); });
    connect(edit_, &QToolButton::clicked, this, [this] { presentEditor(model_->selectedRowID.value()); });
    connect(addFromDatabase_, &QPushButton::clicked, this, [this] { presentAddFromDatabase(); });
    connect(list_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        presentEditor(platform::UUID::fromString(item->data(idRole).toString().toStdString()));
    });
    connect(list_, &QListWidget::itemSelectionChanged, this, [this] {
        // fill() and followSelection() change the selection themselves, and that must not be taken
        // for a click.
        if (filling_) return;
        const auto selected = list_->selectedItems();
        // A cleared selection leaves the model's as it was.
        if (!selected.isEmpty())
            model_->select(platform::UUID::fromString(selected.front()->data(idRole).toString().toStdString()));
    });
    connect(list_->model(), &QAbstractItemModel::rowsMoved, this,
            [this](const QModelIndex&, int start, int end, const QModelIndex&, int row) {
                if (filling_) return;
                // `end` is inclusive, and `row` is the place before which the rows land, counted
                // in the old order. Dragging the first of three rows to the end gives start 0, end
                // 0 and row 3, thus `from` {0} and `to` 3.
                std::vector<std::size_t> from;
                for (int i = start; i <= end; ++i) from.push_back(static_cast<std::size_t>(i));
                // The list shows the new order already: it is not refilled inside its own move.
                moving_ = true;
                model_->moveRows(from, static_cast<std::size_t>(row));
                moving_ = false;
            });

    QPointer<CompositionTypesCatalogTableView> self(this);
    // Every publication of the rows rebuilds the whole list, except the one caused by the list's
    // own drag.
    subscriptions_.push_back(model_->rows.sink([self](const CompositionTypeRows&) {
        if (self && !self->moving_) self->fill();
    }));
    // Shared by the values that decide what is enabled or checked; refresh() reads them all anew,
    // so the order in which they arrive does not matter.
    const auto refreshing = [self](const auto&) {
        if (self) self->refresh();
    };
    subscriptions_.push_back(model_->selectedRowID.sink([self](const auto&) {
        if (!self) return;
        self->followSelection();
        self->refresh();
    }));
    subscriptions_.push_back(model_->selectedCompositionType.sink(refreshing));
    subscriptions_.push_back(model_->isDefault.sink(refreshing));
    subscriptions_.push_back(model_->privateAccess.sink(refreshing));
    // The last step of a load: the catalog is held, and whether it is read-only is known.
    subscriptions_.push_back(model_->catalogDidChange.sink(refreshing));
    subscriptions_.push_back(model_->scrollToSubject.sink([self](const platform::UUID& id) {
        // The row is looked up by its ID when the timer fires, because a refill in the meantime
        // replaces the items. If the row has gone by then, nothing scrolls. With the view as
        // context, the timer does not fire after the view's destruction.
        QTimer::singleShot(500, self, [self, id] {
            if (!self) return;
            for (int i = 0; i < self->list_->count(); ++i)
                if (self->list_->item(i)->data(idRole).toString().toStdString() == id.uuidString())
                    self->list_->scrollToItem(self->list_->item(i), QAbstractItemView::PositionAtCenter);
        });
    }));
    refresh();
}

CompositionTypesCatalogTableView::~CompositionTypesCatalogTableView() = default;

// Rebuilds the items from the model's rows. Clearing the list also loses its selection, which is
// why followSelection() runs at the end.
void CompositionTypesCatalogTableView::fill() {
    filling_ = true;
    list_->clear();
    for (const auto& row : model_->rows.value()) {
        auto* item = new QListWidgetItem(QString::fromStdString(row->compositionType.name));
        item->setData(idRole, QString::fromStdString(row->id().uuidString()));
        item->setForeground(qColor(row->compositionType.color, palette()));
        item->setFlags(item->flags() | Qt::ItemIsDragEnabled);
        list_->addItem(item);
    }
    // Lowered before followSelection(), which raises and lowers the same flag itself; the flag
    // does not nest.
    filling_ = false;
    followSelection();
}

// Brings the list's selection in line with the model's. Without a selected ID, or with one that no
// item carries, the list stays unselected.
void CompositionTypesCatalogTableView::followSelection() {
    filling_ = true;
    list_->clearSelection();
    const auto selected = model_->selectedRowID.value();
    for (int i = 0; selected && i < list_->count(); ++i)
        if (list_->item(i)->data(idRole).toString().toStdString() == selected->uuidString())
            list_->item(i)->setSelected(true);
    filling_ = false;
    // The list taking over the selection selects that row's type, as a click would.
    if (selected && model_->selectedCompositionType.value().uuid != *selected) model_->select(selected);
}

// Derives the state of the buttons, actions and switches from the model alone, so it can run at
// any time and repeatedly.
void CompositionTypesCatalogTableView::refresh() {
    const bool selected = model_->selectedRowID.value().has_value();
    const bool locked = !model_->canEditDefault;
    // A catalog that cannot be saved offers no edit of itself: neither its switches nor its list.
    const bool readOnly = model_->isReadOnly();
    // Remove looks at the catalog's default flag, Edit at that of the selected type. With
    // `canEditDefault` off, a default type in an editable catalog that is not a default one can be
    // removed but not edited.
    remove_->setEnabled(selected && !readOnly && !(model_->isDefault.value() && locked));
    edit_->setEnabled(selected && !readOnly && !(model_->selectedCompositionType.value().isDefault && locked));
    add_->setEnabled(!readOnly);
    addFromDatabase_->setEnabled(!readOnly);
    paste_->setEnabled(!readOnly);
    // Dragging reorders the rows and is thus an edit too, so a read-only catalog turns it off.
    list_->setDragDropMode(readOnly ? QAbstractItemView::NoDragDrop : QAbstractItemView::InternalMove);
    default_->setEnabled(!readOnly);
    default_->setChecked(model_->isDefault.value());
    private_->setEnabled(!readOnly);
    private_->setChecked(model_->privateAccess.value());
}

void CompositionTypesCatalogTableView::presentEditorRequest(const std::string& name,
                                                            CompositionTypeEditorRequest request) {
    // The lambda owns the request, so it does not depend on this call's parameter, and each dialog
    // it builds gets its own copy.
    presentSheet(*this, name, [request = std::move(request)](QWidget* window) -> QDialog* {
        return new CompositionTypeEditorDialogView(request, window);
    });
}

void CompositionTypesCatalogTableView::presentAddType() { presentEditorRequest("addCompositionType", model_->addDialog()); }

void CompositionTypesCatalogTableView::presentEditor(const std::optional<platform::UUID>& id) {
    // A read-only catalog's types are the shipped ones: a double-click edits none of them.
    if (model_->isReadOnly()) return;
    // Looked up at the time of opening, so the editor starts from the row's present values. No
    // editor opens without a matching row.
    const auto row = model_->row(id);
    if (!row) return;
    presentEditorRequest("editCompositionType", model_->editDialog(row->compositionType));
}

void CompositionTypesCatalogTableView::presentAddFromDatabase() {
    auto request = model_->compositionTypeSelection();
    // The captured copy shares ownership of the panel's model and keeps it alive until the panel
    // is built.
    presentSheet(*this, "addFromDatabase", [request](QWidget* window) -> QDialog* {
        return TypeSelectionView::make(request.model, request.onDismiss, window);
    });
}

// Writes one JSON object, the single form that decodeCompositionTypes() accepts beside an array.
// It leaves the catalog untouched, so it needs no read-only check.
void CompositionTypesCatalogTableView::copy() {
    auto* data = new QMimeData;
    data->setData(mimeType(), QByteArray::fromStdString(model_->selectedCompositionType.value().jsonData()));
    // The clipboard takes ownership of `data`, which must not be deleted here.
    QApplication::clipboard()->setMimeData(data);
}

void CompositionTypesCatalogTableView::paste() {
    // The action is disabled for a read-only catalog as well; this check covers calls that do not
    // come through it.
    if (model_->isReadOnly()) return;
    const auto* data = QApplication::clipboard()->mimeData();
    if (!data || !data->hasFormat(mimeType())) return;
    const auto types = decodeCompositionTypes(data->data(mimeType()));
    if (types.empty()) return;
    // Only the first decoded type is used, even when the clipboard holds an array of several.
    presentEditorRequest("editCopiedCompositionType", model_->editCopyDialog(types.front()));
}

} // namespace chemistryui
