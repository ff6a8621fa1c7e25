/*
 * Forwards the start-up registration of archive classes to the measurement registration.
 */
#include "Platform/Archiving/ArchiveClasses.hpp"

#include "Platform/Archiving/MeasurementArchiving.hpp"

namespace platform {

void registerArchiveClasses() { registerMeasurementArchiveClasses(); }

} // namespace platform
