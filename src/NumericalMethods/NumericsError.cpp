/*
 * Builds the module's errors, giving the base class the message or, for a case without one, the
 * case's name.
 */
#include "NumericalMethods/NumericsError.hpp"

namespace numericalmethods {

std::string_view NumericsError::caseName(Case kind) noexcept {
    switch (kind) {
    case Case::invalidArgument: return "invalidArgument";
    case Case::overflow: return "overflow";
    case Case::didNotConverge: return "didNotConverge";
    case Case::polyInterpolationError: return "polyInterpolationError";
    case Case::rombergQuadratureError: return "rombergQuadratureError";
    case Case::choleskyDecompositionError: return "choleskyDecompositionError";
    case Case::gaussianMixModeError: return "gaussianMixModeError";
    case Case::wrongDimensionsError: return "wrongDimensionsError";
    }
    return "unknown";
}

// The base class is initialised first and gets a copy, so moving the message into message_
// afterwards takes nothing away from it.
NumericsError::NumericsError(Case kind, std::string message)
    : platform::Error(message), kind_(kind), message_(std::move(message)) {}

// message_ stays empty here.
NumericsError::NumericsError(Case kind) : platform::Error(std::string(caseName(kind))), kind_(kind) {}

} // namespace numericalmethods
