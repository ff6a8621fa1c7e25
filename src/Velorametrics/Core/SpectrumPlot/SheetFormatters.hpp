#pragma once

// The plain number format of the spectrum sheets' text fields, in the user's current locale;
// physical values use VelorametricsFormatter.

#include <memory>

#include "Platform/Foundation/NumberFormatter.hpp"

namespace velorametrics {

/// Plain decimal numbers of the sheets' text fields.
std::shared_ptr<platform::NumberFormatter> decimalFormatter();

} // namespace velorametrics
