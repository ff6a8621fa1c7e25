/*
 * Builds a five-row form over the editor model and keeps its visible rows, units and ranges in
 * step with the chosen control parameter. A user's change goes through an accessor into the model,
 * which publishes the edited template type; that publication feeds the bound controls and also
 * runs refresh(). Both threshold fields share one formatter setting, so refresh() switches them
 * together. The constructor creates the controls, then the form, and subscribes refresh() last.
 */
#include "ChemistryUI/TemplateTypeEditor/TemplateTypeEditorProbabilityView.hpp"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QVBoxLayout>

#include "ChemistryUI/Kit/ChoiceBinding.hpp"
#include "ChemistryUI/Kit/FieldRanges.hpp"
#include "ChemistryUI/Kit/FormattedNumberField.hpp"
#include "UIExtensions/NumberRefusal.hpp"
#include "ChemistryUI/Kit/ThresholdFormatters.hpp"
#include "ChemistryUI/Kit/UndoableControls.hpp"

namespace chemistryui {

using chemistry::ControlParameter;
using chemistry::ThresholdModel;
using Model = TemplateTypeEditorViewModel;

TemplateTypeEditorProbabilityView::TemplateTypeEditorProbabilityView(
    std::shared_ptr<TemplateTypeEditorViewModel> model, QWidget* parent)
    : TemplateTypeEditorTab(std::move(model), parent) {
    // No undo step for the probability.
    probability_ = new FormattedNumberField(decimalFormatter(),
                                            accessor<double>([](const Model& m) { return m.detectionProbability(); },
                                                             [](Model& m, double v) { m.setDetectionProbability(v); }));
    // Limits the field to the probability range; this range is fixed, unlike that of the threshold
    // fields, which refresh() replaces.
    probability_->setRange(fieldranges::probability());
    controlParameter_ = new QComboBox;
    const auto parameters = describedChoices(
        {ControlParameter::none, ControlParameter::speed, ControlParameter::energy, ControlParameter::energyDensity});
    subscriptions_.push_back(bindComboBox(
        controlParameter_,
        undoable(controlParameter_,
                 accessor<ControlParameter>([](const Model& m) { return m.controlParameter(); },
                                            [](Model& m, ControlParameter v) { m.setControlParameter(v); }),
                 "Control Parameter"),
        parameters));
    thresholdModel_ = new QComboBox;
    const auto models = describedChoices({ThresholdModel::lowerThreshold, ThresholdModel::upperThreshold,
                                          ThresholdModel::fermi, ThresholdModel::undefined});
    subscriptions_.push_back(bindComboBox(
        thresholdModel_,
        undoable(thresholdModel_,
                 accessor<ThresholdModel>([](const Model& m) { return m.thresholdModel(); },
                                          [](Model& m, ThresholdModel v) { m.setThresholdModel(v); }),
                 "Threshold Model"),
        models));
    // A number field needs its binding at construction, so undoableControl() gets this factory and
    // builds the field from the binding it passes in. The combo boxes are created first and
    // wrapped by undoable() afterwards.
    const auto thresholdField = [](auto binding) {
        return new FormattedNumberField(thresholdFormatter(ControlParameter::none), std::move(binding));
    };
    threshold1_ = undoableControl(accessor<double>([](const Model& m) { return m.thresholdParameter1(); },
                                                   [](Model& m, double v) { m.setThresholdParameter1(v); }),
                                  "Threshold Parameter 1", thresholdField);
    threshold2_ = undoableControl(accessor<double>([](const Model& m) { return m.thresholdParameter2(); },
                                                   [](Model& m, double v) { m.setThresholdParameter2(v); }),
                                  "Threshold Parameter 2", thresholdField);

    auto* section = new QGroupBox;
    form_ = new QFormLayout(section);
    form_->addRow(tr("Detection Probability"), probability_);
    form_->addRow(tr("Probability depends on"), controlParameter_);
    form_->addRow(tr("Model"), thresholdModel_);
    form_->addRow(tr("Threshold Parameter 1"), threshold1_);
    form_->addRow(tr("Threshold Parameter 2"), threshold2_);
    auto* column = new QVBoxLayout(this);
    column->addWidget(section);
    column->addStretch(1);
    // Subscribed after the form is filled, because refresh() uses form_ and both threshold fields.
    // The subscription is kept in the tab's own list, since the callback holds a plain pointer to
    // the tab.
    model_->templateType.sink([this](const chemistry::TemplateType&) { refresh(); }).store(subscriptions_);
}

// Asks the form about the row instead of calling the field's isVisible(), which is also false
// while the tab itself is not on screen.
bool TemplateTypeEditorProbabilityView::rowShown(QWidget* field) const { return form_->isRowVisible(field); }

void TemplateTypeEditorProbabilityView::refresh() {
    const auto parameter = model_->controlParameter();
    const bool dependent = parameter != ControlParameter::none;
    form_->setRowVisible(thresholdModel_, dependent);
    form_->setRowVisible(threshold1_, dependent);
    // The second parameter needs both conditions. With speed and lowerThreshold, the model and
    // first parameter rows show and this one is hidden; with speed and fermi all three show; with
    // none all three are hidden, even if the stored model is fermi.
    form_->setRowVisible(threshold2_, dependent && model_->thresholdModel() == ThresholdModel::fermi);
    // The unit and the range follow the control parameter; the stored numbers are not converted.
    if (threshold1_->formatter().positiveSuffix != thresholdFormatter(parameter).positiveSuffix) {
        // Reached only when the unit suffix differs, so an edit that keeps the unit, such as
        // typing a threshold, leaves range and formatter alone. Testing threshold1_ is enough
        // because both fields change here together.
        for (FormattedNumberField* field : {threshold1_, threshold2_}) {
            field->setRange(fieldranges::threshold(parameter));
            field->setFormatter(thresholdFormatter(parameter));
        }
    }
}

} // namespace chemistryui
