#pragma once

#include <string>
#include <string_view>

#include "Platform/Foundation/Error.hpp"

namespace numericalmethods {

/// The error of every numerical routine of this module. Three cases carry a
/// message; the others carry nothing and describe themselves by their name.
class NumericsError : public platform::Error {
public:
    enum class Case {
        invalidArgument,
        overflow,
        didNotConverge,
        polyInterpolationError,
        rombergQuadratureError,
        choleskyDecompositionError,
        gaussianMixModeError,
        wrongDimensionsError,
    };

    static NumericsError invalidArgument(std::string message) {
        return NumericsError(Case::invalidArgument, std::move(message));
    }
    static NumericsError overflow(std::string message) {
        return NumericsError(Case::overflow, std::move(message));
    }
    static NumericsError didNotConverge(std::string message) {
        return NumericsError(Case::didNotConverge, std::move(message));
    }
    static NumericsError polyInterpolationError() { return NumericsError(Case::polyInterpolationError); }
    static NumericsError rombergQuadratureError() { return NumericsError(Case::rombergQuadratureError); }
    static NumericsError choleskyDecompositionError() {
        return NumericsError(Case::choleskyDecompositionError);
    }
    static NumericsError gaussianMixModeError() { return NumericsError(Case::gaussianMixModeError); }
    static NumericsError wrongDimensionsError() { return NumericsError(Case::wrongDimensionsError); }

    Case kind() const noexcept { return kind_; }
    /// The message of the cases that carry one; empty for the others.
    const std::string& message() const noexcept { return message_; }

    /// The name of a case, as written in the code ("overflow", "rombergQuadratureError", ...).
    static std::string_view caseName(Case kind) noexcept;

private:
    NumericsError(Case kind, std::string message);
    explicit NumericsError(Case kind);

    Case kind_;
    std::string message_;
};

} // namespace numericalmethods
