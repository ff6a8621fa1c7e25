/*
 * Lays out the material list, the editor and the button row, and routes control between them and
 * one shared model. Edits go from the editor into the model; the model's publishers come back as a
 * new material for the editor, the enabled state of Save, and alerts. Showing the view queues a
 * load, hiding it runs the completion, and closing goes through requestClose, which dismisses or
 * asks first. The queued load and the answers to the question hold a weak reference to alive_, so
 * they do nothing once the view is gone.
 */
#include "ChemistryUI/Materials/MaterialsView.hpp"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QUndoStack>
#include <QVBoxLayout>

#include "ChemistryUI/Kit/CloseQuestion.hpp"
#include "ChemistryUI/Kit/DialogButtonLabel.hpp"
#include "ChemistryUI/Kit/Presentation.hpp"
#include "ChemistryUI/Materials/MaterialsEditorView.hpp"
#include "ChemistryUI/Materials/MaterialsListView.hpp"
#include "Platform/Concurrency/Executor.hpp"
#include "Platform/Foundation/PresentationQueue.hpp"
#include "UIExtensions/Presenter.hpp"
#include "UIExtensions/UndoProvider.hpp"
#include "ChemistryUI/Kit/WaitingWrite.hpp"

namespace chemistryui {

namespace {

QFrame* divider() {
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

// canClose_ is declared before model_, so it is copied before the parameter is moved into the
// model. Swapping the two members would copy a moved-from binding.
MaterialsView::MaterialsView(bool canEditDefault, uiextensions::Binding<bool> canClose,
                             std::optional<platform::Publisher<std::monostate>> save,
                             std::function<void()> completion, QWidget* parent)
    : QWidget(parent), canClose_(canClose), model_(MaterialsViewModel::make(canEditDefault, std::move(canClose))),
      completion_(std::move(completion)), undoStack_(new QUndoStack(this)), save_(makeSaveButton()),
      close_(dialogButton("Close")) {
    uiextensions::setUndoStack(this, undoStack_);
    for (auto [action, keys] : {std::pair{undoStack_->createUndoAction(this), QKeySequence::Undo},
                                std::pair{undoStack_->createRedoAction(this), QKeySequence::Redo}}) {
        action->setShortcut(keys);
        // The shortcuts act only while the focus is in this view or one of its children, so they
        // leave other parts of a host's window alone.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(action);
    }

    list_ = new MaterialsListView(model_);
    // The editor's callback holds the model weakly, so the editor does not prolong the model's
    // life.
    std::weak_ptr<MaterialsViewModel> weak = model_;
    editor_ = new MaterialsEditorView(model_->selectedMaterial.value(), [weak](const chemistry::Material& edited) {
        if (const auto model = weak.lock()) model->updateSelectedItem(edited);
    });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* listBox = new QVBoxLayout;
    listBox->setContentsMargins(11, 11, 11, 0);
    listBox->addWidget(list_);
    column->addLayout(listBox);
    column->addWidget(divider());
    column->addWidget(editor_);
    // The divider and the buttons share one container, so that hideButtonRow can take both away at
    // once.
    buttonBar_ = new QWidget;
    auto* bar = new QVBoxLayout(buttonBar_);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->addWidget(divider());
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 12);
    buttons->addStretch(1);
    buttons->addWidget(save_);
    buttons->addWidget(close_);
    buttons->addStretch(1);
    bar->addLayout(buttons);
    column->addWidget(buttonBar_);
    // The content takes its own size, whatever the window offers.
    setFixedWidth(contentWidth);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    // Return commits a field's entry; it presses no button of the window.
    for (auto* button : {save_, close_}) button->setAutoDefault(false);
    connect(save_, &QPushButton::clicked, this, [this] { writeFrom(this, [this] { model_->save(); }); });
    connect(close_, &QPushButton::clicked, this, [this] { requestClose(); });

    // The editor was built with the current value, so the first delivery would only repeat it.
    model_->selectedMaterial.publisher().dropFirst().sink([this](const chemistry::Material& material) {
        editor_->setMaterial(material);
    }).store(subscriptions_);
    model_->materialsDidChange.sink([this](const bool&) { refresh(); }).store(subscriptions_);
    model_->alert.sink([this](const std::optional<platform::Alert>& alert) {
        if (alert) presentAlert();
    }).store(subscriptions_);
    if (save) {
        save->sink([this](const std::monostate&) {
            if (isVisible()) writeFrom(this, [this] { model_->save(); });
        }).store(subscriptions_);
    }
}

// The sinks capture this as a raw pointer, so the subscriptions end before any member is
// destroyed.
MaterialsView::~MaterialsView() { subscriptions_.clear(); }

void MaterialsView::hideButtonRow() { buttonBar_->hide(); }

void MaterialsView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, for example when a minimized window is
    // restored; they do not count as a new appearance.
    if (event->spontaneous()) return;
    std::weak_ptr<bool> alive = alive_;
    platform::mainQueue()->execute([this, alive] {
        // A load over unsaved edits would drop them: the list is read again only when none.
        if (alive.lock() && !model_->materialsDidChange.value()) model_->load();
    });
}

void MaterialsView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (!event->spontaneous() && completion_) completion_();
}

void MaterialsView::refresh() { save_->setEnabled(model_->materialsDidChange.value()); }

void MaterialsView::presentAlert() { presentModelAlert(*this, model_); }

void MaterialsView::requestClose() {
    // This reads the host's flag, which follows the model's materialsDidChange one main-queue turn
    // later.
    if (canClose_.get() || dropsUnasked(window())) return dismiss();
    std::weak_ptr<bool> alive = alive_;
    auto question = unsavedEditsQuestion(
        [this, alive] {
            if (alive.lock()) saveAndClose();
        },
        [this, alive] {
            if (alive.lock()) dismiss();
        });
    uiextensions::presenterFor(this).queue().confirm(std::move(question.text), std::move(question.buttons),
                                                     std::move(question.mayClose), saveReminderName);
}

// save() returns no result, so the outcome is read from the flag: when edits are unsaved, a failed
// write leaves it true and the window stays open.
void MaterialsView::saveAndClose() {
    writeFrom(this, [this] {
        model_->save();
        if (!model_->materialsDidChange.value()) dismiss();
    });
}

// A callback given by the host replaces closing the window altogether. Without one the enclosing
// window closes, or the view itself when it is its own window.
void MaterialsView::dismiss() {
    if (dismiss_) return dismiss_();
    if (QWidget* shown = window(); shown != this) shown->close();
    else close();
}

} // namespace chemistryui
