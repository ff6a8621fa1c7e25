/*
 * Lays out the first tab of the template line editor. The line type, mass margin and color
 * controls read and write the model through getter and setter pairs, each wrapped with the name of
 * its undo step. The mass and the uuid footer are display only, and refresh() refills them
 * whenever the model sends its template type.
 */
#include "ChemistryUI/TemplateTypeEditor/TemplateTypeEditorLineTypeView.hpp"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "ChemistryUI/Kit/ChoiceBinding.hpp"
#include "ChemistryUI/Kit/ColorWell.hpp"
#include "ChemistryUI/Kit/FieldRanges.hpp"
#include "ChemistryUI/Kit/FormattedNumberField.hpp"
#include "UIExtensions/NumberRefusal.hpp"
#include "ChemistryUI/Kit/ThresholdFormatters.hpp"
#include "ChemistryUI/Kit/UndoableControls.hpp"

namespace chemistryui {

using Model = TemplateTypeEditorViewModel;

TemplateTypeEditorLineTypeView::TemplateTypeEditorLineTypeView(std::shared_ptr<TemplateTypeEditorViewModel> model,
                                                               QWidget* parent)
    : TemplateTypeEditorTab(std::move(model), parent), massFormatter_(massFormatter(3)) {
    auto* column = new QVBoxLayout(this);
    // With no line types there is nothing to choose from, so the whole group is left out and
    // `lineType_` gets no combo box. Code that uses it has to allow for that.
    if (!model_->lineTypes.empty()) {
        lineType_ = new QComboBox;
        std::vector<std::pair<QString, platform::UUID>> choices;
        // The name is only the label and the uuid is the value, so two line types with the same
        // name remain separate choices.
        for (const auto& type : model_->lineTypes) choices.emplace_back(QString::fromStdString(type.name()), type.uuid);
        subscriptions_.push_back(bindComboBox(
            lineType_,
            undoable(lineType_,
                     accessor<platform::UUID>([](const Model& m) { return m.lineTypeUUID(); },
                                              [](Model& m, const platform::UUID& v) { m.setLineTypeUUID(v); }),
                     "Line Type"),
            choices));
        auto* picker = new QGroupBox;
        auto* form = new QFormLayout(picker);
        form->addRow(tr("Line Type"), lineType_);
        column->addWidget(picker);
    }
    // Shows the mass of the template type and takes no input; the text comes from refresh().
    mass_ = new QLineEdit;
    mass_->setReadOnly(true);
    mass_->setEnabled(false);
    massMargin_ = undoableControl(accessor<double>([](const Model& m) { return m.massMargin(); },
                                                   [](Model& m, double v) { m.setMassMargin(v); }),
                                  "Mass Margin",
                                  [](auto binding) { return new FormattedNumberField(massFormatter(3), std::move(binding)); });
    massMargin_->setRange(fieldranges::massMargin());
    color_ = undoableControl(accessor<platform::PlatformColor>([](const Model& m) { return m.color(); },
                                                               [](Model& m, const platform::PlatformColor& v) { m.setColor(v); }),
                             "Label Color", [](auto binding) { return new ColorWell(std::move(binding)); });
    auto* section = new QGroupBox;
    auto* form = new QFormLayout(section);
    form->addRow(tr("Mass"), mass_);
    form->addRow(tr("Mass Margin"), massMargin_);
    form->addRow(tr("Label Color"), color_);
    column->addWidget(section);
    footer_ = new QLabel;
    QFont footnote = footer_->font();
    // Scales the label's own font, so the footer follows the application font: 13 points become
    // 11.05.
    footnote.setPointSizeF(footnote.pointSizeF() * 0.85);
    footer_->setFont(footnote);
    // Uses a palette role instead of a fixed color, so the dimmed text follows the light or dark
    // theme.
    footer_->setForegroundRole(QPalette::PlaceholderText);
    // Lets the user select the uuid and copy it.
    footer_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(footer_);
    // Takes up the spare height and keeps the groups at the top, since the page stack is as tall
    // as its tallest page.
    column->addStretch(1);
    // Comes after `mass_` and `footer_` are created, because refresh() writes to both.
    model_->templateType.sink([this](const chemistry::TemplateType&) { refresh(); }).store(subscriptions_);
}

void TemplateTypeEditorLineTypeView::refresh() {
    const auto& type = model_->templateType.value();
    // A mass the formatter cannot turn into text leaves the field blank.
    mass_->setText(QString::fromStdString(platform::exactString(massFormatter_, type.mass()).value_or("")));
    // This is the uuid of the template type itself, not that of the line type chosen above.
    footer_->setText(QString::fromStdString(type.uuid.uuidString()));
}

} // namespace chemistryui
