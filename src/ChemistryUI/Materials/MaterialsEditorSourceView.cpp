/*
 * Builds the rows for the origin of the material, each bound through an undo wrapper to one
 * published field of the model. The text rows share one helper; the production date is set up by
 * hand because it needs a date editor. The bindings are kept in the subscriptions of the base
 * class, and the rows stand in the order in which they are added here.
 */
#include "ChemistryUI/Materials/MaterialsEditorSourceView.hpp"

#include <QDateTimeEdit>
#include <QFormLayout>
#include <QLineEdit>

#include "ChemistryUI/Kit/FieldBindings.hpp"
#include "ChemistryUI/Kit/UndoableControls.hpp"

namespace chemistryui {

using uiextensions::Binding;

MaterialsEditorSourceView::MaterialsEditorSourceView(std::shared_ptr<MaterialsEditorViewModel> model, QWidget* parent)
    : MaterialsEditorForm(std::move(model), parent) {
    // The constructor's parameter is already moved from, hence the accessor.
    auto& m = *this->model();
    name_ = textRow("Name", m.name);
    dustMaterial_ = textRow("Dust Material", m.dustMaterial);
    producer_ = textRow("Producer", m.producer);
    batch_ = textRow("Batch", m.batch);
    produced_ = new QDateTimeEdit;
    produced_->setDisplayFormat("yyyy-MM-dd HH:mm");
    produced_->setCalendarPopup(true);
    subscriptions_.push_back(
        bindDateTimeEdit(produced_, undoable(produced_, Binding<platform::Date>::to(m.produced), "Produced")));
    form()->addRow(tr("Produced"), produced_);
    sample_ = textRow("Sample", m.sample);
}

// Passes the label on twice: unchanged as the name of the undo step, and through tr() as the
// caption.
QLineEdit* MaterialsEditorSourceView::textRow(const char* label, platform::Published<std::string>& field) {
    auto* edit = new QLineEdit;
    subscriptions_.push_back(bindLineEdit(edit, undoable(edit, Binding<std::string>::to(field), std::string(label))));
    form()->addRow(tr(label), edit);
    return edit;
}

} // namespace chemistryui
