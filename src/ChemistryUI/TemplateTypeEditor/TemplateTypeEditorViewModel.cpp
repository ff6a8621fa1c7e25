/*
 * Implements the edits of one template type as small changes handed to edit(), which applies them
 * to a copy, sets the change flag and then publishes the copy. Getters read the published value,
 * so they return an edit as soon as its setter has finished.
 */
#include "ChemistryUI/TemplateTypeEditor/TemplateTypeEditorViewModel.hpp"

#include "ChemistryUI/Kit/ColorComparison.hpp"
#include "ChemistryUI/Kit/ParameterLists.hpp"

namespace chemistryui {

using chemistry::TemplateType;

TemplateTypeEditorViewModel::TemplateTypeEditorViewModel(bool developer, std::vector<chemistry::LineType> lineTypes)
    : developer(developer), lineTypes(std::move(lineTypes)) {}

void TemplateTypeEditorViewModel::setLineTypeUUID(const platform::UUID& value) {
    edit([&](TemplateType& t) { t.lineTypeUUID = value; });
}

// The comparison comes before edit(), because edit() sets the flag and publishes even when the
// value is unchanged.
void TemplateTypeEditorViewModel::setColor(const platform::PlatformColor& value) {
    // The colour dialog gives sRGB components back: the same components are the same colour.
    if (sameColor(color(), value)) return;
    edit([&](TemplateType& t) { t.color = value; });
}

void TemplateTypeEditorViewModel::setMassMargin(double value) {
    edit([&](TemplateType& t) { t.massMargin = value; });
}

void TemplateTypeEditorViewModel::setDetectionProbability(double value) {
    edit([&](TemplateType& t) { t.detectionProbability = value; });
}

void TemplateTypeEditorViewModel::setControlParameter(chemistry::ControlParameter value) {
    edit([&](TemplateType& t) { t.controlParameter = value; });
}

// The thresholds stay as they are, so a second parameter entered for fermi is still there when
// fermi is chosen again.
void TemplateTypeEditorViewModel::setThresholdModel(chemistry::ThresholdModel value) {
    edit([&](TemplateType& t) { t.thresholdModel = value; });
}

double TemplateTypeEditorViewModel::thresholdParameter1() const {
    return firstParameter(templateType.value().controlParameterThresholds);
}

void TemplateTypeEditorViewModel::setThresholdParameter1(double value) {
    edit([&](TemplateType& t) { setFirstParameter(t.controlParameterThresholds, value); });
}

double TemplateTypeEditorViewModel::thresholdParameter2() const {
    const auto& list = templateType.value().controlParameterThresholds;
    // For example, [5] gives 0.0, while [5, 7] and [5, 7, 9] both give 7.
    return list.size() >= 2 ? list[1] : 0.0;
}

void TemplateTypeEditorViewModel::setThresholdParameter2(double value) {
    edit([&](TemplateType& t) { setSecondParameter(t.controlParameterThresholds, value); });
}

void TemplateTypeEditorViewModel::setLineShapeModelIndex(std::int64_t value) {
    // The template type stores the whole model, not the index; lineShapeModelIndex() asks the
    // stored model for its index.
    edit([&](TemplateType& t) { t.lineShapeModel = chemistry::LineShapeModel::fromIndex(value); });
}

} // namespace chemistryui
