/*
 * Shows the model's filtered types in a table and passes the user's choice back to the model.
 * Showing the sheet loads the model and fills the table; a new search text or a finished deletion
 * fills it again. Row selection runs from table to model through the selection signal, and from
 * model to table in fill(), with filling_ keeping the two directions apart. OK and Cancel close
 * the sheet first and then call the opener's callback.
 */
#include "ChemistryUI/TypeSelection/TypeSelectionView.hpp"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "ChemistryUI/Kit/DialogButtonLabel.hpp"
#include "ChemistryUI/Kit/Presentation.hpp"
#include "ChemistryUI/Kit/QtColors.hpp"
#include "ChemistryUI/Kit/SearchField.hpp"
#include "ChemistryUI/Kit/WaitingWrite.hpp"
#include "UIExtensions/ButtonTheme.hpp"
#include "UIExtensions/WindowDialogs.hpp"

namespace chemistryui {

namespace {
// Item data role that holds a row's type UUID as text, so that a row can be traced to its type
// without relying on its name or position.
constexpr int idRole = Qt::UserRole + 1;
}

TypeSelectionView::TypeSelectionView(std::shared_ptr<TypeSelectionState> model, std::function<void()> accepted,
                                     std::function<void()> cancelled, QWidget* parent)
    : SheetBase(parent), model_(std::move(model)), accepted_(std::move(accepted)), cancelled_(std::move(cancelled)),
      heading_(new QLabel), table_(new QTableWidget(0, 1)),
      search_(new SearchField(uiextensions::Binding<std::string>::to(model_->search), tr("Search..."))),
      okButton_(dialogButton("OK")), cancelButton_(dialogButton("Cancel")) {
    setWindowTitle(QString::fromStdString(model_->title));
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(6, 6, 6, 6);
    QFont headline = heading_->font();
    headline.setBold(true);
    heading_->setFont(headline);
    heading_->setText(QString::fromStdString(model_->title));
    heading_->setVisible(!model_->title.empty());
    heading_->setAlignment(Qt::AlignHCenter);
    stack->addWidget(heading_);

    table_->setHorizontalHeaderLabels({tr("Name")});
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->horizontalHeader()->setSectionsClickable(false);
    table_->verticalHeader()->hide();
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setContextMenuPolicy(Qt::CustomContextMenu);
    table_->setFixedSize(354, 192);
    stack->addWidget(table_, 0, Qt::AlignHCenter);
    search_->setFixedSize(354, 21);
    stack->addWidget(search_, 0, Qt::AlignHCenter);
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    divider->setContentsMargins(20, 0, 20, 0);
    stack->addWidget(divider);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(okButton_);
    row->addWidget(cancelButton_);
    row->addStretch(1);
    stack->addLayout(row);
    okButton_->setDefault(true);
    uiextensions::applyButtonTone(okButton_, uiextensions::ButtonTone::confirm);
    // An auto-default button becomes the dialog's default while it has the focus; turning this off
    // leaves that part to OK.
    cancelButton_->setAutoDefault(false);
    setFixedSize(394, 310);

    connect(okButton_, &QPushButton::clicked, this, [this] { ok(); });
    connect(cancelButton_, &QPushButton::clicked, this, [this] { cancel(); });
    connect(table_, &QTableWidget::itemSelectionChanged, this, [this] {
        // fill() clears and restores the selection, which raises this signal too; without the
        // guard the rebuild would be taken for the user's choice and written to the model.
        if (filling_) return;
        const auto selected = table_->selectedItems();
        if (selected.isEmpty()) return; // a cleared selection changes nothing in the model
        if (const auto id = platform::UUID::fromString(selected.front()->data(idRole).toString().toStdString()))
            model_->select(*id);
    });
    connect(table_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        if (auto menu = contextMenu(); menu && !menu->isEmpty()) uiextensions::runMenu(*menu, table_->viewport()->mapToGlobal(at));
    });
    // The model is shared and can outlive the sheet, so its subscribers hold a guarded pointer
    // that becomes null when the sheet is destroyed.
    QPointer<TypeSelectionView> self(this);
    subscriptions_.push_back(model_->search.sink([self](const std::string&) {
        if (self) self->fill();
    }));
    subscriptions_.push_back(model_->alert.sink([self](const std::optional<platform::Alert>&) {
        if (self) self->showAlert();
    }));
}

