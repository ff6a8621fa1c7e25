/*
 * Lets the user switch, create, copy, remove and rename line catalogs, choose the linked cluster
 * catalog and set two flags. The handlers change the shared `LineCatalogViewModel`, and `refresh`
 * then sets pickers, description, switches and buttons from it; the sinks subscribed to in the
 * constructor run it as well. New, Copy, Remove, Rename and the flags go through `writeFrom` and
 * may run on a later turn. Picking a catalog calls the model directly, for a line catalog after a
 * question when there are unsaved edits.
 */
#include "ChemistryUI/LineCatalog/LineCatalogSelectionView.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "ChemistryUI/CatalogNameEditor/CatalogNameEditorDialog.hpp"
#include "ChemistryUI/Kit/DialogButtonLabel.hpp"
#include "ChemistryUI/Kit/Presentation.hpp"
#include "ChemistryUI/Kit/WaitingWrite.hpp"

namespace chemistryui {

namespace {

QString qText(const std::string& text) { return QString::fromStdString(text); }

// The item's data holds the catalog's uuid as text, put there by `fill`; the shown name is not
// used to find a catalog.
std::optional<platform::UUID> pickedID(const QComboBox& picker, int index) {
    return platform::UUID::fromString(picker.itemData(index).toString().toStdString());
}

} // namespace

// The undo bindings read and write through the model and keep no value of their own. Their
// closures capture `model_`, as `model` has been moved from by then, and each holds its own share
// of the model.
LineCatalogSelectionView::LineCatalogSelectionView(std::shared_ptr<LineCatalogViewModel> model, QWidget* parent)
    : QWidget(parent), model_(std::move(model)),
      defaultUndo_(uiextensions::Binding<bool>([m = model_] { return m->isDefault(); },
                                               [m = model_](const bool& value) { m->setIsDefault(value); }),
                   "Default"),
      privateUndo_(uiextensions::Binding<bool>([m = model_] { return m->privateAccess(); },
                                               [m = model_](const bool& value) { m->setPrivateAccess(value); }),
                   "Private Catalog"),
      linePicker_(new QComboBox), info_(new QLabel), new_(dialogButton("New")), copy_(dialogButton("Copy")),
      remove_(dialogButton("Remove")), rename_(dialogButton("Rename")), clusterPicker_(new QComboBox),
      isDefault_(new QCheckBox(tr("Catalog is Default"))), isPrivate_(new QCheckBox(tr("Catalog is Private"))) {
    auto* stack = new QVBoxLayout(this);
    for (auto* picker : {linePicker_, clusterPicker_}) {
        picker->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        picker->setMinimumContentsLength(24);
    }
    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    auto* label = new QWidget;
    auto* labelStack = new QVBoxLayout(label);
    labelStack->setContentsMargins(0, 0, 0, 0);
    labelStack->addWidget(new QLabel(tr("Line Catalog")));
    QFont footnote = info_->font();
    // Taken from the label's own size: 10 points become 8.5.
    footnote.setPointSizeF(footnote.pointSizeF() * 0.85);
    info_->setFont(footnote);
    info_->setForegroundRole(QPalette::PlaceholderText);
    labelStack->addWidget(info_);
    form->addRow(label, linePicker_);
    stack->addLayout(form);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 10, 0, 0);
    for (auto* button : {new_, copy_, remove_}) buttons->addWidget(button);
    markDestructive(*remove_);
    buttons->addStretch(1);
    buttons->addWidget(rename_);
    stack->addLayout(buttons);

    auto* clusters = new QFormLayout;
    clusters->addRow(tr("Cluster Catalog"), clusterPicker_);
    stack->addLayout(clusters);
    stack->addWidget(isDefault_);
    stack->addWidget(isPrivate_);
    stack->addStretch(1);
    for (auto* button : {new_, copy_, remove_, rename_}) button->setAutoDefault(false);

