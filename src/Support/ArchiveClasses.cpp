/*
 * Hands the registration straight to nscolor and keeps no state of its own.
 */
#include "Support/ArchiveClasses.hpp"

#include "Support/NSColorPlot.hpp"

namespace support {

void registerArchiveClasses() { nscolor::registerArchiveClasses(); }

} // namespace support
