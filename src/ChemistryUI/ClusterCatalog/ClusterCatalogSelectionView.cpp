/*
 * Lets the user choose the catalog to edit, create, copy, remove or rename catalogs, and switch
 * two catalog flags with undo. Every command goes to the shared view model, and its publishers
 * lead back to refresh, which rebuilds the picker and sets buttons and check boxes from the model.
 * The view itself remembers only the chosen identifier, which can run ahead of the loaded catalog
 * while a question about unsaved changes is open. Questions and sheets answer through callbacks
 * that first check that the view still exists.
 */
#include "ChemistryUI/ClusterCatalog/ClusterCatalogSelectionView.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "ChemistryUI/CatalogNameEditor/CatalogNameEditorDialog.hpp"
#include "ChemistryUI/Kit/DialogButtonLabel.hpp"
#include "ChemistryUI/Kit/Presentation.hpp"
#include "ChemistryUI/Kit/WaitingWrite.hpp"

namespace chemistryui {

namespace {

/// A binding to a flag of the view model, read and written through its accessors.
uiextensions::Binding<bool> flag(const std::shared_ptr<ClusterCatalogViewModel>& model,
                                 bool (ClusterCatalogViewModel::*get)() const,
                                 void (ClusterCatalogViewModel::*set)(bool)) {
    // Held weakly, so a binding does not keep the model alive. Once the model is gone, reading
    // gives false and writing does nothing.
    std::weak_ptr<ClusterCatalogViewModel> weak = model;
    return uiextensions::Binding<bool>([weak, get] { const auto m = weak.lock(); return m && ((*m).*get)(); },
                                       [weak, set](const bool& value) {
                                           if (const auto m = weak.lock()) ((*m).*set)(value);
                                       });
}

} // namespace

// Members are set up in the order the class declares them. model_ comes first, so the two flag
// bindings can be built from it; they must use the member, because the parameter has been moved
// from by then. selected_ starts as the default library and follows clusterCatalogID from its
// first report on.
ClusterCatalogSelectionView::ClusterCatalogSelectionView(std::shared_ptr<ClusterCatalogViewModel> model,
                                                         QWidget* parent)
    : QWidget(parent), model_(std::move(model)), selected_(chemistry::ClusterTypeLibrary::defaultLibraryUUID()),
      defaultUndo_(flag(model_, &ClusterCatalogViewModel::isDefault, &ClusterCatalogViewModel::setIsDefault),
                   std::string("Default")),
      privateUndo_(flag(model_, &ClusterCatalogViewModel::privateAccess, &ClusterCatalogViewModel::setPrivateAccess),
                   std::string("Private Catalog")),
      picker_(new QComboBox), new_(dialogButton("New")), copy_(dialogButton("Copy")), remove_(dialogButton("Remove")),
      rename_(dialogButton("Rename")), isDefault_(new QCheckBox(tr("Catalog is Default"))),
      isPrivate_(new QCheckBox(tr("Catalog is Private"))) {
    auto* stack = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    picker_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    picker_->setMinimumContentsLength(24);
    form->addRow(tr("Cluster Catalog"), picker_);
    stack->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 10, 0, 0);
    for (auto* button : {new_, copy_, remove_}) buttons->addWidget(button);
    buttons->addStretch(1);
    buttons->addWidget(rename_);
    // In a dialog, Enter can press an auto-default button; turning this off keeps Enter from
    // running a catalog command by accident.
    for (auto* button : {new_, copy_, remove_, rename_}) button->setAutoDefault(false);
    markDestructive(*remove_);
    stack->addLayout(buttons);
    stack->addSpacing(12);
    stack->addWidget(isDefault_);
    stack->addWidget(isPrivate_);
    stack->addStretch(1);
    defaultUndo_.attach(isDefault_);
    privateUndo_.attach(isPrivate_);

    connect(picker_, &QComboBox::activated, this, [this](int index) {
        // Ignores anything that arrives while fillPicker rebuilds the items, and an index that
        // names no item.
        if (filling_ || index < 0) return;
        if (const auto id = platform::UUID::fromString(picker_->itemData(index).toString().toStdString())) pick(*id);
    });
    connect(new_, &QPushButton::clicked, this, [this] { writeFrom(this, [this] { model_->newCatalog(); }); });
    connect(copy_, &QPushButton::clicked, this, [this] { writeFrom(this, [this] { model_->copyCatalog(); }); });
    connect(remove_, &QPushButton::clicked, this, [this] { presentDeleteConfirmation(); });
    connect(rename_, &QPushButton::clicked, this, [this] { presentRename(); });
    // Listens to clicked, not toggled: the setChecked calls in refresh emit toggled but not
    // clicked, so showing the model's state does not count as an edit. The same holds for the
    // private switch below.
    connect(isDefault_, &QCheckBox::clicked, this, [this](bool checked) {
        writeFrom(this, [this, checked] {
            // Written through the undo provider's binding, so that the change can be undone;
            // calling the model's setter directly would bypass it. The refresh then shows the
            // value the model really holds.
            defaultUndo_.undoBinding().set(checked);
            refresh();
        });
    });
    connect(isPrivate_, &QCheckBox::clicked, this, [this](bool checked) {
        writeFrom(this, [this, checked] {
            privateUndo_.undoBinding().set(checked);
            refresh();
        });
    });

