/*
 * Binds a plain text editor directly to the model's note and limits its height by the line spacing
 * of its font.
 */
#include "ChemistryUI/Materials/MaterialsEditorNotesView.hpp"

#include <QFormLayout>
#include <QPlainTextEdit>

#include "ChemistryUI/Kit/FieldBindings.hpp"

namespace chemistryui {

MaterialsEditorNotesView::MaterialsEditorNotesView(std::shared_ptr<MaterialsEditorViewModel> model, QWidget* parent)
    : MaterialsEditorForm(std::move(model), parent), note_(new QPlainTextEdit) {
    const int line = note_->fontMetrics().lineSpacing();
    // The frame counts at top and bottom. With a line spacing of 16 and a frame width of 1 this is
    // 10, so the limits become 90 and 154.
    const int frame = 2 * note_->frameWidth() + 8;
    note_->setMinimumHeight(5 * line + frame);
    note_->setMaximumHeight(9 * line + frame);
    note_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Straight into the model: the note has no step of the window's undo stack.
    subscriptions_.push_back(bindPlainTextEdit(note_, uiextensions::Binding<std::string>::to(this->model()->note)));
    form()->addRow(tr("Note"), note_);
}

} // namespace chemistryui
