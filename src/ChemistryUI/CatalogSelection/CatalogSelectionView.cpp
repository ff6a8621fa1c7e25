/*
 * Connects the picker's widgets to the shared model state and to the command functions. Button
 * presses and picks run commands, and refresh() then redraws the whole widget from the model and
 * the owner's flag, so no handler updates single widgets. The first showing subscribes to the
 * model and loads the catalog; until then the widget shows what the model held at construction.
 * Three values must agree: the selection kept here, the model's picked identifier and the
 * identifier of the loaded catalog. They part only while the question about unsaved edits is open
 * or when a picked catalog has not been loaded.
 */
#include "ChemistryUI/CatalogSelection/CatalogSelectionView.hpp"

#include <algorithm>

#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "ChemistryUI/CatalogNameEditor/CatalogNameEditorDialog.hpp"
#include "ChemistryUI/Kit/DialogButtonLabel.hpp"
#include "ChemistryUI/Kit/Presentation.hpp"
#include "UIExtensions/SheetBase.hpp"
#include "ChemistryUI/Kit/WaitingWrite.hpp"

namespace chemistryui {

namespace {

QString qText(const std::string& text) { return QString::fromStdString(text); }

} // namespace

// The first selection is read through the member model_, because the parameter of the same role
// has been moved from by then. This relies on model_ being declared before selectedCatalogID_ in
// the class.
CatalogSelectionView::CatalogSelectionView(std::shared_ptr<CatalogSelectionState> model,
                                           CatalogSelectionCommands commands, CatalogSelectionOptions options,
                                           QWidget* parent)
    : QWidget(parent), model_(std::move(model)), commands_(std::move(commands)), options_(std::move(options)),
      selectedCatalogID_(model_->catalogID.value()), pickerLabel_(new QLabel), picker_(new QComboBox),
      uuidLabel_(new QLabel), newButton_(dialogButton("New")), saveButton_(makeSaveButton()),
      copyButton_(dialogButton("Copy")), renameButton_(dialogButton("Rename")), deleteButton_(dialogButton("Delete")) {
    auto* stack = new QVBoxLayout(this);
    stack->setAlignment(Qt::AlignHCenter);

    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    pickerLabel_->setBuddy(picker_);
    picker_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    picker_->setMinimumContentsLength(24);
    form->addRow(pickerLabel_, picker_);
    QFont footnote = uuidLabel_->font();
    footnote.setPointSizeF(footnote.pointSizeF() * 0.85);
    uuidLabel_->setFont(footnote);
    uuidLabel_->setForegroundRole(QPalette::PlaceholderText);
    uuidLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form->addRow(QString(), uuidLabel_);
    stack->addLayout(form);

    auto* row = new QHBoxLayout;
    row->addStretch(1);
    // Inside a dialog, push buttons are auto-default, so Return could press one of these;
    // switching that off keeps Return from starting a catalog command.
    for (auto* button : {newButton_, saveButton_, copyButton_, renameButton_, deleteButton_}) {
        button->setAutoDefault(false);
        row->addWidget(button);
    }
    row->addStretch(1);
    stack->addLayout(row);

    // Qt emits activated for a choice by the user, not for setCurrentIndex. Each item carries its
    // catalog's UUID text as data, and text that does not parse is ignored.
    connect(picker_, &QComboBox::activated, this, [this](int index) {
        if (fillingPicker_ || index < 0) return;
        if (const auto id = platform::UUID::fromString(picker_->itemData(index).toString().toStdString())) pick(*id);
    });
    // The owner's flag is handed over first, inside the same write, so that the command already
    // sees the unsaved edits when it decides what to store.
    connect(newButton_, &QPushButton::clicked, this, [this] {
        writeFrom(this, [this] {
            takeOwnersEdits();
            commands_.newCatalog();
            refresh();
        });
    });
    connect(saveButton_, &QPushButton::clicked, this, [this] {
        writeFrom(this, [this] {
            commands_.save();
            refresh();
        });
    });
    connect(copyButton_, &QPushButton::clicked, this, [this] {
        writeFrom(this, [this] {
            takeOwnersEdits();
            commands_.copyCatalog();
            refresh();
        });
    });
    connect(renameButton_, &QPushButton::clicked, this, [this] { presentRenameSheet(); });
    connect(deleteButton_, &QPushButton::clicked, this, [this] { presentDeleteConfirmation(); });
    // Fills the widgets before the first showing, without loading anything.
    refresh();
}

CatalogSelectionView::~CatalogSelectionView() = default;

// The owner calls this when another catalog is loaded; the refresh brings Rename and Delete in
// line at once.
void CatalogSelectionView::setIsDefault(bool isDefault) {
    options_.isDefault = isDefault;
    refresh();
}

void CatalogSelectionView::setCanEditDefault(bool canEditDefault) {
    options_.canEditDefault = canEditDefault;
    refresh();
}

void CatalogSelectionView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!appeared_) appear();
}

