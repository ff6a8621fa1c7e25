/*
 * Keeps a Qt list and the materials model in step. Changes of the model's rows go to the row
 * adapter first and then restore the selection; a selection made in the model goes through
 * selectRow. User input runs the other way, through listSelectionChanged, the adapter's moveRows
 * and the two buttons. The list's own identifier, selectedItemID_, is compared on both paths,
 * which stops a change from circling between the two sides.
 */
#include "ChemistryUI/Materials/MaterialsListView.hpp"

#include <QAbstractListModel>
#include <QItemSelectionModel>
#include <QListView>
#include <QShowEvent>
#include <QVBoxLayout>

#include "ChemistryUI/Kit/ListControlBar.hpp"
#include "Platform/Concurrency/Executor.hpp"
#include "UIExtensions/IconButtonStyle.hpp"
#include "ChemistryUI/Kit/WaitingWrite.hpp"

namespace chemistryui {

/// The model's rows as Qt sees them: one column of names, moved by dragging. It serves the rows
/// it last took from the model, so that Qt never sees a change before it is told of it.
class MaterialsListView::Rows : public QAbstractListModel {
public:
    // shown_ is filled from the member, as the parameter is moved from by then; model_ must stay
    // declared before it.
    Rows(std::shared_ptr<MaterialsViewModel> model, QObject* parent)
        : QAbstractListModel(parent), model_(std::move(model)), shown_(model_->items) {}

    // A valid parent is a row, and rows in a flat list have no children.
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : static_cast<int>(shown_.size()); }
    QVariant data(const QModelIndex& index, int role) const override {
        const auto item = at(index);
        if (item && role == Qt::DisplayRole) return QString::fromStdString(item->name);
        return {};
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        // Only the space outside the rows takes drops, so a dragged row lands between others and
        // not on one.
        if (!index.isValid()) return Qt::ItemIsDropEnabled;
        return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled;
    }
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
    // destinationChild is the row the block goes in front of, counted before the move: with A B C
    // D, moving row 0 to 3 gives B C A D.
    bool moveRows(const QModelIndex& source, int sourceRow, int count, const QModelIndex& destination,
                  int destinationChild) override {
        if (source.isValid() || destination.isValid() || count <= 0 || sourceRow < 0 ||
            sourceRow + count > rowCount({}) || destinationChild < 0 || destinationChild > rowCount({}))
            return false;
        // Qt refuses a move that changes nothing: for row 1 alone, destinations 1 and 2 both
        // return false before the model is touched.
        if (!beginMoveRows(source, sourceRow, sourceRow + count - 1, destination, destinationChild)) return false;
        std::vector<std::size_t> offsets;
        for (int i = 0; i < count; ++i) offsets.push_back(static_cast<std::size_t>(sourceRow + i));
        // Keeps itemsChanged() from starting a reset inside the open move if the model announces
        // the change during the call.
        moving_ = true;
        model_->moveItems(std::move(offsets), static_cast<std::size_t>(destinationChild));
        moving_ = false;
        // The new order has to be in place before Qt is told that the move has ended.
        shown_ = model_->items;
        endMoveRows();
        return true;
    }

    /// The model changed its rows: new names redraw in place, anything else starts afresh.
    void itemsChanged() {
        if (moving_) return;
        // Compares pointers, so equal means the same item objects in the same order, and at most
        // their contents differ. An empty list is left out below, as it has no first or last row
        // to name.
        if (shown_ == model_->items) {
            if (!shown_.empty()) emit dataChanged(index(0), index(rowCount({}) - 1), {Qt::DisplayRole});
            return;
        }
        beginResetModel();
        shown_ = model_->items;
        endResetModel();
    }
    // No identifier and an unknown one both give an invalid index, which the callers treat as no
    // row.
    QModelIndex indexOf(const std::optional<platform::UUID>& id) const {
        if (!id) return {};
        for (std::size_t i = 0; i < shown_.size(); ++i)
            if (shown_[i]->id() == *id) return index(static_cast<int>(i));
        return {};
    }
    std::optional<platform::UUID> idAt(const QModelIndex& index) const {
        const auto item = at(index);
        return item ? std::optional(item->id()) : std::nullopt;
    }

private:
    std::shared_ptr<MaterialItem> at(const QModelIndex& index) const {
        if (!index.isValid() || index.row() >= rowCount({})) return nullptr;
        return shown_[static_cast<std::size_t>(index.row())];
    }

    std::shared_ptr<MaterialsViewModel> model_;
    std::vector<std::shared_ptr<MaterialItem>> shown_;
    bool moving_ = false;
};

/// A list that scrolls only when asked to centre a row, not on every change of its current row.
class MaterialsListView::List : public QListView {
public:
    using QListView::QListView;
    // Qt also calls this by itself, for instance when the current row changes; those calls end
    // here while the flag is off.
    void scrollTo(const QModelIndex& index, ScrollHint hint) override {
        if (allowScroll_) QListView::scrollTo(index, hint);
    }
    void centre(const QModelIndex& index) {
        allowScroll_ = true;
        QListView::scrollTo(index, PositionAtCenter);
        allowScroll_ = false;
    }

private:
    bool allowScroll_ = false;
};

