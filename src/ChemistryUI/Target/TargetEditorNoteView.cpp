/*
 * Binds a multi-line text field straight to the model's info text and sizes it by lines of its own
 * font.
 */
#include "ChemistryUI/Target/TargetEditorNoteView.hpp"

#include <QFormLayout>
#include <QPlainTextEdit>

#include "ChemistryUI/Kit/FieldBindings.hpp"

namespace chemistryui {

TargetEditorNoteView::TargetEditorNoteView(std::shared_ptr<TargetEditorViewModel> model, QWidget* parent)
    : QWidget(parent), model_(std::move(model)), field_(new QPlainTextEdit) {
    auto* form = new QFormLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    form->addRow(tr("Note"), field_);
    const int line = field_->fontMetrics().lineSpacing();
    // Frame and document margin count at top and bottom. With a line of 16, a frame of 1 and a
    // margin of 4 this is 10, giving heights from 58 to 90.
    const int frame = 2 * (field_->frameWidth() + static_cast<int>(field_->document()->documentMargin()));
    field_->setMinimumHeight(3 * line + frame);
    field_->setMaximumHeight(5 * line + frame);
    field_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    binding_ = bindPlainTextEdit(field_, uiextensions::Binding<std::string>::to(model_->info));
}

} // namespace chemistryui
