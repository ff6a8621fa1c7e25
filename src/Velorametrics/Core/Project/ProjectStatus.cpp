/*
 * Builds the change notices: a plain kind converts through the one-argument constructor, while
 * kinds that carry an error or an instrument go through factories that call the private
 * constructor.
 */
#include "Velorametrics/Core/Project/ProjectStatus.hpp"

#include "Platform/Foundation/Error.hpp"

namespace velorametrics {

ProjectStatus::ProjectStatus(Kind kind, std::optional<Instrument> instrument, std::exception_ptr error)
    : kind_(kind), instrument_(instrument), error_(std::move(error)) {}

// Without this check a spectrometer notice could go out with no instrument, or a processing error
// with a null exception pointer.
ProjectStatus::ProjectStatus(Kind kind) : kind_(kind) {
    if (kind == Kind::processingError || kind == Kind::spectrometerWillChange || kind == Kind::spectrometerDidChange)
        platform::fatalError("ProjectStatus: this case carries a value; use its factory");
}

ProjectStatus ProjectStatus::processingError(std::exception_ptr error) {
    return ProjectStatus(Kind::processingError, std::nullopt, std::move(error));
}
ProjectStatus ProjectStatus::spectrometerWillChange(Instrument instrument) {
    return ProjectStatus(Kind::spectrometerWillChange, instrument, nullptr);
}
ProjectStatus ProjectStatus::spectrometerDidChange(Instrument instrument) {
    return ProjectStatus(Kind::spectrometerDidChange, instrument, nullptr);
}

} // namespace velorametrics
