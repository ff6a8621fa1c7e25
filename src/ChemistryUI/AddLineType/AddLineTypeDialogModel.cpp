/*
 * Turns the three published values, as they stand at the time of the call, into a line type and
 * hands it to the callback.
 */
#include "ChemistryUI/AddLineType/AddLineTypeDialogModel.hpp"

#include "Platform/Foundation/Logger.hpp"

namespace chemistryui {

namespace {

// Made at the first call, so it does not depend on the order in which other static objects are set
// up.
const platform::Logger& log() {
    static const platform::Logger logger("ChemistryUI", "AddLineTypeDialogModel");
    return logger;
}

} // namespace

std::string AddLineTypeDialogModel::displayName(customunits::IonType ionType) {
    switch (ionType) {
    case customunits::IonType::cation: return "Cation";
    case customunits::IonType::anion: return "Anion";
    default: return "Undefined";
    }
}

chemistry::LineType AddLineTypeDialogModel::lineType() const {
    chemistry::LineType::Fields fields;
    fields.molecule = molecule.value();
    fields.ionType = polarity.value();
    fields.degreeOfIonisation = degreeOfIonisation.value();
    return chemistry::LineType::fromFields(std::move(fields));
}

void AddLineTypeDialogModel::done(const OnDismiss& onDismiss) const {
    log().debug("molecule: {} degreeOfIonisation: {} polarity: {}", molecule.value().description(),
                degreeOfIonisation.value(), displayName(polarity.value()));
    // Without a callback no line type is built, though the values have been logged.
    if (onDismiss) onDismiss(lineType());
}

} // namespace chemistryui
