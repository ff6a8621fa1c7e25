/*
 * Builds a value field and an uncertainty field from two bindings, each wrapped as an undoable
 * control.
 */
#include "ChemistryUI/ContaminationsEditor/ParameterView.hpp"

#include <QFormLayout>

#include "ChemistryUI/Kit/FieldRanges.hpp"
#include "ChemistryUI/Kit/FormattedNumberField.hpp"
#include "ChemistryUI/Kit/ThresholdFormatters.hpp"
#include "ChemistryUI/Kit/UndoableControls.hpp"

namespace chemistryui {

ParameterView::ParameterView(uiextensions::Binding<double> parameter, uiextensions::Binding<double> sigma,
                             const std::string& name, QWidget* parent)
    : QGroupBox(QString::fromStdString(name), parent) {
    // Generic because undoableControl() supplies the binding that the field is to use.
    const auto field = [](auto binding) { return new FormattedNumberField(decimalFormatter(), std::move(binding)); };
    value_ = undoableControl(std::move(parameter), name, field);
    sigma_ = undoableControl(std::move(sigma), name + "Δ", field);
    // Only the uncertainty gets a range here; the value field keeps the range it was built with.
    sigma_->setRange(fieldranges::uncertainty());
    // The layout makes this group box the parent of both fields, which then owns them.
    auto* form = new QFormLayout(this);
    form->addRow(tr("value"), value_);
    form->addRow(QString::fromUtf8("Δ"), sigma_);
}

} // namespace chemistryui
