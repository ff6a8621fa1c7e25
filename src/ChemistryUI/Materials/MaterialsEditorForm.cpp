/*
 * Builds the frame once, in the constructor: an empty form layout in a group box, the footer below
 * it, and a stretch that takes the spare height. Derived tabs add their rows through form() in
 * their own constructors, which run after this one.
 */
#include "ChemistryUI/Materials/MaterialsEditorForm.hpp"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace chemistryui {

MaterialsEditorForm::MaterialsEditorForm(std::shared_ptr<MaterialsEditorViewModel> model, QWidget* parent)
    : QWidget(parent), model_(std::move(model)), form_(new QFormLayout), footer_(new QLabel) {
    auto* column = new QVBoxLayout(this);
    auto* section = new QGroupBox;
    section->setLayout(form_);
    form_->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    form_->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    column->addWidget(section);
    // The footer: caption size, dimmed.
    QFont caption = footer_->font();
    caption.setPointSizeF(caption.pointSizeF() * 0.85);
    footer_->setFont(caption);
    footer_->setForegroundRole(QPalette::PlaceholderText);
    footer_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(footer_);
    column->addStretch(1);
    refreshFooter();
}

void MaterialsEditorForm::refreshFooter() {
    // Reads the identifier at the time of the call and observes nothing, so each load has to be
    // followed by another call.
    footer_->setText(QString::fromStdString(model_->material.id().uuidString()));
}

} // namespace chemistryui
