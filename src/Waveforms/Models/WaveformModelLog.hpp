#pragma once

#include "Platform/Foundation/Logger.hpp"

namespace waveforms {

/// The log of the model code (subsystem "Waveform", category "WaveformModel"), made on first use.
const platform::Logger& modelLog();

} // namespace waveforms
