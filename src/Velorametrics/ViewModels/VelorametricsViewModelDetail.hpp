#pragma once

// Helpers shared by the sources of the main view model.

#include <optional>
#include <string>

#include "Chemistry/LineTypes/LineType.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "Platform/Foundation/UUID.hpp"

namespace velorametrics::detail {

/// Category "VelorametricsViewModel".
const platform::Logger& viewModelLogger();
/// Category "VelorametricsViewModel+Project".
const platform::Logger& viewModelProjectLogger();

/// The stored line type; a failed read counts as none.
std::optional<chemistry::LineType> lineTypeFor(const std::optional<platform::UUID>& uuid);

} // namespace velorametrics::detail
