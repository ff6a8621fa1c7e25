/*
 * Derives the row's texts from the contamination on each call, with nothing cached, so they follow
 * update() at once. update() merges an edited contamination field by field and notifies at most
 * once.
 */
#include "ChemistryUI/ContaminationsEditor/ContaminationTableRow.hpp"

#include "Platform/Coding/Enumeration.hpp"

namespace chemistryui {

std::string ContaminationTableRow::specieName() const {
    const auto specie = contamination.specie();
    return specie ? specie->formula() : std::string();
}

std::string ContaminationTableRow::referenceName() const {
    const auto reference = contamination.referenceSpecie();
    return reference ? reference->formula() : std::string();
}

std::string ContaminationTableRow::modelName() const {
    return std::string(platform::description(contamination.contaminationModel));
}

// A field added to Contamination needs its own take() line here, or edits to it never reach the
// row. If only upperThreshold differs, say 2 against 3, ten fields are skipped, one is written and
// the result is true.
bool ContaminationTableRow::update(const chemistry::Contamination& from) {
    bool changed = false;
    const auto take = [&changed](auto& field, const auto& value) {
        if (field == value) return;
        field = value;
        changed = true;
    };
    auto& c = contamination;
    take(c.mass, from.mass);
    take(c.specieUUID, from.specieUUID);
    take(c.referenceSpecieUUID, from.referenceSpecieUUID);
    take(c.controlParameter, from.controlParameter);
    take(c.contaminationModel, from.contaminationModel);
    take(c.contaminationModelParameters, from.contaminationModelParameters);
    take(c.contaminationModelParametersSigma, from.contaminationModelParametersSigma);
    take(c.hasLowerThreshold, from.hasLowerThreshold);
    take(c.lowerThreshold, from.lowerThreshold);
    take(c.hasUpperThreshold, from.hasUpperThreshold);
    take(c.upperThreshold, from.upperThreshold);
    // Sent after the last field, so a subscriber reading the row sees the complete merge.
    if (changed) objectWillChange.send({});
    return changed;
}

} // namespace chemistryui
