#pragma once

// The text forms of event times (impact times of spectra and data-set records).

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/Foundation/DateFormatter.hpp"

namespace velorametrics {

enum class EventTimeFormat { dayOfYear, isoSeconds, dayOfYearMilliseconds, isoMilliseconds };

/// The date pattern of each form.
std::string_view pattern(EventTimeFormat format);

/// A formatter of event times in `format`, in the zone named `timeZone` (the zone "UTC" when none
/// is given or the name is unknown) and the locale `locale`.
std::shared_ptr<platform::DateFormatter> makeEventTimeFormatter(EventTimeFormat format,
                                                                const std::optional<std::string>& timeZone,
                                                                std::string_view locale);

} // namespace velorametrics
