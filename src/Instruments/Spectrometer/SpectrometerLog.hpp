#pragma once

#include "Platform/Foundation/Logger.hpp"

namespace instruments::detail {

/// Subsystem "Instruments", category "Spectrometer".
const platform::Logger& spectrometerLog();
/// Subsystem "Instruments", category "Spectrometer+ReferenceDatabase".
const platform::Logger& spectrometerDatabaseLog();

} // namespace instruments::detail