// Runs once, at the first showing, since a second run would double every subscription. Alerts are
// subscribed to before the load, so a failure sent by that load finds a listener. The callbacks
// hold a QPointer, which turns null when the widget is destroyed, and then do nothing.
void CatalogSelectionView::appear() {
    appeared_ = true;
    QPointer<CatalogSelectionView> self(this);
    subscriptions_.push_back(model_->alert.sink([self](const std::optional<platform::Alert>& alert) {
        if (self && alert) presentAlert(*self, *alert);
    }));
    // The model picks another catalog itself after New, Copy and Delete, and has loaded it.
    subscriptions_.push_back(model_->catalogID.sink([self](const platform::UUID& id) {
        if (!self) return;
        // Follows the model directly instead of going through pick(), which would send the
        // identifier back, ask about unsaved edits or load again.
        self->selectedCatalogID_ = id;
        self->refresh();
    }));
    subscriptions_.push_back(model_->objectWillChange.sink([self](const auto&) {
        if (self) self->refresh();
    }));
    commands_.load();
    subscriptions_.push_back(model_->catalogDidChange.sink([self](bool changed) {
        if (!self) return;
        // The owner's flag is set before the refresh because refresh() enables Save from that
        // flag, not from the model's.
        self->options_.catalogDidChange.set(changed);
        self->refresh();
    }));
    // The other way the owner's flag reaches the model only when New or Copy is pressed
    // (takeOwnersEdits), not from inside the owner's notification: each subject's delivery holds
    // its subscriber's lock, so mirroring both ways within the deliveries would take the two
    // locks in both orders.
    if (const auto& changes = options_.catalogDidChange.changes())
        subscriptions_.push_back(changes->sink([self](bool) {
            if (self) self->refresh();
        }));
    refresh();
}

void CatalogSelectionView::takeOwnersEdits() {
    // The owner's edits are the model's own for New and Copy, which store them before they pick
    // another catalog; an owner that took its edits back has none.
    if (!options_.catalogDidChange.changes()) return;
    const bool changed = options_.catalogDidChange.get();
    // Sends only a real difference, so pressing New or Copy with equal flags causes no extra
    // notification.
    if (model_->catalogDidChange.value() != changed) model_->catalogDidChange.send(changed);
}

// Choosing the current catalog again does nothing, so it neither reloads nor asks. Otherwise the
// selection moves at once, and the load follows directly or waits for the answer. With A loaded
// and B picked, the picker and the model's identifier say B while A stays loaded until the user
// agrees to drop the edits.
void CatalogSelectionView::pick(const platform::UUID& id) {
    if (id == selectedCatalogID_) return;
    // The catalog the commands act on until another one is loaded.
    const auto loaded = platform::UUID::fromString(model_->catalogUUIDString()).value_or(selectedCatalogID_);
    // Set after the fallback above has read the old selection, and before the send, so that a
    // refresh triggered by the send already shows the new one.
    selectedCatalogID_ = id;
    model_->catalogID.send(id);
    if (options_.catalogDidChange.get())
        presentSaveReminder(loaded);
    else
        commands_.load();
    refresh();
}

