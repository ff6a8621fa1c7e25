#pragma once

// Helpers shared by the sources of the main view model.

#include "Platform/Foundation/Logger.hpp"

namespace velorametrics::detail {

/// Category "VelorametricsViewModel".
const platform::Logger& viewModelLogger();
/// Category "VelorametricsViewModel+Project".
const platform::Logger& viewModelProjectLogger();

} // namespace velorametrics::detail
