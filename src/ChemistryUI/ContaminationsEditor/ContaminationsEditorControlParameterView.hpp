#pragma once

// The pane "Cont. Dependency" of the contaminations editor: the control parameter ("Depends
// on") and the optional lower and upper thresholds, each value shown only while its toggle is
// on, in the unit of the chosen control parameter (the stored numbers are never converted).
// Main thread only.

#include <memory>
#include <vector>

#include <QWidget>

#include "ChemistryUI/ContaminationsEditor/ContaminationsEditorViewModel.hpp"

class QCheckBox;
class QComboBox;

namespace chemistryui {

class FormattedNumberField;

class ContaminationsEditorControlParameterView : public QWidget {
public:
    explicit ContaminationsEditorControlParameterView(std::shared_ptr<ContaminationsEditorViewModel> editorModel,
                                                      QWidget* parent = nullptr);

    QComboBox* dependsOnPicker() const noexcept { return dependsOn_; }
    QCheckBox* lowerThresholdToggle() const noexcept { return hasLower_; }
    FormattedNumberField* lowerThresholdField() const noexcept { return lower_; }
    QCheckBox* upperThresholdToggle() const noexcept { return hasUpper_; }
    FormattedNumberField* upperThresholdField() const noexcept { return upper_; }

private:
    std::shared_ptr<ContaminationsEditorViewModel> editorModel_;
    QComboBox* dependsOn_;
    QCheckBox* hasLower_;
    FormattedNumberField* lower_;
    QCheckBox* hasUpper_;
    FormattedNumberField* upper_;
    std::vector<platform::Cancellable> subscriptions_;
};

} // namespace chemistryui
