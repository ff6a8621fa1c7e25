/*
 * Binds the control parameter and two optional thresholds to the view model, with edits passing
 * through undoable bindings. One local helper builds both threshold rows, so they behave alike.
 * The chosen control parameter in turn drives the range and the formatter of both value fields.
 */
#include "ChemistryUI/ContaminationsEditor/ContaminationsEditorControlParameterView.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "ChemistryUI/Kit/ChoiceBinding.hpp"
#include "ChemistryUI/Kit/FieldBindings.hpp"
#include "ChemistryUI/Kit/FieldRanges.hpp"
#include "ChemistryUI/Kit/FormattedNumberField.hpp"
#include "ChemistryUI/Kit/ThresholdFormatters.hpp"
#include "ChemistryUI/Kit/UndoableControls.hpp"

namespace chemistryui {

using chemistry::ControlParameter;
using uiextensions::Binding;

ContaminationsEditorControlParameterView::ContaminationsEditorControlParameterView(
    std::shared_ptr<ContaminationsEditorViewModel> editorModel, QWidget* parent)
    : QWidget(parent), editorModel_(std::move(editorModel)) {
    auto& m = *editorModel_;
    dependsOn_ = new QComboBox;
    // Only the values listed here can be picked, so a new ControlParameter has to be added to this
    // list as well.
    subscriptions_.push_back(bindComboBox(
        dependsOn_, undoable(dependsOn_, Binding<ControlParameter>::to(m.controlParameter), "Control Parameter"),
        describedChoices({ControlParameter::none, ControlParameter::speed, ControlParameter::energy,
                          ControlParameter::energyDensity})));
    // Builds one threshold row and stores its widgets through the reference parameters, which are
    // the members hasLower_ and lower_ or hasUpper_ and upper_. Those pointers are unset until
    // this has run.
    const auto thresholdRow = [this](QCheckBox*& toggle, FormattedNumberField*& field, const char* label,
                                     platform::Published<bool>& has, platform::Published<double>& value,
                                     const char* toggleAction, const char* valueAction) {
        toggle = new QCheckBox(tr(label));
        subscriptions_.push_back(bindCheckBox(toggle, undoable(toggle, Binding<bool>::to(has), toggleAction)));
        field = undoableControl(Binding<double>::to(value), valueAction, [this](auto binding) {
            return new FormattedNumberField(thresholdFormatter(editorModel_->controlParameter.value()), std::move(binding));
        });
        auto* row = new QHBoxLayout;
        row->addWidget(toggle);
        row->addWidget(field, 1);
        // The sink outlives this call, so it captures its own copy of the pointer. Switching the
        // toggle off only hides the field here; the threshold's number stays in the model and is
        // there again when the toggle is switched on.
        FormattedNumberField* shown = field;
        has.sink([shown](const bool& on) { shown->setVisible(on); }).store(subscriptions_);
        return row;
    };
    // Here the two undo steps have different names: the toggle records "Has Lower Threshold" and
    // the number "Lower Threshold", while the label beside the toggle reads "Lower Threshold".
    auto* lowerRow = thresholdRow(hasLower_, lower_, "Lower Threshold", m.hasLowerThreshold, m.lowerThreshold,
                                  "Has Lower Threshold", "Lower Threshold");
    // The toggle and the value share the name "Upper Threshold".
    auto* upperRow = thresholdRow(hasUpper_, upper_, "Upper Threshold", m.hasUpperThreshold, m.upperThreshold,
                                  "Upper Threshold", "Upper Threshold");
    // The unit and the range follow the control parameter; the stored numbers are not converted.
    m.controlParameter.sink([this](const ControlParameter& parameter) {
        // Both rows must exist before this subscription is made, as it dereferences lower_ and
        // upper_. Range and formatter are replaced together, so a field does not keep the limits
        // of one parameter with the unit of another.
        for (FormattedNumberField* field : {lower_, upper_}) {
            field->setRange(fieldranges::threshold(parameter));
            field->setFormatter(thresholdFormatter(parameter));
        }
    }).store(subscriptions_);

    auto* section = new QGroupBox;
    auto* form = new QFormLayout(section);
    form->addRow(tr("Depends on"), dependsOn_);
    form->addRow(lowerRow);
    form->addRow(upperRow);
    auto* column = new QVBoxLayout(this);
    column->addWidget(section);
    column->addStretch(1);
}

} // namespace chemistryui
