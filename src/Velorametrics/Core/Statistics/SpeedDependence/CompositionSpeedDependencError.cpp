/*
 * Each factory hands its case and the value that case carries to the private constructor, which
 * words the message for the base class and keeps the parts for the accessors and equality.
 */
#include "Velorametrics/Core/Statistics/SpeedDependence/CompositionSpeedDependencError.hpp"

#include "Platform/Foundation/NumberText.hpp"

namespace velorametrics {

namespace {

std::string caseText(CompositionSpeedDependencError::Case kind, double speed, const std::string& name) {
    using Case = CompositionSpeedDependencError::Case;
    switch (kind) {
    case Case::inconsistentData: return "inconsistentData(" + platform::numberText(speed) + ")";
    case Case::undefinedClusterType: return "undefinedClusterType(\"" + name + "\")";
    case Case::undefinedLineType: break;
    }
    // A value outside the enumeration ends here too, so every path returns a text.
    return "undefinedLineType";
}

} // namespace

// The base is initialised before the members, so the text is made before `name` is moved from.
CompositionSpeedDependencError::CompositionSpeedDependencError(Case kind, double speed, std::string name)
    : platform::Error(caseText(kind, speed, name)), case_(kind), speed_(speed), name_(std::move(name)) {}

CompositionSpeedDependencError CompositionSpeedDependencError::inconsistentData(double speed) {
    return {Case::inconsistentData, speed, {}};
}

CompositionSpeedDependencError CompositionSpeedDependencError::undefinedClusterType(std::string name) {
    // Equality compares the speed too, so the unused one is fixed at 0.
    return {Case::undefinedClusterType, 0, std::move(name)};
}

CompositionSpeedDependencError CompositionSpeedDependencError::undefinedLineType() {
    return {Case::undefinedLineType, 0, {}};
}

} // namespace velorametrics
