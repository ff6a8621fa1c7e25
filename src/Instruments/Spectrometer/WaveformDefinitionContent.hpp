#pragma once

// One waveform channel of an instrument to and from the data service's record, in its three
// forms: auxiliary channel, time-of-flight channel and gain stage.

#include "Instruments/GainStageDefinition.hpp"
#include "Instruments/Spectrometer/ZorvikInstrumentError.hpp"
#include "Instruments/WaveformDefinition.hpp"
#include "ZorvikModels/Instruments/ZorvikWaveformDefinitionDTO.hpp"

namespace instruments {

/// A definition from a record. Throws the first parameter description's decoding error, or
/// failedJSONDecoding for a grid-sensor text that does not decode.
WaveformDefinition waveformDefinition(const zorvikmodels::ZorvikWaveformDefinitionDTO& content);
/// The auxiliary record (isAuxiliary) or the time-of-flight record of a definition.
zorvikmodels::ZorvikWaveformDefinitionDTO content(const WaveformDefinition& definition,
                                                   const platform::UUID& instrumentID, bool isAuxiliary);
/// The record of one gain stage with the spectrometer's gain-stage waveform definition.
zorvikmodels::ZorvikWaveformDefinitionDTO content(const GainStageDefinition& stage,
                                                   const WaveformDefinition& waveformDefinition,
                                                   const platform::UUID& instrumentID);
/// A gain stage from its record; never fails.
GainStageDefinition gainStageDefinition(const zorvikmodels::ZorvikWaveformDefinitionDTO& content);

namespace detail {
/// Between the instrument model's enumerations and the record's: the same case (both sides
/// number their cases alike).
template <typename To, typename From> To sameCase(From value) {
    return static_cast<To>(static_cast<std::underlying_type_t<From>>(value));
}
waveforms::WaveformModel waveformModel(zorvikmodels::WaveformModel model);
} // namespace detail

} // namespace instruments
