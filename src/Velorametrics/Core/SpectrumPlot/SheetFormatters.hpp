#pragma once

// The number formats of the spectrum sheets, in the user's current locale.

#include <memory>

#include "Platform/Foundation/NumberFormatter.hpp"

namespace velorametrics {

/// Seconds shown as "# ns" (×1e9, at least one fraction digit).
std::shared_ptr<platform::NumberFormatter> nanosecondsFormatter();
/// Speeds shown as "# km/s" (at least one fraction digit).
std::shared_ptr<platform::NumberFormatter> speedFormatter();
/// Plain decimal numbers of the sheets' text fields.
std::shared_ptr<platform::NumberFormatter> decimalFormatter();

} // namespace velorametrics
