/*
 * Connects a bound target, the editor model and the form for the target's type. Showing the widget
 * or binding another target loads the model, the model's type decides which form exists, and the
 * model's change announcements go out to the callback. Both forms work on the same model, so
 * replacing a form loses none of the values held there.
 */
#include "ChemistryUI/Target/TargetEditorView.hpp"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QPointer>
#include <QShowEvent>
#include <QUndoStack>
#include <QVBoxLayout>

#include "ChemistryUI/Kit/ChoiceBinding.hpp"
#include "ChemistryUI/Target/IceTargetEditorView.hpp"
#include "ChemistryUI/Target/MetalTargetEditorView.hpp"
#include "UIExtensions/UndoProvider.hpp"

namespace chemistryui {

using chemistry::Target;
using chemistry::TargetType;

TargetEditorView::TargetEditorView(uiextensions::Binding<std::shared_ptr<Target>> target,
                                   std::optional<platform::UUID> lineCatalogID, customunits::Polarity polarity,
                                   bool archive, OnChange onChange, QWidget* parent)
    : QWidget(parent), target_(std::move(target)), onChange_(std::move(onChange)),
      model_(std::make_shared<TargetEditorViewModel>(lineCatalogID, polarity, archive)), typePicker_(new QComboBox),
      formHost_(new QVBoxLayout) {
    auto* typeSection = new QGroupBox;
    auto* typeForm = new QFormLayout(typeSection);
    typeForm->addRow(tr("Target Type"), typePicker_);
    subscriptions_.push_back(bindComboBox(typePicker_, uiextensions::Binding<TargetType>::to(model_->type),
                                          describedChoices({TargetType::metal, TargetType::ice})));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(typeSection);
    formHost_->setContentsMargins(0, 0, 0, 0);
    column->addLayout(formHost_);
    column->addStretch(1);

    // The form host is already in the column, so a form added by the sink below gets this widget
    // as its parent at once.
    QPointer<TargetEditorView> self(this);
    subscriptions_.push_back(model_->type.sink([self](const TargetType&) {
        if (self) self->showForm();
    }));
    subscriptions_.push_back(model_->targetDidChangeSubject.sink([self](const std::shared_ptr<Target>& changed) {
        if (self && self->onChange_) self->onChange_(changed);
    }));
    if (const auto& changes = target_.changes())
        subscriptions_.push_back(changes->sink([self](const std::shared_ptr<Target>& bound) {
            // Before the first showing the target is loaded then.
            if (!self || !self->loadedID_ || !bound) return;
            // Loading the same target again would reset the selected row to the first one.
            if (bound->uuid() == *self->loadedID_) return;
            self->load(bound);
            // The remaining steps were recorded for the previous target but act on the same model
            // fields; undoing one would put old values into the new target.
            if (QUndoStack* stack = uiextensions::undoStack(self)) stack->clear();
        }));
}

TargetEditorView::~TargetEditorView() { subscriptions_.clear(); }

// Spontaneous events come from the window system, for instance when a minimized window returns,
// and load nothing. If no target is bound yet, the id stays empty and the next showing tries
// again.
void TargetEditorView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (event->spontaneous() || loadedID_) return;
    if (const auto bound = target_.get()) load(bound);
}

void TargetEditorView::load(const std::shared_ptr<Target>& target) {
    // Recorded before the update, so a binding change for this same target that arrives during it
    // is ignored.
    loadedID_ = target->uuid();
    model_->update(target);
}

void TargetEditorView::showForm() {
    const bool metal = model_->type.value() == TargetType::metal;
    // The second half matters at the start: for ice with no form yet, both sides of the comparison
    // are false and so equal, yet a form must still be built.
    if (metal == (metal_ != nullptr) && (metal_ || ice_)) return;
    delete metal_;
    delete ice_;
    // Both are cleared because the accessors and the check above read them; deleting the absent
    // one does nothing.
    metal_ = nullptr;
    ice_ = nullptr;
    QWidget* form = nullptr;
    if (metal)
        form = metal_ = new MetalTargetEditorView(model_);
    else
        form = ice_ = new IceTargetEditorView(model_, IceTargetEditorView::makeMolarityFormatter());
    formHost_->addWidget(form);
    // At once, so that its controls find the window's undo stack now.
    if (isVisible()) form->show();
}

} // namespace chemistryui
