/*
 * Builds the editor sheet around one request: the form's reports flow into the dialog model, the
 * model's `didChange` drives the Save button, and Save passes the merged copy to the opener's
 * action. The request is kept as a member because its action and `alwaysAllowSave` are read after
 * construction.
 */
#include "ChemistryUI/CompositionCatalog/CompositionTypeEditorDialogView.hpp"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "ChemistryUI/Kit/CloseQuestion.hpp"
#include "ChemistryUI/Kit/DialogButtonLabel.hpp"
#include "UIExtensions/ButtonTheme.hpp"
#include "ChemistryUI/Kit/WaitingWrite.hpp"

namespace chemistryui {

CompositionTypeEditorDialogView::CompositionTypeEditorDialogView(CompositionTypeEditorRequest request, QWidget* parent)
    : TypeEditorSheet(parent), request_(std::move(request)), save_(dialogButton("Save")), cancel_(dialogButton("Cancel")) {
    setWindowTitle(QString::fromStdString(request_.windowTitle));
    // Loaded before the form exists, so that the first report merges into the input and not into a
    // default type.
    model_.load(request_.compositionType);
    auto* stack = new QVBoxLayout(this);
    form_ = new CompositionTypeEditorView(
        request_.compositionType, [this](const chemistry::CompositionType& edited) { model_.update(edited); }, this);
    stack->addWidget(form_);
    // The row of the other editor sheets: Save at the leading edge, Cancel at the trailing one.
    addDividedButtonRow(*stack, save_, cancel_);
    stack->setSizeConstraint(QLayout::SetFixedSize);
    save_->setDefault(true);
    uiextensions::applyButtonTone(save_, uiextensions::ButtonTone::confirm);
    connect(save_, &QPushButton::clicked, this, [this] { save(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { reject(); });
    QPointer<CompositionTypeEditorDialogView> self(this);
    didChange_ = model_.didChange.sink([self](bool changed) {
        // `alwaysAllowSave` wins over an unchanged form: with `changed` false and the flag true,
        // Save is enabled.
        if (self) self->save_->setEnabled(changed || self->request_.alwaysAllowSave);
    });
}

void CompositionTypeEditorDialogView::save() {
    saveFromSheet<CompositionTypeEditorDialogView>(*this, request_.saveAction, model_.compositionType,
                                                   [](auto& sheet) { sheet.template finish<bool>(true); });
}

} // namespace chemistryui
