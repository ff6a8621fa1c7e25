/*
 * Builds the rows for density and coating and ties each control to a published field of the model.
 * Edits pass through an undo wrapper into the field, while a separate observation of the coating
 * flag shows or hides the three rows that depend on it. That observation is set up last, because
 * its handler uses all three coating controls.
 */
#include "ChemistryUI/Materials/MaterialsEditorPropertyView.hpp"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>

#include "ChemistryUI/Kit/FieldBindings.hpp"
#include "ChemistryUI/Kit/FieldRanges.hpp"
#include "ChemistryUI/Kit/UndoableControls.hpp"
#include "ChemistryUI/Kit/FormattedNumberField.hpp"

namespace chemistryui {

using uiextensions::Binding;

namespace {

/// Whole numbers (half to even) followed by the unit; a typed fraction is read as given.
platform::NumberFormatter unitFormatter(const char* pattern) {
    platform::NumberFormatter formatter;
    formatter.setPositiveFormat(pattern);
    // Set after the pattern, so that these two values hold whatever the pattern brings with it.
    formatter.multiplier = 1.0;
    formatter.minimumFractionDigits = 0;
    return formatter;
}

} // namespace

MaterialsEditorPropertyView::MaterialsEditorPropertyView(std::shared_ptr<MaterialsEditorViewModel> model,
                                                         QWidget* parent)
    : MaterialsEditorForm(std::move(model), parent) {
    // The parameter has been moved from and hides the accessor of the same name, so the model is
    // reached through this->model().
    auto& m = *this->model();
    density_ = numberRow("Density", "# kg/m³", m.density);
    isCoated_ = new QCheckBox;
    subscriptions_.push_back(bindCheckBox(isCoated_, undoable(isCoated_, Binding<bool>::to(m.isCoated), "Is Coated")));
    form()->addRow(tr("Is Coated"), isCoated_);
    coating_ = new QLineEdit;
    subscriptions_.push_back(
        bindLineEdit(coating_, undoable(coating_, Binding<std::string>::to(m.coating), "Coating Material")));
    form()->addRow(tr("Coating Material"), coating_);
    coatingDensity_ = numberRow("Coating Density", "# kg/m³", m.coatingDensity);
    coatingThickness_ = numberRow("Coating Thickness", "# nm", m.coatingThickness);
    // A density or a thickness of 0 is one not given.
    for (auto* field : {density_, coatingDensity_}) field->setRange(fieldranges::materialDensity());
    coatingThickness_->setRange(fieldranges::coatingThickness());
    m.isCoated.sink([this](const bool& coated) { showCoatingRows(coated); }).store(subscriptions_);
}

// The number field takes its binding in its constructor, so a factory builds it from the wrapped
// binding; the check box and the text field exist first and are bound afterwards. The label serves
// as the undo name as it stands and as the row's caption after tr().
FormattedNumberField* MaterialsEditorPropertyView::numberRow(const char* label, const char* pattern,
                                                             platform::Published<double>& field) {
    auto* edit = undoableControl(Binding<double>::to(field), std::string(label), [pattern](Binding<double> binding) {
        return new FormattedNumberField(unitFormatter(pattern), std::move(binding));
    });
    form()->addRow(tr(label), edit);
    return edit;
}

// One row answers for all three, since showCoatingRows switches them together.
bool MaterialsEditorPropertyView::coatingRowsShown() const { return form()->isRowVisible(coating_); }

void MaterialsEditorPropertyView::showCoatingRows(bool coated) {
    for (QWidget* row : {static_cast<QWidget*>(coating_), static_cast<QWidget*>(coatingDensity_),
                         static_cast<QWidget*>(coatingThickness_)}) {
        // Works on the whole row, so the caption goes with its field.
        form()->setRowVisible(row, coated);
        row->setEnabled(coated);
    }
}

} // namespace chemistryui
