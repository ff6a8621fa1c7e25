#pragma once

// Shared by the conversion-table sources (and the fuzz harness of the stored files): the log,
// the module-wide assignment queue and the reading of a stored file's bytes.

#include <memory>
#include <mutex>

#include "Platform/Foundation/Data.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "Primitives/Executors/SerialQueue.hpp"

namespace waveforms {
class ConversionTable;
}

namespace waveforms::detail {

/// Subsystem "Instrument", category "ConversionTable".
const platform::Logger& conversionTableLog();
/// "ConversionTable.lock.queue": the assignment blocks of the import and of reading by name.
const primitives::SerialQueue& conversionTableQueue();

/// The table of a stored table file's bytes: a keyed archive whose root is the encoded form's
/// property list or an archived table object; none for an archive without root. Registers the
/// table's class names first. Throws ConversionTableError::unarchivingFailed.
std::shared_ptr<ConversionTable> storedTable(const platform::Data& bytes);
std::once_flag& conversionTableClassRegistration();

} // namespace waveforms::detail
