/*
 * Turns each maintenance failure into an error whose user sentence is fixed at construction: the
 * private constructor passes kind and message through describe() into the base class. Comparison
 * cases gain their line type afterwards. A database failure gains its cause, and its description
 * is then replaced by one that includes the cause's text.
 */
#include "ChemistryUI/Maintenance/LineTypeMaintenanceError.hpp"

namespace chemistryui {

namespace {

std::string describe(LineTypeMaintenanceError::Kind kind, const std::string& message) {
    using Kind = LineTypeMaintenanceError::Kind;
    switch (kind) {
    case Kind::massesTooDifferent: return "Line masses are too different: " + message;
    case Kind::incompatibleMoleculeCategories: return "Molecule Categories are incompatible: " + message;
    case Kind::differentDescriptiveNames: return "Different names: " + message;
    case Kind::differentShortNames: return "Different short names: " + message;
    case Kind::differentIuapacNames: return "Different IUAPAC names: " + message;
    case Kind::differentPubChem: return "Different pubChem IDs: " + message;
    case Kind::differentClusterIons: return "Different cluster ions: " + message;
    case Kind::differentProperties: return "Different properties: " + message;
    case Kind::defaultLineType: return "Default line types cannot be removed: " + message;
    case Kind::differentIonTypes: return "Types must have same polarity";
    case Kind::differentDegreeOfIonisation: return "Types must have same ionisation degree";
    case Kind::databaseError: break; // needs the database error's text
    }
    // Reached for databaseError, where the bare message is provisional: databaseError() replaces
    // the description once the cause is attached.
    return message;
}

} // namespace

// The base is initialised before the members, so describe() reads the message before it is moved
// into message_.
LineTypeMaintenanceError::LineTypeMaintenanceError(Kind kind, std::string message)
    : platform::Error(describe(kind, message)), kind_(kind), message_(std::move(message)) {}

LineTypeMaintenanceError LineTypeMaintenanceError::comparison(Kind kind, std::string message, chemistry::LineType type) {
    // Relies on the enumerators' order: the eight comparison kinds stand first, with
    // differentProperties last among them.
    if (kind > Kind::differentProperties) platform::fatalError("LineTypeMaintenanceError: not a comparison case");
    LineTypeMaintenanceError error(kind, std::move(message));
    error.type_ = std::move(type);
    return error;
}

LineTypeMaintenanceError LineTypeMaintenanceError::databaseError(std::string message,
                                                                 referencedatabase::ReferenceDatabaseError cause) {
    // A sentence's stop does not stand before the cause's colon.
    if (message.ends_with('.')) message.pop_back();
    LineTypeMaintenanceError error(Kind::databaseError, std::move(message));
    // The cause must be stored before joined() runs, because joined() asks error_ whether it is a
    // refusal. "Could not save." with the cause "disk full" then reads "Could not save: disk
    // full".
    error.error_ = std::move(cause);
    error.setDescription(error.joined(error.error_->description()));
    return error;
}

std::string LineTypeMaintenanceError::joined(const std::string& cause) const {
    // A refusal names the type as stored and says why: the type is not named twice.
    if (error_ && error_->isRefusal()) return cause;
    return message_ + ": " + cause;
}

// Composed anew from the cause's alertText(), whereas description() was composed from the cause's
// description().
std::string LineTypeMaintenanceError::alertText() const { return error_ ? joined(error_->alertText()) : description(); }

LineTypeMaintenanceError LineTypeMaintenanceError::defaultLineType(std::string message) {
    return {Kind::defaultLineType, std::move(message)};
}

LineTypeMaintenanceError LineTypeMaintenanceError::differentIonTypes() { return {Kind::differentIonTypes, {}}; }

LineTypeMaintenanceError LineTypeMaintenanceError::differentDegreeOfIonisation() {
    return {Kind::differentDegreeOfIonisation, {}};
}

} // namespace chemistryui
