/*
 * Turns stored integers into the two raw-data enumerations without ever failing: an unknown number
 * such as 7 becomes none in one and waveform in the other.
 */
#include "Waveforms/RawData.hpp"

namespace waveforms {

RawDataConversionMethod rawDataConversionMethodFromDatabase(std::int64_t value) noexcept {
    switch (value) {
    case 1: return RawDataConversionMethod::factor;
    case 2: return RawDataConversionMethod::table;
    default: return RawDataConversionMethod::none;
    }
}

RawDataSource rawDataSourceFromDatabase(std::int64_t value) noexcept {
    return value == 0 ? RawDataSource::dnSignal : RawDataSource::waveform;
}

} // namespace waveforms
