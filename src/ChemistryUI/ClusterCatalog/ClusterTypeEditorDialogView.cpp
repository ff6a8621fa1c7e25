/*
 * Lays out the cluster type form with its buttons and ties it to the dialog's model. The form
 * reports edits, the model merges them and publishes its change flag, and the flag drives whether
 * "Save" is enabled. Saving passes the merged copy to the request's action; cancelling rejects the
 * sheet.
 */
#include "ChemistryUI/ClusterCatalog/ClusterTypeEditorDialogView.hpp"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "ChemistryUI/Kit/CloseQuestion.hpp"
#include "ChemistryUI/Kit/DialogButtonLabel.hpp"
#include "UIExtensions/ButtonTheme.hpp"
#include "ChemistryUI/Kit/WaitingWrite.hpp"

namespace chemistryui {

ClusterTypeEditorDialogView::ClusterTypeEditorDialogView(ClusterTypeEditorRequest request, LineTypePicker picker,
                                                         QWidget* parent)
    : TypeEditorSheet(parent), request_(std::move(request)), header_(new QLabel), save_(dialogButton("Save")),
      cancel_(dialogButton("Cancel")) {
    setWindowTitle(QString::fromStdString(request_.windowTitle));
    // Must precede the form: its reports are merged against this copy, and against a default type
    // an untouched field would count as a change.
    model_.load(request_.clusterType);
    auto* stack = new QVBoxLayout(this);
    QFont headline = header_->font();
    headline.setBold(true);
    header_->setFont(headline);
    header_->setText(QString::fromStdString(request_.windowTitle));
    header_->setVisible(!request_.windowTitle.empty());
    stack->addWidget(header_);
    form_ = new ClusterTypeEditorView(
        request_.clusterType, request_.hasHeader, request_.lineCatalog, request_.minimumIsotoplogueAbundance,
        [this](const chemistry::ClusterType& edited) { model_.update(edited); }, std::move(picker), this);
    stack->addWidget(form_);
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    stack->addWidget(divider);
    auto* row = new QHBoxLayout;
    row->addWidget(save_);
    row->addStretch(1);
    row->addWidget(cancel_);
    stack->addLayout(row);
    // Ties the sheet to the layout's size hint, so the user cannot resize it.
    stack->setSizeConstraint(QLayout::SetFixedSize);
    save_->setDefault(true);
    uiextensions::applyButtonTone(save_, uiextensions::ButtonTone::confirm);
    // Otherwise "Cancel" would become the default button, answering Return, whenever it has the
    // focus.
    cancel_->setAutoDefault(false);
    connect(save_, &QPushButton::clicked, this, [this] { save(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { cancel(); });
    QPointer<ClusterTypeEditorDialogView> self(this);
    didChange_ = model_.didChange.sink([self](bool) {
        if (self) self->refresh();
    });
}

// Without edits the button is enabled only if alwaysAllowSave is set.
void ClusterTypeEditorDialogView::refresh() { save_->setEnabled(model_.didChange.value() || request_.alwaysAllowSave); }

void ClusterTypeEditorDialogView::save() {
    saveFromSheet<ClusterTypeEditorDialogView>(*this, request_.saveAction, model_.clusterType, [](auto& sheet) {
        // Raised before finishing, so a sheet saved without edits through alwaysAllowSave also
        // ends with the change flag set.
        sheet.model_.didChange.send(true);
        sheet.template finish<bool>(true);
    });
}

void ClusterTypeEditorDialogView::cancel() { reject(); }

} // namespace chemistryui