void TypeSelectionView::showEvent(QShowEvent* event) {
    SheetBase::showEvent(event);
    // Loading comes before filling, because fill() reads the model's filtered items.
    model_->load();
    fill();
}

void TypeSelectionView::showAlert() {
    const auto alert = model_->alert.value();
    // Clearing the alert below publishes again and leads back here; the empty value ends that
    // round.
    if (!alert) return;
    QPointer<TypeSelectionView> self(this);
    presentAlert({alert->title, alert->message.value_or(std::string())}, [self, id = alert->id] {
        // Only the alert that was presented is cleared. If another one with a different id has
        // replaced it in the meantime, that one stays in the model.
        if (self && self->model_->alert.value() && self->model_->alert.value()->id == id)
            self->model_->alert.send(std::nullopt);
    });
}

void TypeSelectionView::fill() {
    filling_ = true;
    const auto shown = model_->filteredItems();
    table_->setRowCount(static_cast<int>(shown.size()));
    // Stays -1 when the model's selected type is not among the rows shown. If the search hides it,
    // the table has no selection but the model keeps its own, and the row is selected again once a
    // later fill shows it.
    int selectedRow = -1;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        auto* item = new QTableWidgetItem(QString::fromStdString(shown[i].name));
        item->setData(idRole, QString::fromStdString(shown[i].id.uuidString()));
        item->setForeground(qColor(shown[i].color, palette()));
        table_->setItem(static_cast<int>(i), 0, item);
        if (model_->selecting.value() == shown[i].id) selectedRow = static_cast<int>(i);
    }
    table_->clearSelection();
    // Still under filling_, so restoring the row does not call select() on the model.
    if (selectedRow >= 0) table_->selectRow(selectedRow);
    filling_ = false;
}

// Without a delete action the menu comes back empty, and the table's handler then opens nothing.
// The id is read while the menu is built, so the deletion applies to the row selected at that
// moment, or carries no id if there was none.
std::unique_ptr<QMenu> TypeSelectionView::contextMenu() {
    auto menu = std::make_unique<QMenu>(this);
    if (!model_->hasDeleteType()) return menu;
    const auto selected = table_->selectedItems();
    std::optional<platform::UUID> id;
    if (!selected.isEmpty()) id = platform::UUID::fromString(selected.front()->data(idRole).toString().toStdString());
    QPointer<TypeSelectionView> self(this);
    menu->addAction(tr("Delete in DB"), this, [self, id] {
        if (!self) return;
        // On the windows' road of writes: a deletion that finds the database busy waits its turn
        // off the main thread, the window disabled meanwhile.
        const auto remove = [self, id] {
            // Each later step checks the view again, since the confirmation and the waiting write
            // can both outlast it.
            if (!self) return;
            writeFrom(self, [self, id] {
                if (!self) return;
                self->model_->delete_(id);
                self->fill();
            });
        };
        // A type that catalogs or open documents use goes only once the user says so.
        if (auto question = self->model_->deletionQuestion(id)) {
            // The confirmation receives the deletion as its action, and the return after it keeps
            // the direct call below for types that raise no question.
            presentConfirmation(*self, Confirmation{.name = "deleteTypeConfirmation",
                                                    .title = std::move(question->title),
                                                    .message = std::move(question->message),
                                                    .actionTitle = "Delete",
                                                    .destructive = true,
                                                    .action = remove});
            return;
        }
        remove();
    });
    return menu;
}

void TypeSelectionView::ok() {
    // Must precede the callback: the one installed by make() reads the model's selectedType.
    model_->select(model_->selecting.value());
    // Copied to a local so that the call after finish() needs no member of the closed sheet.
    const auto accepted = accepted_;
    finish<bool>(true);
    if (accepted) accepted();
}

// Leaves the model's selection unresolved; the callback from make() reports none whichever row is
// selected.
void TypeSelectionView::cancel() {
    const auto cancelled = cancelled_;
    reject();
    if (cancelled) cancelled();
}

} // namespace chemistryui
