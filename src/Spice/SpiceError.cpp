/*
 * Builds the error record, giving the message to the platform base as well.
 */
#include "Spice/SpiceError.hpp"

namespace spice {

// The base is initialised first, so it reads message before the move into message_ empties it.
SpiceError::SpiceError(ErrorKind kind, std::optional<double> et, std::optional<SpiceObject> object,
                       std::string message, std::string caller)
    : platform::Error(message), kind_(kind), et_(et), object_(object), message_(std::move(message)),
      caller_(std::move(caller)) {}

} // namespace spice
