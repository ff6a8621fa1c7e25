#pragma once

#include <string_view>

namespace velorametrics {

/// The subsystem of every log entry of the application (its bundle identifier).
inline constexpr std::string_view applicationIdentifier = "edu.Marnwick.Vexa.Tolvo.Velorametrics";

} // namespace velorametrics