    QPointer<ClusterCatalogSelectionView> self(this);
    // The model picks catalogs itself after New, Copy and Remove, and has loaded them.
    subscriptions_.push_back(model_->clusterCatalogID.sink([self](const platform::UUID& id) {
        if (!self) return;
        // Stored before the refresh, which selects the picker's entry from selected_.
        self->selected_ = id;
        self->refresh();
    }));
    const auto refreshing = [self](const auto&) {
        if (self) self->refresh();
    };
    subscriptions_.push_back(model_->objectWillChange.sink(refreshing));
    subscriptions_.push_back(model_->catalogDidChange.sink(refreshing));
    subscriptions_.push_back(model_->rows.sink(refreshing));
    refresh();
}

ClusterCatalogSelectionView::~ClusterCatalogSelectionView() = default;

// Switches catalogs, asking first if edits would be lost. Say A is loaded with changes and the
// user picks B: selected_ and clusterCatalogID become B at once, and the question appears.
// Agreeing loads B. Cancelling sends A again, and the subscription to clusterCatalogID sets
// selected_ back to A.
void ClusterCatalogSelectionView::pick(const platform::UUID& id) {
    // The picker also reports a choice of the entry already shown. Stopping here keeps that from
    // reloading the catalog or asking about its changes.
    if (id == selected_) return;
    // Must be read before the send below, which overwrites clusterCatalogID. The loaded catalog's
    // own identifier is preferred; the published one serves only when no catalog is loaded.
    const auto loaded = model_->clusterCatalog() ? model_->clusterCatalog()->uuid() : model_->clusterCatalogID.value();
    selected_ = id;
    model_->clusterCatalogID.send(id);
    // Without unsaved changes there is nothing to ask, so the new catalog is loaded straight away.
    if (!model_->catalogDidChange.value()) {
        model_->loadClusterCatalog();
        refresh();
        return;
    }
    QPointer<ClusterCatalogSelectionView> self(this);
    presentConfirmation(*this, unsavedChangesConfirmation(
                                   [self] {
                                       if (!self) return;
                                       self->model_->loadClusterCatalog();
                                       self->refresh();
                                   },
                                   [self, loaded] {
                                       // Back on the loaded catalog: "Remove" then deletes what
                                       // the picker shows.
                                       if (!self) return;
                                       self->model_->clusterCatalogID.send(loaded);
                                       self->refresh();
                                   }));
    refresh();
}

// Nothing is deleted until the user confirms. The view may be gone by the time the answer comes,
// so the callback checks it before it starts the write.
void ClusterCatalogSelectionView::presentDeleteConfirmation() {
    QPointer<ClusterCatalogSelectionView> self(this);
    presentConfirmation(*this, deleteCatalogConfirmation([self] {
                            if (self) writeFrom(self, [self] { self->model_->deleteCatalog(); });
                        }));
}

// Opens the name sheet with the current name, or "Untitled" when no catalog is loaded. The write
// uses only the weakly held model, so it does not depend on this view once it has been handed
// over.
void ClusterCatalogSelectionView::presentRename() {
    const auto name = model_->clusterCatalog() ? model_->clusterCatalog()->name() : std::string("Untitled");
    std::weak_ptr<ClusterCatalogViewModel> weak = model_;
    QPointer<ClusterCatalogSelectionView> self(this);
    presentRenameSheet(*this, name, [self, weak](const std::string& newName) {
        if (self) writeFrom(self, [weak, newName] {
            if (const auto m = weak.lock()) m->renameCatalog(newName);
        });
    });
}

// Refills the picker and selects selected_ by its identifier, not by name or position, since both
// can change between two calls. An identifier missing from the mapping leaves the picker without a
// choice. The flag must be down again at the end, or the user's choices would be ignored.
void ClusterCatalogSelectionView::fillPicker() {
    filling_ = true;
    picker_->clear();
    for (const auto& [name, id] : model_->clusterCatalogMapping())
        picker_->addItem(QString::fromStdString(name), QString::fromStdString(id.uuidString()));
    picker_->setCurrentIndex(picker_->findData(QString::fromStdString(selected_.uuidString())));
    filling_ = false;
}

// Can be called at any time, as it only reads the model and sets widgets. The picker is rebuilt
// each time, so new and changed names show up as well.
void ClusterCatalogSelectionView::refresh() {
    fillPicker();
    const auto& catalog = model_->clusterCatalog();
    // Only a loaded default catalog blocks removal; with no catalog loaded the condition is false
    // and the button stays on.
    remove_->setEnabled(!(catalog && catalog->isDefault()));
    rename_->setEnabled(!model_->isReadOnly());
    // A catalog that cannot be saved offers no switch that would only mark it changed.
    isDefault_->setEnabled(model_->developer && !model_->isReadOnly());
    isDefault_->setChecked(model_->isDefault());
    isPrivate_->setEnabled(!model_->isReadOnly());
    isPrivate_->setChecked(model_->privateAccess());
}

} // namespace chemistryui
