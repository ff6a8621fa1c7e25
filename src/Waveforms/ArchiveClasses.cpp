/*
 * Registers the conversion table classes first, then the readers of legacy waveforms.
 */
#include "Waveforms/ArchiveClasses.hpp"

#include "Waveforms/ConversionTable.hpp"
#include "Waveforms/Legacy/WaveformObjc.hpp"

namespace waveforms {

void registerArchiveClasses() {
    registerConversionTableClasses();
    registerLegacyWaveformClasses();
}

} // namespace waveforms