MaterialsListView::MaterialsListView(std::shared_ptr<MaterialsViewModel> model, QWidget* parent)
    : QWidget(parent), model_(std::move(model)), rows_(new Rows(model_, this)), list_(new List) {
    list_->setModel(rows_);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setAlternatingRowColors(true);
    list_->setFrameShape(QFrame::StyledPanel);
    list_->setDragEnabled(true);
    list_->setAcceptDrops(true);
    list_->setDropIndicatorShown(true);
    list_->setDragDropMode(QAbstractItemView::InternalMove);
    list_->setDefaultDropAction(Qt::MoveAction);
    list_->setUniformItemSizes(true);

    auto* bar = new ListControlBar;
    add_ = bar->addButton("list-add", "+", tr("Adds a material."));
    remove_ = bar->addButton("list-remove", "−", tr("Removes the currently selected material."));
    bar->addSpacer();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(listControlBar(list_, bar));
    setFixedHeight(listHeight);

    // The lambda reads selectedItemID_ when the write runs, not at the moment of the click.
    connect(add_, &QAbstractButton::clicked, this, [this] { writeFrom(this, [this] { model_->addMaterial(selectedItemID_); }); });
    connect(remove_, &QAbstractButton::clicked, this, [this] { writeFrom(this, [this] { model_->removeMaterial(selectedItemID_); }); });
    // setModel() gives the view a new selection model, so this connection has to come after it.
    connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { listSelectionChanged(); });

    // The rows come first because the selection is looked up in them, and a reset has cleared the
    // list's selection by then.
    model_->objectWillChange.sink([this](const std::monostate&) {
        rows_->itemsChanged();
        showSelection(selectedItemID_);
    }).store(subscriptions_);
    // The value present now is skipped; showEvent() takes it over. The comparison ignores the echo
    // of a selection this list has just sent.
    model_->selectedItemID.publisher().dropFirst().sink([this](const std::optional<platform::UUID>& id) {
        if (id != selectedItemID_) selectRow(id);
    }).store(subscriptions_);
    // Dropping the subscription does not recall work already queued. The weak pointer expires with
    // the widget, so the delayed call then leaves `this` alone.
    std::weak_ptr<bool> alive = alive_;
    model_->scrollToSubject.sink([this, alive](const platform::UUID& id) {
        platform::mainQueue()->executeAfter(0.5, [this, alive, id] {
            if (alive.lock()) scrollToCentre(id);
        });
    }).store(subscriptions_);
    remove_->setEnabled(false);
}

MaterialsListView::~MaterialsListView() = default;

// Defined here because turning a List pointer into a QListView pointer needs the complete class.
QListView* MaterialsListView::list() const noexcept { return list_; }

void MaterialsListView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Each show by the program takes over the model's selection; shows that come from the window
    // system do not.
    if (!event->spontaneous()) selectRow(model_->selectedItemID.value());
}

void MaterialsListView::selectRow(const std::optional<platform::UUID>& id) {
    const QModelIndex index = rows_->indexOf(id);
    if (index.isValid())
        list_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    else
        list_->selectionModel()->clearSelection();
    // The selection model signals only real changes, so this call covers the case where the row
    // was already selected. After a signal it finds the same identifier and returns.
    listSelectionChanged();
}

void MaterialsListView::showSelection(const std::optional<platform::UUID>& id) {
    // After the rows changed: the list's own selection stays on its row where it still exists.
    const QModelIndex index = rows_->indexOf(id);
    // Holds back the signals raised while the selection is being restored. The call at the end
    // then reports the result once; if the row is gone, the model is told that nothing is
    // selected.
    showingSelection_ = true;
    if (index.isValid())
        list_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    else
        list_->selectionModel()->clearSelection();
    showingSelection_ = false;
    listSelectionChanged();
}

void MaterialsListView::listSelectionChanged() {
    if (showingSelection_) return;
    const auto selected = list_->selectionModel()->selectedIndexes();
    const std::optional<platform::UUID> id = selected.isEmpty() ? std::nullopt : rows_->idAt(selected.front());
    // Set before the early return, so that the button is right even when the identifier has not
    // changed.
    remove_->setEnabled(id.has_value());
    if (id == selectedItemID_) return;
    // Stored before the model is told, so that the model's answer compares equal and does not
    // select again.
    selectedItemID_ = id;
    model_->select(id);
}

void MaterialsListView::scrollToCentre(const platform::UUID& id) {
    // Looked up only now, since the row may have moved or gone during the delay.
    const QModelIndex index = rows_->indexOf(id);
    if (index.isValid()) list_->centre(index);
}

} // namespace chemistryui