// The first callback goes on and loads the picked catalog, dropping the edits. The second puts the
// selection and the model's identifier back on `loaded`, without a load, so the edits in the model
// stay as they are.
void CatalogSelectionView::presentSaveReminder(const platform::UUID& loaded) {
    QPointer<CatalogSelectionView> self(this);
    presentConfirmation(*this, unsavedChangesConfirmation(
                                   [self] {
                                       if (!self) return;
                                       writeFrom(self, [self] {
                                           self->commands_.load();
                                           self->refresh();
                                       });
                                   },
                                   [self, loaded] {
                                       if (!self) return;
                                       self->selectedCatalogID_ = loaded;
                                       self->model_->catalogID.send(loaded);
                                       self->refresh();
                                   }));
}

// Nothing is deleted until the user confirms; the command runs in the callback only.
void CatalogSelectionView::presentDeleteConfirmation() {
    QPointer<CatalogSelectionView> self(this);
    presentConfirmation(*this, deleteCatalogConfirmation([self] {
                            if (!self) return;
                            writeFrom(self, [self] {
                                self->commands_.delete_();
                                self->refresh();
                            });
                        }));
}

void CatalogSelectionView::presentRenameSheet() {
    // The one rename sheet of the chemistry windows: labelled, 350 points wide.
    const std::string kind = model_->displayName();
    // The length test must come first: "Target" has 6 letters, so size() - 7 would wrap round and
    // compare would throw. "Composition Type Catalog" gives the label "Catalog Name", "Target"
    // gives "Target Name".
    const bool isCatalog = kind.size() >= 7 && kind.compare(kind.size() - 7, 7, "Catalog") == 0;
    QPointer<CatalogSelectionView> self(this);
    chemistryui::presentRenameSheet(
        *this, model_->catalogName(),
        [self](const std::string& name) {
            if (!self) return;
            // The name is captured by value, so the write does not depend on the sheet's string
            // still existing.
            writeFrom(self, [self, name] {
                self->commands_.rename(name);
                self->refresh();
            });
        },
        isCatalog ? "Catalog Name" : kind + " Name");
}

// Rebuilds the list from nothing, with fillingPicker_ raised so that the activation handler
// ignores anything that happens meanwhile. A selection missing from the model's list, such as a
// deleted catalog, gets an "Unknown" item at the top, so the picker never shows another catalog in
// its place.
void CatalogSelectionView::fillPicker() {
    fillingPicker_ = true;
    picker_->clear();
    const auto& mapping = model_->catalogMapping();
    const bool listed = std::any_of(mapping.begin(), mapping.end(),
                                    [this](const auto& entry) { return entry.second == selectedCatalogID_; });
    if (!listed) picker_->addItem(tr("Unknown"), qText(selectedCatalogID_.uuidString()));
    for (const auto& [name, id] : mapping) picker_->addItem(qText(name), qText(id.uuidString()));
    // Looks the item up by UUID, which tells two catalogs of the same name apart.
    picker_->setCurrentIndex(picker_->findData(qText(selectedCatalogID_.uuidString())));
    fillingPicker_ = false;
}

// Only reads the model and the owner's flag and changes neither, so subscriptions may call it
// freely.
void CatalogSelectionView::refresh() {
    fillPicker();
    pickerLabel_->setText(qText(options_.title.value_or(model_->displayName())));
    uuidLabel_->setText(qText(model_->catalogUUIDString()));
    const bool changed = options_.catalogDidChange.get();
    newButton_->setVisible(options_.newButton);
    saveButton_->setEnabled(changed);
    // Only a default catalog without canEditDefault is locked: isDefault true and canEditDefault
    // false disables Rename and Delete, and every other combination leaves them enabled.
    const bool editable = !(options_.isDefault && !options_.canEditDefault);
    renameButton_->setEnabled(editable);
    deleteButton_->setEnabled(editable);
}

} // namespace chemistryui
