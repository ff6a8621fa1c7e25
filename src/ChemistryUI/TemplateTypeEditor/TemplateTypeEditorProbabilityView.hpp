#pragma once

// The tab "Probability" of the template type editor: the detection probability (in the user's
// decimal format, without an undo step), the control parameter and, unless it is "Fixed", the
// threshold model with its first (and for the Fermi model its second) parameter in the unit of
// the control parameter. Hidden rows keep their values. Main thread only.

#include "ChemistryUI/TemplateTypeEditor/TemplateTypeEditorTab.hpp"

class QComboBox;
class QFormLayout;

namespace chemistryui {

class FormattedNumberField;

class TemplateTypeEditorProbabilityView : public TemplateTypeEditorTab {
public:
    explicit TemplateTypeEditorProbabilityView(std::shared_ptr<TemplateTypeEditorViewModel> model,
                                               QWidget* parent = nullptr);

    FormattedNumberField* detectionProbabilityField() const noexcept { return probability_; }
    QComboBox* controlParameterPicker() const noexcept { return controlParameter_; }
    QComboBox* thresholdModelPicker() const noexcept { return thresholdModel_; }
    FormattedNumberField* thresholdParameter1Field() const noexcept { return threshold1_; }
    FormattedNumberField* thresholdParameter2Field() const noexcept { return threshold2_; }
    /// Whether the row of `field` is part of the form now.
    bool rowShown(QWidget* field) const;

private:
    void refresh();

    QFormLayout* form_;
    FormattedNumberField* probability_;
    QComboBox* controlParameter_;
    QComboBox* thresholdModel_;
    FormattedNumberField* threshold1_;
    FormattedNumberField* threshold2_;
};

} // namespace chemistryui
