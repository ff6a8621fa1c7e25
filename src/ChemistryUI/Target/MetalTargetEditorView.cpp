/*
 * Lays out the metal form and ties its controls to one shared editor model. A change of the
 * model's rows creates or deletes the contaminations editor, and a change of the selected
 * contamination is passed into that editor. Edits travel the other way, through a callback into
 * the model, which then tells its observers.
 */
#include "ChemistryUI/Target/MetalTargetEditorView.hpp"

#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QStyle>
#include <QVBoxLayout>

#include "ChemistryUI/ContaminationsEditor/ContaminationsEditorView.hpp"
#include "ChemistryUI/Kit/FieldBindings.hpp"
#include "ChemistryUI/Kit/UndoableControls.hpp"
#include "ChemistryUI/Target/TargetEditorContaminationTableView.hpp"
#include "ChemistryUI/Target/TargetEditorNoteView.hpp"

namespace chemistryui {

using uiextensions::Binding;

MetalTargetEditorView::MetalTargetEditorView(std::shared_ptr<TargetEditorViewModel> model, QWidget* parent)
    : QWidget(parent), model_(std::move(model)), material_(new QLineEdit), serial_(new QLineEdit),
      note_(new TargetEditorNoteView(model_)), table_(new TargetEditorContaminationTableView(model_)),
      editorSection_(new QGroupBox) {
    auto& m = *model_;
    subscriptions_.push_back(bindLineEdit(material_, undoable(material_, Binding<std::string>::to(m.material), "Material")));
    subscriptions_.push_back(bindLineEdit(serial_, undoable(serial_, Binding<std::string>::to(m.serial), "Serial #")));

    auto* fields = new QGroupBox;
    auto* form = new QFormLayout(fields);
    form->addRow(tr("Material"), material_);
    form->addRow(tr("Serial #"), serial_);
    form->addRow(note_);

    auto* contaminants = new QGroupBox(tr("Contaminants"));
    auto* tableColumn = new QVBoxLayout(contaminants);
    tableColumn->addWidget(table_);

    auto* editorColumn = new QVBoxLayout(editorSection_);
    editorColumn->setContentsMargins(style()->pixelMetric(QStyle::PM_LayoutLeftMargin), 0,
                                     style()->pixelMetric(QStyle::PM_LayoutRightMargin), 0);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(fields);
    column->addWidget(contaminants);
    column->addWidget(editorSection_);

    // Hidden before the rows are observed, so that a showing caused by the subscription is not
    // undone here.
    editorSection_->hide();
    QPointer<MetalTargetEditorView> self(this);
    subscriptions_.push_back(m.rows.sink([self](const auto&) {
        if (self) self->showEditorSection();
    }));
    // When a target is loaded the rows arrive before the selected contamination. An editor made by
    // the rows therefore starts with the earlier selection, and this sink gives it the new one.
    subscriptions_.push_back(m.selectedContamination.sink([self](const chemistry::Contamination& contamination) {
        if (self && self->editor_) self->editor_->setContamination(contamination);
    }));
}

// The guarded pointers are still set while this body runs, so the subscriptions end here, before
// any member or child widget goes.
MetalTargetEditorView::~MetalTargetEditorView() { subscriptions_.clear(); }

void MetalTargetEditorView::showEditorSection() {
    const bool wanted = !model_->rows.value().empty();
    // Acts when the rows turn from none to some or back. Going from 2 rows to 3 keeps the editor
    // and its state; going from 1 to 0 deletes it.
    if (wanted == (editor_ != nullptr)) return;
    if (!wanted) {
        // Its model goes with it; a later showing makes a new one.
        delete editor_;
        editor_ = nullptr;
        editorSection_->hide();
        return;
    }
    // Held weakly, so the editor's callback does not keep the model alive.
    std::weak_ptr<TargetEditorViewModel> weak = model_;
    editor_ = new ContaminationsEditorView(model_->selectedContamination.value(), model_->lineCatalogID,
                                           model_->polarity, model_->archive,
                                           [weak](const chemistry::Contamination& edited) {
                                               if (const auto m = weak.lock()) m->updateContamination(edited);
                                           });
    editorSection_->layout()->addWidget(editor_);
    editorSection_->show();
    // A widget added to the layout of a visible parent is otherwise shown later, from the event
    // loop.
    if (isVisible()) editor_->show();
}

} // namespace chemistryui
