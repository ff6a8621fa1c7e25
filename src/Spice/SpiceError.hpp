/*
 * Carries a failure from the point where it is raised to the handler, with no setters to alter it
 * on the way. Toolkit failures caught by guarded arrive as spiceError, while more specific kinds
 * come from checks made outside the toolkit. Callers that can do without a result wrap the call in
 * absentOnSpiceError, and the traits at the end supply the printable names of the kinds.
 */
#pragma once

// The one error record of the SPICE layer: what went wrong, where in time, with which body,
// the toolkit's long message (or the raiser's own text) and the label of the call site.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/Coding/Enumeration.hpp"
#include "Platform/Foundation/Error.hpp"
#include "Spice/Bodies/SpiceObject.hpp"

namespace spice {

class SpiceError : public platform::Error {
public:
    // A new kind also needs a row in the table of EnumerationTraits below and a larger array size
    // there.
    enum class ErrorKind : std::int64_t {
        spiceError = 0,
        spiceDataNotLoaded = 1,
        spiceDataNotFound = 2,
        articulationDataNotFound = 3,
        articulationDataNotLoaded = 4,
        metaKernelNotFound = 5,
        metaKernelNotLoaded = 6,
        spiceUnknownBody = 7,
        spiceNoCkForTime = 8,
        incorrectBody = 9,
        incorrectFrame = 10,
        failedStringConversion = 11,
        failedDoubleConversion = 12,
        invalidSpiceObject = 13,
        timeConversionError = 14,
        julianDayUndefined = 15,
        sclkUndefined = 16,
        invalidQuaternion = 17,
        unexpectedError = 18
    };

    SpiceError(ErrorKind kind, std::optional<double> et, std::optional<SpiceObject> object, std::string message,
               std::string caller);

    ErrorKind kind() const noexcept { return kind_; }
    // Empty when the raiser had no time to give. Like the other reference accessors, it is valid
    // only as long as the error object lives.
    const std::optional<double>& et() const noexcept { return et_; }
    const std::optional<SpiceObject>& object() const noexcept { return object_; }
    const std::string& message() const noexcept { return message_; }
    const std::string& caller() const noexcept { return caller_; }

    /// The platform error object's domain, code and user info: the same for every kind.
    static constexpr std::string_view errorDomain = "SpiceError";
    // Domain and code alone cannot tell two failures apart; use kind() for that.
    static constexpr std::int64_t errorCode = 1;
    std::map<std::string, std::string> errorUserInfo() const { return {}; }

private:
    ErrorKind kind_;
    std::optional<double> et_;
    std::optional<SpiceObject> object_;
    std::string message_;
    std::string caller_;
};

/// The result of `f`, or nothing when it throws a SpiceError.
template <class F> auto absentOnSpiceError(F&& f) -> std::optional<decltype(f())> {
    // Other exceptions pass through. When f itself returns an optional the result is nested:
    // around bodn2c, an empty outer value means the call failed and an empty inner one that the
    // name is unknown. f must return a value, since std::optional<void> does not exist.
    try {
        return f();
    } catch (const SpiceError&) {
        return std::nullopt;
    }
}

} // namespace spice

template <> struct platform::EnumerationTraits<spice::SpiceError::ErrorKind> {
    using E = spice::SpiceError::ErrorKind;
    static constexpr std::string_view name = "ErrorKind";
    static std::span<const EnumerationCase<E>> cases() {
        // The static storage keeps the returned span valid after the call. Too many rows for the
        // size fail to compile, but too few leave value-initialised entries at the end without any
        // error.
        static constexpr std::array<EnumerationCase<E>, 19> table{{
            {E::spiceError, "spiceError"},
            {E::spiceDataNotLoaded, "spiceDataNotLoaded"},
            {E::spiceDataNotFound, "spiceDataNotFound"},
            {E::articulationDataNotFound, "articulationDataNotFound"},
            {E::articulationDataNotLoaded, "articulationDataNotLoaded"},
            {E::metaKernelNotFound, "metaKernelNotFound"},
            {E::metaKernelNotLoaded, "metaKernelNotLoaded"},
            {E::spiceUnknownBody, "spiceUnknownBody"},
            {E::spiceNoCkForTime, "spiceNoCkForTime"},
            {E::incorrectBody, "incorrectBody"},
            {E::incorrectFrame, "incorrectFrame"},
            {E::failedStringConversion, "failedStringConversion"},
            {E::failedDoubleConversion, "failedDoubleConversion"},
            {E::invalidSpiceObject, "invalidSpiceObject"},
            {E::timeConversionError, "timeConversionError"},
            {E::julianDayUndefined, "julianDayUndefined"},
            {E::sclkUndefined, "sclkUndefined"},
            {E::invalidQuaternion, "invalidQuaternion"},
            {E::unexpectedError, "unexpectedError"},
        }};
        return table;
    }
};