    defaultUndo_.attach(isDefault_);
    privateUndo_.attach(isPrivate_);
    connect(isDefault_, &QCheckBox::clicked, this, [this](bool on) {
        // The click has flipped the box already, so the wanted state `on` is kept with the write:
        // run again after a wait, it sets the same value instead of turning it over. `refresh`
        // then shows what the model holds.
        writeFrom(this, [this, on] {
            defaultUndo_.undoBinding().set(on);
            refresh();
        });
    });
    connect(isPrivate_, &QCheckBox::clicked, this, [this](bool on) {
        writeFrom(this, [this, on] {
            privateUndo_.undoBinding().set(on);
            refresh();
        });
    });
    connect(linePicker_, &QComboBox::activated, this, [this](int index) {
        if (const auto id = pickedID(*linePicker_, index); id && !filling_) pickLineCatalog(*id);
    });
    connect(clusterPicker_, &QComboBox::activated, this, [this](int index) {
        if (const auto id = pickedID(*clusterPicker_, index); id && !filling_) pickClusterCatalog(*id);
    });
    connect(new_, &QPushButton::clicked, this, [this] { writeFrom(this, [this] { model_->newCatalog(); }); });
    connect(copy_, &QPushButton::clicked, this, [this] { writeFrom(this, [this] { model_->copyCatalog(); }); });
    QPointer<LineCatalogSelectionView> self(this);
    connect(remove_, &QPushButton::clicked, this, [this, self] {
        // The view may be gone when the question is answered, so the action checks `self` first.
        // The write is asked for after the answer, not while the question is open.
        presentConfirmation(*this, deleteCatalogConfirmation([self] {
                                if (self) writeFrom(self, [self] { self->model_->deleteCatalog(); });
                            }));
    });
    connect(rename_, &QPushButton::clicked, this, [this, self] {
        const std::string name = model_->lineCatalog ? model_->lineCatalog->name() : std::string("Untitled");
        presentRenameSheet(*this, name, [self](const std::string& renamed) {
            if (self) writeFrom(self, [self, renamed] { self->model_->renameCatalog(renamed); });
        });
    });

    const auto again = [self](const auto&) {
        if (self) self->refresh();
    };
    // A catalog the model makes current itself (after New, Copy and Remove) is loaded already.
    subscriptions_.push_back(model_->lineCatalogID.sink(again));
    subscriptions_.push_back(model_->clusterCatalogID.sink(again));
    subscriptions_.push_back(model_->catalogDidChange.sink(again));
    subscriptions_.push_back(model_->objectWillChange.sink(again));
    subscriptions_.push_back(model_->windowTitle.sink(again));
    refresh();
}

LineCatalogSelectionView::~LineCatalogSelectionView() { subscriptions_.clear(); }

void LineCatalogSelectionView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    refresh();
}

// With A loaded and B picked, B is sent first, because `loadLineCatalog` takes no id and the model
// has to know it by then. Without unsaved edits B is loaded at once. Otherwise the question
// decides: confirming loads B, cancelling sends A back, and the sink's `refresh` returns the
// picker to A.
void LineCatalogSelectionView::pickLineCatalog(const platform::UUID& id) {
    // The catalog loaded now: a pick of it does nothing, a cancelled question goes back to it.
    const auto loaded = model_->lineCatalog ? model_->lineCatalog->uuid() : model_->lineCatalogID.value();
    // Both tests are needed: while B is picked but A is still loaded, a pick of A has to go on, so
    // that the model's id returns to A.
    if (id == loaded && id == model_->lineCatalogID.value()) return;
    model_->lineCatalogID.send(id);
    if (!model_->catalogDidChange.value()) {
        model_->loadLineCatalog();
        refresh();
        return;
    }
    QPointer<LineCatalogSelectionView> self(this);
    presentConfirmation(*this, unsavedChangesConfirmation(
                                   [self] {
                                       if (self) self->model_->loadLineCatalog();
                                   },
                                   [self, loaded] {
                                       if (self) self->model_->lineCatalogID.send(loaded);
                                   }));
    refresh();
}

void LineCatalogSelectionView::pickClusterCatalog(const platform::UUID& id) {
    model_->selectClusterCatalog(id);
    refresh();
}

// Rebuilds the whole list with `filling_` set, so that the pick handlers ignore anything reported
// meanwhile. An id missing from the list gives index -1, which leaves the picker with nothing
// chosen.
void LineCatalogSelectionView::fill(QComboBox* picker, const chemistry::CatalogList& list,
                                    const platform::UUID& current) {
    filling_ = true;
    picker->clear();
    for (const auto& [name, id] : list) picker->addItem(qText(name), qText(id.uuidString()));
    picker->setCurrentIndex(picker->findData(qText(current.uuidString())));
    filling_ = false;
}

// Can run from any sink without starting an edit: `setChecked` and `setCurrentIndex` raise neither
// `clicked` nor `activated`, the signals the handlers listen to.
void LineCatalogSelectionView::refresh() {
    fill(linePicker_, model_->lineCatalogMapping, model_->lineCatalogID.value());
    fill(clusterPicker_, model_->clusterCatalogMapping, model_->clusterCatalogID.value());
    info_->setText(qText(model_->catalogDescription()));
    // The button stays disabled while the current catalog is the default one.
    remove_->setEnabled(!model_->isDefault());
    rename_->setEnabled(!model_->isReadOnly());
    // A catalog that cannot be saved offers no edit of itself: neither its switches nor its link.
    const bool readOnly = model_->isReadOnly();
    clusterPicker_->setEnabled(!readOnly);
    // Changing the default takes the model's `developer` flag; without it the switch still shows
    // the state.
    isDefault_->setEnabled(model_->developer && !readOnly);
    isDefault_->setChecked(model_->isDefault());
    isPrivate_->setEnabled(!readOnly);
    isPrivate_->setChecked(model_->privateAccess());
}

} // namespace chemistryui
