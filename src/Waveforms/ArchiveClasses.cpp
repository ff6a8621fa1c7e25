#include "Waveforms/ArchiveClasses.hpp"

#include "Waveforms/ConversionTable.hpp"

namespace waveforms {

void registerArchiveClasses() { registerConversionTableClasses(); }

} // namespace waveforms
