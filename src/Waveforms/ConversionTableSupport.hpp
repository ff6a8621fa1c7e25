#pragma once

// Shared by the conversion-table sources: the log and the module-wide assignment queue.

#include "Platform/Foundation/Logger.hpp"
#include "Primitives/SerialQueue.hpp"

namespace waveforms::detail {

/// Subsystem "Instrument", category "ConversionTable".
const platform::Logger& conversionTableLog();
/// "ConversionTable.lock.queue": the assignment blocks of the import and of reading by name.
const primitives::SerialQueue& conversionTableQueue();

} // namespace waveforms::detail
