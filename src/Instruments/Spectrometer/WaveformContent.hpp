#pragma once

// Recorded waveforms from the data service's waveform records, in three forms: a channel with its
// features, fit and gain switches; one gain stage; and the plain samples.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Instruments/GainStageDefinition.hpp"
#include "Instruments/Spectrometer/ZorvikInstrumentError.hpp"
#include "Instruments/WaveformDefinition.hpp"
#include "Platform/Foundation/Data.hpp"
#include "Waveforms/Record/Waveform.hpp"
#include "ZorvikModels/Events/ZorvikWaveformDTO.hpp"

namespace instruments {

/// Receives the problems met while converting waveform records (a block that does not
/// decompress); the conversion goes on without those samples. Called on the converting thread.
class InstrumentImportIssues {
public:
    virtual ~InstrumentImportIssues() = default;
    virtual void report(const WaveformDefinition& definition, const std::string& message) = 0;
};

/// The largest decompressed size of one sample block (256 MiB unless set): a small hostile block
/// must not take all memory.
std::size_t maximumDecompressedBlockSize();
void setMaximumDecompressedBlockSize(std::size_t bytes);

/// The block decompressed by `algorithm` (unchanged for none; none for none). Throws
/// waveformUncompressionFailed, also for a block beyond the size limit.
std::optional<platform::Data> decompressSamples(const std::optional<platform::Data>& block,
                                                zorvikmodels::CompressionAlgorithm algorithm);

/// A channel's waveform: samples, features, trend, fit and gain switches. Throws undefinedProperty
/// for a record without startTime, samplingTime or id, and the decoding errors of its JSON texts.
std::shared_ptr<waveforms::Waveform> waveform(const zorvikmodels::ZorvikWaveformDTO& content,
                                              const WaveformDefinition& definition,
                                              std::optional<std::int64_t> denoising,
                                              std::optional<std::int64_t> shrinking, bool isAuxiliary,
                                              InstrumentImportIssues& issues);
/// The waveform of one gain stage, with the spectrometer's gain-stage waveform definition.
std::shared_ptr<waveforms::Waveform> gainStageWaveform(const zorvikmodels::ZorvikWaveformDTO& content,
                                                       const GainStageDefinition& gainStage,
                                                       const WaveformDefinition& definition,
                                                       InstrumentImportIssues& issues);
/// Only the samples and a few scalars; always equidistant.
std::shared_ptr<waveforms::Waveform> plainWaveform(const zorvikmodels::ZorvikWaveformDTO& content,
                                                   InstrumentImportIssues& issues,
                                                   const WaveformDefinition& definition);

} // namespace instruments
