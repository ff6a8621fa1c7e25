#pragma once

// Helpers shared by the event-time sources.

#include <cstdint>
#include <optional>

#include "Platform/Foundation/Date.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "Spice/SpiceError.hpp"

namespace spice::detail {

/// The logger of the event times (subsystem "Spice", category "EventTime").
const platform::Logger& eventTimeLogger();

/// A failure of the layer's own conversions: no time, no body, no caller.
inline SpiceError conversionError(SpiceError::ErrorKind kind, std::string message) {
    return SpiceError(kind, std::nullopt, std::nullopt, std::move(message), "");
}

/// The UTC date of Gregorian calendar fields, out-of-range fields carrying over; nothing when
/// the date is out of reach.
std::optional<platform::Date> dateFromFields(std::int64_t year, std::int64_t month, std::int64_t day, std::int64_t hour,
                                             std::int64_t minute, double seconds);

} // namespace spice::detail
