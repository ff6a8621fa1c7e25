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
    // Another species: the row takes the edited line type (never the stand-in of a lookup
    // that found nothing).
    if (t.lineTypeUUID != from.lineTypeUUID && !(t.lineType() == from.lineType())) {
        t.lineTypeUUID = from.lineTypeUUID;
        changed = true;
    }
    if (changed) objectWillChange.send({});
    return changed;
}

} // namespace chemistryui
