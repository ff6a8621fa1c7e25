/*
 * Joins the catalog picker and the target editor through one TargetViewModel. The picker hands a
 * loaded target to didLoad(), which publishes it; the editor is bound to that same published
 * target and reports each change through applyEdits(). That call raises `targetDidChange`, the
 * flag the picker's options are bound to and the close question reads. Callbacks that need only
 * the model hold it weakly, while those that reach the window go through a QPointer.
 */
#include "ChemistryUI/Target/TargetView.hpp"

#include <any>

#include <QCloseEvent>
#include <QFrame>
#include <QPointer>
#include <QShowEvent>
#include <QTimer>
#include <QUndoStack>
#include <QVBoxLayout>

#include "ChemistryUI/CatalogSelection/CatalogSelectionView.hpp"
#include "ChemistryUI/Target/TargetEditorView.hpp"
#include "ChemistryUI/Kit/Presentation.hpp"
#include "Platform/Foundation/PresentationQueue.hpp"
#include "UIExtensions/Presenter.hpp"
#include "UIExtensions/TableColumnLayout.hpp"
#include "UIExtensions/UndoProvider.hpp"
#include "ChemistryUI/Kit/WaitingWrite.hpp"

namespace chemistryui {

using chemistry::Target;

TargetView::TargetView(std::optional<platform::UUID> targetID, std::optional<platform::UUID> lineCatalogID,
                       customunits::Polarity polarity, bool archive, std::function<void()> completion,
                       QWidget* parent)
    : QWidget(parent), model_(std::make_shared<TargetViewModel>(targetID, lineCatalogID, polarity, archive)),
      completion_(std::move(completion)), undoStack_(new QUndoStack(this)),
      closeQuestion_(
          this, [this] { return model_->targetDidChange.value(); }, [this] { return closeQuestion(); },
          [this] {
              // An empty `completion` is allowed, and calling an empty std::function would throw.
              if (completion_) completion_();
          }) {
    setWindowTitle(tr("Target"));
    uiextensions::setUndoStack(this, undoStack_);
    // The picker, the notification observer and the editor store callbacks with this weak pointer,
    // so none of them keeps the model alive; each does nothing once the model is gone.
    std::weak_ptr<TargetViewModel> weak = model_;

    // The picker always works on the reference database; only the final save follows `archive`.
    CatalogSelectionOptions options{uiextensions::Binding<bool>::to(model_->targetDidChange), true, false, true,
                                    std::nullopt};
    picker_ = CatalogSelectionView::make<Target>(std::move(options), model_->targetID.value(), false,
                                                 [weak](const std::shared_ptr<Target>& loaded) {
                                                     if (const auto m = weak.lock()) m->didLoad(loaded);
                                                 });
    // The picker's stores of the loaded target are announced after each successful write.
    savedObserver_ = platform::NotificationCenter::defaultCenter().addObserver(
        std::string(Target::didChangeNotification()), [weak](const platform::Notification& notification) {
            const auto m = weak.lock();
            // The pointer form of any_cast yields null for another payload type instead of
            // throwing. The match below is by object identity, so storing a different Target
            // object, even one with equal fields, is not logged here.
            const auto* saved = std::any_cast<std::shared_ptr<Target>>(&notification.object);
            if (m && saved && *saved && *saved == m->target.value()) m->didSave(**saved);
        });

    editor_ = new TargetEditorView(uiextensions::Binding<std::shared_ptr<Target>>::to(model_->target),
                                   model_->lineCatalogID, model_->polarity, model_->archive,
                                   [weak](const std::shared_ptr<Target>& edited) {
                                       if (const auto m = weak.lock()) m->applyEdits(*edited);
                                   });

    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    auto* column = new QVBoxLayout(this);
    column->addWidget(picker_);
    column->addWidget(divider);
    column->addWidget(editor_);
    // The window takes its size from the layout and cannot be resized by hand, so the width has to
    // be fixed on the children. They get what the margins leave: 500 pixels with margins of 11 on
    // both sides would give 478.
    column->setSizeConstraint(QLayout::SetFixedSize);
    const int width = uiextensions::pointsToPixels(*this, windowWidth);
    picker_->setFixedWidth(width - column->contentsMargins().left() - column->contentsMargins().right());
    editor_->setFixedWidth(picker_->width());

    QPointer<TargetView> self(this);
    subscriptions_.push_back(model_->presentAlert.sink([self](bool present) {
        if (self && present) self->showAlert();
    }));
}

// Ends the alert subscription while the members are still intact.
TargetView::~TargetView() { subscriptions_.clear(); }

void TargetView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, such as restoring a minimized window,
    // and are not a fresh show. A later hide and show does reach the call below, which does
    // nothing once the pending contamination is used up.
    if (event->spontaneous()) return;
    // The picker has loaded its target by now (children are shown first).
    model_->applyPendingContamination();
}

void TargetView::showAlert() { presentModelAlert(*this, model_); }

void TargetView::closeEvent(QCloseEvent* event) { closeQuestion_.closeEvent(event); }

// The answer is the index into the button list. No answer gives false, 1 ("No") gives true without
// saving, and 0 ("Yes") gives whatever saveThenClose() returns. `self` is tested first, so a
// destroyed window gives false and is never touched.
CloseQuestion::Question TargetView::closeQuestion() {
    using Role = platform::ConfirmationButton::Role;
    QPointer<TargetView> self(this);
    return {closeQuestionName,
            {"Do you want to save the changes of the Target?", std::string()},
            {{"Yes", Role::accept}, {"No", Role::destructive}},
            [self](std::optional<std::size_t> chosen) {
                // Closed without an answer: the window stays. A failed save keeps the window,
                // its edits and the flag; the model shows why.
                return self && chosen &&
                       !(*chosen == 0u && !saveThenClose(self, [self] { return self && self->model_->save(); }));
            }};
}

} // namespace chemistryui
