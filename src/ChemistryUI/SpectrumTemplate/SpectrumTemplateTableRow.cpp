#include "ChemistryUI/SpectrumTemplate/SpectrumTemplateTableRow.hpp"

namespace chemistryui {

bool SpectrumTemplateTableRow::update(const chemistry::TemplateType& from) {
    bool changed = false;
    const auto take = [&changed](auto& field, const auto& value) {
        if (field == value) return;
        field = value;
        changed = true;
    };
    auto& t = templateType;
    take(t.color, from.color);
    take(t.detectionProbability, from.detectionProbability);
    take(t.controlParameter, from.controlParameter);
    take(t.thresholdModel, from.thresholdModel);
    take(t.controlParameterThresholds, from.controlParameterThresholds);
    take(t.lineShapeModel, from.lineShapeModel);
    // Another line type, by identity: a type of the same species under another identity (the
    // user's own) is another choice too.
    if (t.lineTypeUUID != from.lineTypeUUID) {
        t.lineTypeUUID = from.lineTypeUUID;
        changed = true;
    }
    if (changed) objectWillChange.send({});
    return changed;
}

} // namespace chemistryui
