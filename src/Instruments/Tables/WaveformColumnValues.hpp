#pragma once

// The fallback cases of the waveform enumerations stored in the instrument tables.

#include "Instruments/InstrumentEnumerations.hpp"
#include "Waveforms/RawData.hpp"
#include "Waveforms/Record/WaveformValueTypes.hpp"

namespace instruments {

template <> struct DatabaseFallback<waveforms::WaveformType> {
    static constexpr auto value = waveforms::WaveformType::undefined;
};
template <> struct DatabaseFallback<waveforms::RawDataConversionMethod> {
    static constexpr auto value = waveforms::RawDataConversionMethod::none;
};

} // namespace instruments
