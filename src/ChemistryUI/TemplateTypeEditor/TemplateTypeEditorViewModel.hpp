#pragma once

// The model of the template type editor: the copy of one template type under edit and its edit
// accessors. Each setter writes into `templateType` (announced on its publisher) and marks
// `templateTypeDidChange`; replacing `templateType` whole marks nothing. Setting the colour
// that the template type already has (the same RGBA components in sRGB) is no edit. Main
// thread only.

#include <cstdint>
#include <vector>

#include "Chemistry/LineTypes/LineType.hpp"
#include "Chemistry/Templates/TemplateType.hpp"
#include "Platform/Foundation/PlatformColor.hpp"
#include "Platform/Observation/Subjects.hpp"

namespace chemistryui {

class TemplateTypeEditorViewModel {
public:
    TemplateTypeEditorViewModel(bool developer, std::vector<chemistry::LineType> lineTypes);

    /// Developer mode; no control reads it.
    const bool developer;
    /// The line types the line type tab offers.
    const std::vector<chemistry::LineType> lineTypes;
    platform::Published<chemistry::TemplateType> templateType{chemistry::TemplateType()};
    /// Set by every setter below; never cleared.
    bool templateTypeDidChange = false;

    platform::UUID lineTypeUUID() const { return templateType.value().lineTypeUUID; }
    void setLineTypeUUID(const platform::UUID& value);
    platform::PlatformColor color() const { return templateType.value().color; }
    void setColor(const platform::PlatformColor& value);
    double massMargin() const { return templateType.value().massMargin; }
    void setMassMargin(double value);
    double detectionProbability() const { return templateType.value().detectionProbability; }
    void setDetectionProbability(double value);
    chemistry::ControlParameter controlParameter() const { return templateType.value().controlParameter; }
    void setControlParameter(chemistry::ControlParameter value);
    chemistry::ThresholdModel thresholdModel() const { return templateType.value().thresholdModel; }
    void setThresholdModel(chemistry::ThresholdModel value);
    /// Entry 0 of the thresholds; 0 when there is none. Writing an empty list gives [v].
    double thresholdParameter1() const;
    void setThresholdParameter1(double value);
    /// Entry 1 of the thresholds when there are two or more, else 0. Writing: [] → [0, v],
    /// [a] → [a, v], otherwise entry 1 replaced.
    double thresholdParameter2() const;
    void setThresholdParameter2(double value);
    std::int64_t lineShapeModelIndex() const { return templateType.value().lineShapeModel.index(); }
    void setLineShapeModelIndex(std::int64_t value);

private:
    template <class F> void edit(F change) {
        auto edited = templateType.value();
        change(edited);
        // Marked first, so that observers of the change see the flag.
        templateTypeDidChange = true;
        templateType.send(std::move(edited));
    }
};

} // namespace chemistryui
