#pragma once

#include <optional>
#include <string>

#include "Chemistry/LineTypes/LineType.hpp"
#include "Platform/Foundation/UUID.hpp"

namespace velorametrics {

/// The line type stored under `uuid` in the reference database; none without an id, when none is
/// stored, or when the read fails (a failed read counts as no line type).
std::optional<chemistry::LineType> storedLineType(const std::optional<platform::UUID>& uuid);

/// The formula of that line type, or "???" without one.
std::string storedFormula(const std::optional<platform::UUID>& uuid);

} // namespace velorametrics
