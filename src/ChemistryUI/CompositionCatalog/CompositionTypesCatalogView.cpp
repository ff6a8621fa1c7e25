/*
 * Wires one shared view model to a catalog picker and an editing panel. A catalog picked above is
 * loaded into the model, and the panel, built on the same model, edits it; for a save, the model's
 * rows are written back into the catalog the picker hands over. The picker's default flag is
 * recomputed after each loaded catalog and each change of the model's isDefault. Close events go
 * to closeQuestion_, which gets the model's change flag, the question and the completion.
 */
#include "ChemistryUI/CompositionCatalog/CompositionTypesCatalogView.hpp"

#include <QCloseEvent>
#include <QFrame>
#include <QPointer>
#include <QTimer>
#include <QUndoStack>
#include <QVBoxLayout>

#include "Chemistry/Libraries/CompositionTypeLibrary.hpp"
#include "ChemistryUI/CatalogSelection/CatalogSelectionView.hpp"
#include "ChemistryUI/CompositionCatalog/CompositionTypesCatalogTableView.hpp"
#include "ChemistryUI/Kit/Presentation.hpp"
#include "Platform/Foundation/PresentationQueue.hpp"
#include "UIExtensions/Presenter.hpp"
#include "UIExtensions/TableColumnLayout.hpp"
#include "UIExtensions/UndoProvider.hpp"
#include "ChemistryUI/Kit/WaitingWrite.hpp"

namespace chemistryui {

using chemistry::CompositionTypeLibrary;

// The lambdas given to closeQuestion_ read model_ and completion_ only when called. Both members
// are declared before closeQuestion_, so they are built earlier and destroyed later; keep that
// order.
CompositionTypesCatalogView::CompositionTypesCatalogView(std::optional<platform::UUID> catalogID,
                                                         std::shared_ptr<referencedatabase::ReferenceDatabase> database,
                                                         bool archive, bool canEditDefault,
                                                         std::function<void()> completion, QWidget* parent)
    : QWidget(parent),
      model_(std::make_shared<CompositionTypeCatalogViewModel>(catalogID, std::move(database), archive, canEditDefault)),
      completion_(std::move(completion)), undoStack_(new QUndoStack(this)),
      closeQuestion_(
          this, [this] { return model_->catalogDidChange.value(); }, [this] { return closeQuestion(); },
          [this] {
              // An empty std::function would throw when called, so a window opened without a
              // completion skips it.
              if (completion_) completion_();
          }) {
    setWindowTitle(tr("Composition Types Catalog"));
    uiextensions::setUndoStack(this, undoStack_);
    // The callbacks below capture this weak pointer and the QPointer, so they neither prolong the
    // model's life nor reach into a deleted window.
    std::weak_ptr<CompositionTypeCatalogViewModel> weak = model_;
    CatalogSelectionOptions options;
    options.catalogDidChange = uiextensions::Binding<bool>::to(model_->catalogDidChange);
    options.isDefault = model_->isDefault.value() ||
                        model_->compositionTypesCatalogID.value() == CompositionTypeLibrary::defaultLibraryUUID();
    options.canEditDefault = canEditDefault;
    options.newButton = false;
    QPointer<CompositionTypesCatalogView> self(this);
    picker_ = CatalogSelectionView::make<CompositionTypeLibrary>(
        std::move(options), model_->compositionTypesCatalogID.value(), archive,
        [weak, self](const std::shared_ptr<CompositionTypeLibrary>& catalog) {
            // The model loads first because refreshIsDefault() reads its isDefault. Should the
            // picker call back while it is still being made, picker_ is null and
            // refreshIsDefault() does nothing.
            if (const auto m = weak.lock()) m->load(catalog);
            if (self && catalog) {
                self->loadedShippedDefault_ = catalog->uuid() == CompositionTypeLibrary::defaultLibraryUUID();
                self->refreshIsDefault();
            }
        },
        [weak](CompositionTypeLibrary& catalog) {
            if (const auto m = weak.lock()) m->writeRows(catalog);
        });
    panel_ = new CompositionTypesCatalogTableView(model_);
    // At least 233 high; beyond that its list grows with the window.
    panel_->setMinimumHeight(233);
    auto* stack = new QVBoxLayout(this);
    stack->addWidget(picker_);
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    stack->addWidget(divider);
    stack->addWidget(panel_, 1);
    // The width is in points, as the table's column widths are: at 96 dpi it is a third wider.
    // The window opens that wide and may grow.
    setMinimumWidth(uiextensions::pointsToPixels(*this, windowWidth));
    // The size hint is taken once the layout holds the picker and the panel, so it covers both.
    resize(minimumWidth(), sizeHint().height());

    subscriptions_.push_back(model_->isDefault.sink([self](bool) {
        if (self) self->refreshIsDefault();
    }));
    subscriptions_.push_back(model_->presentAlert.sink([self](bool present) {
        if (self && present) self->showAlert();
    }));
}

CompositionTypesCatalogView::~CompositionTypesCatalogView() = default;

// Either condition is enough: with the shipped default catalog loaded, clearing isDefault still
// gives false || true, so the picker keeps treating it as the default.
void CompositionTypesCatalogView::refreshIsDefault() {
    // The shipped default catalog is renamed or deleted only where the window may edit it.
    if (picker_) picker_->setIsDefault(model_->isDefault.value() || loadedShippedDefault_);
}

void CompositionTypesCatalogView::showAlert() { presentModelAlert(*this, model_); }

void CompositionTypesCatalogView::closeEvent(QCloseEvent* event) { closeQuestion_.closeEvent(event); }

CloseQuestion::Question CompositionTypesCatalogView::closeQuestion() {
    QPointer<CompositionTypesCatalogView> self(this);
    // Both lambdas test the QPointer, since the inner one may run later than the outer one; a
    // deleted window yields false and its model is not touched.
    return saveBeforeClosingQuestion([self] { return self && saveThenClose(self, [self] { return self && self->model_->save(); }); });
}

} // namespace chemistryui
